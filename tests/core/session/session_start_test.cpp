#include "core/session/session_start.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/masterdata/vat_rates.h"
#include "core/session/program_state.h"
#include "support/temp_folder.h"

namespace {

// Notes what the start says and when the settings became known; answers every question with
// `answer`.
struct NotingTalk : StartTalk {
    void OutOfMemory() override { said.push_back("memory"); }
    bool VatRatesRead(const VatRatesReadResult& result) override {
        said.push_back("rates " + std::to_string(result.messages.size()));
        return !result.fatal;
    }
    int Show(const DialogRequest& r) override {
        said.push_back(std::filesystem::path(r.heading).filename().string() + ": " + r.message);
        return answer;
    }
    void SettingsRead() override { said.push_back("settings known"); }
    std::string Now() override { return "20240105_101500"; }

    std::vector<std::string> said;
    int answer = 1;
};

}  // namespace

// Every file the start reads says what went wrong with it, in the order the program has always
// said it: the rates, the invoices, the journal, the settings (then the logo), the clients
// with their addresses, the articles.
TEST(SessionStart, EveryFileIsReadAndSaidInTheProgramsOrder) {
    const TempFolder dir;
    dir.Write("ALIQUOTE.TXT", "22\r\nabc\r\n");  // a warning, and the start goes on
    // Files that are there and cannot be read, whoever runs the test: a folder in the store's
    // place, and the others leading to bytes the process cannot read.
    std::filesystem::create_directory(dir.Path("fatture.dat"));
    for (const char* name :
         {"fatture.jnl", "ZENFA.INI", "CLIENTI.TXT", "DESTINATARI.TXT", "ARTICOLI.TXT"})
        std::filesystem::create_symlink("/proc/self/mem", dir.Path(name));
    ProgramState state;
    state.Desk.DataFolder = dir.Folder();
    NotingTalk talk;
    ASSERT_EQ(StartSession(state, talk), StartOutcome::Started);
    const std::string error = ": Errore leggendo il file.";
    EXPECT_EQ(talk.said, (std::vector<std::string>{
                             "rates 1", "fatture.dat" + error, "fatture.jnl" + error,
                             "ZENFA.INI" + error, "settings known", "CLIENTI.TXT" + error,
                             "DESTINATARI.TXT" + error, "ARTICOLI.TXT" + error}));
    EXPECT_EQ(state.VatRateTable, (std::vector<std::string>{"22"}));
    EXPECT_TRUE(state.Unread.Invoices && state.Unread.Settings && state.Unread.Clients &&
                state.Unread.Recipients && state.Unread.Articles);
}

// A start that cannot go on ends before reading anything else; one that goes on fills the
// session from the files.
TEST(SessionStart, WithoutRatesNothingElseIsReadAndWithThemEverything) {
    const TempFolder dir;
    dir.Write("ZENFA.INI", "[Zenfa]\r\nNumerazione=2\r\n");
    dir.Write("CLIENTI.TXT",
              "\"C1\",\"\",\"Anna\",\"Verdi\",\"\",\"\",\"\",\"01-01-2000\",\"0\"\r\n");
    dir.Write("ARTICOLI.TXT", "\"A1\",\"Carta\",\"1.5\",\"22\",\"01-01-2000\",\"0\"\r\n");
    ProgramState state;
    state.Desk.DataFolder = dir.Folder();
    NotingTalk talk;
    EXPECT_EQ(StartSession(state, talk), StartOutcome::NoVatRates);
    EXPECT_EQ(talk.said, (std::vector<std::string>{"rates 1"}));
    EXPECT_TRUE(state.ClientList.empty());
    EXPECT_NE(state.Settings.Numerazione, 2);

    dir.Write("ALIQUOTE.TXT", "22\r\n");
    talk.said.clear();
    EXPECT_EQ(StartSession(state, talk), StartOutcome::Started);
    EXPECT_EQ(talk.said, (std::vector<std::string>{"rates 0", "settings known"}));
    EXPECT_EQ(state.Settings.Numerazione, 2);
    EXPECT_EQ(state.SettingsAsRead.Numerazione, 2);
    EXPECT_EQ(state.ClientList.size(), 1u);
    EXPECT_EQ(state.ArticleList.size(), 1u);
    EXPECT_TRUE(state.Invoices.Empty());
    EXPECT_FALSE(state.Desk.InvoicesRecovered);
}

// Where nothing said at the start's own time depends on the store, fatture.dat and the lists
// are left to be read beside the shown window: put in place later, they say what a start that
// read them at once says, in the same order. A journal, a pending electronic invoice or an
// unreadable ZENFA.INI make the start read everything at once, as before.
TEST(SessionStart, TheLongReadsWaitOnlyWhereTheirMessagesKeepTheirPlace) {
    struct Case {
        const char* what;
        const char* extraFile;  // made in the folder, empty
        bool waits;
    };
    const std::string error = ": Errore leggendo il file.";
    for (const Case& c :
         {Case{"nothing else", nullptr, true}, Case{"a journal", "fatture.jnl", false},
          Case{"a pending electronic invoice", "FatturePA/IT1_00001.xml.pending", false},
          Case{"an unreadable ZENFA.INI", "ZENFA.INI", false}}) {
        const TempFolder dir;
        dir.Write("ALIQUOTE.TXT", "22\r\n");
        std::filesystem::create_directory(dir.Path("fatture.dat"));
        for (const char* name : {"CLIENTI.TXT", "ARTICOLI.TXT"})
            std::filesystem::create_symlink("/proc/self/mem", dir.Path(name));
        std::filesystem::create_directory(dir.Path("FatturePA"));
        if (c.extraFile && std::string(c.extraFile) == "ZENFA.INI")
            std::filesystem::create_symlink("/proc/self/mem", dir.Path(c.extraFile));
        else if (c.extraFile)
            dir.Write(c.extraFile, "");
        ProgramState state;
        state.Desk.DataFolder = dir.Folder();
        NotingTalk talk;
        ASSERT_EQ(StartSession(state, talk, StartReads::StoreMayWait), StartOutcome::Started);
        EXPECT_EQ(state.Startup != nullptr, c.waits) << c.what;
        if (state.Startup) {
            EXPECT_EQ(talk.said, (std::vector<std::string>{"rates 0", "settings known"}));
            EXPECT_FALSE(state.Unread.Invoices);
            const std::optional<DialogRequest> store = PutStartupStore(state);
            ASSERT_TRUE(store.has_value());
            talk.Show(*store);
            EXPECT_FALSE(PutStartupStore(state).has_value());  // once
            StartupLoad::Lists lists = state.Startup->TakeLists();
            for (const DialogRequest& m : PutStartupLists(state, lists)) talk.Show(m);
            EXPECT_EQ(talk.said,
                      (std::vector<std::string>{"rates 0", "settings known", "fatture.dat" + error,
                                                "CLIENTI.TXT" + error, "ARTICOLI.TXT" + error}));
        } else {
            EXPECT_EQ(talk.said.front(), "rates 0") << c.what;
            EXPECT_EQ(talk.said[1], "fatture.dat" + error) << c.what;
            EXPECT_EQ(talk.said.back(), "ARTICOLI.TXT" + error) << c.what;
        }
        EXPECT_TRUE(state.Unread.Invoices && state.Unread.Clients && state.Unread.Articles)
            << c.what;
    }
}
