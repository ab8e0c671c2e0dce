#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "desk/invoice_record.h"
#include "desk/invoice_records.h"

// The registered invoices in memory, in fatture.dat order. Records are only ever added:
// the store grows by registration and is replaced whole by a load.
class InvoiceStore {
  public:
    std::size_t Count() const { return m_records.size(); }
    bool Empty() const { return m_records.empty(); }
    InvoiceRecord At(std::size_t i) const { return m_records.at(i); }
    const InvoiceRecords& Records() const { return m_records; }
    auto begin() const { return m_records.begin(); }
    auto end() const { return m_records.end(); }

    // Amortised constant time; setting InvoicesChanged is the registration's job.
    void Append(const InvoiceRecord& record) {
        if (BeforeChange) BeforeChange(false);
        m_records.push_back(record);
        ++m_revision;
    }

    void Replace(InvoiceRecords records) {
        if (BeforeChange) BeforeChange(true);
        m_records = std::move(records);
        ++m_revision;
    }

    // Called before the records change, with true when they are replaced: whoever reads them
    // on another thread is done first.
    std::function<void(bool replacing)> BeforeChange;

    // Changes with every Append and Replace.
    std::uint64_t Revision() const { return m_revision; }

  private:
    InvoiceRecords m_records;
    std::uint64_t m_revision = 0;
};

// What a load or save of fatture.dat did. On failure the window shows the message with the
// file name as heading.
struct InvoiceFileResult {
    bool ok = true;
    std::string fileName;  // DataFolder + "fatture.dat", in Windows-1252 for the heading
    std::string message;   // "Errore leggendo il file." / "Errore scrivendo il file."
};

inline constexpr const char* kReadErrorMessage = "Errore leggendo il file.";
inline constexpr const char* kWriteErrorMessage = "Errore scrivendo il file.";

std::string InvoiceStoreFileName(const std::string& dataFolder);

// Replaces the store with the records of fatture.dat and clears invoicesChanged. A missing
// file is first use: nothing changes and nothing is reported. A file that cannot be opened,
// or is too large for the memory there is, leaves the store as it was; an error part way
// keeps the records read before it. In every such case invoicesChanged keeps its value.
InvoiceFileResult LoadInvoiceStore(const std::string& dataFolder, InvoiceStore& store,
                                   bool& invoicesChanged);

// LoadInvoiceStore in two steps, for a read made on another thread: what reading fatture.dat
// gave, and putting it into the store.
struct InvoiceStoreFile {
    InvoiceFileResult Result;
    bool Replaces = false;  // the records read stand for the store, even after an error
    InvoiceRecords Records;
};
InvoiceStoreFile ReadInvoiceStoreFile(const std::string& dataFolder);
InvoiceFileResult PutIntoStore(InvoiceStoreFile read, InvoiceStore& store, bool& invoicesChanged);

// The whole records fatture.dat holds now, by its size; 0 when it is missing.
std::size_t InvoicesInStoreFile(const std::string& dataFolder);

// Writes the whole store to fatture.dat through the atomic writer and clears invoicesChanged.
// On failure the old file stays whole and invoicesChanged keeps its value.
InvoiceFileResult SaveInvoiceStore(const std::string& dataFolder, const InvoiceStore& store,
                                   bool& invoicesChanged);

// fatture.dat written ahead (AtomicWriteAhead) while the exit panel waits for the user. It
// reads the store's records until it is saved or dropped, so the store must not change
// before; the panel is modal, and nothing else adds records meanwhile.
class InvoiceSaveAhead {
  public:
    InvoiceSaveAhead(const std::string& dataFolder, const InvoiceStore& store);

    // SaveInvoiceStore of the same folder and store, but with the writing done ahead; a store
    // changed since (its revision) or a failed writing gives the plain save. Once only.
    InvoiceFileResult Save(const std::string& dataFolder, const InvoiceStore& store,
                           bool& invoicesChanged);

  private:
    std::string m_dataFolder;
    const InvoiceStore* m_store;
    std::uint64_t m_revision;
    InvoiceRecordsFile m_contents;  // the store's records as the file they are written to
    std::optional<AtomicWriteAhead> m_write;
};
