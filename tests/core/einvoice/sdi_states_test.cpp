#include "core/einvoice/sdi_states.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/einvoice/sdi_receipt_folder.h"
#include "support/sdi_receipts.h"
#include "support/temp_folder.h"

void PrintTo(const ReceiptProblem& p, std::ostream* os) {
    *os << p.File << ": " << p.Text;
}

namespace {

constexpr const char* kFile = "IT01234567897_00001.xml";

Receipt Made(ReceiptKind kind, const std::string& id, const std::string& outcome = "") {
    Receipt r;
    r.Kind = kind;
    r.InvoiceFile = kFile;
    r.SdiId = id;
    r.Outcome = outcome;
    if (kind == ReceiptKind::Rejected) r.Errors = {{"00423", "Denominazione"}, {"00400", "Iva"}};
    return r;
}

// A data folder with FatturePA and its Ricevute, and receipts written into it.
class ReceiptFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(m_dir.Path("FatturePA/Ricevute"));
        m_dir.Write(std::string("FatturePA/") + kFile, "<fattura/>");
    }
    void Put(const std::string& name, const std::string& bytes) {
        m_dir.Write("FatturePA/Ricevute/" + name, bytes);
    }
    static std::string Xml(const std::string& kind, const std::string& file = kFile,
                           const std::string& id = "4711") {
        sdi_test::ReceiptShape s;
        s.Kind = kind;
        s.InvoiceFile = file;
        s.SdiId = id;
        return sdi_test::ReceiptXml(s);
    }
    static std::int64_t Later() { return 4102444800; }  // 2100: every stamp has settled

    TempFolder m_dir;
};

}  // namespace

TEST(ReceiptBook, TheLaterStepOfTheExchangeStandsWhateverTheReadingOrder) {
    struct Case {
        std::vector<Receipt> receipts;
        ExchangeState expected;
    };
    const Case cases[] = {
        {{}, ExchangeState::None},
        {{Made(ReceiptKind::Rejected, "1")}, ExchangeState::Rejected},
        {{Made(ReceiptKind::NotDelivered, "1")}, ExchangeState::NotDelivered},
        {{Made(ReceiptKind::NotDelivered, "1"), Made(ReceiptKind::Delivered, "1")},
         ExchangeState::Delivered},
        {{Made(ReceiptKind::NotDelivered, "1"), Made(ReceiptKind::Attested, "1")},
         ExchangeState::NotDelivered},
        {{Made(ReceiptKind::Delivered, "1"), Made(ReceiptKind::Outcome, "1", kOutcomeAccepted)},
         ExchangeState::Accepted},
        {{Made(ReceiptKind::Delivered, "1"), Made(ReceiptKind::Outcome, "1", kOutcomeRefused)},
         ExchangeState::Refused},
        {{Made(ReceiptKind::Delivered, "1"), Made(ReceiptKind::TermsLapsed, "1"),
          Made(ReceiptKind::NotDelivered, "1")},
         ExchangeState::TermsLapsed},
    };
    for (const Case& c : cases) {
        std::vector<int> order(c.receipts.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
        do {
            ReceiptBook book;
            for (int i : order)
                EXPECT_TRUE(book.AddReceipt("r" + std::to_string(i) + ".xml",
                                            c.receipts[static_cast<std::size_t>(i)]));
            EXPECT_EQ(book.State(kFile), c.expected) << ::testing::PrintToString(order);
            // The state is the file's, signed or not, in any letter case.
            EXPECT_EQ(book.State("it01234567897_00001.XML.p7m"), c.expected);
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

TEST(ReceiptBook, WhatItReadItKeepsThroughItsFileAndLosesNothingItCannotPlace) {
    const std::string damaged =
        "\"R\",\"only two fields\"\r\nnot a line of this file\r\n\"Q\",\"future\",\"kind\"\r\n"
        "\"R\",\"x.xml\",\"ZZ\",\"KEY\",\"1\",\"\",\"\",\"\"\r\n\x1A tail after a Ctrl-Z";
    ReceiptBook book;
    book.Load(damaged);
    EXPECT_EQ(book.ReceiptCount(), 0u);
    EXPECT_TRUE(book.AddReceipt("a_NS_001.xml", Made(ReceiptKind::Rejected, "7")));
    EXPECT_FALSE(book.AddReceipt("copia.xml", Made(ReceiptKind::Rejected, "7")));  // the same
    book.AddUnreadable("rotto.xml", "N");
    book.AddResend(kFile, "IT01234567897_ZZZZZ.xml", "20-03-2026");
    Receipt later = Made(ReceiptKind::Delivered, "8");
    later.InvoiceFile = "IT01234567897_ZZZZZ.xml";
    EXPECT_TRUE(book.AddReceipt("b_RC_001.xml", later));
    book.SetStamp({1700000000, 123});
    ASSERT_TRUE(book.Changed());

    const std::string contents = book.Contents();
    // The lines that were there come first, byte for byte, each new line after them.
    EXPECT_EQ(contents.substr(0, damaged.size()), damaged);
    ReceiptBook read;
    read.Load(contents);
    EXPECT_FALSE(read.Changed());
    EXPECT_EQ(read.Contents(), contents);
    for (const char* name : {"a_NS_001.xml", "copia.xml", "rotto.xml", "b_RC_001.xml"})
        EXPECT_TRUE(read.Knows(name)) << name;
    EXPECT_FALSE(read.Knows("other.xml"));
    EXPECT_EQ(read.State(kFile), ExchangeState::Rejected);
    const ReceiptBook::Answer answer = read.AnswerFor(kFile);
    EXPECT_EQ(answer.Errors,
              (std::vector<ReceiptError>{{"00423", "Denominazione"}, {"00400", "Iva"}}));
    EXPECT_EQ(read.LatestFile(kFile), "IT01234567897_ZZZZZ.xml");
    EXPECT_EQ(read.FilesSentFor(kFile),
              (std::vector<std::string>{kFile, "IT01234567897_ZZZZZ.xml"}));
    EXPECT_EQ(read.State(read.LatestFile(kFile)), ExchangeState::Delivered);
    EXPECT_EQ(read.ReceiptFilesOf(kFile), (std::vector<std::string>{"a_NS_001.xml"}));
    EXPECT_EQ(read.Stamp(), (FolderStamp{1700000000, 123}));
}

TEST(ReceiptBook, AResendChainThatLoopsStillEnds) {
    ReceiptBook book;
    book.Load("\"S\",\"A\",\"B.xml\",\"\"\r\n\"S\",\"B\",\"A.xml\",\"\"\r\n");
    const std::vector<std::string> files = book.FilesSentFor("A.xml");
    EXPECT_LE(files.size(), 3u);
}

TEST_F(ReceiptFolderTest, ReadsEachFileOnceAndTellsOnceWhatIsWrongWithIt) {
    const std::string ns = Xml("NS");
    m_dir.Write("FatturePA/IT01234567897_00002.xml", "<fattura/>");
    Put("IT01234567897_00001_NS_001.xml.p7m", sdi_test::Envelope(ns));
    Put("IT01234567897_00002_MC_001.xml.p7m",
        sdi_test::Base64(sdi_test::Envelope(Xml("MC", "IT01234567897_00002.xml", "12"))));
    Put("copia_NS.xml", ns);  // the same receipt again
    Put("IT01234567897_00009_RC_001.xml", Xml("RC", "IT01234567897_00009.xml", "99"));
    Put("danneggiata_RC_001.xml", ns.substr(0, 200));
    Put("finta.p7m", "questa non \xE8 una busta");
    Put(".nascosto.xml", "skip");

    ReceiptFolder folder(m_dir.Folder());
    ASSERT_TRUE(folder.Load());
    const ReceiptScan scan = folder.Scan(Later());
    EXPECT_EQ(scan.Read, 3u);
    const std::vector<ReceiptProblem> problems = {
        {"IT01234567897_00009_RC_001.xml",
         "ricevuta di un file che non \xE8 in FatturePA: IT01234567897_00009.xml"},
        {"copia_NS.xml", "ricevuta gi\xE0 letta"},
        {"danneggiata_RC_001.xml", "non \xE8 una ricevuta dello SdI"},
        {"finta.p7m", "non \xE8 una busta firmata (.p7m) leggibile"},
    };
    EXPECT_EQ(scan.Problems, problems);
    EXPECT_EQ(folder.Book().State(kFile), ExchangeState::Rejected);
    EXPECT_EQ(folder.Book().State("IT01234567897_00002.xml"), ExchangeState::NotDelivered);
    // The receipt for a file not there is kept: the file may come back.
    EXPECT_EQ(folder.Book().State("IT01234567897_00009.xml"), ExchangeState::Delivered);
    ASSERT_TRUE(folder.Save());

    // Read again by a later run: nothing is parsed twice, and a file that is no longer what it
    // was does not undo what it said.
    Put("copia_NS.xml", "rovinata");
    Put("IT01234567897_00001_NS_001.xml.p7m", "rovinata");
    Put("IT01234567897_00002_RC_001.xml", Xml("RC", "IT01234567897_00002.xml", "12"));
    ReceiptFolder again(m_dir.Folder());
    ASSERT_TRUE(again.Load());
    const ReceiptScan second = again.Scan(Later());
    EXPECT_EQ(second.Read, 1u);
    EXPECT_TRUE(second.Problems.empty());
    EXPECT_EQ(again.Book().State(kFile), ExchangeState::Rejected);
    EXPECT_EQ(again.Book().State("IT01234567897_00002.xml"), ExchangeState::Delivered);
    EXPECT_EQ(again.Book().AnswerFor("IT01234567897_00002.xml").ReceiptFile,
              "IT01234567897_00002_RC_001.xml");
}

TEST_F(ReceiptFolderTest, AFolderAsItWasIsNotListedAgainOnceItsClockHasSettled) {
    Put("IT01234567897_00001_RC_001.xml", Xml("RC"));
    const std::string receipts = m_dir.Path("FatturePA/Ricevute");
    // The folder's time well in the past, so that a file put there later shows as a change
    // however fast the test runs.
    const timespec past[2] = {{1577836800, 0}, {1577836800, 0}};  // 1 January 2020
    const auto setBack = [&] { return ::utimensat(AT_FDCWD, receipts.c_str(), past, 0) == 0; };
    ASSERT_TRUE(setBack());

    ReceiptFolder folder(m_dir.Folder());
    folder.Load();
    // Changed a moment ago: the same clock tick may still bring a file, so no stamp yet.
    EXPECT_EQ(folder.Scan(past[1].tv_sec + 1).Read, 1u);
    EXPECT_EQ(folder.Book().Stamp(), std::nullopt);
    EXPECT_EQ(folder.Scan(Later()).Read, 0u);
    EXPECT_EQ(folder.Book().Stamp(), (FolderStamp{1577836800, 0}));

    // A file put there with the folder's time set back as it was is not seen: the listing is
    // skipped, as it is at each opening while nothing arrives.
    Put("IT01234567897_00001_NS_001.xml", Xml("NS", kFile, "5"));
    ASSERT_TRUE(setBack());
    EXPECT_EQ(folder.Scan(Later()).Read, 0u);
    // Once the folder changes it is read again.
    Put("IT01234567897_00001_MC_001.xml", Xml("MC", kFile, "6"));
    EXPECT_EQ(folder.Scan(Later()).Read, 2u);
}

TEST_F(ReceiptFolderTest, ABookThatCannotBeReadIsNeverWrittenOver) {
    std::filesystem::create_directories(m_dir.Path("RICEVUTE.TXT"));  // no file to read
    Put("IT01234567897_00001_RC_001.xml", Xml("RC"));
    ReceiptFolder folder(m_dir.Folder());
    EXPECT_FALSE(folder.Load());
    EXPECT_TRUE(folder.Unreadable());
    EXPECT_EQ(folder.Scan(Later()).Read, 1u);  // the receipts still show
    EXPECT_FALSE(folder.Save());
    EXPECT_TRUE(std::filesystem::is_directory(m_dir.Path("RICEVUTE.TXT")));
}

TEST_F(ReceiptFolderTest, ChosenFilesAreCopiedBesideTheReceiptsAndNeverOverOne) {
    TempFolder elsewhere;
    elsewhere.Write("IT01234567897_00001_RC_001.xml", Xml("RC"));
    elsewhere.Write("IT01234567897_00001_NS_001.xml", Xml("NS"));
    elsewhere.Write("fattura.pdf", "%PDF");
    elsewhere.Write("grande_RC_001.xml", std::string(kMaxReceiptBytes + 1, '<'));
    Put("IT01234567897_00001_NS_001.xml", "un'altra ricevuta con lo stesso nome");

    const std::vector<std::string> chosen = ReceiptFilesIn(elsewhere.Dir().string());
    EXPECT_EQ(chosen, (std::vector<std::string>{elsewhere.Path("IT01234567897_00001_NS_001.xml"),
                                                elsewhere.Path("IT01234567897_00001_RC_001.xml"),
                                                elsewhere.Path("grande_RC_001.xml")}));
    ReceiptCopy copy = CopyReceiptFiles(m_dir.Folder(), chosen);
    EXPECT_EQ(copy.Copied, 2u);
    EXPECT_EQ(
        copy.Problems,
        (std::vector<ReceiptProblem>{{"grande_RC_001.xml", "troppo grande per una ricevuta"}}));
    EXPECT_EQ(m_dir.Read("FatturePA/Ricevute/IT01234567897_00001_NS_001 (2).xml"), Xml("NS"));
    EXPECT_EQ(m_dir.Read("FatturePA/Ricevute/IT01234567897_00001_NS_001.xml"),
              "un'altra ricevuta con lo stesso nome");

    // Chosen again: nothing is copied twice; one chosen where it lies is left alone.
    copy = CopyReceiptFiles(m_dir.Folder(),
                            {elsewhere.Path("IT01234567897_00001_RC_001.xml"),
                             m_dir.Path("FatturePA/Ricevute/IT01234567897_00001_NS_001.xml")});
    EXPECT_EQ(copy.Copied, 0u);
    EXPECT_EQ(
        copy.Problems,
        (std::vector<ReceiptProblem>{{"IT01234567897_00001_RC_001.xml", "ricevuta gi\xE0 letta"}}));
}

TEST_F(ReceiptFolderTest, TheStatesOfTheStoreFollowTheFilesRegistrationNamed) {
    m_dir.Write("FatturePA/IT01234567897_00002.xml", "<fattura/>");
    Put("IT01234567897_00001_NS_001.xml", Xml("NS"));
    ReceiptFolder folder(m_dir.Folder());
    folder.Load();
    folder.Scan(Later());
    const InvoiceExchange exchange(folder.Book(), InvoiceFolderOf(m_dir.Folder()), "01234567897");
    InvoiceRecords records;
    for (int sequence = 1; sequence <= 3; ++sequence) {
        InvoiceRecord r;
        r.SetSequence(sequence);
        records.push_back(r);
    }
    EXPECT_EQ(exchange.State(records[0]), ExchangeState::Rejected);
    EXPECT_EQ(exchange.Details(records[0]), "00423 1.2.1.3.1 <Denominazione> non valorizzato");
    EXPECT_EQ(exchange.State(records[1]), ExchangeState::ToSend);
    EXPECT_EQ(exchange.State(records[2]), ExchangeState::None);  // registered without a file
    EXPECT_EQ(InvoicesInState(exchange, records, ExchangeState::ToSend),
              (std::vector<std::size_t>{1}));

    folder.Book().AddResend(kFile, "IT01234567897_ZZZZZ.xml", "20-03-2026");
    m_dir.Write("FatturePA/IT01234567897_ZZZZZ.xml", "<fattura/>");
    EXPECT_EQ(exchange.CurrentFile(records[0]), "IT01234567897_ZZZZZ.xml");
    EXPECT_EQ(InvoicesInState(exchange, records, ExchangeState::ToSend),
              (std::vector<std::size_t>{0, 1}));
}

TEST_F(ReceiptFolderTest, ReadAheadHandsOverWhatAReadingThenWouldHaveFound) {
    Put("IT01234567897_00001_RC_001.xml", Xml("RC"));
    Put("rotta.xml", "no");
    ReceiptReadAhead ahead(m_dir.Folder(), Later());
    ReceiptReadAhead::Reading reading = ahead.Take();
    ASSERT_NE(reading.Folder, nullptr);
    EXPECT_TRUE(reading.Loaded);
    EXPECT_EQ(reading.Scan.Read, 1u);
    EXPECT_EQ(reading.Scan.Problems,
              (std::vector<ReceiptProblem>{{"rotta.xml", "non \xE8 una ricevuta dello SdI"}}));
    EXPECT_EQ(reading.Folder->Book().State(kFile), ExchangeState::Delivered);
    EXPECT_EQ(reading.Contents, reading.Folder->Book().Contents());
    EXPECT_EQ(reading.Revision, reading.Folder->Book().Revision());
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("RICEVUTE.TXT")));  // the window writes it

    std::filesystem::create_directories(m_dir.Path("RICEVUTE.TXT"));
    ReceiptReadAhead unreadable(m_dir.Folder(), Later());
    EXPECT_FALSE(unreadable.Take().Loaded);
}

TEST(ReceiptProblems, AreListedOnePerLineUpToALimit) {
    std::vector<ReceiptProblem> problems;
    for (int i = 1; i <= 12; ++i) problems.push_back({"r" + std::to_string(i) + ".xml", "rotta"});
    const std::string text = ReceiptProblemsText(problems, 10);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 10);
    EXPECT_EQ(text.substr(0, 14), "r1.xml: rotta\r");
    EXPECT_EQ(text.substr(text.rfind('\r') + 1), "... e altri 2");
}
