#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/common/ansi_text.h"
#include "core/common/atomic_file.h"
#include "core/common/data_folder.h"
#include "core/common/dates.h"
#include "core/common/number_format.h"
#include "core/common/real48.h"
#include "core/common/side_by_side.h"
#include "core/common/text_grid.h"
#include "support/dead_process.h"
#include "support/temp_folder.h"
#include "support/before_rename.h"

namespace fs = std::filesystem;

TEST(Real48, EncodesAndDecodesKnownBytes) {
    struct Case {
        double value;
        Real48Bytes bytes;
    } cases[] = {
        {1.0, {0x81, 0, 0, 0, 0, 0}},
        {-1.0, {0x81, 0, 0, 0, 0, 0x80}},
        {1936.27, {0x8B, 0x0A, 0xD7, 0xA3, 0x08, 0x72}},
        {0.0, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeReal48(c.value), c.bytes) << c.value;
        EXPECT_EQ(DecodeReal48(c.bytes), RoundToReal48(c.value)) << c.value;
    }
}

TEST(Real48, RoundsToThirtyNineFractionBits) {
    // 1 + 2^-40 lies half way between two Real48 values and goes to the even one (1.0);
    // 1 + 3 * 2^-41 is nearer 1 + 2^-39.
    EXPECT_EQ(RoundToReal48(1.0 + std::ldexp(1.0, -40)), 1.0);
    EXPECT_EQ(RoundToReal48(1.0 + 3 * std::ldexp(1.0, -41)), 1.0 + std::ldexp(1.0, -39));
    EXPECT_NE(RoundToReal48(0.1), 0.1);
    EXPECT_NEAR(RoundToReal48(0.1), 0.1, 1e-12);
    // Every value survives an encode and decode once rounded.
    for (double v : {0.1, 21.0, 4.2, 123456.789, -987.65, 1e30, 3e-30}) {
        EXPECT_EQ(DecodeReal48(EncodeReal48(v)), RoundToReal48(v)) << v;
    }
    EXPECT_FALSE(FitsReal48(1e39));
    EXPECT_FALSE(FitsReal48(NAN));
    EXPECT_TRUE(FitsReal48(1.7e38));
    EXPECT_EQ(RoundToReal48(1e-40), 0.0);
}

// Rounding and decoding as the format defines them, by scaling: the nearest value with a
// 40-bit significand (ties to even) between 2^-128 and the largest, and a decoded value as
// (1 + f / 2^39) * 2^(e - 129). Whatever way the program computes them, the bits are these.
double RoundByDefinition(double v) {
    if (std::isnan(v) || v == 0.0) return 0.0;
    if (std::isinf(v)) return v < 0 ? -Real48Max() : Real48Max();
    int e = 0;
    const double m = std::frexp(std::fabs(v), &e);
    double significand = std::nearbyint(std::ldexp(m * 2.0, 39));
    int exponent = e - 1 + 129;
    if (significand == std::ldexp(1.0, 40)) {
        significand /= 2;
        ++exponent;
    }
    if (exponent < 1) return 0.0;
    if (exponent > 255) return v < 0 ? -Real48Max() : Real48Max();
    const double magnitude = std::ldexp(significand, exponent - 129 - 39);
    return v < 0 ? -magnitude : magnitude;
}

TEST(Real48, RoundsAndDecodesAsTheFormatDefines) {
    std::mt19937_64 noise(48);
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  INFINITY,
                                  -INFINITY,
                                  NAN,
                                  std::ldexp(1.0, -128),
                                  std::ldexp(1.0, -129),
                                  std::ldexp(1.999999999999, -129),
                                  std::ldexp(1.0, -1074),
                                  Real48Max(),
                                  std::nextafter(Real48Max(), INFINITY),
                                  1e39,
                                  std::ldexp(1.0 + std::ldexp(1.0, -40), 127),
                                  std::ldexp(2.0 - std::ldexp(1.0, -41), 127)};
    for (int i = 0; i < 200000; ++i) {
        const double m = 1.0 + static_cast<double>(noise() >> 11) * std::ldexp(1.0, -53);
        const int e = static_cast<int>(noise() % 290) - 145;
        double v = std::ldexp(m, e) * (noise() & 1 ? -1 : 1);
        // Half of them exactly between two neighbours: 40 significand bits and a half.
        if (i % 2) {
            std::uint64_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            bits = (bits & ~std::uint64_t{0x1FFF}) | 0x1000;
            std::memcpy(&v, &bits, sizeof v);
        }
        values.push_back(v);
    }
    for (const double v : values) {
        const double got = RoundToReal48(v), want = RoundByDefinition(v);
        ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << v;
    }
    for (int i = 0; i < 200000; ++i) {
        Real48Bytes bytes;
        for (auto& b : bytes) b = static_cast<std::uint8_t>(noise());
        if (i % 50 == 0) bytes[0] = 0;
        std::uint64_t field = 0;
        for (int k = 5; k >= 1; --k) field = (field << 8) | bytes[k];
        const double magnitude =
            std::ldexp(static_cast<double>((field & ((std::uint64_t{1} << 39) - 1)) |
                                           (std::uint64_t{1} << 39)),
                       bytes[0] - 129 - 39);
        const double want = bytes[0] == 0 ? 0.0 : (field >> 39) & 1 ? -magnitude : magnitude;
        const double got = DecodeReal48(bytes);
        ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << i;
    }
}

TEST(NumberParse, AcceptsPlainDecimalsOnly) {
    struct Case {
        const char* text;
        bool isNumber;
        double value;
    } cases[] = {
        {"10.5", true, 10.5},    {"   2", true, 2}, {"-5", true, -5},    {"+3", true, 3},
        {".5", true, 0.5},       {"5.", true, 5},   {"1e3", false, 0},   {"0", true, 0},
        {"", false, 0},          {"   ", false, 0}, {"1'000", false, 0}, {"1,5", false, 0},
        {"2 ", false, 0},        {"inf", false, 0}, {"nan", false, 0},   {"0x10", false, 0},
        {"1e", false, 0},        {".", false, 0},   {"-", false, 0},     {"1e39", false, 0},
        {"\t1", false, 0},       {"12a", false, 0}, {"1e400", false, 0}, {"1e-400", false, 0},
        {"0.000e999", false, 0}, {"1E2", false, 0}, {"2.5e1", false, 0}, {"-1e2", false, 0},
        {"-0.5", true, -0.5},
    };
    // Far beyond what a double holds, both ways.
    EXPECT_FALSE(ParseNumber(std::string(400, '9')).has_value());
    EXPECT_EQ(ParseNumber("0." + std::string(400, '0') + "1"), 0.0);
    for (const auto& c : cases) {
        const auto parsed = ParseNumber(c.text);
        EXPECT_EQ(parsed.has_value(), c.isNumber) << '"' << c.text << '"';
        if (parsed) {
            EXPECT_DOUBLE_EQ(*parsed, c.value) << c.text;
        }
        EXPECT_DOUBLE_EQ(ParseNumberOrZero(c.text), c.value) << c.text;
    }
}

TEST(NumberFormat, MasksGiveTheProgramsTexts) {
    struct Case {
        const char* mask;
        double value;
        const char* text;
    } cases[] = {
        {"#,###.00", 1234.5, "1'234.50"}, {"#,###.00", 0.5, ".50"},
        {"#,###.00", 0, ".00"},           {"#,###.00", -5, "-5.00"},
        {"#,###.00", 1234567.891, "1'234'567.89"},
        {"#,###.00", 2.675, "2.68"},      {"#,###.00", -0.001, ".00"},
        {"#,##0.00", 0.52, "0.52"},       {"#,##0.00", 2582.28, "2'582.28"},
        {"#,##0.00", 0, "0.00"},          {"##.##", 20, "20"},
        {"##.##", 4, "4"},                {"##.##", 10.5, "10.5"},
        {"0000000", 1, "0000001"},        {"00000", 42, "00042"},
        {"000", 7, "007"},                {"#.#", 10.5, "10.5"},
        {"#.#", 20, "20"},                {"###,###,###.## Mb", 3, "3 Mb"},
        {"###,###,###.## Mb", 3.5, "3.5 Mb"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.mask, c.value), c.text) << c.mask << " " << c.value;
    EXPECT_EQ(FormatMegabytes(3145728), "3 Mb");
    EXPECT_EQ(FormatMegabytes(3670016), "3.5 Mb");
}

TEST(Dates, DayNumbersAndTexts) {
    EXPECT_EQ(DayNumber({2000, 1, 1}), 730120);
    EXPECT_EQ(DayNumber({1999, 5, 31}), 729905);
    EXPECT_EQ(DayNumber({1, 1, 1}), 1);
    EXPECT_EQ(DateTextToDayNumber("01-01-2000"), 730120);
    EXPECT_EQ(DateTextToDayNumber("29-02-1900"), 0);
    EXPECT_EQ(DateTextToDayNumber("29-02-2000"), 730179);
    for (const char* bad : {"  -  -    ", "32-01-2000", "01-13-2000", "00-01-2000", "01-01-0000", "ab-01-2000", ""})
        EXPECT_EQ(DateTextToDayNumber(bad), 0) << bad;
    for (std::int32_t n : {1, 730120, 729905, 730179, 3652059}) EXPECT_EQ(DayNumber(DateFromDayNumber(n)), n);
    EXPECT_EQ(DayNumberToText(730179), "29-02-2000");
    EXPECT_EQ(FormatDate({1999, 6, 5}), "05-06-1999");
    EXPECT_EQ(DayNumberToText(0), "");
}

TEST(AnsiText, CaseRulesAndConversion) {
    EXPECT_EQ(UpperCaseAZ("abc\xE0z"), "ABC\xE0Z");  // à stays
    EXPECT_EQ(CompareIgnoringCase1252("Carta", "CARTA"), 0);
    EXPECT_LT(CompareIgnoringCase1252("bianchi", "Rossi"), 0);
    EXPECT_EQ(AnsiToUtf8("Citt\xE0 \x80"), "Città €");
    EXPECT_EQ(Utf8ToAnsi("Società €"), "Societ\xE0 \x80");
    EXPECT_EQ(Utf8ToAnsi("漢"), "?");
    std::string all;
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
}

TEST(AnsiText, LetterCaseOfTheCodePage) {
    struct Case {
        const char* a;  // UTF-8 here, compared as the code page's bytes
        const char* b;
        bool equal;
    } cases[] = {
        {"Ä1", "ä1", true},     {"ROSSI NICOLÒ", "Rossi Nicolò", true},
        {"ŠŽŒŸ", "šžœÿ", true}, {"ÀÞ", "àþ", true},
        {"×", "÷", false},   // no letters
        {"ß", "SS", false},  // ß has no capital in the code page
        {"µ", "M", false},   // nor has µ
        {"E", "È", false},      {"Carta", "CARTA", true},
    };
    for (const Case& c : cases) {
        const std::string a = Utf8ToAnsi(c.a), b = Utf8ToAnsi(c.b);
        EXPECT_EQ(EqualIgnoringCase1252(a, b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(CompareIgnoringCase1252(a, b) == 0, c.equal) << c.a << " / " << c.b;
    }
    EXPECT_EQ(UpperCase1252(Utf8ToAnsi("vite è ÿ ÷ ß")), Utf8ToAnsi("VITE È Ÿ ÷ ß"));
}

TEST(AnsiText, AlphabeticalOrderPutsAccentedLettersWithTheirBaseLetter) {
    // Each text sorts before the next; the order is total, so no two of them tie. Texts equal
    // but for case and accents go by their bytes; ß counts as SS.
    const char* const ordered[] = {"",       "Alfa",   "àncora", "Berta",   "Erba",   "erba",
                                   "Èrba",   "èrba",   "Erbe",   "Grun",    "Grün",   "Gruo",
                                   "Muller", "Müller", "Mullet", "Strasse", "Straße", "Strassi",
                                   "Zeta",   "[",      "€"};
    for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
        const std::string a = Utf8ToAnsi(ordered[i]), b = Utf8ToAnsi(ordered[i + 1]);
        EXPECT_LT(CompareAlphabetically(a, b), 0) << ordered[i] << " / " << ordered[i + 1];
        EXPECT_GT(CompareAlphabetically(b, a), 0) << ordered[i] << " / " << ordered[i + 1];
    }
    EXPECT_EQ(CompareAlphabetically("Erba", "Erba"), 0);
    EXPECT_EQ(CompareIgnoringCaseAndAccents(Utf8ToAnsi("èrba"), "ERBA"), 0);
    EXPECT_EQ(AlphabeticalKey(Utf8ToAnsi("Æon ß")), "AEON SS");
}

TEST(AnsiText, OnlyControlCharactersBecomeBlanks) {
    std::string all;
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    const std::string kept = BlankControlCharacters(all);
    ASSERT_EQ(kept.size(), all.size());
    for (int c = 0; c < 256; ++c) {
        const bool control = c < 32 || c == 127;
        EXPECT_EQ(kept[c], control ? ' ' : static_cast<char>(c)) << c;
    }
}

class AtomicFileTest : public ::testing::Test {
protected:
    TempFolder m_dir;
};

TEST_F(AtomicFileTest, ReplacesWholeAndLeavesNoTemporary) {
    const std::string path = m_dir.Path("f.txt");
    ASSERT_TRUE(WriteFileAtomically(path, "old"));
    ASSERT_TRUE(WriteFileAtomically(path, "new contents"));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "new contents");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.Dir()), fs::directory_iterator{}), 1);
}

// A store of many megabytes goes to the disk in pieces: each byte must land at its place,
// the last piece short.
TEST_F(AtomicFileTest, FileOfManyPiecesIsWrittenWholeInOrder) {
    const std::string path = m_dir.Path("fatture.dat");
    std::string bytes((std::size_t{9} << 20) + 12345, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i % 251);  // a prime: no piece repeats another
    ASSERT_TRUE(WriteFileAtomically(path, std::string(bytes.size() + 777, 'x')));
    ASSERT_TRUE(WriteFileAtomically(path, bytes));
    std::string read;
    ASSERT_TRUE(ReadWholeFile(path, read));
    ASSERT_EQ(read.size(), bytes.size());
    EXPECT_TRUE(read == bytes);
}

TEST_F(AtomicFileTest, InterruptedSaveKeepsOldFile) {
    const std::string path = m_dir.Path("f.txt");
    ASSERT_TRUE(WriteFileAtomically(path, "old"));
    const RenameRefused refused;
    EXPECT_FALSE(WriteFileAtomically(path, "new", &refused));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.Dir()), fs::directory_iterator{}), 1);
}

TEST_F(AtomicFileTest, OnlyTemporariesOfEndedProcessesAreRemoved) {
    const std::string stale = "fatture.dat.zenfa-tmp." + std::to_string(DeadProcessId()) + ".0";
    // Another copy of the program in the middle of its save.
    const std::string live = "CLIENTI.TXT.zenfa-tmp." + std::to_string(::getpid()) + ".3";
    m_dir.Write(stale, "half");
    m_dir.Write(live, "being written");
    m_dir.Write("fatture.dat", "whole");
    RemoveStaleTemporaries(m_dir.Dir().string());
    EXPECT_FALSE(fs::exists(m_dir.Path(stale)));
    EXPECT_TRUE(fs::exists(m_dir.Path(live)));
    EXPECT_TRUE(fs::exists(m_dir.Path("fatture.dat")));
}

TEST_F(AtomicFileTest, SymbolicLinkIsWrittenThroughAndStaysALink) {
    fs::create_directory(m_dir.Dir() / "real");
    m_dir.Write("real/fatture.dat", "old");
    // One link relative, one absolute, chained.
    fs::create_symlink("real/fatture.dat", m_dir.Dir() / "middle");
    fs::create_symlink(m_dir.Dir() / "middle", m_dir.Dir() / "fatture.dat");
    ASSERT_TRUE(WriteFileAtomically(m_dir.Path("fatture.dat"), "new"));
    EXPECT_TRUE(fs::is_symlink(m_dir.Dir() / "fatture.dat"));
    EXPECT_TRUE(fs::is_symlink(m_dir.Dir() / "middle"));
    EXPECT_EQ(m_dir.Read("real/fatture.dat"), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.Dir() / "real"), fs::directory_iterator{}), 1);
}

// Written ahead, the file is only replaced at the commit: until then the old one is whole
// beside the temporary, and the commit gives what a plain save gives, permissions included.
TEST_F(AtomicFileTest, WriteAheadReplacesOnlyAtCommit) {
    const std::string path = m_dir.Path("fatture.dat");
    m_dir.Write("fatture.dat", "old");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    std::string bytes((std::size_t{5} << 20) + 7, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);
    AtomicWriteAhead ahead(path, bytes);
    EXPECT_EQ(m_dir.Read("fatture.dat"), "old");
    ASSERT_TRUE(ahead.Commit());
    std::string read;
    ASSERT_TRUE(ReadWholeFile(path, read));
    EXPECT_TRUE(read == bytes);
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.Dir()), fs::directory_iterator{}), 1);
}

// Left without a commit, or refused at the last step, the old file stays and no temporary is
// left; a folder that takes no file makes the commit say so, for the plain save to report.
TEST_F(AtomicFileTest, WriteAheadNotCommittedLeavesTheOldFile) {
    const std::string path = m_dir.Path("f.txt");
    m_dir.Write("f.txt", "old");
    const std::string bytes(std::size_t{9} << 20, 'n');
    { AtomicWriteAhead dropped(path, bytes); }
    EXPECT_EQ(m_dir.Read("f.txt"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.Dir()), fs::directory_iterator{}), 1);

    const RenameRefused refusal;
    AtomicWriteAhead refused(path, "new", &refusal);
    EXPECT_FALSE(refused.Commit());
    EXPECT_EQ(m_dir.Read("f.txt"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.Dir()), fs::directory_iterator{}), 1);

    AtomicWriteAhead nowhere(m_dir.Path("nope/f.txt"), "x");
    EXPECT_FALSE(nowhere.Commit());
}

TEST_F(AtomicFileTest, MissingFolderFails) {
    EXPECT_FALSE(WriteFileAtomically(m_dir.Path("nope/f.txt"), "x"));
    std::string bytes;
    EXPECT_FALSE(ReadWholeFile(m_dir.Path("absent"), bytes));
    EXPECT_FALSE(ReadWholeFile(m_dir.Dir().string(), bytes));
}

TEST(DataFolder, KeepsTrailingSeparator) {
    EXPECT_EQ(DataFolderFromExecutablePath("/home/u/Zenfa/zenfa"), "/home/u/Zenfa/");
    EXPECT_EQ(DataFolderFromExecutablePath("/home/u/Fatture:2026/zenfa"), "/home/u/Fatture:2026/");
    EXPECT_EQ(DataFolderFromExecutablePath("/opt/a\\b/zenfa"), "/opt/a\\b/");
    EXPECT_EQ(DataFolderFromExecutablePath("zenfa"), "./");
}

TEST(TextGrid, ShrinkingKeepsTextsForLater) {
    TextGrid g(3, 4);
    g.SetCell(1, 3, "kept");
    g.SetRowCount(2);
    EXPECT_EQ(g.Cell(1, 3), "kept");
    g.SetRowCount(4);
    EXPECT_EQ(g.Cell(1, 3), "kept");
    g.SetCell(0, 1, "a");
    g.MoveRow(1, 3);
    EXPECT_EQ(g.Cell(0, 3), "a");
    EXPECT_EQ(g.Cell(1, 2), "kept");
    EXPECT_EQ(g.Cell(5, 9), "");
}

// An installed program's folder is not the user's: the data goes to ~/Zenfa, made on first start
// with the starter rates; any folder the user can write stays the data folder, as always.
TEST(DataFolder, BesideTheExecutableUnlessTheUserCannotWriteThere) {
    const struct {
        bool writable;
        const char* home;
        const char* expected;
    } cases[] = {
        {true, "/home/u", "/opt/zenfa/"},
        {false, "/home/u", "/home/u/Zenfa/"},
        {false, "/home/u/", "/home/u/Zenfa/"},
        {false, "", "/opt/zenfa/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseDataFolder("/opt/zenfa/", c.writable, c.home), c.expected)
            << c.writable << " " << c.home;
}

TEST(DataFolder, HomeFolderIsMadeWithTheStarterRatesAndNeverOverwritten) {
    TempFolder home;
    const std::string folder = ChooseDataFolder("/usr/bin/", false, home.Folder());
    ASSERT_TRUE(PrepareHomeDataFolder(folder));
    EXPECT_EQ(home.Read("Zenfa/ALIQUOTE.TXT"), "22\r\n10\r\n5\r\n4\r\n0\r\n");

    home.Write("Zenfa/ALIQUOTE.TXT", "20\r\n");
    ASSERT_TRUE(PrepareHomeDataFolder(folder));
    EXPECT_EQ(home.Read("Zenfa/ALIQUOTE.TXT"), "20\r\n");

    home.Write("file", "");
    EXPECT_FALSE(PrepareHomeDataFolder(home.Path("file/Zenfa/")));
}

// The installed program starts in Euro, as ./scripts/run.sh sets up a folder; a folder whose
// invoices were registered in Lire without a settings file keeps them in Lire.
TEST(DataFolder, HomeFolderGetsTheStarterSettingsOnlyBeforeAnyInvoice) {
    std::ifstream in(std::string(ZENFA_DATA) + "/starter-ZENFA.INI", std::ios::binary);
    const std::string starter((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    ASSERT_FALSE(starter.empty());
    EXPECT_EQ(kStarterSettings, starter);

    TempFolder home;
    const std::string folder = home.Folder() + "Zenfa/";
    ASSERT_TRUE(PrepareHomeDataFolder(folder));
    EXPECT_EQ(home.Read("Zenfa/ZENFA.INI"), starter);

    home.Write("Zenfa/ZENFA.INI", "[Zenfa]\r\nValuta=1\r\n");
    ASSERT_TRUE(PrepareHomeDataFolder(folder));
    EXPECT_EQ(home.Read("Zenfa/ZENFA.INI"), "[Zenfa]\r\nValuta=1\r\n");

    TempFolder used;
    fs::create_directory(used.Path("Zenfa"));
    used.Write("Zenfa/fatture.dat", std::string(442, '\0'));
    ASSERT_TRUE(PrepareHomeDataFolder(used.Folder() + "Zenfa/"));
    EXPECT_FALSE(fs::exists(used.Path("Zenfa/ZENFA.INI")));
    EXPECT_EQ(used.Read("Zenfa/ALIQUOTE.TXT"), "22\r\n10\r\n5\r\n4\r\n0\r\n");
}

// Every item is in exactly one run, the runs go side by side, and a failure of one reaches the
// caller only once the others have ended.
TEST(SideBySide, RunsInPartsCoverEveryItemOnce) {
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{1000}}) {
        std::vector<int> seen(count, 0);
        std::mutex lock;
        std::set<std::thread::id> threads;
        RunInParts(count, 4, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) ++seen[i];
            const std::lock_guard<std::mutex> hold(lock);
            threads.insert(std::this_thread::get_id());
        });
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<std::ptrdiff_t>(count));
        EXPECT_EQ(threads.size(), std::min<std::size_t>(std::max<std::size_t>(count, 1), 4)) << count;
    }
    std::atomic<int> ended{0};
    EXPECT_THROW(RunInParts(4, 4,
                            [&](std::size_t begin, std::size_t) {
                                if (begin == 0) throw std::runtime_error("no");
                                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                ++ended;
                            }),
                 std::runtime_error);
    EXPECT_EQ(ended, 3);
}

// Both pieces run to their end, on two threads, and a failure of either reaches the caller
// only once the other has ended too.
TEST(SideBySide, BothRunAndAFailureWaitsForTheOther) {
    std::thread::id besideThread, hereThread;
    RunSideBySide([&] { besideThread = std::this_thread::get_id(); },
                  [&] { hereThread = std::this_thread::get_id(); });
    EXPECT_EQ(hereThread, std::this_thread::get_id());
    EXPECT_NE(besideThread, std::thread::id{});
    EXPECT_NE(besideThread, hereThread);

    for (const bool besideFails : {true, false}) {
        bool otherEnded = false;
        auto fail = [] { throw std::runtime_error("no"); };
        auto slow = [&otherEnded] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            otherEnded = true;
        };
        EXPECT_THROW(besideFails ? RunSideBySide(fail, slow) : RunSideBySide(slow, fail),
                     std::runtime_error);
        EXPECT_TRUE(otherEnded) << besideFails;
    }
}
