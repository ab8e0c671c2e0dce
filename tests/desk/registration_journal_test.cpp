#include "desk/registration_journal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "desk/invoice_store.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

InvoiceRecord Record(int sequence, const char* client) {
    InvoiceRecord r;
    r.SetSequence(sequence);
    r.SetNumber(std::to_string(sequence) + "/12");
    r.SetClient(client);
    r.SetInvoiceTotal(10.0 * sequence);
    return r;
}

class RegistrationJournalTest : public ::testing::Test {
  protected:
    void SetUp() override { m_journal.SetFolder(m_dir.Folder()); }
    TempFolder m_dir;
    RegistrationJournal m_journal;
};

TEST_F(RegistrationJournalTest, RegistrationsComeBackWithTheirWaitingLines) {
    const std::vector<std::string> articles = {R"("A1","Carta","1.5","22","01-12-2026","0")"};
    std::vector<std::string> clients = {R"("C1","","Mario","Rossi","","","","01-12-2026","0")"};
    ASSERT_TRUE(m_journal.Register(Record(1, "Rossi Mario"), articles, clients));
    clients.push_back(R"("C2","","Anna","Verdi","","","","01-12-2026","0")");
    ASSERT_TRUE(m_journal.Register(Record(2, "Verdi Anna"), articles, clients));

    // The records file is fatture.dat's own layout.
    EXPECT_EQ(fs::file_size(m_journal.JournalPath()), 2 * kInvoiceRecordSize);
    const JournalContents back = m_journal.Read();
    EXPECT_EQ(back.Records, (std::vector<InvoiceRecord>{Record(1, "Rossi Mario"),
                                                        Record(2, "Verdi Anna")}));
    EXPECT_EQ(back.ArticleLines, articles);
    EXPECT_EQ(back.ClientLines, clients);
}

TEST_F(RegistrationJournalTest, OnlyRecordsTheStoreDoesNotHoldAreMissing) {
    InvoiceStore store;
    store.Append(Record(1, "Rossi Mario"));
    store.Append(Record(2, "Verdi Anna"));
    const std::vector<InvoiceRecord> journal = {
        Record(1, "Rossi Mario"),  // saved already
        Record(2, "Bianchi Lia"),  // same place, other bytes: not the saved one
        Record(3, "Neri Ugo"),     // beyond the store
        Record(0, "Zero"),         // no place at all
    };
    EXPECT_EQ(RecordsMissingFromStore(journal, store),
              (std::vector<InvoiceRecord>{journal[1], journal[2], journal[3]}));
    EXPECT_TRUE(RecordsMissingFromStore({}, store).empty());
}

TEST_F(RegistrationJournalTest, APieceCutShortIsIgnoredAndTheNextRecordStaysInPlace) {
    ASSERT_TRUE(m_journal.Register(Record(1, "Rossi Mario"), {}, {}));
    // A crash in the middle of the next append leaves part of a record.
    const std::string whole = m_dir.Read("fatture.jnl");
    m_dir.Write("fatture.jnl", whole + whole.substr(0, 100));
    EXPECT_EQ(m_journal.Read().Records, std::vector<InvoiceRecord>{Record(1, "Rossi Mario")});

    ASSERT_TRUE(m_journal.Register(Record(2, "Verdi Anna"), {}, {}));
    EXPECT_EQ(m_journal.Read().Records, (std::vector<InvoiceRecord>{Record(1, "Rossi Mario"),
                                                                    Record(2, "Verdi Anna")}));
}

TEST_F(RegistrationJournalTest, DamagedFilesReadAsWhatTheyHoldWithoutFailing) {
    std::mt19937 noise(7);
    std::string bytes(3 * kInvoiceRecordSize + 17, '\0');
    for (char& c : bytes) c = static_cast<char>(noise());
    m_dir.Write("fatture.jnl", bytes);
    m_dir.Write("nuovi.jnl", bytes);
    const JournalContents back = m_journal.Read();
    EXPECT_EQ(back.Records.size(), 3u);
    for (const InvoiceRecord& r : back.Records) EXPECT_LE(r.Client().size(), 30u);
    for (const auto* lines : {&back.ArticleLines, &back.ClientLines})
        for (const std::string& line : *lines) EXPECT_LE(line.size(), 255u);
}

TEST_F(RegistrationJournalTest, SavingTheInvoicesKeepsOnlyTheLinesStillWaiting) {
    const std::vector<std::string> clients = {R"("C1","","Mario","Rossi","","","","","0")"};
    ASSERT_TRUE(m_journal.Register(Record(1, "Rossi Mario"), {}, clients));
    ASSERT_TRUE(m_journal.InvoicesSaved({}, clients));
    EXPECT_FALSE(fs::exists(m_journal.JournalPath()));
    EXPECT_EQ(m_journal.Read().ClientLines, clients);

    // Taken into the list: nothing waits any more.
    ASSERT_TRUE(m_journal.KeepNewItems({}, {}));
    EXPECT_FALSE(fs::exists(m_journal.NewItemsPath()));
}

TEST_F(RegistrationJournalTest, DeclinedLinesStayUntilTheInvoicesAreSaved) {
    const std::vector<std::string> old = {R"("C1","","Mario","Rossi","","","","","0")"};
    const std::vector<std::string> now = {R"("C2","","Anna","Verdi","","","","","0")"};
    ASSERT_TRUE(m_journal.Register(Record(1, "Rossi Mario"), {}, old));
    m_journal.HoldBack(m_journal.Read());
    ASSERT_TRUE(m_journal.Register(Record(1, "Verdi Anna"), {}, now));
    EXPECT_EQ(m_journal.Read().ClientLines, (std::vector<std::string>{old[0], now[0]}));

    ASSERT_TRUE(m_journal.InvoicesSaved({}, now));
    EXPECT_EQ(m_journal.Read().ClientLines, now);
    // A normal end after the save: what the user did not take into the lists goes.
    m_journal.EndOfRun();
    EXPECT_TRUE(m_journal.Read().Empty());
}

TEST_F(RegistrationJournalTest, WaitingLinesStayWhileTheRecordsAreNotSaved) {
    const std::vector<std::string> clients = {R"("C1","","Mario","Rossi","","","","","0")"};
    ASSERT_TRUE(m_journal.Register(Record(1, "Rossi Mario"), {}, clients));
    m_journal.EndOfRun();
    EXPECT_EQ(m_journal.Read().Records.size(), 1u);
    EXPECT_EQ(m_journal.Read().ClientLines, clients);
}

}  // namespace
