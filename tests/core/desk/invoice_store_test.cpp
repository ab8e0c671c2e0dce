#include "core/desk/invoice_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "core/common/atomic_file.h"
#include "core/common/real48.h"
#include "support/temp_folder.h"
#include "support/before_rename.h"

namespace fs = std::filesystem;

namespace {

void PutShortString(std::string& rec, std::size_t offset, std::uint8_t length,
                    std::string_view chars) {
    rec[offset] = static_cast<char>(length);
    std::memcpy(rec.data() + offset + 1, chars.data(), chars.size());
}

// A record built byte by byte at the documented offsets, with the bytes after each string
// filled with noise as an old writer may have left them.
std::string HandBuiltRecord(std::int32_t sequence, std::mt19937& noise) {
    std::string rec(kInvoiceRecordSize, '\0');
    for (char& c : rec) c = static_cast<char>(noise());
    const auto put32 = [&](std::size_t at, std::int32_t v) {
        for (int i = 0; i < 4; ++i) rec[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put32(0, sequence);
    put32(4, 729905);
    PutShortString(rec, 8, 7, "0000001");
    PutShortString(rec, 22, 11, "ROSSI MARIO");
    for (int i = 0; i < 7; ++i) {
        const std::size_t line = 53 + 53 * i;
        PutShortString(rec, line + 0, 2, "A" + std::to_string(i));
        PutShortString(rec, line + 11, 1, std::to_string(i + 1));
        PutShortString(rec, line + 22, 6, "Riga " + std::to_string(i));
    }
    const unsigned char total[6] = {0x8B, 0x0A, 0xD7, 0xA3, 0x08, 0x72};  // 1936.27
    const unsigned char one[6] = {0x81, 0, 0, 0, 0, 0};
    const unsigned char minusOne[6] = {0x81, 0, 0, 0, 0, 0x80};
    std::memcpy(rec.data() + 424, total, 6);
    std::memcpy(rec.data() + 430, one, 6);
    std::memcpy(rec.data() + 436, minusOne, 6);
    return rec;
}

InvoiceRecord RecordWithSequence(std::int32_t sequence) {
    InvoiceRecord r;
    r.SetSequence(sequence);
    r.SetNumber("000000" + std::to_string(sequence));
    for (int i = 0; i < kInvoiceLineSlots; ++i) r.SetLine(i, InvoiceLine{});
    return r;
}

}  // namespace

TEST(InvoiceRecord, DecodesEveryFieldAtItsOffset) {
    std::mt19937 noise(7);
    const std::string bytes = HandBuiltRecord(42, noise);
    const auto r = InvoiceRecord::FromBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()));

    EXPECT_EQ(r.Sequence(), 42);
    EXPECT_EQ(r.DayNumber(), 729905);
    EXPECT_EQ(r.Number(), "0000001");
    EXPECT_EQ(r.Client(), "ROSSI MARIO");
    for (int i = 0; i < kInvoiceLineSlots; ++i) {
        const InvoiceLine line = r.Line(i);
        EXPECT_EQ(line.Code, "A" + std::to_string(i));
        EXPECT_EQ(line.Quantity, std::to_string(i + 1));
        EXPECT_EQ(line.Description, "Riga " + std::to_string(i));
    }
    EXPECT_EQ(r.InvoiceTotal(), RoundToReal48(1936.27));
    EXPECT_EQ(r.DownPayment(), 1.0);
    EXPECT_EQ(r.NetToPay(), -1.0);
}

TEST(InvoiceRecord, SettersWriteLittleEndianFieldsAndZeroTheUnusedBytes) {
    InvoiceRecord r;
    r.SetSequence(0x01020304);
    r.SetDayNumber(-2);
    r.SetNumber("00001/05");
    r.SetLine(6, InvoiceLine{"COD", "2.5", "Vite"});
    r.SetNetToPay(-1.0);
    const auto& b = r.RawBytes();

    EXPECT_EQ((std::array<int, 4>{b[0], b[1], b[2], b[3]}), (std::array<int, 4>{4, 3, 2, 1}));
    EXPECT_EQ((std::array<int, 4>{b[4], b[5], b[6], b[7]}),
              (std::array<int, 4>{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(b[8], 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[9]), 8), "00001/05");
    for (std::size_t i = 17; i < 22; ++i) EXPECT_EQ(b[i], 0) << i;
    const std::size_t line6 = 53 + 53 * 6;
    EXPECT_EQ(b[line6], 3);
    EXPECT_EQ(b[line6 + 11], 3);
    EXPECT_EQ(b[line6 + 22], 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[line6 + 23]), 4), "Vite");
    EXPECT_EQ(line6 + 53, 424u);
    EXPECT_EQ(b[436], 0x81);
    EXPECT_EQ(b[441], 0x80);
}

TEST(InvoiceRecord, TextsAreCutToTheirCapacity) {
    struct Case {
        std::string client;
        std::string stored;
    };
    const std::string thirty = "BIANCHINI ALESSANDRO GIOVANNIX";
    const Case cases[] = {
        {thirty, thirty},
        {thirty + "YZ LONGER", thirty},
        {"", ""},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        InvoiceStore store;
        InvoiceRecord r = RecordWithSequence(1);
        r.SetClient(c.client);
        r.SetNumber("12345678901234567");
        r.SetLine(0, InvoiceLine{"CODICE-LUNGO", "12345678901", std::string(40, 'd')});
        store.Append(r);
        bool changed = true;
        ASSERT_TRUE(SaveInvoiceStore(dir.Folder(), store, changed).ok);

        InvoiceStore back;
        ASSERT_TRUE(LoadInvoiceStore(dir.Folder(), back, changed).ok);
        ASSERT_EQ(back.Count(), 1u);
        EXPECT_EQ(back.At(0).Client(), c.stored);
        EXPECT_EQ(back.At(0).Client().size(), c.stored.size());
        EXPECT_EQ(back.At(0).Number(), "1234567890123");
        EXPECT_EQ(back.At(0).Line(0),
                  (InvoiceLine{"CODICE-LUN", "1234567890", std::string(30, 'd')}));
    }
}

TEST(InvoiceRecord, SettersBlankControlCharactersWhileReadRecordsKeepTheirBytes) {
    InvoiceRecord r = RecordWithSequence(1);
    r.SetClient("ROSSI\tMARIO\r\n");
    r.SetNumber("00\x1A\x31");  // "00", Ctrl-Z, "1"
    r.SetLine(0, InvoiceLine{"A\x7F", "2\n", "Vite\x01inox"});
    EXPECT_EQ(r.Client(), "ROSSI MARIO  ");
    EXPECT_EQ(r.Number(), "00 1");
    EXPECT_EQ(r.Line(0), (InvoiceLine{"A ", "2 ", "Vite inox"}));

    // A record as an existing file holds it is taken and saved back byte for byte.
    std::string bytes(r.RawBytes().begin(), r.RawBytes().end());
    PutShortString(bytes, 22, 3, "A\tB");
    const std::vector<InvoiceRecord> read = RecordsFromBytes(bytes);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].Client(), "A\tB");
    EXPECT_EQ(BytesOfRecords(read), bytes);
}

TEST(InvoiceRecord, LengthBytesBeyondCapacityAreClamped) {
    std::string bytes(kInvoiceRecordSize, 'x');
    bytes[8] = static_cast<char>(255);                // Number, capacity 13
    bytes[22] = static_cast<char>(200);               // Client, capacity 30
    bytes[53 + 53 * 6 + 22] = static_cast<char>(31);  // last Description, capacity 30
    const auto r = InvoiceRecord::FromBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()));
    EXPECT_EQ(r.Number(), std::string(13, 'x'));
    EXPECT_EQ(r.Client(), std::string(30, 'x'));
    EXPECT_EQ(r.Line(6).Description, std::string(30, 'x'));
    EXPECT_EQ(r.ClientView(), std::string(30, 'x'));
    EXPECT_EQ(r.LineDescriptionView(6), std::string(30, 'x'));
}

TEST(InvoiceStoreFile, LoadsWholeRecordsAndIgnoresATrailingPiece) {
    struct Case {
        std::size_t fileSize;
        std::size_t records;
    };
    // The last ones span several blocks of the reader, ending on a block, past one, and with
    // a trailing piece.
    const Case cases[] = {{0, 0},           {441, 0},         {442, 1},
                          {884, 2},         {900, 2},         {442 * 512, 512},
                          {442 * 513, 513}, {442 * 1500 + 441, 1500}};
    for (const Case& c : cases) {
        TempFolder dir;
        std::mt19937 noise(1);
        std::string bytes;
        while (bytes.size() < c.fileSize) bytes += HandBuiltRecord(bytes.size() / 442 + 1, noise);
        bytes.resize(c.fileSize);
        dir.Write("fatture.dat", bytes);

        InvoiceStore store;
        store.Append(RecordWithSequence(99));
        bool changed = true;
        const InvoiceFileResult result = LoadInvoiceStore(dir.Folder(), store, changed);
        EXPECT_TRUE(result.ok) << c.fileSize;
        EXPECT_FALSE(changed) << c.fileSize;
        ASSERT_EQ(store.Count(), c.records) << c.fileSize;
        for (std::size_t i = 0; i < c.records; ++i)
            EXPECT_EQ(store.At(i).Sequence(), static_cast<int>(i + 1));
    }
}

TEST(InvoiceStoreFile, LoadThenSaveGivesTheSameFile) {
    TempFolder dir;
    std::mt19937 noise(3);
    const std::string original =
        HandBuiltRecord(1, noise) + HandBuiltRecord(2, noise) + HandBuiltRecord(3, noise);
    dir.Write("fatture.dat", original);

    InvoiceStore store;
    bool changed = false;
    ASSERT_TRUE(LoadInvoiceStore(dir.Folder(), store, changed).ok);
    changed = true;
    ASSERT_TRUE(SaveInvoiceStore(dir.Folder(), store, changed).ok);
    EXPECT_FALSE(changed);
    // The records keep their bytes, so even what follows each string survives.
    EXPECT_EQ(dir.Read("fatture.dat"), original);
}

TEST(InvoiceStoreFile, MissingFileChangesNothing) {
    TempFolder dir;
    InvoiceStore store;
    store.Append(RecordWithSequence(1));
    bool changed = true;
    const InvoiceFileResult result = LoadInvoiceStore(dir.Folder(), store, changed);
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.message.empty());
    EXPECT_EQ(store.Count(), 1u);
    EXPECT_TRUE(changed);
}

TEST(InvoiceStoreFile, UnreadableFileIsReportedAndTheStoreKept) {
    TempFolder dir;
    fs::create_directory(dir.Path("fatture.dat"));  // exists, but no file can be read from it
    InvoiceStore store;
    store.Append(RecordWithSequence(1));
    bool changed = true;
    const InvoiceFileResult result = LoadInvoiceStore(dir.Folder(), store, changed);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.fileName, dir.Path("fatture.dat"));
    EXPECT_EQ(result.message, "Errore leggendo il file.");
    EXPECT_EQ(store.Count(), 1u);
    EXPECT_TRUE(changed);
}

TEST(InvoiceStoreFile, FailedSaveLeavesTheOldFileWholeAndTheFlagSet) {
    struct Case {
        const char* what;
        bool failInsideTheWriter;  // else the folder does not exist
    };
    const Case cases[] = {{"interrupted before the rename", true}, {"no such folder", false}};
    for (const Case& c : cases) {
        TempFolder dir;
        std::mt19937 noise(5);
        const std::string old = HandBuiltRecord(1, noise) + HandBuiltRecord(2, noise);
        dir.Write("fatture.dat", old);
        InvoiceStore store;
        bool changed = false;
        ASSERT_TRUE(LoadInvoiceStore(dir.Folder(), store, changed).ok);
        store.Append(RecordWithSequence(3));
        changed = true;

        const std::string folder = c.failInsideTheWriter ? dir.Folder() : dir.Path("gone/");
        const RenameRefused refused;
        const InvoiceFileResult result =
            SaveInvoiceStore(folder, store, changed, c.failInsideTheWriter ? &refused : nullptr);

        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_EQ(result.fileName, folder + "fatture.dat") << c.what;
        EXPECT_EQ(result.message, "Errore scrivendo il file.") << c.what;
        EXPECT_TRUE(changed) << c.what;
        EXPECT_EQ(store.Count(), 3u) << c.what;
        EXPECT_EQ(dir.Read("fatture.dat"), old) << c.what;
        std::size_t entries = 0;
        for (const auto& e : fs::directory_iterator(dir.Folder())) {
            (void)e;
            ++entries;
        }
        EXPECT_EQ(entries, 1u) << c.what << ": a temporary was left behind";
    }
}

TEST(InvoiceStoreFile, SaveWritesEveryRecordInOrder) {
    TempFolder dir;
    InvoiceStore store;
    for (int i = 1; i <= 5; ++i) store.Append(RecordWithSequence(i));
    bool changed = true;
    ASSERT_TRUE(SaveInvoiceStore(dir.Folder(), store, changed).ok);
    const std::string bytes = dir.Read("fatture.dat");
    ASSERT_EQ(bytes.size(), 5 * kInvoiceRecordSize);
    const auto back = RecordsFromBytes(bytes);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(back[i], store.At(i));
}

// Written ahead, the save puts the same bytes in place; a store that took a record after the
// writing began is saved whole the plain way, never as the stale bytes written ahead.
TEST(InvoiceStoreFile, SaveWrittenAheadWritesTheStoreAsItIsWhenSaved) {
    for (const bool appendAfter : {false, true}) {
        TempFolder dir;
        InvoiceRecords records;
        records.reserve(8);  // the later record moves nothing the writing reads
        for (int i = 1; i <= 5; ++i) records.push_back(RecordWithSequence(i));
        InvoiceStore store;
        store.Replace(std::move(records));
        dir.Write("fatture.dat", "old");
        InvoiceSaveAhead ahead(dir.Folder(), store);
        if (appendAfter) store.Append(RecordWithSequence(6));
        bool changed = true;
        ASSERT_TRUE(ahead.Save(dir.Folder(), store, changed).ok) << appendAfter;
        EXPECT_FALSE(changed);
        const auto back = RecordsFromBytes(dir.Read("fatture.dat"));
        ASSERT_EQ(back.size(), store.Count()) << appendAfter;
        for (std::size_t i = 0; i < back.size(); ++i) EXPECT_EQ(back[i], store.At(i));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Folder()), fs::directory_iterator{}), 1);
    }
}
