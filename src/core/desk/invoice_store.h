#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/common/atomic_file.h"
#include "core/common/file_stamp.h"
#include "core/desk/document_extras.h"
#include "core/desk/invoice_record.h"
#include "core/desk/invoice_records.h"

// The registered invoices in memory, in fatture.dat order. Records are only ever added:
// the store grows by registration and is replaced whole by a load. With them, the side lines
// of FATTURE_EXTRA.TXT (DocumentExtras), read and written with fatture.dat.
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

    // A document with a side line; the line gets the record's Sequence, number, date and
    // fingerprint.
    void Append(const InvoiceRecord& record, DocumentExtra extra);

    void Replace(InvoiceRecords records) {
        if (BeforeChange) BeforeChange(true);
        m_records = std::move(records);
        ++m_revision;
    }

    const DocumentExtras& Extras() const { return m_extras; }
    // The side line of the record at i, when it has one.
    const DocumentExtra* ExtraAt(std::size_t i) const;
    // FATTURE_EXTRA.TXT is there but could not be read: it is never written over, and the
    // store takes no registration (a side line of a Sequence the file may hold already).
    bool ExtrasUnread() const { return m_extrasUnread; }
    // What a load read: the file's lines, as its bytes were (empty: no file).
    void ReplaceExtras(DocumentExtras extras, std::string bytesOnDisk, bool unread);
    // The file's bytes as last read or written; the file is written only when they differ.
    const std::string& ExtrasOnDisk() const { return m_extrasOnDisk; }
    // A save wrote them; the store's contents are unchanged.
    void ExtrasWritten(std::string bytes) const { m_extrasOnDisk = std::move(bytes); }
    // Called before the records change, with true when they are replaced: whoever reads them
    // on another thread is done first.
    std::function<void(bool replacing)> BeforeChange;

    // Changes with every Append and Replace.
    std::uint64_t Revision() const { return m_revision; }

  private:
    InvoiceRecords m_records;
    std::uint64_t m_revision = 0;
    DocumentExtras m_extras;
    mutable std::string m_extrasOnDisk;
    bool m_extrasUnread = false;
};

// What a load or save of fatture.dat did. On failure the window shows the message with the
// file name as heading.
struct InvoiceFileResult {
    bool ok = true;
    std::string fileName;  // DataFolder + "fatture.dat", in Windows-1252 for the heading
    std::string message;   // "Errore leggendo il file." / "Errore scrivendo il file."
    FileStamp Stamp;       // the file as the read found it, or as the save left it
};

inline constexpr const char* kReadErrorMessage = "Errore leggendo il file.";
inline constexpr const char* kWriteErrorMessage = "Errore scrivendo il file.";

std::string InvoiceStoreFileName(const std::string& dataFolder);
std::string ExtrasFileName(const std::string& dataFolder);  // DataFolder + "FATTURE_EXTRA.TXT"

// The file a registration is refused for: fatture.dat, or the side file when it was the one
// not read.
std::string UnreadInvoiceFileName(const std::string& dataFolder, const InvoiceStore& store);

// Replaces the store with the records of fatture.dat and clears invoicesChanged. A missing
// file is first use: nothing changes and nothing is reported. A file that cannot be opened,
// or is too large for the memory there is, leaves the store as it was; an error part way
// keeps the records read before it. In every such case invoicesChanged keeps its value.
// FATTURE_EXTRA.TXT is read with it (a missing one holds no line); when it is there and
// cannot be read the result is that failure, named after it, and the store is marked
// (ExtrasUnread).
InvoiceFileResult LoadInvoiceStore(const std::string& dataFolder, InvoiceStore& store,
                                   bool& invoicesChanged);

// LoadInvoiceStore in two steps, for a read made on another thread: what reading fatture.dat
// gave, and putting it into the store.
struct InvoiceStoreFile {
    InvoiceFileResult Result;
    bool Replaces = false;  // the records read stand for the store, even after an error
    InvoiceRecords Records;
    std::string ExtrasBytes;  // FATTURE_EXTRA.TXT as read
    bool ExtrasUnread = false;
};
InvoiceStoreFile ReadInvoiceStoreFile(const std::string& dataFolder);
InvoiceFileResult PutIntoStore(InvoiceStoreFile read, const std::string& dataFolder,
                               InvoiceStore& store, bool& invoicesChanged);

// LoadInvoiceStore with the file read on another thread from the moment this is made, while
// the caller does other work; Take waits for the read and puts it into the store. Made where
// no thread can be had, Take reads the file itself.
class InvoiceStoreReadAhead {
  public:
    explicit InvoiceStoreReadAhead(const std::string& dataFolder);
    ~InvoiceStoreReadAhead();
    InvoiceStoreReadAhead(const InvoiceStoreReadAhead&) = delete;
    InvoiceStoreReadAhead& operator=(const InvoiceStoreReadAhead&) = delete;
    InvoiceFileResult Take(InvoiceStore& store, bool& invoicesChanged);

  private:
    struct Reading;
    std::unique_ptr<Reading> m_reading;
};

// The whole records fatture.dat holds now, by its size; 0 when it is missing.
std::size_t InvoicesInStoreFile(const std::string& dataFolder);

// Writes the whole store to fatture.dat through the atomic writer and clears invoicesChanged.
// On failure the old file stays whole and invoicesChanged keeps its value. The side lines go
// first to FATTURE_EXTRA.TXT, when they differ from the file: fatture.dat is written only
// once they are there, so that no record is saved without its line. A side file that was
// not read is never written over: then nothing is written and the failure names it.
InvoiceFileResult SaveInvoiceStore(const std::string& dataFolder, const InvoiceStore& store,
                                   bool& invoicesChanged,
                                   const BeforeRename* beforeRename = nullptr);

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
