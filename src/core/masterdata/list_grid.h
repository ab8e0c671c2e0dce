#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The row record of the articles and clients grids: what a list line holds beyond its shown
// fields.
struct TObjDC {
    std::string Data;   // day-month-year, at most 10 characters
    bool Canc = false;  // marked for deletion
};

// Makes a code from a row number and two field texts of that row.
using CodeMaker =
    std::function<std::string(int number, const std::string& a, const std::string& b)>;

// What tells the articles grid from the clients grid.
struct ListGridLayout {
    std::vector<std::string> Headers;  // row 0, column 0 ("Numero") included
    std::vector<int> FieldLimits;      // per column; column 0 is not editable and has 0
    int FieldCount = 0;                // fields of a list line: the shown ones, date and mark
    char CodePrefix = '#';
    int CodeSourceColA = 0;  // the columns whose texts feed the code maker
    int CodeSourceColB = 0;
    CodeMaker MakeCode;
};

// One recorded line of the address book that did not split into its fields.
struct BadImportLine {
    int LineNumber = 0;  // 1-based
    std::string Text;
};

// The three texts of the status line.
struct CellStatus {
    std::string Row;    // "row/rowcount (date)"
    std::string Limit;  // the column's field limit
    std::string Text;   // the cell's text
};

// A list stored from the grid, for the list the grid was filled from. When its lines are
// those lines, each as it was, only in another order (a sort), MovedFrom says where each came
// from: Lines[i] was line MovedFrom[i]; otherwise it is empty.
struct StoredList {
    std::vector<std::string> Lines;
    std::vector<std::size_t> MovedFrom;
};

// The list-grid model shared by the articles and clients windows: every data row is one list
// line, column 0 holds the row number and carries the row record. Rows removed from the end
// keep their texts, so adding a row again brings them back.
// A filled row keeps only its place in a copy of the list's lines, and is split into its
// texts the first time one of them is read or written: a window shows a screenful of a long
// list, so filling, sorting and storing never make texts for every row at once.
class ListGrid {
  public:
    explicit ListGrid(ListGridLayout layout);

    const ListGridLayout& Layout() const { return m_layout; }
    int RowCount() const { return m_rowCount; }
    int ColCount() const { return static_cast<int>(m_layout.Headers.size()); }
    // Outside the columns, or beyond every row ever held, a read gives an empty text and a
    // write does nothing.
    const std::string& Cell(int col, int row) const;
    void SetCell(int col, int row, std::string text);

    // Null for an error row (a list line that did not split) and outside the data rows.
    const TObjDC* RowRecord(int row) const;
    bool IsErrorRow(int row) const { return row >= 1 && row < RowCount() && !RowRecord(row); }

    // The colour of a row's number: red when marked, green when not, black without a record.
    enum class Ink { Black, Red, Green };
    Ink NumberInk(int row) const;

    bool GridModified = false;

    void SetRowRecord(int row, std::string_view dataText, bool marked);

    // Grid from list and back. `today` is the date given to the single row of an empty list.
    void FillGrid(const std::vector<std::string>& list, const std::string& today);
    std::vector<std::string> StoreGrid() const;
    // The same lines for filledFrom, the list the grid was last filled from: a row that holds
    // its line as it was, and would store it so, takes that line from the list instead of a
    // line made again. Any other list is stored as StoreGrid does.
    StoredList StoreGrid(std::vector<std::string>&& filledFrom) const;

    // The cell's new text as typed: marks the grid modified; a text beyond the column's
    // limit is cut to it and the call returns true so the window can say so.
    bool SetEditText(int col, int row, std::string text);

    // The mark of a data row with a row record flips; false when there is nothing to flip.
    bool ToggleMark(int row);

    // "+1 Riga": a new last row with a fresh record. "-1 Riga": false when only one data row
    // is left.
    void AddRow(const std::string& today);
    bool RemoveLastRow();

    // "Crea codice": (re)makes every empty or earlier made code; true when any was written.
    bool MakeCodes();

    // Sorts the data rows by a column's upper-cased texts; true when at least one row moved.
    bool SortGridByColumn(int col);

    // The whole grid as tab-separated lines, each cut to 255 characters and ended by CR LF.
    std::string ClipboardText() const;

    CellStatus ShowCellStatus(int col, int row) const;

    // Writes the address book's lines over the grid from row 1 down; lines that do not split
    // into ten fields are skipped, handed to badLine as they are met (the lines before are in
    // the grid by then, the later ones not yet) and returned.
    // Rows the book adds get a fresh record dated `today`.
    std::vector<BadImportLine> ImportAddressBook(
        const std::vector<std::string>& lines, const std::string& today,
        const std::function<void(const BadImportLine&)>& badLine = {});

  private:
    struct RowState {
        std::vector<std::string> Texts;  // one per column
        std::optional<TObjDC> Record;
        std::string LineAsRead;  // an error row is stored back exactly as it came
        bool Changed = false;    // written since it was split from its line
    };
    static constexpr std::uint32_t kNone = UINT32_MAX;
    // A grid row: the list line it shows while untouched, or its own state once split.
    struct RowPlace {
        std::uint32_t Line = kNone;
        std::uint32_t State = kNone;
    };

    std::string_view Line(std::uint32_t line) const;
    RowState Split(const RowPlace& place) const;
    // The row's line as StoreGrid makes it; fields and views are room it reuses.
    std::string StoredLine(int row, std::vector<std::string>& fields,
                           std::vector<std::string_view>& views) const;
    // A row that holds its line unchanged, which it would store as it is.
    bool StoresItsLine(const RowPlace& place, std::vector<std::string_view>& views) const;
    RowState& StateOf(int row) const;  // splits the row's line when that was not done yet
    // Untouched rows only: the line's fields as views, false for an error row (or no line).
    bool LineFields(const RowPlace& place, std::vector<std::string_view>& fields) const;
    // A cell's text without splitting its row for good: a view of the row's state or of its
    // line, or of `made` when that is the code made for an empty one.
    std::string_view PeekCell(int col, int row, std::vector<std::string_view>& fields,
                              std::string& made) const;
    // The row's state as it is or as splitting its line would give it, without keeping it.
    template <class Use>
    void WithRow(int row, Use use) const;
    void SetRowCount(int rows);
    void SwapRows(int a, int b);
    void QuickSort(int left, int right, std::vector<std::string_view>& keys, bool& moved);

    ListGridLayout m_layout;
    int m_rowCount = 2;
    std::string m_lineBytes;                // the lines the grid was filled from, end to end
    std::vector<std::size_t> m_lineStarts;  // where each begins; one more for the end
    mutable std::vector<RowPlace> m_rows;   // indexed by grid row; may run beyond the row count
    mutable std::deque<RowState> m_states;  // a deque: a text read stays where it is
};

// Article and client layouts, as the two windows use them.
ListGridLayout ArticleGridLayout();
ListGridLayout ClientGridLayout();
