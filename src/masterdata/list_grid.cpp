#include "masterdata/list_grid.h"

#include <algorithm>
#include <utility>

#include "common/ansi_text.h"
#include "masterdata/codes.h"
#include "masterdata/quoted_fields.h"

namespace {

constexpr std::size_t kDateLength = 10;

// A line longer than 255 characters loses its date and mark when it is cut. Shortening the
// longest shown texts instead keeps the record whole.
void FitLine(std::vector<std::string>& fields, int shownFields) {
    std::size_t length = 0;
    for (const auto& f : fields) length += f.size() + 3;  // two quotes and a comma
    length -= 1;
    while (length > kMaxLineLength) {
        auto longest = std::max_element(
            fields.begin(), fields.begin() + shownFields,
            [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
        if (longest->empty()) break;
        const std::size_t cut = std::min(longest->size(), length - kMaxLineLength);
        longest->resize(longest->size() - cut);
        length -= cut;
    }
}

}  // namespace

ListGrid::ListGrid(ListGridLayout layout)
    : m_layout(std::move(layout)), m_texts(static_cast<int>(m_layout.Headers.size()), 2) {
    FillGrid({}, "");
}

ListGrid::RowState& ListGrid::StateOf(int row) {
    if (static_cast<std::size_t>(row) >= m_rows.size()) m_rows.resize(row + 1);
    return m_rows[row];
}

const TObjDC* ListGrid::RowRecord(int row) const {
    if (row < 1 || row >= RowCount() || static_cast<std::size_t>(row) >= m_rows.size())
        return nullptr;
    const auto& record = m_rows[row].Record;
    return record ? &*record : nullptr;
}

ListGrid::Ink ListGrid::NumberInk(int row) const {
    const TObjDC* record = RowRecord(row);
    if (!record) return Ink::Black;
    return record->Canc ? Ink::Red : Ink::Green;
}

void ListGrid::SetRowRecord(int row, std::string_view dataText, bool marked) {
    if (row < 1) return;
    m_texts.SetCell(0, row, std::to_string(row));
    RowState& state = StateOf(row);
    state.Record = TObjDC{CutTo(dataText, kDateLength), marked};
    state.LineAsRead.clear();
}

void ListGrid::FillGrid(const std::vector<std::string>& list, const std::string& today) {
    // Rows added later start empty rather than showing texts of earlier contents.
    m_texts = TextGrid(static_cast<int>(m_layout.Headers.size()), 2);
    for (int c = 0; c < ColCount(); ++c) m_texts.SetCell(c, 0, m_layout.Headers[c]);
    m_rows.assign(2, {});
    if (list.empty()) {
        SetRowRecord(1, today, false);
        return;
    }
    const int rows = static_cast<int>(list.size()) + 1;
    m_texts.SetRowCount(rows);
    m_rows.resize(rows);
    const int high = m_layout.FieldCount - 1;
    const int shown = ColCount() - 1;
    std::vector<std::string> fields(m_layout.FieldCount);
    for (int r = 1; r < rows; ++r) {
        const std::string& line = list[r - 1];
        if (!SplitQuotedFields(line, fields, high)) {
            m_texts.SetCell(0, r, "err");
            m_rows[r].LineAsRead = line;
            continue;
        }
        SetRowRecord(r, fields[high - 1], fields[high] != "0");
        if (fields[0].empty())
            fields[0] = m_layout.MakeCode(r, fields[m_layout.CodeSourceColA - 1],
                                          fields[m_layout.CodeSourceColB - 1]);
        for (int c = 1; c <= shown; ++c) m_texts.SetCell(c, r, std::move(fields[c - 1]));
    }
}

std::vector<std::string> ListGrid::StoreGrid() const {
    std::vector<std::string> list;
    list.reserve(RowCount());
    const int high = m_layout.FieldCount - 1;
    const int shown = ColCount() - 1;
    std::vector<std::string> fields(m_layout.FieldCount);
    for (int r = 1; r < RowCount(); ++r) {
        const TObjDC* record = RowRecord(r);
        if (!record) {
            list.push_back(m_rows[r].LineAsRead);
            continue;
        }
        for (int c = 1; c <= shown; ++c) fields[c - 1] = Cell(c, r);
        fields[high - 1] = record->Data;
        fields[high] = record->Canc ? "-1" : "0";
        FitLine(fields, shown);
        list.push_back(JoinQuotedFields(fields, high));
    }
    return list;
}

bool ListGrid::SetEditText(int col, int row, std::string text) {
    GridModified = true;
    // Shown at once as it will be stored.
    text = ReplaceDoubleQuotes(text);
    const int limit = col >= 0 && col < static_cast<int>(m_layout.FieldLimits.size())
                          ? m_layout.FieldLimits[col]
                          : 0;
    const bool tooLong = text.size() > static_cast<std::size_t>(limit);
    if (tooLong) text.resize(limit);
    m_texts.SetCell(col, row, std::move(text));
    return tooLong;
}

bool ListGrid::ToggleMark(int row) {
    if (!RowRecord(row)) return false;
    TObjDC& record = *m_rows[row].Record;
    record.Canc = !record.Canc;
    GridModified = true;
    return true;
}

void ListGrid::AddRow(const std::string& today) {
    const int row = RowCount();
    m_texts.SetRowCount(row + 1);
    SetRowRecord(row, today, false);
    GridModified = true;
}

bool ListGrid::RemoveLastRow() {
    if (RowCount() < 3) return false;
    m_texts.SetRowCount(RowCount() - 1);
    GridModified = true;
    return true;
}

bool ListGrid::MakeCodes() {
    bool made = false;
    for (int r = 1; r < RowCount(); ++r) {
        // An error row is stored as it was read, so a code shown there would never be kept.
        if (!RowRecord(r)) continue;
        const std::string& code = Cell(1, r);
        if (!code.empty() && code[0] != m_layout.CodePrefix) continue;
        SetCell(1, r,
                m_layout.MakeCode(r, Cell(m_layout.CodeSourceColA, r),
                                  Cell(m_layout.CodeSourceColB, r)));
        made = true;
    }
    if (made) GridModified = true;
    return made;
}

void ListGrid::SwapRows(int a, int b) {
    m_texts.SwapRows(a, b);
    StateOf(std::max(a, b));
    std::swap(m_rows[a], m_rows[b]);
}

bool ListGrid::SortGridByColumn(int col) {
    if (RowCount() <= 2) return false;
    std::vector<std::string> keys(RowCount());
    for (int r = 1; r < RowCount(); ++r) keys[r] = UpperCaseAZ(Cell(col, r));
    bool moved = false;
    QuickSort(1, RowCount() - 1, col, keys, moved);
    return moved;
}

// Hoare's partition around the middle row, so equal texts are exchanged and count as a move.
// The two halves are disjoint, so sorting the smaller one first (and looping on the larger)
// gives the same rows as the plain recursion, with a shallow stack.
void ListGrid::QuickSort(int left, int right, int col, std::vector<std::string>& keys,
                         bool& moved) {
    while (left < right) {
        const std::string pivot = keys[left + (right - left) / 2];
        int i = left;
        int j = right;
        while (i <= j) {
            while (keys[i] < pivot) ++i;
            while (keys[j] > pivot) --j;
            if (i <= j) {
                if (i < j) {
                    SwapRows(i, j);
                    std::swap(keys[i], keys[j]);
                    moved = true;
                }
                ++i;
                --j;
            }
        }
        if (j - left < right - i) {
            QuickSort(left, j, col, keys, moved);
            left = i;
        } else {
            QuickSort(i, right, col, keys, moved);
            right = j;
        }
    }
}

std::string ListGrid::ClipboardText() const {
    std::string text;
    std::string line;
    for (int r = 0; r < RowCount(); ++r) {
        line.clear();
        for (int c = 0; c < ColCount(); ++c) {
            if (c > 0) line += '\t';
            line += Cell(c, r);
            if (line.size() >= kMaxLineLength) break;
        }
        if (line.size() > kMaxLineLength) line.resize(kMaxLineLength);
        text += line;
        text += "\r\n";
    }
    return text;
}

CellStatus ListGrid::ShowCellStatus(int col, int row) const {
    const TObjDC* record = RowRecord(row);
    CellStatus status;
    status.Row = std::to_string(row) + "/" + std::to_string(RowCount()) + " (" +
                 (record ? record->Data : std::string()) + ")";
    const int limit = col >= 0 && col < static_cast<int>(m_layout.FieldLimits.size())
                          ? m_layout.FieldLimits[col]
                          : 0;
    status.Limit = std::to_string(limit);
    status.Text = Cell(col, row);
    return status;
}

std::vector<BadImportLine> ListGrid::ImportAddressBook(
    const std::vector<std::string>& lines, const std::string& today,
    const std::function<void(const BadImportLine&)>& badLine) {
    std::vector<BadImportLine> bad;
    std::vector<std::string> r(kAddressBookHigh + 1);
    const int needed = static_cast<int>(lines.size()) + 1;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        if (!SplitQuotedFields(lines[i], r, kAddressBookHigh)) {
            bad.push_back({i + 1, lines[i]});
            if (badLine) badLine(bad.back());
            continue;
        }
        if (RowCount() < needed) {
            // Rows the book adds start empty with a record of their own, also those that a
            // skipped line leaves unfilled, so every data row can be stored.
            const int first = RowCount();
            m_texts.SetRowCount(needed);
            for (int row = first; row < needed; ++row) {
                m_texts.ClearRow(row);
                SetRowRecord(row, today, false);
            }
        }
        const int row = i + 1;
        SetCell(3, row, r[0]);
        SetCell(4, row, r[1]);
        if (!r[2].empty() && !r[3].empty())
            SetCell(5, row, r[2] + "; " + r[3]);
        else if (!r[2].empty() || !r[3].empty())
            SetCell(5, row, r[2].empty() ? r[3] : r[2]);
        SetCell(6, row, r[4]);
        SetCell(7, row, r[5] + " " + r[6] + " " + r[7]);
        SetRowRecord(row, r[8], r[9] != "0");
        GridModified = true;
    }
    return bad;
}

ListGridLayout ArticleGridLayout() {
    ListGridLayout layout;
    layout.Headers = {"Numero", "Codice", "Descrizione", "Prezzo", "Aliquota"};
    layout.FieldLimits = {0, 10, 64, 9, 2};
    layout.FieldCount = 6;
    layout.CodePrefix = '#';
    layout.CodeSourceColA = 2;  // description
    layout.CodeSourceColB = 3;  // price
    layout.MakeCode = [](int number, const std::string& description, const std::string& price) {
        return MakeArticleCode(number, description, price);
    };
    return layout;
}

ListGridLayout ClientGridLayout() {
    ListGridLayout layout;
    layout.Headers = {"Numero",  "P. IVA o Cod. Fis.", "Titolo",    "Nome",
                      "Cognome", "Contatto",           "Indirizzo", "CAP Citt\xE0 PR"};
    layout.FieldLimits = {0, 16, 10, 30, 30, 50, 40, 60};
    layout.FieldCount = 9;
    layout.CodePrefix = '@';
    layout.CodeSourceColA = 3;  // first name
    layout.CodeSourceColB = 4;  // surname
    layout.MakeCode = [](int number, const std::string& name, const std::string& surname) {
        return MakeClientCode(number, name, surname);
    };
    return layout;
}
