#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/desk/document_extras.h"
#include "core/desk/invoice_record.h"
#include "core/dialogs/dialog_request.h"

class BeforeRename;

class InvoiceStore;

// Registered invoices live in memory until the exit window writes fatture.dat. So that a
// registration survives a crash, a kill or a power cut, each one is also appended at once,
// synced, to a journal beside fatture.dat: fatture.jnl, records in fatture.dat's own layout.
// The new articles and clients met at those registrations wait in nuovi.jnl, one line each,
// "A" or "C" followed by the list-file line, and so do those taken into a list until that
// list is saved. Saving the invoices ends the records' journal.
//
// A journal that cannot be read is never written over or removed: it waits, as it is, for a
// start that can read it, and a new one beside it takes its place ("fatture-2.jnl",
// "nuovi-2.jnl", ...). A start reads them all.
//
// A registration with a side line (FATTURE_EXTRA.TXT) journals it in nuovi.jnl too, "X"
// followed by the line, before its record: a record never comes back without its line. The
// lines stay until the invoices are saved, and go with their records wherever those go.
inline constexpr const char* kJournalFileName = "fatture.jnl";
inline constexpr const char* kNewItemsJournalFileName = "nuovi.jnl";

// Records of the journals that do not go back into the store are kept in a summary file the
// summary window opens: this name, the moment they were set aside, ".fci". Their side lines,
// when they have any, beside it in the same name with "_extra.txt" for ".fci".
inline constexpr const char* kSetAsideFilePrefix = "fatture_non_recuperate_";
std::string SetAsideExtrasPath(const std::string& setAsidePath);

struct JournalContents {
    std::vector<InvoiceRecord> Records;     // of every journal read, whole records only
    std::vector<std::string> ArticleLines;  // as NewArticleLines holds them
    std::vector<std::string> ClientLines;   // as NewClientLines holds them
    std::vector<DocumentExtra> Extras;      // the side lines of the records
    std::vector<std::string> UnreadFiles;   // journals there that could not be read
};

// What a start makes of the journals' records, beside those the store holds already (the
// store's record at their Sequence has the same bytes).
struct JournalRecords {
    std::vector<InvoiceRecord> Offered;  // carry on the store's numbering, in order
    std::vector<InvoiceRecord> LeftOut;  // could not have been registered after the store
};

// The bytes are such as a registration writes: texts within their fields and free of control
// characters, a real date or 0, a total above 0; below 0 for a credit note, which its side
// line says it is.
bool CouldBeRegistered(const InvoiceRecord& record, const DocumentExtra* extra = nullptr);

// A record is offered when it could be registered and its Sequence is the one after the
// store's end and the records offered before it; any other record the store does not hold
// is left out: its number would be given twice. extras: the side lines read with them.
JournalRecords SortJournalRecords(const std::vector<InvoiceRecord>& records,
                                  const InvoiceStore& store,
                                  const std::vector<DocumentExtra>& extras = {});

// The side line among extras that describes the record, if any.
const DocumentExtra* ExtraOfRecord(const std::vector<DocumentExtra>& extras,
                                   const InvoiceRecord& record);

// The records taken back go to the end of the store, each with its side line.
void TakeBackRegistrations(InvoiceStore& store, const std::vector<InvoiceRecord>& offered,
                           const std::vector<DocumentExtra>& extras);

// The start's question about the records offered, with how many were left out.
DialogRequest RecoveryQuestion(const JournalRecords& records);
// A journal that could not be read, as every file error is said.
DialogRequest JournalReadError(const std::string& path);

// The lines of waiting that are in the list already are dropped from waiting.
void DropLinesInList(std::vector<std::string>& waiting, const std::vector<std::string>& list);

enum class NewItemList { Articles, Clients };

class RegistrationJournal {
  public:
    void SetFolder(std::string dataFolder);
    // Where registrations and waiting lines are written now.
    std::string JournalPath() const { return m_journalPath; }
    std::string NewItemsPath() const { return m_newItemsPath; }

    // The start's first look: every journal in the folder. Nothing is changed yet.
    JournalContents Read();
    // Whether the folder holds any journal at all, read or not.
    bool AnyInFolder() const;

    // The start's decision: `taken` went into the store, `apart` is the rest of the records
    // read that fatture.dat does not hold. `apart` goes to a summary file of its own (their
    // side lines beside it); then the journals read keep `taken` only, and the side lines
    // read keep theirs. Nothing is changed when that file cannot be written. stamp names the
    // file; the result is what to tell the user.
    std::vector<DialogRequest> Settle(const std::vector<InvoiceRecord>& taken,
                                      const std::vector<InvoiceRecord>& apart,
                                      const std::string& stamp,
                                      const BeforeRename* beforeRename = nullptr);

    // fatture.dat could not be read, so the journals' records cannot be told apart from it:
    // the journals read stay as they are for a later start, and registrations go to a new one.
    void LeaveForLaterStart();

    // The store was read again from fatture.dat: the registrations it lacks leave the journal
    // for a summary file, as at a start that did not take them back.
    std::vector<DialogRequest> StoreReplaced(const InvoiceStore& store, const std::string& stamp);

    // A registration: the record goes to the end of the journal and is synced before this
    // returns; the new-items file then holds the lines waiting for the lists. False when
    // either could not be written.
    bool Register(const InvoiceRecord& record, const std::vector<std::string>& newArticleLines,
                  const std::vector<std::string>& newClientLines);
    // The same for a document with a side line (extra may be null): the line is written and
    // synced first, the record after it.
    bool Register(const InvoiceRecord& record, const DocumentExtra* extra,
                  const std::vector<std::string>& newArticleLines,
                  const std::vector<std::string>& newClientLines);

    // The lines waiting for the lists changed (taken into the lists, or brought back).
    bool KeepNewItems(const std::vector<std::string>& newArticleLines,
                      const std::vector<std::string>& newClientLines);

    // Waiting lines about to be taken into a list: they stay journaled until it is saved.
    // Written with the next KeepNewItems.
    void TakenIntoList(NewItemList list, const std::vector<std::string>& lines);

    // The list file now holds the lines taken into it.
    bool ListSaved(NewItemList list, const std::vector<std::string>& newArticleLines,
                   const std::vector<std::string>& newClientLines);

    // fatture.dat now holds the store: the records are no longer needed, and the new-items
    // file keeps only the lines still waiting. False when a file could not be changed.
    bool InvoicesSaved(const std::vector<std::string>& newArticleLines,
                       const std::vector<std::string>& newClientLines);

    // The program ends normally after the invoices were saved: lines the user chose not to
    // take into the lists, or not to save there, go with the run, as they always did.
    void EndOfRun();

  private:
    struct ReadJournal {
        std::string Path;
        std::string Bytes;
    };
    bool WriteNewItems(const std::string& bytes);
    void RemoveOtherNewItemsFiles();
    std::string UsableJournalPath();
    std::string UsableNewItemsPath();

    std::string m_folder;
    std::string m_journalPath;
    std::string m_newItemsPath;
    std::vector<ReadJournal> m_readJournals;        // until the start's decision
    std::vector<std::string> m_otherNewItemsFiles;  // read at start, merged into ours
    std::optional<std::string> m_newItemsOnDisk;    // what our new-items file holds, if known
    std::vector<InvoiceRecord> m_records;           // what our journal holds for the store
    std::vector<std::string> m_takenArticleLines;   // in the list, the list not yet saved
    std::vector<std::string> m_takenClientLines;
    std::vector<DocumentExtra> m_readExtras;  // until the start's decision
    std::vector<std::string> m_extraLines;    // of m_records
    // Of journals left for a later start, which needs them beside their records.
    std::vector<std::string> m_leftExtraLines;
};
