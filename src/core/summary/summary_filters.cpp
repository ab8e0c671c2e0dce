#include "core/summary/summary_filters.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/common/alphabetical_order.h"
#include "core/common/ansi_text.h"
#include "core/common/dates.h"
#include "core/common/number_format.h"
#include "core/common/prefetch.h"
#include "core/common/real48.h"
#include "core/common/side_by_side.h"

namespace {

constexpr std::size_t kArticleDescriptionShown = 15;
constexpr std::size_t kShortStringMax = 255;
constexpr std::size_t kClientCompared = 30;
// Day numbers up to the year 9999; others (damaged records) are looked up by their text.
constexpr std::int32_t kMaxTrackedDay = 3652060;
// Scans over many records read each record's fields this many records ahead of their use.
constexpr std::size_t kPrefetchAhead = 8;
// Sources at least this large have their filter lists made by a few threads, where there are
// cores for them.
constexpr std::size_t kPartsFrom = 50000;
constexpr unsigned kMaxParts = 6;
constexpr std::size_t kMostFolded = 256;

const char* const kColumnTitles[kSummaryColumns] = {"Numero",   "Fattura", "Data",    "Cliente",
                                                    "Articolo", "Totale",  "Acconto", "Netto"};

bool Between(std::string_view text, std::string_view low, std::string_view high) {
    return text >= low && text <= high;  // char_traits<char> compares bytes as unsigned
}

// UpperCase1252 as a table, for loops that fold every byte of the store.
const std::array<char, 256>& FoldTable() {
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (int b = 0; b < 256; ++b) t[b] = UpperCase1252(static_cast<char>(b));
        return t;
    }();
    return table;
}

// A text's bytes, eight at a time, into a number that tells texts apart well enough for a
// table of them.
std::uint64_t HashBytes(std::string_view text) {
    constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;
    std::uint64_t hash = (text.size() + 1) * kMix;
    const auto add = [&hash](std::uint64_t word) {
        hash = (hash ^ word) * kMix;
        hash ^= hash >> 29;
    };
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        add(word);
    }
    if (at < text.size()) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, text.size() - at);
        add(word);
    }
    return hash;
}

std::string EntriesText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " fattura" : " fatture");
}

}  // namespace

// ---- FilterChoices ----

std::vector<std::string> FilterChoices::Items() const {
    std::vector<std::string> items;
    items.reserve(static_cast<std::size_t>(Count()));
    for (int i = 0; i < Count(); ++i) items.push_back(Item(i));
    return items;
}

int FilterChoices::Count() const {
    // A number list never offers more records than its source holds.
    return static_cast<int>(m_numbersOf ? std::min(m_numberCount, m_numbersOf->size())
                                        : m_order.size());
}

std::string FilterChoices::Item(int index) const {
    if (index < 0 || index >= Count()) return {};
    const auto i = static_cast<std::size_t>(index);
    return m_numbersOf ? (*m_numbersOf)[i].Number() : std::string(ItemView(i));
}

int FilterChoices::ValidIndex(int index) const {
    return index >= 0 && index < Count() ? index : -1;
}

void FilterChoices::Clear() {
    m_texts = {};
    m_order = {};
    m_numberCount = 0;
    m_from = -1;
    m_to = -1;
}

void FilterChoices::Add(std::string_view text) {
    const auto id = static_cast<std::uint32_t>(m_texts.Add(text));
    if (!m_sorted || m_bulk) {
        m_order.push_back(id);
        return;
    }
    // After every item that does not come after it.
    std::size_t low = 0, high = m_order.size();
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (CompareAlphabetically(text, ItemView(mid)) < 0)
            high = mid;
        else
            low = mid + 1;
    }
    m_order.insert(m_order.begin() + static_cast<std::ptrdiff_t>(low), id);
    const int pos = static_cast<int>(low);
    if (m_from >= pos) ++m_from;
    if (m_to >= pos) ++m_to;
}

void FilterChoices::EndBulk() {
    if (m_bulk && m_sorted) {
        std::vector<std::string_view> texts;
        texts.reserve(m_order.size());
        for (const std::uint32_t id : m_order) texts.push_back(m_texts[id]);
        std::vector<std::uint32_t> order = AlphabeticalOrder(texts);
        for (std::uint32_t& at : order) at = m_order[at];
        m_order = std::move(order);
        m_from = -1;
        m_to = -1;
    }
    m_bulk = false;
}

// ---- FoldedTextSet ----

namespace {

// Texts of a record are short: compared eight bytes at a time in place, not by a call.
bool SameBytes(const char* a, const char* b, std::size_t n) {
    for (; n >= 8; n -= 8, a += 8, b += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (x != y) return false;
    }
    for (; n > 0; --n)
        if (*a++ != *b++) return false;
    return true;
}

}  // namespace

std::uint32_t FoldedTextSet::Texts::Find(std::string_view text, std::uint64_t hash, bool& added) {
    if (m_slots.empty()) m_slots.resize(64);
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    const std::size_t mask = m_slots.size() - 1;
    std::size_t at = static_cast<std::size_t>(hash) & mask;
    for (; m_slots[at].Where != 0; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        if (slot.Tag != tag) continue;
        const char* kept = m_bytes.data() + slot.Where - 1;
        if (static_cast<unsigned char>(kept[0]) == text.size() &&
            SameBytes(kept + 1, text.data(), text.size())) {
            added = false;
            return slot.Where - 1;
        }
    }
    const auto where = static_cast<std::uint32_t>(m_bytes.size());
    m_bytes += static_cast<char>(text.size());
    m_bytes += text;
    m_slots[at] = {tag, where + 1};
    if (++m_count * 2 > m_slots.size()) Grow();
    added = true;
    return where;
}

void FoldedTextSet::Texts::PrefetchText(std::uint64_t hash) const {
    if (m_slots.empty()) return;
    const Slot& slot = m_slots[static_cast<std::size_t>(hash) & (m_slots.size() - 1)];
    if (slot.Where != 0) PrefetchForReading(m_bytes.data() + slot.Where - 1);
}

void FoldedTextSet::Texts::Grow() {
    std::vector<Slot> grown(m_slots.size() * 2);
    const std::size_t mask = grown.size() - 1;
    for (const Slot& slot : m_slots) {
        if (slot.Where == 0) continue;
        std::size_t at = static_cast<std::size_t>(HashBytes(At(slot.Where - 1))) & mask;
        while (grown[at].Where != 0) at = (at + 1) & mask;
        grown[at] = slot;
    }
    m_slots = std::move(grown);
}

std::uint64_t FoldedTextSet::Hash(std::string_view text) {
    return HashBytes(text.substr(0, kMostFolded - 1));
}

bool FoldedTextSet::Insert(std::string_view text, std::uint64_t hash) {
    text = text.substr(0, kMostFolded - 1);
    // As it is: most texts have come before byte for byte.
    bool added = false;
    const std::uint32_t where = m_texts.Find(text, hash, added);
    if (!added) return false;
    // Bytes not met before: in capitals they may still be a text that was.
    const std::array<char, 256>& fold = FoldTable();
    char folded[kMostFolded];
    for (std::size_t i = 0; i < text.size(); ++i)
        folded[i] = fold[static_cast<unsigned char>(text[i])];
    const std::string_view key(folded, text.size());
    m_folded.Find(key, HashBytes(key), added);
    if (added) m_firstOf.push_back(where);
    return added;
}

void FoldedTextSet::Clear() {
    *this = FoldedTextSet();
}

// ---- row texts ----

std::vector<InvoiceLine> LinesInUse(const InvoiceRecord& record) {
    std::vector<InvoiceLine> lines;
    for (int slot = 0; slot < kInvoiceLineSlots; ++slot) {
        InvoiceLine line = record.Line(slot);
        if (line.Description.empty()) break;
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string ArticlesCellText(const InvoiceRecord& record) {
    std::string text;
    for (const InvoiceLine& line : LinesInUse(record)) {
        text += line.Description.substr(0, kArticleDescriptionShown);
        text += ".. (";
        text += line.Quantity;
        text += "); ";
    }
    if (text.size() > kShortStringMax) text.resize(kShortStringMax);
    text.resize(text.size() >= 2 ? text.size() - 2 : 0);
    return text;
}

SummaryColumnWidths SummaryGridColumnWidths(int clientWidth) {
    SummaryColumnWidths w;
    w.Other = clientWidth > 0 ? clientWidth / kSummaryColumns : 0;
    w.First = w.Other;
    while (w.First > 0 && w.First + (kSummaryColumns - 1) * (w.Other + 1) > clientWidth) --w.First;
    return w;
}

std::string FileNamePart(const std::string& path) {
    const std::size_t sep = path.find_last_of("/\\");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string SummaryCellText(const InvoiceRecord& record, int col) {
    switch (col) {
        case 0:
            return std::to_string(record.Sequence());
        case 1:
            return record.Number();
        case 2:
            return DayNumberToText(record.DayNumber());
        case 3:
            return record.Client();
        case 4:
            return ArticlesCellText(record);
        case 5:
            return FormatMoney(record.InvoiceTotal());
        case 6:
            return FormatMoney(record.DownPayment());
        case 7:
            return FormatMoney(record.NetToPay());
        default:
            return {};
    }
}

// ---- SummaryGrid ----

std::string SummaryGrid::Cell(int col, int row) const {
    if (col < 0 || col >= kSummaryColumns || row < 0 || row >= RowCount()) return {};
    if (!m_edits.empty()) {
        const auto edit = m_edits.find({row, col});
        if (edit != m_edits.end()) return edit->second;
    }
    if (row == 0) return kColumnTitles[col];
    return SummaryCellText((*m_source)[m_entries[static_cast<std::size_t>(row - 1)]], col);
}

std::vector<std::string> SummaryGrid::Row(int row) const {
    std::vector<std::string> texts;
    texts.reserve(kSummaryColumns);
    for (int col = 0; col < kSummaryColumns; ++col) texts.push_back(Cell(col, row));
    return texts;
}

void SummaryGrid::SetCell(int col, int row, std::string text) {
    if (col < 0 || col >= kSummaryColumns || row < 0 || row >= RowCount()) return;
    m_edits[{row, col}] = std::move(text);
}

// ---- SummaryState ----

SummaryState::SummaryState(const InvoiceRecords* store) : m_store(store) {
    m_grid.m_source = m_store;
    StartFilterLists(*m_store);
    ResetSummaryStatus();
}

const InvoiceRecords& SummaryState::Source() const {
    return m_sourceIsFile ? m_loaded : *m_store;
}

// ---- filter lists ----

namespace {

// Where the description of a line slot lies in the record.
constexpr std::size_t LineDescriptionAt(int slot) {
    return invoice_layout::kLines + static_cast<std::size_t>(slot) * invoice_layout::kLineSize +
           invoice_layout::kLineDescription;
}

// A record's date, offered once per day: by its text, the day number sparing the formatting
// of a date seen before.
template <typename Offer>
void OfferDate(std::int32_t day, FoldedTextSet& offered, std::vector<bool>& offeredDays,
               Offer&& offer) {
    const bool dayIndexable = day >= 0 && day < kMaxTrackedDay;
    const auto slot = static_cast<std::size_t>(day);
    if (dayIndexable && slot < offeredDays.size() && offeredDays[slot]) return;
    if (dayIndexable) {
        if (slot >= offeredDays.size()) offeredDays.resize(slot + 1, false);
        offeredDays[slot] = true;
    }
    const std::string text = DayNumberToText(day);
    if (offered.Insert(text)) offer(std::string_view(text));
}

std::string_view ClientOf(const InvoiceRecords& source, std::size_t pos, InvoiceRecord& spill) {
    return source.ShortString(pos, invoice_layout::kClient, invoice_layout::kClientCapacity, spill);
}

std::string_view DescriptionOf(const InvoiceRecords& source, std::size_t pos, int slot,
                               InvoiceRecord& spill) {
    return source.ShortString(pos, LineDescriptionAt(slot),
                              invoice_layout::kLineDescriptionCapacity, spill);
}

// The texts of one kind a record offers, into texts: its client, or the descriptions of the
// lines in use (those before the first with an empty description), as they lie in the
// source, or in spill (one per line slot). Returns how many.
std::size_t KindTexts(const InvoiceRecords& source, std::size_t pos, FilterKind kind,
                      std::array<InvoiceRecord, kInvoiceLineSlots>& spill,
                      std::array<std::string_view, kInvoiceLineSlots>& texts) {
    if (kind == FilterKind::Client) {
        texts[0] = ClientOf(source, pos, spill[0]);
        return texts[0].empty() ? 0 : 1;
    }
    std::size_t count = 0;
    for (int slot = 0; slot < kInvoiceLineSlots; ++slot) {
        texts[count] = DescriptionOf(source, pos, slot, spill[count]);
        if (texts[count].empty()) break;
        ++count;
    }
    return count;
}

// Calls offer(text) for each text of one kind of the records [begin, end) of a source, in
// order, that offered does not hold yet, and adds it there. A look-up in a table of a hundred
// thousand texts waits for memory twice (its slot, then the text the slot leads to): the texts
// of each record are read a few records before they are looked up, and that memory asked for
// meanwhile, so the waits overlap.
template <typename Offer>
void OfferSourceTexts(const InvoiceRecords& source, FilterKind kind, std::size_t begin,
                      std::size_t end, FoldedTextSet& offered, std::vector<bool>& offeredDays,
                      Offer&& offer) {
    if (kind == FilterKind::Date) {
        InvoiceRecord dated;  // only its date is read
        for (std::size_t pos = begin; pos < end; ++pos) {
            source.ReadPart(pos, invoice_layout::kDayNumber, 4, dated);
            OfferDate(dated.DayNumber(), offered, offeredDays, offer);
        }
        return;
    }
    constexpr std::size_t kSlotsAhead = 8, kTextsAhead = 4, kHeld = kSlotsAhead + 1;
    struct Ready {
        std::array<InvoiceRecord, kInvoiceLineSlots> Spill;  // for texts not kept in one piece
        std::array<std::string_view, kInvoiceLineSlots> Texts;
        std::array<std::uint64_t, kInvoiceLineSlots> Hashes;
        std::size_t Count = 0;
    };
    std::array<Ready, kHeld> held;
    for (std::size_t pos = begin; pos < end + kSlotsAhead; ++pos) {
        if (pos < end) {
            Ready& r = held[pos % kHeld];
            source.Prefetch(pos + kPrefetchAhead);
            r.Count = KindTexts(source, pos, kind, r.Spill, r.Texts);
            for (std::size_t i = 0; i < r.Count; ++i) {
                r.Hashes[i] = FoldedTextSet::Hash(r.Texts[i]);
                offered.PrefetchSlot(r.Hashes[i]);
            }
        }
        if (pos >= begin + kTextsAhead && pos - kTextsAhead < end) {
            const Ready& r = held[(pos - kTextsAhead) % kHeld];
            for (std::size_t i = 0; i < r.Count; ++i) offered.PrefetchText(r.Hashes[i]);
        }
        if (pos >= begin + kSlotsAhead) {
            const Ready& r = held[(pos - kSlotsAhead) % kHeld];
            for (std::size_t i = 0; i < r.Count; ++i)
                if (offered.Insert(r.Texts[i], r.Hashes[i])) offer(r.Texts[i]);
        }
    }
}

// What one run of a large source offers, gathered on a thread of its own: the texts and the
// days met first in the run, in the order they came.
struct RunTexts {
    FoldedTextSet Offered;
    std::vector<bool> Days;
};

}  // namespace

void SummaryState::StartFilterLists(const InvoiceRecords& source) {
    for (int k = 0; k < kFilterKindCount; ++k) {
        m_filters[k].Clear();
        m_offered[k].Clear();
        // Numbers are read from the records as they are shown: their list is made at once.
        m_listPending[k] = k != static_cast<int>(FilterKind::Number) && !source.empty();
    }
    m_offeredDays.clear();
    FilterChoices& numbers = m_filters[static_cast<int>(FilterKind::Number)];
    numbers.ListNumbersOf(&source);
    for (std::size_t pos = 0; pos < source.size(); ++pos) numbers.AddNextNumber();
}

void SummaryState::EnsureFilterLists() {
    for (int k = 0; k < kFilterKindCount; ++k) EnsureFilterList(static_cast<FilterKind>(k));
}

void SummaryState::FillFilterLists(const InvoiceRecords& source) {
    StartFilterLists(source);
    EnsureFilterLists();
}

void SummaryState::EnsureFilterList(FilterKind kind) {
    if (m_listPending[static_cast<int>(kind)]) MakeFilterList(kind);
}

// A large source is read by a few threads where there are cores for them, each over its own run
// of records, gathering the texts met first in that run; the runs' texts are then offered in
// run order, so the list holds what one pass in source order puts there. Otherwise that one
// pass is made here.
void SummaryState::MakeFilterList(FilterKind kind) {
    const int k = static_cast<int>(kind);
    m_listPending[k] = false;
    const InvoiceRecords& source = Source();
    FilterChoices& list = m_filters[k];
    FoldedTextSet& offered = m_offered[k];
    const auto add = [&list](std::string_view text) { list.Add(text); };
    list.BeginBulk();
    const unsigned parts =
        source.size() < kPartsFrom ? 1u : std::min<unsigned>(kMaxParts, UsableCores());
    if (parts < 2) {
        OfferSourceTexts(source, kind, 0, source.size(), offered, m_offeredDays, add);
    } else {
        std::vector<RunTexts> runs(parts);
        RunInParts(parts, parts, [&](std::size_t begin, std::size_t end) {
            for (std::size_t run = begin; run < end; ++run)
                OfferSourceTexts(source, kind, source.size() * run / parts,
                                 source.size() * (run + 1) / parts, runs[run].Offered,
                                 runs[run].Days, [](std::string_view) {});
        });
        // Everything the first run met was met first there.
        offered = std::move(runs.front().Offered);
        m_offeredDays = std::move(runs.front().Days);
        for (std::size_t i = 0; i < offered.size(); ++i) add(offered[i]);
        for (const RunTexts& run : std::vector<RunTexts>(std::make_move_iterator(runs.begin() + 1),
                                                         std::make_move_iterator(runs.end()))) {
            for (std::size_t i = 0; i < run.Offered.size(); ++i)
                if (offered.Insert(run.Offered[i])) add(run.Offered[i]);
            if (m_offeredDays.size() < run.Days.size())
                m_offeredDays.resize(run.Days.size(), false);
            for (std::size_t day = 0; day < run.Days.size(); ++day)
                if (run.Days[day]) m_offeredDays[day] = true;
        }
    }
    list.EndBulk();
}

MadeFilterLists SummaryState::TakeStoreLists() {
    MadeFilterLists made;
    made.Records = m_store->size();
    for (const FilterKind kind : {FilterKind::Date, FilterKind::Client, FilterKind::Article}) {
        const int k = static_cast<int>(kind);
        EnsureFilterList(kind);
        made.Filters[k] = std::move(m_filters[k]);
        made.Offered[k] = std::move(m_offered[k]);
        m_filters[k] = FilterChoices(kind == FilterKind::Client || kind == FilterKind::Article);
        m_offered[k].Clear();
        m_listPending[k] = !m_store->empty();
    }
    made.OfferedDays = std::move(m_offeredDays);
    m_offeredDays.clear();
    return made;
}

void SummaryState::AdoptStoreLists(MadeFilterLists lists) {
    if (m_sourceIsFile || lists.Records > m_store->size()) return;
    for (const FilterKind kind : {FilterKind::Date, FilterKind::Client, FilterKind::Article})
        if (!m_listPending[static_cast<int>(kind)]) return;
    for (const FilterKind kind : {FilterKind::Date, FilterKind::Client, FilterKind::Article}) {
        const int k = static_cast<int>(kind);
        m_filters[k] = std::move(lists.Filters[k]);
        m_offered[k] = std::move(lists.Offered[k]);
        m_listPending[k] = false;
    }
    m_offeredDays = std::move(lists.OfferedDays);
    // The numbers count every record already; the texts of the later ones are offered.
    for (std::size_t pos = lists.Records; pos < m_store->size(); ++pos)
        OfferRecordTexts((*m_store)[pos]);
}

void SummaryState::AddInvoiceToFilters(const InvoiceRecord& record) {
    m_filters[static_cast<int>(FilterKind::Number)].AddNextNumber();
    OfferRecordTexts(record);
}

void SummaryState::OfferRecordTexts(const InvoiceRecord& record) {
    // A list still to be made takes the record when it is made.
    const auto offerTo = [this](FilterKind kind) {
        return [this, kind](std::string_view text) {
            const int k = static_cast<int>(kind);
            if (m_offered[k].Insert(text)) m_filters[k].Add(text);
        };
    };
    if (!m_listPending[static_cast<int>(FilterKind::Date)])
        OfferDate(record.DayNumber(), m_offered[static_cast<int>(FilterKind::Date)], m_offeredDays,
                  [this](std::string_view text) {
                      m_filters[static_cast<int>(FilterKind::Date)].Add(text);
                  });
    if (!m_listPending[static_cast<int>(FilterKind::Client)]) {
        const std::string_view client = record.ClientView();
        if (!client.empty()) offerTo(FilterKind::Client)(client);
    }
    if (!m_listPending[static_cast<int>(FilterKind::Article)])
        for (int slot = 0; slot < kInvoiceLineSlots; ++slot) {
            const std::string_view description = record.LineDescriptionView(slot);
            if (description.empty()) break;
            offerTo(FilterKind::Article)(description);
        }
}

void SummaryState::UpdateSummaryStatus() {
    double total = 0, down = 0, net = 0;
    const std::vector<std::size_t>& entries = m_grid.m_entries;
    const InvoiceRecords& source = Source();
    InvoiceRecord r;  // only its amounts are read
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The amounts of records far apart, which lie at the start of each record's memory:
        // asked for before they are due.
        if (i + kPrefetchAhead < entries.size()) source.Prefetch(entries[i + kPrefetchAhead]);
        source.ReadPart(entries[i], invoice_layout::kInvoiceTotal,
                        kInvoiceRecordSize - invoice_layout::kInvoiceTotal, r);
        total = RoundToReal48(total + r.InvoiceTotal());
        down = RoundToReal48(down + r.DownPayment());
        net = RoundToReal48(net + r.NetToPay());
    }
    m_status = {m_fileName.empty() ? std::string(kStoreSectionText) : FileNamePart(m_fileName),
                EntriesText(entries.size()), "Totali " + FormatMoney(total),
                "Acconti " + FormatMoney(down), "Netti " + FormatMoney(net)};
}

void SummaryState::ResetSummaryStatus() {
    m_status = {kStoreSectionText, "0 fatture", "Totali 0", "Acconti 0", "Netti 0"};
}

// The entry rows go, and with them their edits: rows filled again show their new entries.
void SummaryState::ClearList() {
    m_grid.m_source = &Source();
    m_grid.m_entries.clear();
    m_grid.m_edits.erase(m_grid.m_edits.lower_bound({1, 0}), m_grid.m_edits.end());
    m_listed.assign(Source().size(), false);
}

// The entry becomes the next grid row, which shows its record's texts.
void SummaryState::AppendEntry(std::size_t sourcePos) {
    if (m_listed.size() <= sourcePos) m_listed.resize(Source().size(), false);
    if (m_listed[sourcePos]) return;
    m_listed[sourcePos] = true;
    m_grid.FillSummaryRow(sourcePos);
}

std::vector<std::size_t> SummaryState::Matches(FilterKind kind) const {
    const FilterChoices& f = FilterObject(kind);
    const bool range = f.To() >= 0 && f.To() > f.From();
    const InvoiceRecords& source = Source();
    std::vector<std::size_t> found;
    switch (kind) {
        case FilterKind::Number: {
            // One number item per source invoice, in source order: positions are positions.
            const std::size_t first = static_cast<std::size_t>(f.From());
            const std::size_t last = static_cast<std::size_t>(range ? f.To() : f.From());
            for (std::size_t pos = first; pos <= last && pos < source.size(); ++pos)
                found.push_back(pos);
            break;
        }
        case FilterKind::Date: {
            const int low = DateTextToDayNumber(f.FromText());
            const int high = range ? DateTextToDayNumber(f.ToText()) : low;
            InvoiceRecord dated;  // only its date is read
            for (std::size_t pos = 0; pos < source.size(); ++pos) {
                source.ReadPart(pos, invoice_layout::kDayNumber, 4, dated);
                const int day = dated.DayNumber();
                if (day >= low && day <= high) found.push_back(pos);
            }
            break;
        }
        case FilterKind::Client: {
            const std::string low = CutTo(f.FromText(), kClientCompared);
            const std::string high = range ? CutTo(f.ToText(), kClientCompared) : low;
            InvoiceRecord spill;
            for (std::size_t pos = 0; pos < source.size(); ++pos) {
                source.Prefetch(pos + kPrefetchAhead);
                if (Between(ClientOf(source, pos, spill), low, high)) found.push_back(pos);
            }
            break;
        }
        case FilterKind::Article: {
            const std::string low = f.FromText();
            const std::string high = range ? f.ToText() : low;
            InvoiceRecord spill;
            for (std::size_t pos = 0; pos < source.size(); ++pos) {
                source.Prefetch(pos + kPrefetchAhead);
                // The lines in use: those before the first with an empty description.
                for (int slot = 0; slot < kInvoiceLineSlots; ++slot) {
                    const std::string_view description = DescriptionOf(source, pos, slot, spill);
                    if (description.empty()) break;
                    if (Between(description, low, high)) {
                        found.push_back(pos);
                        break;
                    }
                }
            }
            break;
        }
    }
    return found;
}

void SummaryState::Filtra(FilterKind kind, bool addToList) {
    EnsureFilterList(kind);
    if (!CanFilter(kind)) return;
    if (!addToList) ClearList();
    const std::vector<std::size_t> found = Matches(kind);
    m_grid.m_entries.reserve(m_grid.m_entries.size() + found.size());
    for (std::size_t pos : found) AppendEntry(pos);
    UpdateSummaryStatus();
}

void SummaryState::FiltraPositions(const std::vector<std::size_t>& found, bool addToList) {
    if (!addToList) ClearList();
    for (std::size_t pos : found)
        if (pos < Source().size()) AppendEntry(pos);
    UpdateSummaryStatus();
}

void SummaryState::Reset() {
    m_fileName.clear();
    m_fileInvoices = 0;
    m_loaded.clear();
    m_sourceIsFile = false;
    ClearList();  // no entry rows are left to show or print
    StartFilterLists(*m_store);
    ResetSummaryStatus();
    FilterChoices& numbers = Filter(FilterKind::Number);
    if (numbers.Count() > 0) {
        numbers.SelectFrom(numbers.Count() - 1);
        Filtra(FilterKind::Number, false);
    }
}

void SummaryState::StoreReplaced() {
    if (m_sourceIsFile) return;  // the opened file's records and filters are untouched
    ClearList();
    UpdateSummaryStatus();
    StartFilterLists(*m_store);
}

void SummaryState::LoadSummary(std::string path, InvoiceRecords records) {
    m_fileName = LowerCaseAZ(path);
    m_fileInvoices = records.size();
    m_loaded = std::move(records);
    m_sourceIsFile = true;
    ClearList();
    for (std::size_t pos = 0; pos < m_loaded.size(); ++pos) AppendEntry(pos);
    StartFilterLists(m_loaded);
    UpdateSummaryStatus();
}
