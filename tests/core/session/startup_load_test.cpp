#include "core/session/startup_load.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "core/desk/invoice_record.h"
#include "core/masterdata/quoted_fields.h"
#include "core/session/list_loading.h"
#include "core/session/program_state.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string Record(std::int32_t sequence, const std::string& client) {
    InvoiceRecord r;
    r.SetSequence(sequence);
    r.SetClient(client);
    return std::string(reinterpret_cast<const char*>(r.RawBytes().data()), kInvoiceRecordSize);
}

std::string Article(const std::string& code, const std::string& description) {
    return JoinQuotedFields({code, description, "1.50", "22", "01-02-2020", "0"}, kArticleHigh);
}

std::string Client(const std::string& name, const std::string& surname) {
    return JoinQuotedFields(
        {"", "Sig.", name, surname, "", "Via Roma 1", "00100 Roma RM", "01-02-2020", "0"},
        kClientHigh);
}

std::vector<std::string> Texts(const LookupList& list) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < list.Count(); ++i) texts.emplace_back(list.Item(i).Text);
    return texts;
}

// What a start ends up holding, however it was read.
struct Held {
    ProgramState State;
    std::vector<std::string> Messages;  // headings and texts, in the order they came
    InvoiceFileResult Store;
    ArticleLookup Articles;
    ClientLookup Clients;
    std::vector<LookupFillProblem> ArticleProblems, ClientProblems;

    void Note(const std::vector<ListFileMessage>& messages) {
        for (const ListFileMessage& m : messages) Messages.push_back(m.Heading + " " + m.Message);
    }
};

void ExpectSame(const Held& got, const Held& expected, const std::string& what) {
    EXPECT_EQ(got.State.Invoices.Records(), expected.State.Invoices.Records()) << what;
    EXPECT_EQ(got.Store.ok, expected.Store.ok) << what;
    EXPECT_EQ(got.Store.message, expected.Store.message) << what;
    EXPECT_EQ(got.State.Unsaved.InvoicesChanged, expected.State.Unsaved.InvoicesChanged) << what;
    EXPECT_EQ(got.State.ArticleList, expected.State.ArticleList) << what;
    EXPECT_EQ(got.State.ClientList, expected.State.ClientList) << what;
    EXPECT_EQ(got.State.RecipientList, expected.State.RecipientList) << what;
    EXPECT_EQ(got.State.Unread.Invoices, expected.State.Unread.Invoices) << what;
    EXPECT_EQ(got.State.Unread.Articles, expected.State.Unread.Articles) << what;
    EXPECT_EQ(got.State.Unread.Clients, expected.State.Unread.Clients) << what;
    EXPECT_EQ(got.State.Unread.Recipients, expected.State.Unread.Recipients) << what;
    EXPECT_EQ(got.Messages, expected.Messages) << what;
    EXPECT_EQ(Texts(got.Articles.Descriptions()), Texts(expected.Articles.Descriptions())) << what;
    EXPECT_EQ(Texts(got.Articles.Codes()), Texts(expected.Articles.Codes())) << what;
    EXPECT_EQ(Texts(got.Clients.Names()), Texts(expected.Clients.Names())) << what;
    for (std::size_t i = 0; i < expected.Articles.Codes().Count(); ++i) {
        EXPECT_EQ(got.Articles.Entry(got.Articles.Codes().Item(i).Entry),
                  expected.Articles.Entry(expected.Articles.Codes().Item(i).Entry))
            << what << " " << i;
    }
    ASSERT_EQ(got.ArticleProblems.size(), expected.ArticleProblems.size()) << what;
    for (std::size_t i = 0; i < expected.ArticleProblems.size(); ++i)
        EXPECT_EQ(got.ArticleProblems[i].LineNumber, expected.ArticleProblems[i].LineNumber);
    EXPECT_EQ(got.ClientProblems.size(), expected.ClientProblems.size()) << what;
}

Held ReadInPlace(const std::string& folder) {
    Held held;
    held.State.Desk.DataFolder = folder;
    held.Store = LoadInvoiceStore(folder, held.State.Invoices, held.State.Unsaved.InvoicesChanged);
    held.State.Unread.Invoices = !held.Store.ok;
    held.Note(LoadClientList(held.State));
    held.Note(LoadRecipientList(held.State));
    held.Note(LoadArticleList(held.State));
    held.ArticleProblems = held.Articles.Fill(held.State.ArticleList);
    held.ClientProblems = held.Clients.Fill(held.State.ClientList);
    return held;
}

enum class Way { Beside, BesideStoreFirst, InPlace, StoreFirstThenBeside };

Held ReadThrough(const std::string& folder, Way way) {
    Held held;
    held.State.Desk.DataFolder = folder;
    StartupLoad load(folder);
    std::atomic<bool> done{false};
    InvoiceStoreFile store;
    if (way == Way::StoreFirstThenBeside) store = load.TakeStore();
    if (way != Way::InPlace) load.Begin([&done] { done = true; });
    if (way == Way::BesideStoreFirst) store = load.TakeStore();
    StartupLoad::Lists lists = load.TakeLists();
    if (way == Way::Beside || way == Way::InPlace) store = load.TakeStore();
    // The thread is over once the lists are taken, its call that it is done included.
    EXPECT_EQ(done.load(), way != Way::InPlace);
    held.Store = PutIntoStore(std::move(store), folder, held.State.Invoices,
                              held.State.Unsaved.InvoicesChanged);
    held.State.Unread.Invoices = !held.Store.ok;
    held.Note(PutClientListRead(held.State, std::move(lists.Clients)));
    held.Note(PutRecipientListRead(held.State, std::move(lists.Recipients)));
    held.Note(PutArticleListRead(held.State, std::move(lists.Articles)));
    held.Articles = std::move(lists.ArticleLookups);
    held.Clients = std::move(lists.ClientLookups);
    held.ArticleProblems = lists.ArticleProblems;
    held.ClientProblems = lists.ClientProblems;
    return held;
}

// Whichever way the start's files are read (beside it, in place, the store taken first), and
// whatever the folder holds (good files with a bad line each, nothing, files that cannot be
// read), the program ends up holding what reading them in place one after the other gives.
TEST(StartupLoad, GivesWhatReadingTheFilesInPlaceGives) {
    enum class Folder { Good, Empty, Unreadable };
    for (const Folder kind : {Folder::Good, Folder::Empty, Folder::Unreadable}) {
        TempFolder dir;
        if (kind == Folder::Good) {
            dir.Write("fatture.dat", Record(1, "Rossi Mario") + Record(2, "Bianchi Anna") + "xy");
            dir.Write("ARTICOLI.TXT", Article("V1", "Vite") + "\r\n\"broken\"\r\n" +
                                          Article("A2", "Anello") + "\r\n" + Article("A3", "Vite"));
            dir.Write("CLIENTI.TXT", Client("Mario", "Rossi") + "\r\nbad\r\n" +
                                         Client("Anna", "Bianchi") + "\r\n");
            dir.Write("DESTINATARI.TXT", "\"X\",\"0000000\",\"\"\r\n");
        }
        // Files that exist but fail at the first read (tests may run as root, so no chmod), and
        // a store that is a folder.
        if (kind == Folder::Unreadable) {
            fs::create_directory(dir.Path("fatture.dat"));
            for (const char* name : {"ARTICOLI.TXT", "CLIENTI.TXT", "DESTINATARI.TXT"})
                fs::create_symlink("/proc/self/mem", dir.Path(name));
        }
        const Held expected = ReadInPlace(dir.Folder());
        if (kind == Folder::Good) {
            ASSERT_EQ(expected.State.Invoices.Count(), 2u);
            ASSERT_EQ(expected.ArticleProblems.size(), 1u);
        }
        if (kind == Folder::Unreadable) {
            ASSERT_EQ(expected.Messages.size(), 3u);
            ASSERT_FALSE(expected.Store.ok);
        }
        for (const Way way :
             {Way::Beside, Way::BesideStoreFirst, Way::InPlace, Way::StoreFirstThenBeside})
            ExpectSame(ReadThrough(dir.Folder(), way), expected,
                       std::to_string(static_cast<int>(kind)) + "/" +
                           std::to_string(static_cast<int>(way)));
    }
}

// The count a start proposes the first number from before the store is read: the whole
// records the file holds.
TEST(StartupLoad, ExpectsTheWholeRecordsOfTheFile) {
    TempFolder dir;
    EXPECT_EQ(StartupLoad(dir.Folder()).ExpectedInvoices(), 0u);
    dir.Write("fatture.dat", Record(1, "A") + Record(2, "B") + Record(3, "C") + "short");
    EXPECT_EQ(StartupLoad(dir.Folder()).ExpectedInvoices(), 3u);
}

// Lines first met at registration come after the list's in a lookup filled from the list
// alone, as a fill from both gives them.
TEST(StartupLoad, NewLinesAddedLaterSortAsAFillOfBoth) {
    const std::vector<std::string> list = {Article("B", "Vite"), Article("A", "Dado")};
    const std::vector<std::string> fresh = {Article("C", "Vite"), "broken", Article("D", "Anello")};
    ArticleLookup both, later;
    both.Fill(list, fresh);
    later.Fill(list);
    later.AddNewLines(fresh);
    EXPECT_EQ(Texts(later.Descriptions()), Texts(both.Descriptions()));
    EXPECT_EQ(Texts(later.Codes()), Texts(both.Codes()));
    std::vector<LookupEntry> bothEntries, laterEntries;
    for (std::size_t i = 0; i < both.Descriptions().Count(); ++i) {
        bothEntries.push_back(both.Entry(both.Descriptions().Item(i).Entry));
        laterEntries.push_back(later.Entry(later.Descriptions().Item(i).Entry));
    }
    EXPECT_EQ(laterEntries, bothEntries);

    const std::vector<std::string> clients = {Client("Mario", "Rossi")};
    const std::vector<std::string> freshClients = {Client("Anna", "Rossi")};
    ClientLookup clientsBoth, clientsLater;
    clientsBoth.Fill(clients, freshClients);
    clientsLater.Fill(clients);
    clientsLater.AddNewLines(freshClients);
    EXPECT_EQ(Texts(clientsLater.Names()), Texts(clientsBoth.Names()));
}

}  // namespace
