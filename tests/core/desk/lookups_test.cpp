#include "core/desk/lookups.h"

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/common/ansi_text.h"
#include "core/desk/invoice_model.h"
#include "core/masterdata/quoted_fields.h"
#include "core/session/registering.h"
#include "core/session/program_state.h"

namespace {

std::string Article(const std::string& code, const std::string& description,
                    const std::string& price, const std::string& rate,
                    const std::string& mark = "0") {
    return JoinQuotedFields({code, description, price, rate, "05-06-1999", mark}, kArticleHigh);
}

std::string Client(const std::string& code, const std::string& title, const std::string& name,
                   const std::string& surname) {
    return JoinQuotedFields(
        {code, title, name, surname, "tel", "Via Roma 1", "00100 Roma RM", "05-06-1999", "0"},
        kClientHigh);
}

std::vector<std::string> Texts(const LookupList& list) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < list.Count(); ++i) texts.emplace_back(list.Item(i).Text);
    return texts;
}

struct TextAndEntry {
    std::string Text;
    std::size_t Entry;
};

void Assign(LookupList& list, const std::vector<TextAndEntry>& items) {
    TextPool texts;
    std::vector<std::size_t> entries;
    for (const TextAndEntry& item : items) {
        texts.Add(item.Text);
        entries.push_back(item.Entry);
    }
    list.Assign(std::move(texts), std::move(entries));
}

TEST(LookupList, SortsAlphabeticallyAndKeepsIdenticalTextsInArrivalOrder) {
    LookupList list;
    // Texts equal but for their case are ordered by their bytes; identical ones as they came.
    Assign(list, {{"vite", 0}, {"dado", 1}, {"bullone", 2}, {"VITE", 3}, {"dado", 4}});
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"bullone", "dado", "dado", "VITE", "vite"}));
    EXPECT_EQ(list.Item(1).Entry, 1u);
    EXPECT_EQ(list.Item(2).Entry, 4u);

    EXPECT_EQ(list.Insert("dado", 5), 3u);  // after the identical texts already there
    EXPECT_EQ(list.Insert("Dado", 9), 1u);  // before "dado" by its bytes
    EXPECT_EQ(list.Insert("a", 6), 0u);
    const std::size_t zz = list.Insert("zz", 7);
    EXPECT_EQ(zz, list.Count() - 1);
    EXPECT_TRUE(list.Contains("BULLONE"));
    EXPECT_FALSE(list.Contains("bullon"));
}

TEST(LookupList, AccentedLettersSortWithTheirBaseLetterAndAreFoundIgnoringCase) {
    LookupList list;
    Assign(list, {{"Zeta", 0},
                  {"\xC8rba", 1},
                  {"erba", 2},
                  {"Erba", 3},
                  {"\xE0ncora", 4},
                  {"Alfa", 5},
                  {Utf8ToAnsi("Ä1"), 6}});
    EXPECT_EQ(Texts(list), (std::vector<std::string>{Utf8ToAnsi("Ä1"), "Alfa", "\xE0ncora", "Erba",
                                                     "erba", "\xC8rba", "Zeta"}));
    EXPECT_EQ(list.Insert("\xE8rba", 7), 6u);
    EXPECT_TRUE(list.Contains(Utf8ToAnsi("ä1")));  // ä1 is Ä1
    EXPECT_TRUE(list.Contains("\xC0NCORA"));       // ÀNCORA is àncora
    EXPECT_TRUE(list.Contains("\xC8RBA"));
    EXPECT_FALSE(list.Contains("ancora"));  // an accent is not a letter case
    EXPECT_FALSE(list.Contains("A1"));
}

// Texts that share long beginnings, differ in case and accents, hold ligatures, bytes above 127
// and zero bytes, and repeat: the order must be CompareAlphabetically's, identical texts in
// arrival order.
TEST(LookupList, OrderMatchesTheCaseIgnoringComparisonOnAwkwardTexts) {
    const std::string pieces[] = {
        "",           "a",    "A", "b",    "\xE8", "\x80", std::string(1, '\0'), "z", "VITE INOX ",
        "vite inox ", "\xC8", "e", "\xE6", "ae",   "\xDF"};
    std::mt19937 random(7);
    std::vector<TextAndEntry> items;
    for (std::size_t i = 0; i < 3000; ++i) {
        std::string text;
        const std::size_t parts = random() % 4;
        for (std::size_t p = 0; p < parts; ++p) text += pieces[random() % std::size(pieces)];
        items.push_back({text, i});
    }
    std::vector<TextAndEntry> expected = items;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const TextAndEntry& a, const TextAndEntry& b) {
                         return CompareAlphabetically(a.Text, b.Text) < 0;
                     });
    LookupList list;
    Assign(list, items);
    ASSERT_EQ(list.Count(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(list.Item(i).Text, expected[i].Text) << i;
        EXPECT_EQ(list.Item(i).Entry, expected[i].Entry) << i;
    }
}

TEST(ArticleLookup, FillsBothListsWithOneEntryPerArticleAndReportsBadLines) {
    ProgramState state;
    state.ArticleList = {
        Article("V1", "Vite", "10", "20"),       "\"broken\"",
        Article("A2", "Vite", "12", "20", "-1"),  // marked lines count too
        Article("B3", "Anello", "1", "4"),       "",
    };
    ArticleLookup lookup;
    const auto problems = lookup.Fill(state.ArticleList);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].LineNumber, 2u);
    EXPECT_EQ(problems[0].Line, "\"broken\"");
    EXPECT_EQ(problems[1].LineNumber, 5u);
    EXPECT_EQ(LookupProblemHeading(2), "Errore nel file.\r\rRiga: 2");

    EXPECT_EQ(Texts(lookup.Codes()), (std::vector<std::string>{"A2", "B3", "V1"}));
    EXPECT_EQ(Texts(lookup.Descriptions()), (std::vector<std::string>{"Anello", "Vite", "Vite"}));
    // Code and description of one article lead to the same line.
    for (std::size_t i = 0; i < lookup.Codes().Count(); ++i) {
        const LookupItem code = lookup.Codes().Item(i);
        const std::string* line = ArticleLineOf(state, lookup.Entry(code.Entry));
        ASSERT_NE(line, nullptr);
        std::vector<std::string> fields;
        SplitQuotedFields(*line, fields, kArticleHigh);
        EXPECT_EQ(fields[0], code.Text);
    }
    // The two equal descriptions carry their own lines, in list order.
    EXPECT_EQ(lookup.Entry(lookup.Descriptions().Item(1).Entry).Index, 0u);
    EXPECT_EQ(lookup.Entry(lookup.Descriptions().Item(2).Entry).Index, 2u);

    lookup.Fill({});
    EXPECT_EQ(lookup.Codes().Count(), 0u);
    EXPECT_EQ(lookup.Descriptions().Count(), 0u);
}

TEST(ArticleLookup, IndexesBeyondSixteenBits) {
    ProgramState state;
    for (int i = 0; i < 70000; ++i)
        state.ArticleList.push_back(Article("C" + std::to_string(i), "d", "1", "20"));
    ArticleLookup lookup;
    EXPECT_TRUE(lookup.Fill(state.ArticleList).empty());
    ASSERT_EQ(lookup.Codes().Count(), 70000u);
    for (std::size_t i = 0; i < lookup.Codes().Count(); ++i) {
        const LookupItem item = lookup.Codes().Item(i);
        const std::size_t index = lookup.Entry(item.Entry).Index;
        ASSERT_EQ(item.Text, "C" + std::to_string(index));
    }
}

// A list that took its own lines in another order: following the order gives what a fill of
// the reordered list gives, also among identical texts, whose order is where their lines now
// lie, and for entries of lines first met at registration.
TEST(ArticleLookup, FollowingAReorderedListIsFillingIt) {
    const std::vector<std::string> list = {
        Article("V1", "Vite", "10", "20"), Article("D1", "Dado", "1", "20"),
        Article("V2", "Vite", "12", "20"), Article("V1", "Anello", "1", "4"),
        Article("V3", "Vite", "9", "20")};
    const std::vector<std::string> fresh = {Article("N", "Vite", "2", "20")};
    const std::vector<std::size_t> movedFrom = {4, 3, 0, 1, 2};
    std::vector<std::string> reordered;
    for (std::size_t from : movedFrom) reordered.push_back(list[from]);

    ArticleLookup followed, filled;
    followed.Fill(list, fresh);
    followed.FollowReorderedList(movedFrom);
    filled.Fill(reordered, fresh);
    const auto entries = [](const ArticleLookup& lookup, const LookupList& list) {
        std::vector<LookupEntry> found;
        for (std::size_t i = 0; i < list.Count(); ++i)
            found.push_back(lookup.Entry(list.Item(i).Entry));
        return found;
    };
    EXPECT_EQ(Texts(followed.Descriptions()), Texts(filled.Descriptions()));
    EXPECT_EQ(entries(followed, followed.Descriptions()), entries(filled, filled.Descriptions()));
    EXPECT_EQ(Texts(followed.Codes()), Texts(filled.Codes()));
    EXPECT_EQ(entries(followed, followed.Codes()), entries(filled, filled.Codes()));

    const std::vector<std::string> clients = {Client("1", "", "Anna", "Rossi"),
                                              Client("2", "", "Anna", "Rossi"),
                                              Client("3", "", "Bea", "Bianchi")};
    ClientLookup clientsFollowed, clientsFilled;
    clientsFollowed.Fill(clients);
    clientsFollowed.FollowReorderedList({1, 2, 0});
    clientsFilled.Fill({clients[1], clients[2], clients[0]});
    for (std::size_t i = 0; i < clients.size(); ++i)
        EXPECT_EQ(clientsFollowed.Entry(clientsFollowed.Names().Item(i).Entry),
                  clientsFilled.Entry(clientsFilled.Names().Item(i).Entry))
            << i;
}

TEST(ArticleLookup, NewEntriesFollowTheirLinesIntoTheList) {
    ProgramState state;
    state.ArticleList = {Article("A", "Alfa", "1", "20")};
    ArticleLookup lookup;
    lookup.Fill(state.ArticleList);
    state.NewArticleLines.push_back(Article("N", "Nuovo", "2", "20"));
    const auto at = lookup.AddNew("N", "Nuovo", 0);
    EXPECT_EQ(at.Code, 1u);
    EXPECT_EQ(at.Description, 1u);
    const std::size_t id = lookup.Codes().Item(at.Code).Entry;
    EXPECT_EQ(lookup.Entry(id), (LookupEntry{0, true}));
    EXPECT_EQ(ArticleLineOf(state, lookup.Entry(id)), &state.NewArticleLines[0]);

    // The new lines are appended to the list and emptied.
    const std::size_t first = state.ArticleList.size();
    state.ArticleList.insert(state.ArticleList.end(), state.NewArticleLines.begin(),
                             state.NewArticleLines.end());
    state.NewArticleLines.clear();
    lookup.MoveNewEntriesToList(first);
    EXPECT_EQ(lookup.Entry(id), (LookupEntry{1, false}));
    EXPECT_EQ(*ArticleLineOf(state, lookup.Entry(id)), Article("N", "Nuovo", "2", "20"));
    EXPECT_EQ(lookup.Entry(lookup.Codes().Item(0).Entry), (LookupEntry{0, false}));

    // An entry past the end of its list leads nowhere rather than out of bounds.
    EXPECT_EQ(ArticleLineOf(state, LookupEntry{5, true}), nullptr);
}

TEST(Lookups, ARefillKeepsWhatRegistrationMetFirst) {
    ProgramState state;
    state.ArticleList = {Article("B", "Bullone", "1", "20")};
    state.NewArticleLines = {Article("A", "Ancora", "2", "20")};
    state.ClientList = {Client("", "", "Mario", "Rossi")};
    state.NewClientLines = {Client("", "", "Anna", "Bianchi")};
    ArticleLookup articles;
    EXPECT_TRUE(articles.Fill(state.ArticleList, state.NewArticleLines).empty());
    EXPECT_EQ(Texts(articles.Codes()), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(articles.Entry(articles.Codes().Item(0).Entry), (LookupEntry{0, true}));
    EXPECT_EQ(articles.Entry(articles.Codes().Item(1).Entry), (LookupEntry{0, false}));
    ClientLookup clients;
    EXPECT_TRUE(clients.Fill(state.ClientList, state.NewClientLines).empty());
    EXPECT_TRUE(clients.Names().Contains("Bianchi Anna"));
    EXPECT_EQ(clients.Entry(clients.Names().Item(0).Entry), (LookupEntry{0, true}));
}

TEST(ClientLookup, ShowsSurnameAndNameAndFollowsNewLines) {
    ProgramState state;
    state.ClientList = {Client("P1", "Sig.", "Mario", "Rossi"), "\"x\"",
                        Client("", "", "Anna", "bianchi")};
    ClientLookup lookup;
    const auto problems = lookup.Fill(state.ClientList);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].LineNumber, 2u);
    EXPECT_EQ(Texts(lookup.Names()), (std::vector<std::string>{"bianchi Anna", "Rossi Mario"}));
    EXPECT_TRUE(lookup.Names().Contains("ROSSI MARIO"));

    state.NewClientLines = {Client("", "", "Luca", "Verdi")};
    const std::size_t pos = lookup.AddNew(ClientDisplayText("Verdi", "Luca"), 0);
    EXPECT_EQ(pos, 2u);
    const std::size_t id = lookup.Names().Item(pos).Entry;
    EXPECT_EQ(ClientLineOf(state, lookup.Entry(id)), &state.NewClientLines[0]);
    lookup.MoveNewEntriesToList(3);
    EXPECT_EQ(lookup.Entry(id), (LookupEntry{3, false}));
}

TEST(PickClient, CopiesTheFieldsAndKeepsAnEmptyTitleOut) {
    const ClientPick pick = PickClient(Client("RSSMRA", "Sig.", "Mario", "Rossi"));
    EXPECT_EQ(pick.Code, "RSSMRA");
    EXPECT_EQ(pick.Title, "Sig.");
    EXPECT_EQ(pick.Name, "Mario");
    EXPECT_EQ(pick.Surname, "Rossi");
    EXPECT_EQ(pick.Address, "Via Roma 1");
    EXPECT_EQ(pick.Town, "00100 Roma RM");
    EXPECT_FALSE(PickClient(Client("", "", "A", "B")).Title.has_value());
}

TEST(PickArticle, FillsTheRowAndRecomputesIt) {
    const std::vector<std::string> rates{"20", "4"};
    struct Case {
        const char* name;
        const char* quantityBefore;
        const char* priceBefore;  // typed into the row before the pick, as a cell edit
        const char* price;        // the article's price text
        const char* quantityAfter;
        const char* amount;
    };
    const Case cases[] = {
        {"empty row", "", "", "1500", "1", "1'500.00"},
        {"quantity kept", "3", "", "10.5", "3", "31.50"},
        {"not a number becomes 1", "x", "", "7", "1", "7.00"},
        {"price 0 on a new row", "", "", "0", "1", ".00"},
        {"price 0 keeps the price in force", "2", "8", "0", "2", "16.00"},
    };
    for (const Case& c : cases) {
        InvoiceModel model(rates);
        model.SetupVatSummaryRows();
        model.LoadRateValues();
        if (*c.priceBefore) model.sgDesSetEditText(kColPrice, 2, c.priceBefore);
        if (*c.quantityBefore) model.sgDesSetEditText(kColQuantity, 2, c.quantityBefore);
        PickArticle(model, 2, Article("V1", "Vite", c.price, "20"));
        const TextGrid& g = model.Lines();
        EXPECT_EQ(g.Cell(kColCode, 2), "V1") << c.name;
        EXPECT_EQ(g.Cell(kColDescription, 2), "Vite") << c.name;
        EXPECT_EQ(g.Cell(kColPrice, 2), c.price) << c.name;
        EXPECT_EQ(g.Cell(kColVat, 2), "20") << c.name;
        EXPECT_EQ(g.Cell(kColQuantity, 2), c.quantityAfter) << c.name;
        EXPECT_EQ(g.Cell(kColAmount, 2), c.amount) << c.name;
        EXPECT_EQ(model.TotalTexts().Taxable, c.amount)
            << c.name;  // the only line, at a rate of the table
    }
}

}  // namespace
