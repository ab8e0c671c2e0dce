#include "core/masterdata/list_grid.h"

#include <algorithm>
#include <utility>

#include "core/common/ansi_text.h"
#include "core/common/prefetch.h"
#include "core/masterdata/codes.h"
#include "core/masterdata/quoted_fields.h"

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

ListGrid::ListGrid(ListGridLayout layout) : m_layout(std::move(layout)) {
    FillGrid({}, "");
}

std::string_view ListGrid::Line(std::uint32_t line) const {
    return std::string_view(m_lineBytes)
        .substr(m_lineStarts[line], m_lineStarts[line + 1] - m_lineStarts[line]);
}

// What FillGrid shows for a line: its fields, the record with its date and mark, and a code
// made with the row it was filled into when the line has none; an error row when the line
// does not split.
ListGrid::RowState ListGrid::Split(const RowPlace& place) const {
    RowState state;
    state.Texts.resize(ColCount());
    if (place.Line == kNone) return state;
    const std::string_view line = Line(place.Line);
    const int high = m_layout.FieldCount - 1;
    std::vector<std::string> fields(m_layout.FieldCount);
    if (!SplitQuotedFields(line, fields, high)) {
        state.Texts[0] = "err";
        state.LineAsRead = line;
        return state;
    }
    const int row = static_cast<int>(place.Line) + 1;
    state.Texts[0] = std::to_string(row);
    state.Record = TObjDC{CutTo(fields[high - 1], kDateLength), fields[high] != "0"};
    if (fields[0].empty())
        fields[0] = m_layout.MakeCode(row, fields[m_layout.CodeSourceColA - 1],
                                      fields[m_layout.CodeSourceColB - 1]);
    for (int c = 1; c < ColCount(); ++c) state.Texts[c] = std::move(fields[c - 1]);
    return state;
}

ListGrid::RowState& ListGrid::StateOf(int row) const {
    if (static_cast<std::size_t>(row) >= m_rows.size()) m_rows.resize(row + 1);
    RowPlace& place = m_rows[row];
    if (place.State == kNone) {
        place.State = static_cast<std::uint32_t>(m_states.size());
        m_states.push_back(Split(place));
    }
    return m_states[place.State];
}

bool ListGrid::LineFields(const RowPlace& place, std::vector<std::string_view>& fields) const {
    return place.Line != kNone &&
           SplitQuotedFieldViews(Line(place.Line), fields, m_layout.FieldCount - 1);
}

std::string_view ListGrid::PeekCell(int col, int row, std::vector<std::string_view>& fields,
                                    std::string& made) const {
    if (col < 0 || col >= ColCount() || row < 0 || static_cast<std::size_t>(row) >= m_rows.size())
        return {};
    const RowPlace place = m_rows[row];
    if (place.State != kNone) return m_states[place.State].Texts[col];
    if (!LineFields(place, fields)) return col == 0 && place.Line != kNone ? "err" : "";
    const int filledRow = static_cast<int>(place.Line) + 1;
    if (col == 0) {
        made = std::to_string(filledRow);
        return made;
    }
    if (col == 1 && fields[0].empty()) {
        made = m_layout.MakeCode(filledRow, std::string(fields[m_layout.CodeSourceColA - 1]),
                                 std::string(fields[m_layout.CodeSourceColB - 1]));
        return made;
    }
    return fields[col - 1];
}

template <class Use>
void ListGrid::WithRow(int row, Use use) const {
    const RowPlace place = static_cast<std::size_t>(row) < m_rows.size() ? m_rows[row] : RowPlace{};
    if (place.State != kNone)
        use(m_states[place.State]);
    else
        use(Split(place));
}

const std::string& ListGrid::Cell(int col, int row) const {
    static const std::string kEmpty;
    if (col < 0 || col >= ColCount() || row < 0 || static_cast<std::size_t>(row) >= m_rows.size())
        return kEmpty;
    return StateOf(row).Texts[col];
}

void ListGrid::SetCell(int col, int row, std::string text) {
    if (col < 0 || col >= ColCount() || row < 0) return;
    RowState& state = StateOf(row);
    state.Texts[col] = std::move(text);
    state.Changed = true;
}

void ListGrid::SetRowCount(int rows) {
    m_rowCount = rows;
    if (m_rows.size() < static_cast<std::size_t>(rows)) m_rows.resize(rows);
}

const TObjDC* ListGrid::RowRecord(int row) const {
    if (row < 1 || row >= RowCount()) return nullptr;
    const auto& record = StateOf(row).Record;
    return record ? &*record : nullptr;
}

ListGrid::Ink ListGrid::NumberInk(int row) const {
    const TObjDC* record = RowRecord(row);
    if (!record) return Ink::Black;
    return record->Canc ? Ink::Red : Ink::Green;
}

void ListGrid::SetRowRecord(int row, std::string_view dataText, bool marked) {
    if (row < 1) return;
    RowState& state = StateOf(row);
    state.Texts[0] = std::to_string(row);
    state.Record = TObjDC{CutTo(dataText, kDateLength), marked};
    state.LineAsRead.clear();
    state.Changed = true;
}

void ListGrid::FillGrid(const std::vector<std::string>& list, const std::string& today) {
    // Rows added later start empty rather than showing texts of earlier contents.
    m_states.clear();
    m_rows.assign(2, {});
    m_rowCount = 2;
    m_lineBytes.clear();
    m_lineStarts.assign(1, 0);
    StateOf(0).Texts = m_layout.Headers;
    if (list.empty()) {
        SetRowRecord(1, today, false);
        return;
    }
    std::size_t total = 0;
    for (const std::string& line : list) total += line.size();
    m_lineBytes.reserve(total);
    m_lineStarts.reserve(list.size() + 1);
    for (const std::string& line : list) {
        m_lineBytes += line;
        m_lineStarts.push_back(m_lineBytes.size());
    }
    SetRowCount(static_cast<int>(list.size()) + 1);
    for (std::size_t i = 0; i < list.size(); ++i)
        m_rows[i + 1].Line = static_cast<std::uint32_t>(i);
}

std::string ListGrid::StoredLine(int r, std::vector<std::string>& fields,
                                 std::vector<std::string_view>& views) const {
    const int high = m_layout.FieldCount - 1;
    const int shown = ColCount() - 1;
    fields.resize(m_layout.FieldCount);
    auto store = [&](std::string_view data, bool marked) {
        fields[high - 1] = data;
        fields[high] = marked ? "-1" : "0";
        FitLine(fields, shown);
        return JoinQuotedFields(fields, high);
    };
    const RowPlace place = m_rows[r];
    if (place.State != kNone || place.Line == kNone) {
        const RowState& row = StateOf(r);
        if (!row.Record) return row.LineAsRead;
        for (int c = 1; c <= shown; ++c) fields[c - 1] = row.Texts[c];
        return store(row.Record->Data, row.Record->Canc);
    }
    // An untouched row stores what it would show, straight from its line.
    if (!LineFields(place, views)) return std::string(Line(place.Line));
    for (int c = 1; c <= shown; ++c) fields[c - 1].assign(views[c - 1]);
    if (fields[0].empty())
        fields[0] =
            m_layout.MakeCode(static_cast<int>(place.Line) + 1, fields[m_layout.CodeSourceColA - 1],
                              fields[m_layout.CodeSourceColB - 1]);
    return store(views[high - 1].substr(0, kDateLength), views[high] != "0");
}

std::vector<std::string> ListGrid::StoreGrid() const {
    std::vector<std::string> list;
    list.reserve(RowCount());
    std::vector<std::string> fields;
    std::vector<std::string_view> views;
    // After a sort the rows' lines lie all over the copy: each one is asked for a few rows
    // ahead, so that it is in the cache when its row comes.
    constexpr int kAhead = 8;
    for (int r = 1; r < RowCount(); ++r) {
        if (r + kAhead < RowCount()) {
            const RowPlace later = m_rows[r + kAhead];
            if (later.State == kNone && later.Line != kNone)
                PrefetchForReading(m_lineBytes.data() + m_lineStarts[later.Line]);
        }
        list.push_back(StoredLine(r, fields, views));
    }
    return list;
}

// Its code is its own (an empty one would be made), its date fits and its mark is one of the
// two a store writes, and the line is in the form a store makes: storing it gives it back.
bool ListGrid::StoresItsLine(const RowPlace& place, std::vector<std::string_view>& views) const {
    if (place.Line == kNone) return false;
    if (place.State != kNone) {
        const RowState& row = m_states[place.State];
        if (row.Changed || !row.Record) return false;
    }
    const std::string_view line = Line(place.Line);
    const int high = m_layout.FieldCount - 1;
    return IsJoinedForm(line, high) && LineFields(place, views) && !views[0].empty() &&
           views[high - 1].size() <= kDateLength && (views[high] == "0" || views[high] == "-1");
}

StoredList ListGrid::StoreGrid(std::vector<std::string>&& filledFrom) const {
    StoredList stored;
    const std::size_t lines = m_lineStarts.size() - 1;
    bool same = filledFrom.size() == lines;
    for (std::size_t i = 0; same && i < lines; ++i)
        same = filledFrom[i] == Line(static_cast<std::uint32_t>(i));
    if (!same) {
        stored.Lines = StoreGrid();
        return stored;
    }
    stored.Lines.reserve(RowCount());
    std::vector<std::size_t> from;
    from.reserve(RowCount());
    bool reordered = static_cast<std::size_t>(RowCount() - 1) == lines;
    std::vector<std::string> fields;
    std::vector<std::string_view> views;
    for (int r = 1; r < RowCount(); ++r) {
        const RowPlace place = m_rows[r];
        if (StoresItsLine(place, views)) {
            stored.Lines.push_back(std::move(filledFrom[place.Line]));
            from.push_back(place.Line);
        } else {
            stored.Lines.push_back(StoredLine(r, fields, views));
            reordered = false;
        }
    }
    if (reordered) stored.MovedFrom = std::move(from);
    return stored;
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
    SetCell(col, row, std::move(text));
    return tooLong;
}

bool ListGrid::ToggleMark(int row) {
    if (!RowRecord(row)) return false;
    RowState& state = StateOf(row);
    TObjDC& record = *state.Record;
    record.Canc = !record.Canc;
    state.Changed = true;
    GridModified = true;
    return true;
}

void ListGrid::AddRow(const std::string& today) {
    const int row = RowCount();
    SetRowCount(row + 1);
    SetRowRecord(row, today, false);
    GridModified = true;
}

bool ListGrid::RemoveLastRow() {
    if (RowCount() < 3) return false;
    m_rowCount = RowCount() - 1;
    GridModified = true;
    return true;
}

bool ListGrid::MakeCodes() {
    bool made = false;
    std::vector<std::string_view> views;
    for (int r = 1; r < RowCount(); ++r) {
        // Only rows whose code is to be made are split: the others keep their line.
        const RowPlace place = m_rows[r];
        bool remake = false;
        if (place.State != kNone) {
            // An error row is stored as it was read, so a code shown there would never be kept.
            const RowState& row = m_states[place.State];
            const std::string& code = row.Texts[1];
            remake = row.Record && (code.empty() || code[0] == m_layout.CodePrefix);
        } else if (LineFields(place, views)) {
            // An empty code shows as a made one, which begins with the prefix.
            remake = views[0].empty() || views[0][0] == m_layout.CodePrefix;
        }
        if (!remake) continue;
        SetCell(1, r,
                m_layout.MakeCode(r, Cell(m_layout.CodeSourceColA, r),
                                  Cell(m_layout.CodeSourceColB, r)));
        made = true;
    }
    if (made) GridModified = true;
    return made;
}

void ListGrid::SwapRows(int a, int b) {
    if (m_rows.size() <= static_cast<std::size_t>(std::max(a, b)))
        m_rows.resize(std::max(a, b) + 1);
    std::swap(m_rows[a], m_rows[b]);
}

bool ListGrid::SortGridByColumn(int col) {
    if (RowCount() <= 2) return false;
    // The upper-cased texts end to end in one buffer, made once, and the sort moves views.
    std::string upper;
    std::vector<std::size_t> starts(RowCount() + 1, 0);
    std::vector<std::string_view> fields;
    std::string made;
    for (int r = 1; r < RowCount(); ++r) {
        const std::size_t from = upper.size();
        upper += PeekCell(col, r, fields, made);
        for (std::size_t i = from; i < upper.size(); ++i) upper[i] = UpperCaseAZ(upper[i]);
        starts[r + 1] = upper.size();
    }
    std::vector<std::string_view> keys(RowCount());
    for (int r = 1; r < RowCount(); ++r)
        keys[r] = std::string_view(upper).substr(starts[r], starts[r + 1] - starts[r]);
    bool moved = false;
    QuickSort(1, RowCount() - 1, keys, moved);
    return moved;
}

// Hoare's partition around the middle row, so equal texts are exchanged and count as a move.
// The two halves are disjoint, so sorting the smaller one first (and looping on the larger)
// gives the same rows as the plain recursion, with a shallow stack.
void ListGrid::QuickSort(int left, int right, std::vector<std::string_view>& keys, bool& moved) {
    while (left < right) {
        const std::string_view pivot = keys[left + (right - left) / 2];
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
            QuickSort(left, j, keys, moved);
            left = i;
        } else {
            QuickSort(i, right, keys, moved);
            right = j;
        }
    }
}

std::string ListGrid::ClipboardText() const {
    std::string text;
    std::string line;
    for (int r = 0; r < RowCount(); ++r) {
        WithRow(r, [&](const RowState& row) {
            line.clear();
            for (int c = 0; c < ColCount(); ++c) {
                if (c > 0) line += '\t';
                line += row.Texts[c];
                if (line.size() >= kMaxLineLength) break;
            }
        });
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
            SetRowCount(needed);
            for (int row = first; row < needed; ++row) {
                RowState& state = StateOf(row);
                for (std::string& cell : state.Texts) cell.clear();
                state.Changed = true;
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
