#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/prefetch.h"
#include "core/common/text_pool.h"
#include "core/desk/invoice_record.h"
#include "core/desk/invoice_records.h"

// The summary of registered invoices: the filter lists, the selection (SummaryList) with its
// grid rows and status sums, and the records of an opened summary file (LoadedSummary).
//
// The filters take their invoices from one source list: the invoice store, or the file that
// was opened last. The source changes only when a file is opened (to the file) and at Reset
// (back to the store); saving a selection names the saved file but keeps the source, so the
// filter lists, which were filled from that source, always describe it. SummaryList holds
// positions in the source: records are owned by the store or by LoadedSummary, and a
// position stays valid while the store grows.

enum class FilterKind { Number = 0, Date = 1, Client = 2, Article = 3 };
inline constexpr int kFilterKindCount = 4;

// sgCon: eight columns, the header row and the first column fixed.
inline constexpr int kSummaryColumns = 8;
inline constexpr int kSummaryStatusSections = 5;
inline constexpr const char* kStoreSectionText = "fatture.dat";

// The texts a filter kind offers in its from and to lists. Both lists always hold the same
// items; each has its own selection (-1 = none), which follows its item when others are
// inserted before it.
class FilterChoices {
  public:
    explicit FilterChoices(bool sorted) : m_sorted(sorted) {}

    bool Sorted() const { return m_sorted; }
    std::vector<std::string> Items() const;
    int Count() const;
    std::string Item(int index) const;  // empty text out of range

    int From() const { return m_from; }
    int To() const { return m_to; }
    void SelectFrom(int index) { m_from = ValidIndex(index); }
    void SelectTo(int index) { m_to = ValidIndex(index); }
    std::string FromText() const { return Item(m_from); }
    std::string ToText() const { return Item(m_to); }

    void Clear();
    // Sorted lists keep the alphabetical order of the list boxes (CompareAlphabetically);
    // others append.
    void Add(std::string_view text);
    // While filling in bulk, sorted items are appended and put in order once at the end.
    void BeginBulk() { m_bulk = true; }
    void EndBulk();

    // A list of one item per record, the record's invoice number, read from the record when
    // asked for: a list as long as the source holds no copy of its numbers. records must
    // outlive the list; Clear empties it, AddNextNumber offers the number of the next record.
    void ListNumbersOf(const InvoiceRecords* records) { m_numbersOf = records; }
    void AddNextNumber() { ++m_numberCount; }

  private:
    int ValidIndex(int index) const;
    std::string_view ItemView(std::size_t index) const { return m_texts[m_order[index]]; }

    bool m_sorted;
    bool m_bulk = false;
    TextPool m_texts;                    // in the order they came
    std::vector<std::uint32_t> m_order;  // by position: the text there
    const InvoiceRecords* m_numbersOf = nullptr;
    std::size_t m_numberCount = 0;
    int m_from = -1;
    int m_to = -1;
};

// The Articolo cell of an invoice: each line in use as the start of its description and its
// quantity.
std::string ArticlesCellText(const InvoiceRecord& record);
// The lines in use: those before the first line with an empty description.
std::vector<InvoiceLine> LinesInUse(const InvoiceRecord& record);
// Column widths of sgCon for a grid client width: an eighth each, the first one narrowed
// until all eight and their seven grid lines fit.
struct SummaryColumnWidths {
    int First = 0;
    int Other = 0;
};
SummaryColumnWidths SummaryGridColumnWidths(int clientWidth);

// The part of a path after its last separator.
std::string FileNamePart(const std::string& path);

// The text of one sgCon column for an entry's record.
std::string SummaryCellText(const InvoiceRecord& record, int col);

// What sgCon shows: the header row of column titles, then one row per entry of the
// selection, its texts made from the entry's record when they are read, so that a selection
// of any size costs nothing to show; cells the user edited show the edited text until their
// row is filled again. A copy keeps the rows as they stand (the records stay where they are).
class SummaryGrid {
  public:
    SummaryGrid() = default;

    int ColCount() const { return kSummaryColumns; }
    int RowCount() const { return static_cast<int>(m_entries.size()) + 1; }
    // Empty out of range.
    std::string Cell(int col, int row) const;
    std::vector<std::string> Row(int row) const;
    // An edit on screen; writes out of range are ignored.
    void SetCell(int col, int row, std::string text);

  private:
    friend class SummaryState;

    // The grid grows by one row, which shows the source record at sourcePos.
    void FillSummaryRow(std::size_t sourcePos) { m_entries.push_back(sourcePos); }

    const InvoiceRecords* m_source = nullptr;
    std::vector<std::size_t> m_entries;                  // SummaryList: positions in the source
    std::map<std::pair<int, int>, std::string> m_edits;  // by (row, column)
};

// Texts told apart by their form in capitals (UpperCase1252), each kept as it first came: the
// filter lists ask for the client and the descriptions of every invoice, and most of them come
// again byte for byte, so a text is first looked for as it is, with a cheap hash of its bytes,
// and folded only the first time those bytes are met. Texts lie end to end in pools.
class FoldedTextSet {
  public:
    // Adds the text (its first 255 bytes); false when it, or a text with the same capitals,
    // was there already.
    bool Insert(std::string_view text) { return Insert(text, Hash(text)); }
    // The same with the text's Hash, made beforehand.
    bool Insert(std::string_view text, std::uint64_t hash);
    static std::uint64_t Hash(std::string_view text);
    // A scan over many texts asks for the memory a look-up of a text reads a little before it
    // looks it up: the slot first, and once that has come, the text the slot leads to.
    void PrefetchSlot(std::uint64_t hash) const { m_texts.PrefetchSlot(hash); }
    void PrefetchText(std::uint64_t hash) const { m_texts.PrefetchText(hash); }
    void Clear();
    // The texts kept, in the order they came, each as it first came.
    std::size_t size() const { return m_firstOf.size(); }
    std::string_view operator[](std::size_t i) const { return m_texts.At(m_firstOf[i]); }

  private:
    // Texts each kept once, found by their bytes: a table of slots over one buffer in which
    // each text is its length and its bytes, so that a look-up reads the slot and the text and
    // nothing else.
    class Texts {
      public:
        // Where the text is, added when it was not there (`added` says so).
        std::uint32_t Find(std::string_view text, std::uint64_t hash, bool& added);
        std::string_view At(std::uint32_t where) const {
            return std::string_view(m_bytes).substr(where + 1,
                                                    static_cast<unsigned char>(m_bytes[where]));
        }
        void PrefetchSlot(std::uint64_t hash) const {
            if (!m_slots.empty())
                PrefetchForReading(&m_slots[static_cast<std::size_t>(hash) & (m_slots.size() - 1)]);
        }
        void PrefetchText(std::uint64_t hash) const;

      private:
        struct Slot {
            std::uint32_t Tag = 0;
            std::uint32_t Where = 0;  // plus one; 0 = free
        };
        void Grow();

        std::vector<Slot> m_slots;  // open addressing, a power of two, at most half used
        std::string m_bytes;
        std::size_t m_count = 0;
    };

    Texts m_texts;                         // every text met, byte for byte once
    Texts m_folded;                        // each text in capitals, once
    std::vector<std::uint32_t> m_firstOf;  // per text in capitals: the first text that had them
};

// The date, client and article lists of the first `Records` records of a source, made where
// no summary is yet (on a helper thread, ahead of the summary window's first opening), for one
// to take over.
struct MadeFilterLists {
    std::size_t Records = 0;
    std::array<FilterChoices, kFilterKindCount> Filters{FilterChoices(false), FilterChoices(false),
                                                        FilterChoices(true), FilterChoices(true)};
    std::array<FoldedTextSet, kFilterKindCount> Offered;
    std::vector<bool> OfferedDays;
};

class SummaryState {
  public:
    // store: the invoice store's records; it must outlive this object.
    explicit SummaryState(const InvoiceRecords* store);
    // The grid refers to the source this object owns or names.
    SummaryState(const SummaryState&) = delete;
    SummaryState& operator=(const SummaryState&) = delete;

    const InvoiceRecords& Store() const { return *m_store; }
    const InvoiceRecords& Source() const;
    bool SourceIsFile() const { return m_sourceIsFile; }

    const InvoiceRecords& LoadedSummary() const { return m_loaded; }
    const std::vector<std::size_t>& SummaryList() const { return m_grid.m_entries; }
    InvoiceRecord Entry(std::size_t i) const { return Source()[m_grid.m_entries[i]]; }
    const std::string& SummaryFileName() const { return m_fileName; }
    // How many invoices the file SummaryFileName names holds: the opened file's, or the
    // selection that was saved into it.
    std::size_t SummaryFileInvoices() const { return m_fileInvoices; }
    // After a save: the name as entered, and the selection is what that file holds; the
    // source stays what it was.
    void SetSummaryFileName(std::string path) {
        m_fileName = std::move(path);
        m_fileInvoices = m_grid.m_entries.size();
    }

    // Each filter list is made on first use, so a large source costs nothing until the list
    // is wanted (the summary window shows its kind): asking for one makes it.
    FilterChoices& Filter(FilterKind kind) {
        EnsureFilterList(kind);
        return m_filters[static_cast<int>(kind)];
    }
    bool FilterListPending(FilterKind kind) const { return m_listPending[static_cast<int>(kind)]; }
    bool FilterListsPending() const {
        for (const bool pending : m_listPending)
            if (pending) return true;
        return false;
    }
    void EnsureFilterList(FilterKind kind);
    void EnsureFilterLists();
    // The list of a kind as it stands, made or not, for views that read it only when shown.
    const FilterChoices& FilterObject(FilterKind kind) const {
        return m_filters[static_cast<int>(kind)];
    }
    SummaryGrid& Grid() { return m_grid; }
    const SummaryGrid& Grid() const { return m_grid; }
    const std::array<std::string, kSummaryStatusSections>& Status() const { return m_status; }

    // Makes every list from source at once.
    void FillFilterLists(const InvoiceRecords& source);
    // The store's lists but the numbers', made (when they were not) and handed over; this
    // summary's are then to be made again.
    MadeFilterLists TakeStoreLists();
    // Lists made of the store's first records elsewhere take the place of those to be made;
    // the records appended since are offered to them. Only while the store is the source and
    // its lists are not made yet; otherwise nothing changes.
    void AdoptStoreLists(MadeFilterLists lists);
    // record: one just appended to the source. A list still to be made takes it when it is.
    void AddInvoiceToFilters(const InvoiceRecord& record);
    void UpdateSummaryStatus();
    void ResetSummaryStatus();

    // A filter can run when the from list of its kind has an item selected.
    bool CanFilter(FilterKind kind) const { return FilterObject(kind).From() >= 0; }
    // Appends the matching source invoices not yet listed; addToList keeps the present list.
    void Filtra(FilterKind kind, bool addToList);
    // The same with the source positions a filter of the window's own found, in their order.
    void FiltraPositions(const std::vector<std::size_t>& found, bool addToList);
    // Back to the store as source with an empty list and filters refilled from the store.
    void Reset();
    // The store was read again: its records are new, so a list built on it is dropped.
    void StoreReplaced();
    // Makes records the shown selection and the filters' source (an opened file, path in
    // lower case).
    void LoadSummary(std::string path, InvoiceRecords records);

    bool SaveEnabled() const { return !m_grid.m_entries.empty(); }

  private:
    // Every list to be made from source on first use; the numbers' at once.
    void StartFilterLists(const InvoiceRecords& source);
    void MakeFilterList(FilterKind kind);
    // The record's texts to the lists made already.
    void OfferRecordTexts(const InvoiceRecord& record);
    void ClearList();
    void AppendEntry(std::size_t sourcePos);
    std::vector<std::size_t> Matches(FilterKind kind) const;

    const InvoiceRecords* m_store;
    InvoiceRecords m_loaded;
    bool m_sourceIsFile = false;
    std::vector<bool> m_listed;  // by source position
    std::string m_fileName;
    std::size_t m_fileInvoices = 0;

    std::array<bool, kFilterKindCount> m_listPending{};
    std::array<FilterChoices, kFilterKindCount> m_filters{
        FilterChoices(false), FilterChoices(false), FilterChoices(true), FilterChoices(true)};
    // The texts already offered, for the kinds that offer a text once, and by day number the
    // dates: most invoices repeat a date.
    std::array<FoldedTextSet, kFilterKindCount> m_offered;
    std::vector<bool> m_offeredDays;

    SummaryGrid m_grid;  // holds SummaryList
    std::array<std::string, kSummaryStatusSections> m_status;
};
