#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "desk/invoice_record.h"

// The registered invoices in memory, in fatture.dat order. Records are only ever added:
// the store grows by registration and is replaced whole by a load.
class InvoiceStore {
  public:
    std::size_t Count() const { return m_records.size(); }
    bool Empty() const { return m_records.empty(); }
    const InvoiceRecord& At(std::size_t i) const { return m_records.at(i); }
    const std::vector<InvoiceRecord>& Records() const { return m_records; }
    auto begin() const { return m_records.begin(); }
    auto end() const { return m_records.end(); }

    // Amortised constant time; setting InvoicesChanged is the registration's job.
    void Append(const InvoiceRecord& record) { m_records.push_back(record); }

    void Replace(std::vector<InvoiceRecord> records) { m_records = std::move(records); }

  private:
    std::vector<InvoiceRecord> m_records;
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

// Writes the whole store to fatture.dat through the atomic writer and clears invoicesChanged.
// On failure the old file stays whole and invoicesChanged keeps its value.
InvoiceFileResult SaveInvoiceStore(const std::string& dataFolder, const InvoiceStore& store,
                                   bool& invoicesChanged);
