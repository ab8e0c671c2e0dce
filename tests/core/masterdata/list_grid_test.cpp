#include "core/masterdata/list_grid.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/masterdata/quoted_fields.h"

namespace {

const std::string kToday = "22-12-2026";

std::string Article(const std::string& code, const std::string& description,
                    const std::string& price, const std::string& rate = "20",
                    const std::string& date = "05-06-1999", const std::string& mark = "0") {
    return JoinQuotedFields({code, description, price, rate, date, mark}, kArticleHigh);
}

std::string Client(const std::string& code, const std::string& name, const std::string& surname,
                   const std::string& contact = "", const std::string& date = "01-02-2000") {
    return JoinQuotedFields(
        {code, "Sig.", name, surname, contact, "Via Roma 1", "00100 Roma RM", date, "0"},
        kClientHigh);
}

std::string Entry(const std::string& name, const std::string& surname, const std::string& contact1,
                  const std::string& contact2, const std::string& cap = "20100",
                  const std::string& town = "Milano", const std::string& province = "MI",
                  const std::string& date = "03-03-2003", const std::string& mark = "0") {
    return JoinQuotedFields(
        {name, surname, contact1, contact2, "Corso Como 5", cap, town, province, date, mark},
        kAddressBookHigh);
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

ListGrid ArticlesFrom(const std::vector<std::string>& list) {
    ListGrid grid(ArticleGridLayout());
    grid.FillGrid(list, kToday);
    return grid;
}

std::vector<std::string> FiveArticles() {
    return {Article("A1", "uno", "10"), Article("A2", "due", "20"), Article("A3", "tre", "30"),
            Article("A4", "quattro", "40"), Article("A5", "cinque", "50")};
}

std::vector<std::string> ColumnTexts(const ListGrid& grid, int col) {
    std::vector<std::string> texts;
    for (int r = 1; r < grid.RowCount(); ++r) texts.push_back(grid.Cell(col, r));
    return texts;
}

}  // namespace

TEST(ListGridFill, EmptyListGivesOneRowWithTodaysDate) {
    ListGrid grid = ArticlesFrom({});
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Cell(0, 1), "1");
    EXPECT_EQ(grid.Cell(2, 0), "Descrizione");
    const CellStatus status = grid.ShowCellStatus(1, 1);
    EXPECT_EQ(status.Row, "1/2 (" + kToday + ")");
    EXPECT_EQ(status.Limit, "10");
    EXPECT_EQ(grid.StoreGrid(), std::vector<std::string>{Article("", "", "", "", kToday, "0")});
}

TEST(ListGridFill, ShowsFieldsRecordsAndMadeCodesButKeepsTheListUntilStored) {
    const std::vector<std::string> list = {
        Article("", "vite", "1500", "20", "05-06-1999-extra", "-1"),
        Article("B", "bullone", "300", "10", "07-07-2007", "x")};
    ListGrid grid = ArticlesFrom(list);
    ASSERT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.Cell(1, 1), "#001VIT150");
    EXPECT_EQ(grid.Cell(4, 1), "20");
    ASSERT_NE(grid.RowRecord(1), nullptr);
    EXPECT_EQ(grid.RowRecord(1)->Data, "05-06-1999");
    EXPECT_TRUE(grid.RowRecord(1)->Canc);
    EXPECT_TRUE(grid.RowRecord(2)->Canc) << "any mark other than 0 counts as marked";
    EXPECT_EQ(grid.ShowCellStatus(2, 2).Row, "2/3 (07-07-2007)");
    EXPECT_EQ(grid.StoreGrid()[0], Article("#001VIT150", "vite", "1500", "20", "05-06-1999", "-1"));
}

TEST(ListGridFill, RefillAfterAShorterListStartsNewRowsEmpty) {
    ListGrid grid = ArticlesFrom(FiveArticles());
    grid.FillGrid({Article("Z", "zeta", "1")}, kToday);
    grid.AddRow(kToday);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.Cell(1, 2), "");
    EXPECT_EQ(grid.Cell(0, 2), "2");
}

TEST(ListGridErrorRow, IsShownAsErrStoredAsReadAndNeverMarked) {
    const std::string broken = "\"only\",\"three\",\"fields\"";
    ListGrid grid = ArticlesFrom({Article("A", "a", "1"), broken});
    EXPECT_EQ(grid.Cell(0, 2), "err");
    EXPECT_EQ(grid.Cell(1, 2), "");
    EXPECT_TRUE(grid.IsErrorRow(2));
    EXPECT_EQ(grid.NumberInk(2), ListGrid::Ink::Black);
    EXPECT_FALSE(grid.ToggleMark(2));
    EXPECT_FALSE(grid.GridModified);
    EXPECT_EQ(grid.ShowCellStatus(1, 2).Row, "2/3 ()");
    EXPECT_FALSE(grid.MakeCodes()) << "row 1 has a typed code, the error row is left alone";
    EXPECT_EQ(grid.Cell(1, 2), "");
    grid.SortGridByColumn(2);
    const std::vector<std::string> stored = grid.StoreGrid();
    EXPECT_NE(std::find(stored.begin(), stored.end(), broken), stored.end());
    EXPECT_EQ(stored.size(), 2u);
}

TEST(ListGridMark, TogglesAndIsStoredAsMinusOneOrZero) {
    ListGrid grid = ArticlesFrom(FiveArticles());
    EXPECT_EQ(grid.NumberInk(3), ListGrid::Ink::Green);
    ASSERT_TRUE(grid.ToggleMark(3));
    EXPECT_EQ(grid.NumberInk(3), ListGrid::Ink::Red);
    EXPECT_EQ(grid.NumberInk(0), ListGrid::Ink::Black) << "the header row has no record";
    EXPECT_TRUE(grid.GridModified);
    EXPECT_EQ(grid.StoreGrid()[2], Article("A3", "tre", "30", "20", "05-06-1999", "-1"));
    ASSERT_TRUE(grid.ToggleMark(3));
    EXPECT_EQ(grid.StoreGrid()[2], Article("A3", "tre", "30", "20", "05-06-1999", "0"));
    for (int row : {0, 6, -1}) EXPECT_FALSE(grid.ToggleMark(row)) << row;
}

TEST(ListGridRows, RemoveThenAddBringsTheTextsBackWithAFreshRecord) {
    ListGrid grid = ArticlesFrom(FiveArticles());
    ASSERT_TRUE(grid.ToggleMark(5));
    ASSERT_TRUE(grid.RemoveLastRow());
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.StoreGrid().size(), 4u);
    grid.AddRow(kToday);
    EXPECT_EQ(grid.RowCount(), 6);
    EXPECT_EQ(grid.Cell(0, 5), "5");
    EXPECT_EQ(grid.Cell(2, 5), "cinque");
    EXPECT_EQ(grid.RowRecord(5)->Data, kToday);
    EXPECT_FALSE(grid.RowRecord(5)->Canc);
}

TEST(ListGridRows, TheOnlyDataRowStays) {
    ListGrid grid = ArticlesFrom({Article("A", "a", "1")});
    EXPECT_FALSE(grid.RemoveLastRow());
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_FALSE(grid.GridModified);
}

TEST(ListGridEdit, TextsBeyondTheColumnLimitAreCut) {
    struct Case {
        int col;
        std::string typed;
        bool tooLong;
        std::string kept;
    } cases[] = {
        {1, "1234567890", false, "1234567890"},
        {1, "12345678901", true, "1234567890"},
        {4, "222", true, "22"},
        {2, std::string(64, 'x'), false, std::string(64, 'x')},
        {3, "say \"hi\"", false, "say \x94hi\x94"},
    };
    for (const Case& c : cases) {
        ListGrid grid = ArticlesFrom({});
        EXPECT_EQ(grid.SetEditText(c.col, 1, c.typed), c.tooLong) << c.typed;
        EXPECT_EQ(grid.Cell(c.col, 1), c.kept);
        EXPECT_TRUE(grid.GridModified);
    }
}

TEST(ListGridSort, ComparesUpperCasedTextsByCharacterCode) {
    struct Case {
        int col;
        std::vector<std::string> texts;
        std::vector<std::string> sorted;
    } cases[] = {
        {3, {"30", "1500", "200"}, {"1500", "200", "30"}},
        {2,
         {"beta", "Alfa", "ALFA2", "\xE0ncora", "zeta"},
         {"Alfa", "ALFA2", "beta", "zeta", "\xE0ncora"}},
        {2, {"ab", "a", "abc"}, {"a", "ab", "abc"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> list;
        for (const auto& t : c.texts) list.push_back(Article("c" + t, t, t));
        ListGrid grid = ArticlesFrom(list);
        EXPECT_TRUE(grid.SortGridByColumn(c.col));
        EXPECT_EQ(ColumnTexts(grid, c.col), c.sorted);
    }
}

TEST(ListGridSort, AlreadyInOrderMovesNothingButEqualTextsCountAsMoved) {
    ListGrid sorted = ArticlesFrom(FiveArticles());
    EXPECT_FALSE(sorted.SortGridByColumn(1));
    EXPECT_EQ(ColumnTexts(sorted, 1), (std::vector<std::string>{"A1", "A2", "A3", "A4", "A5"}));

    ListGrid equal =
        ArticlesFrom({Article("1", "x", "5"), Article("2", "x", "5"), Article("3", "X", "5")});
    EXPECT_TRUE(equal.SortGridByColumn(2));

    ListGrid single = ArticlesFrom({Article("1", "x", "5")});
    EXPECT_FALSE(single.SortGridByColumn(1));
}

TEST(ListGridSort, RowsTravelWholeWithTheirRecordsAndCodesThenEmbedNewPositions) {
    std::vector<std::string> list;
    for (int i = 0; i < 300; ++i) {
        const std::string key = std::to_string((i * 7919) % 1000);
        list.push_back(Article("#", "d" + key, key, "20", "d" + key, i % 3 ? "0" : "-1"));
    }
    ListGrid grid = ArticlesFrom(list);
    ASSERT_TRUE(grid.SortGridByColumn(3));
    std::vector<std::string> prices = ColumnTexts(grid, 3);
    EXPECT_TRUE(std::is_sorted(prices.begin(), prices.end()));
    for (int r = 1; r < grid.RowCount(); ++r) {
        ASSERT_EQ(grid.Cell(2, r), "d" + grid.Cell(3, r));
        ASSERT_EQ(grid.RowRecord(r)->Data, grid.Cell(2, r));
    }
    const std::string numberBefore = grid.Cell(0, 1);
    ASSERT_TRUE(grid.MakeCodes());
    EXPECT_EQ(grid.Cell(0, 1), numberBefore) << "numbers travel with their rows";
    EXPECT_EQ(grid.Cell(1, 1).substr(0, 4), "#001");
    EXPECT_EQ(grid.Cell(1, 300).substr(0, 4), "#300");
}

TEST(ListGridCodes, MakesEmptyAndEarlierMadeCodesOnly) {
    std::vector<std::string> list(4, Article("TYPED", "x", "1"));
    list.push_back(Article("", "vite", "1500"));
    ListGrid grid = ArticlesFrom(list);
    grid.SetCell(1, 5, "");
    grid.SetCell(1, 2, "#old");
    ASSERT_TRUE(grid.MakeCodes());
    EXPECT_EQ(grid.Cell(1, 5), "#005VIT150");
    EXPECT_EQ(grid.Cell(1, 2), "#002X@@1$$");
    EXPECT_EQ(grid.Cell(1, 1), "TYPED");

    ListGrid clients(ClientGridLayout());
    std::vector<std::string> clientList(6, Client("P1", "a", "b"));
    clientList.push_back(Client("", "Mario", "Rossi"));
    clients.FillGrid(clientList, kToday);
    clients.SetCell(1, 7, "");
    ASSERT_TRUE(clients.MakeCodes());
    EXPECT_EQ(clients.Cell(1, 7), "@ROSMAR007");
    EXPECT_TRUE(clients.GridModified);
}

TEST(ListGridClipboard, OneLinePerRowTabSeparatedAndCut) {
    ListGrid grid =
        ArticlesFrom({Article("A", "a", "1"), Article("B", "b", "2"), Article("C", "c", "3")});
    const std::string text = grid.ClipboardText();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\t'), 16);
    EXPECT_EQ(text.substr(0, 41), "Numero\tCodice\tDescrizione\tPrezzo\tAliquota");
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
         start = end + 2)
        lines.push_back(text.substr(start, end - start));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "2\tB\tb\t2\t20");

    grid.SetEditText(2, 1, std::string(64, 'x'));
    grid.SetCell(2, 1, std::string(300, 'y'));
    const std::string cut = grid.ClipboardText();
    EXPECT_EQ(cut.find("\r\n", cut.find("\r\n") + 2) - (cut.find("\r\n") + 2), 255u);
}

TEST(ListGridStore, LongClientLineKeepsItsDateAndMark) {
    ListGrid grid(ClientGridLayout());
    grid.FillGrid({}, kToday);
    const int limits[] = {0, 16, 10, 30, 30, 50, 40, 60};
    for (int c = 1; c < 8; ++c) grid.SetEditText(c, 1, std::string(limits[c], 'a' + c));
    ASSERT_TRUE(grid.ToggleMark(1));
    const std::string line = grid.StoreGrid()[0];
    EXPECT_LE(line.size(), 255u);
    std::vector<std::string> fields;
    ASSERT_TRUE(SplitQuotedFields(line, fields, kClientHigh));
    EXPECT_EQ(fields[7], kToday);
    EXPECT_EQ(fields[8], "-1");
    EXPECT_EQ(fields[0], std::string(16, 'b'));
}

TEST(ListGridImport, ThreeEntriesOverFiveClients) {
    ListGrid grid(ClientGridLayout());
    std::vector<std::string> clients;
    for (int i = 1; i <= 5; ++i)
        clients.push_back(Client("P" + std::to_string(i), "n", "s", "old"));
    grid.FillGrid(clients, kToday);
    const std::vector<std::string> book = {
        Entry("Anna", "Bianchi", "111", "222"),
        Entry("Bruno", "Verdi", "", "222", "", "", "", "09-09-2009", "x"),
        Entry("Carla", "Neri", "", "")};
    EXPECT_TRUE(grid.ImportAddressBook(book, kToday).empty());
    EXPECT_TRUE(grid.GridModified);
    EXPECT_EQ(grid.RowCount(), 6);
    EXPECT_EQ(ColumnTexts(grid, 1), (std::vector<std::string>{"P1", "P2", "P3", "P4", "P5"}));
    EXPECT_EQ(ColumnTexts(grid, 2), std::vector<std::string>(5, "Sig."));
    EXPECT_EQ(ColumnTexts(grid, 3), (std::vector<std::string>{"Anna", "Bruno", "Carla", "n", "n"}));
    EXPECT_EQ(ColumnTexts(grid, 5),
              (std::vector<std::string>{"111; 222", "222", "old", "old", "old"}));
    EXPECT_EQ(ColumnTexts(grid, 6)[0], "Corso Como 5");
    EXPECT_EQ(ColumnTexts(grid, 7),
              (std::vector<std::string>{"20100 Milano MI", "  ", "20100 Milano MI", "00100 Roma RM",
                                        "00100 Roma RM"}));
    EXPECT_EQ(grid.RowRecord(2)->Data, "09-09-2009");
    EXPECT_TRUE(grid.RowRecord(2)->Canc);
    EXPECT_FALSE(grid.RowRecord(1)->Canc);
    EXPECT_EQ(grid.RowRecord(4)->Data, "01-02-2000");
}

TEST(ListGridImport, TenEntriesGrowASingleRowAndBadLinesAreSkipped) {
    ListGrid grid(ClientGridLayout());
    grid.FillGrid({}, kToday);
    std::vector<std::string> book;
    for (int i = 0; i < 10; ++i) book.push_back(Entry("N" + std::to_string(i), "S", "", ""));
    book[3] = "\"not\",\"an entry\"";
    book[9] = "broken too";
    const std::vector<BadImportLine> bad = grid.ImportAddressBook(book, kToday);
    ASSERT_EQ(bad.size(), 2u);
    EXPECT_EQ(bad[0].LineNumber, 4);
    EXPECT_EQ(bad[0].Text, book[3]);
    EXPECT_EQ(bad[1].LineNumber, 10);
    EXPECT_EQ(grid.RowCount(), 11);
    EXPECT_EQ(grid.Cell(3, 3), "N2");
    EXPECT_EQ(grid.Cell(3, 4), "");
    EXPECT_EQ(grid.Cell(0, 10), "10");
    // Rows the skipped lines left unfilled are ordinary empty rows, stored like any other.
    const std::vector<std::string> stored = grid.StoreGrid();
    ASSERT_EQ(stored.size(), 10u);
    std::vector<std::string> fields;
    EXPECT_TRUE(SplitQuotedFields(stored[9], fields, kClientHigh));
    EXPECT_EQ(fields[7], kToday);
}

TEST(ListGridImport, ABadLineIsToldWhenMetBeforeTheLaterLinesAreTakenIn) {
    ListGrid grid(ClientGridLayout());
    grid.FillGrid({Client("P1", "old", "s", "x"), Client("P2", "old", "s", "x"),
                   Client("P3", "old", "s", "x")},
                  kToday);
    const std::vector<std::string> book = {Entry("Anna", "Bianchi", "", ""), "broken",
                                           Entry("Carla", "Neri", "", ""), "\"bad\""};
    std::vector<std::string> seen;  // line number: names of rows 1 and 3 at that moment
    grid.ImportAddressBook(book, kToday, [&](const BadImportLine& line) {
        seen.push_back(std::to_string(line.LineNumber) + ": " + grid.Cell(3, 1) + " " +
                       grid.Cell(3, 3));
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"2: Anna old", "4: Anna Carla"}));
}

TEST(ListGridFill, DamagedLinesBecomeErrorRowsAndComeBackUnchanged) {
    const std::vector<std::string> damaged = {
        "",
        "\"",
        std::string(255, ','),
        std::string("\"a\0b\",\"c\"", 9),
        "\"1\",\"2\",\"3\",\"4\",\"5\",\"6\",\"7\"",
        "\x1A\xFF\xFE",
    };
    std::vector<std::string> list = damaged;
    list.push_back(Article("OK", "good", "1"));
    ListGrid grid = ArticlesFrom(list);
    for (int r = 1; r <= static_cast<int>(damaged.size()); ++r)
        EXPECT_TRUE(grid.IsErrorRow(r)) << r;
    EXPECT_FALSE(grid.IsErrorRow(7));
    EXPECT_TRUE(grid.SortGridByColumn(2));
    EXPECT_FALSE(grid.ClipboardText().empty());
    std::vector<std::string> stored = grid.StoreGrid();
    std::vector<std::string> expected = list;
    std::sort(stored.begin(), stored.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(stored, expected);
}

// A row is split into its texts only when one of them is needed. Storing, copying, sorting
// and making codes must give the same whether the rows were looked at first or not.
TEST(ListGridUntouchedRows, BehaveAsRowsWhoseTextsWereRead) {
    const std::vector<std::string> list = {
        Article("B1", "vite", "1500"),
        Article("", "dado", "200", "10", "01-01-2001", "1"),  // made code, marked by "1"
        "\"broken\",\"line\"",                                // an error row
        Article("#002XYZ20", "bullone", "30", "4", "31-12-1999 extra", "-1"),  // long date
        Article("a2", "Vite", "1500"),
        Article("", "", "", "", "", "0"),
    };
    struct Action {
        const char* name;
        std::function<std::string(ListGrid&)> run;
    };
    const Action actions[] = {
        {"store", [](ListGrid& g) { return JoinLines(g.StoreGrid()); }},
        {"copy", [](ListGrid& g) { return g.ClipboardText(); }},
        {"sort by description, then store",
         [](ListGrid& g) {
             return std::to_string(g.SortGridByColumn(2)) + JoinLines(g.StoreGrid());
         }},
        {"sort by code, then copy",
         [](ListGrid& g) { return std::to_string(g.SortGridByColumn(1)) + g.ClipboardText(); }},
        {"make codes, then store",
         [](ListGrid& g) { return std::to_string(g.MakeCodes()) + JoinLines(g.StoreGrid()); }},
    };
    for (const Action& action : actions) {
        ListGrid untouched = ArticlesFrom(list);
        ListGrid read = ArticlesFrom(list);
        for (int r = 0; r < read.RowCount(); ++r) read.Cell(0, r);
        EXPECT_EQ(action.run(untouched), action.run(read)) << action.name;
    }
}

// Stored for the list it was filled from, the grid gives the lines a plain store gives, whatever
// was done to it; and it says where they came from exactly when they are that list's own lines,
// each unchanged, only in another order.
TEST(ListGrid, AStoreForItsOwnListGivesThePlainStoresLinesAndTellsAReordering) {
    const std::vector<std::string> joined = {
        Article("A1", "vite", "10"), Article("B2", "dado", "20", "4", "01-01-2001", "-1"),
        Article("C3", "vite", "30"), Article("D4", "anello", "40")};
    std::vector<std::string> awkward = joined;
    awkward.push_back(R"("E5" ,"spazio","1","20","05-06-1999","0")");         // not in joined form
    awkward.push_back(Article("", "senza codice", "1"));                      // a code to make
    awkward.push_back(Article("F6", "marca", "1", "20", "05-06-1999", "1"));  // mark stored as -1
    awkward.push_back("\"rotta\"");                                           // does not split
    struct Case {
        const char* name;
        const std::vector<std::string>* list;
        std::function<void(ListGrid&)> edit;
        bool reordered;
    };
    const Case cases[] = {
        {"untouched", &joined, [](ListGrid&) {}, true},
        {"sorted", &joined, [](ListGrid& g) { g.SortGridByColumn(2); }, true},
        {"sorted and read on screen", &joined,
         [](ListGrid& g) {
             g.SortGridByColumn(3);
             for (int r = 0; r < g.RowCount(); ++r) g.Cell(1, r);
         },
         true},
        {"sorted then a cell typed", &joined,
         [](ListGrid& g) {
             g.SortGridByColumn(2);
             g.SetEditText(2, 3, "bullone");
         },
         false},
        {"a text typed as it was", &joined, [](ListGrid& g) { g.SetEditText(2, 1, "vite"); },
         false},
        {"a mark flipped", &joined, [](ListGrid& g) { g.ToggleMark(2); }, false},
        {"a row added", &joined, [](ListGrid& g) { g.AddRow(kToday); }, false},
        {"a row taken off", &joined, [](ListGrid& g) { g.RemoveLastRow(); }, false},
        {"codes made", &joined, [](ListGrid& g) { g.MakeCodes(); }, true},
        {"awkward lines sorted", &awkward, [](ListGrid& g) { g.SortGridByColumn(2); }, false},
        {"awkward lines, codes made", &awkward, [](ListGrid& g) { g.MakeCodes(); }, false},
    };
    for (const Case& c : cases) {
        ListGrid grid = ArticlesFrom(*c.list);
        c.edit(grid);
        const std::vector<std::string> plain = grid.StoreGrid();
        const StoredList stored = grid.StoreGrid(std::vector<std::string>(*c.list));
        EXPECT_EQ(stored.Lines, plain) << c.name;
        EXPECT_EQ(!stored.MovedFrom.empty(), c.reordered) << c.name;
        for (std::size_t i = 0; i < stored.MovedFrom.size(); ++i)
            EXPECT_EQ(stored.Lines[i], (*c.list)[stored.MovedFrom[i]]) << c.name << " " << i;
        // Any other list is not the grid's: stored the plain way, and no reordering told.
        std::vector<std::string> other = *c.list;
        other.front() += " ";
        const StoredList elsewhere = grid.StoreGrid(std::move(other));
        EXPECT_EQ(elsewhere.Lines, plain) << c.name;
        EXPECT_TRUE(elsewhere.MovedFrom.empty()) << c.name;
    }
}
