#pragma once

#include <string>
#include <vector>

#include "desk/invoice_record.h"

class InvoiceStore;

// Registered invoices live in memory until the exit window writes fatture.dat. So that a
// registration survives a crash, a kill or a power cut, each one is also appended at once,
// synced, to a journal beside fatture.dat: fatture.jnl, records in fatture.dat's own layout.
// The new articles and clients met at those registrations wait in nuovi.jnl, one line each,
// "A" or "C" followed by the list-file line. Saving the invoices ends the journal's role.
inline constexpr const char* kJournalFileName = "fatture.jnl";
inline constexpr const char* kNewItemsJournalFileName = "nuovi.jnl";

struct JournalContents {
    std::vector<InvoiceRecord> Records;     // whole records; a piece cut short is left out
    std::vector<std::string> ArticleLines;  // as NewArticleLines holds them
    std::vector<std::string> ClientLines;   // as NewClientLines holds them
    bool Empty() const { return Records.empty() && ArticleLines.empty() && ClientLines.empty(); }
};

// The journal's records that the store does not hold: a record is held when the store's
// record at its Sequence has the same bytes.
std::vector<InvoiceRecord> RecordsMissingFromStore(const std::vector<InvoiceRecord>& records,
                                                   const InvoiceStore& store);

class RegistrationJournal {
  public:
    void SetFolder(std::string dataFolder) { m_folder = std::move(dataFolder); }
    std::string JournalPath() const { return m_folder + kJournalFileName; }
    std::string NewItemsPath() const { return m_folder + kNewItemsJournalFileName; }

    // Both files; what is missing or unreadable reads as empty.
    JournalContents Read() const;

    // A registration: the record goes to the end of the journal and is synced before this
    // returns; the new-items file then holds the lines waiting for the lists. False when
    // either could not be written.
    bool Register(const InvoiceRecord& record, const std::vector<std::string>& newArticleLines,
                  const std::vector<std::string>& newClientLines);

    // The lines waiting for the lists changed (taken into the lists, or brought back).
    bool KeepNewItems(const std::vector<std::string>& newArticleLines,
                      const std::vector<std::string>& newClientLines);

    // The user chose not to bring back what the journal holds: it stays in the files, and
    // its waiting lines are kept there beside those of this run's registrations.
    void HoldBack(const JournalContents& declined);

    // fatture.dat now holds the store: the records are no longer needed, and the new-items
    // file keeps only the lines still waiting. False when a file could not be changed.
    bool InvoicesSaved(const std::vector<std::string>& newArticleLines,
                       const std::vector<std::string>& newClientLines);

    // The program ends normally after the invoices were saved: lines the user chose not to
    // take into the lists go with the run, as they always did.
    void EndOfRun();

  private:
    std::string m_folder;
    std::vector<std::string> m_heldArticleLines;
    std::vector<std::string> m_heldClientLines;
};
