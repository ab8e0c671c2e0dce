#include "core/desk/invoice_store.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "core/common/ansi_text.h"
#include "core/common/atomic_file.h"
#include "core/common/data_folder.h"
#include "core/common/dates.h"
#include "core/common/side_by_side.h"

namespace {

struct DescriptorCloser {
    int fd;
    ~DescriptorCloser() { ::close(fd); }
};

constexpr std::size_t kRegistrationsRoom = 1024;
constexpr unsigned kMostReaders = 8;

// The path is in the file system's encoding (UTF-8); the heading that shows it is
// Windows-1252 like every other text of the program.
InvoiceFileResult Failure(const std::string& fileName, const char* message) {
    return InvoiceFileResult{false, Utf8ToAnsi(fileName), message, {}};
}

InvoiceFileResult Success(const std::string& fileName) {
    return InvoiceFileResult{true, Utf8ToAnsi(fileName), {}, {}};
}

}  // namespace

std::string InvoiceStoreFileName(const std::string& dataFolder) {
    return dataFolder + kInvoiceStoreFileName;
}

std::string ExtrasFileName(const std::string& dataFolder) {
    return dataFolder + kExtrasFileName;
}

std::string UnreadInvoiceFileName(const std::string& dataFolder, const InvoiceStore& store) {
    return store.ExtrasUnread() ? ExtrasFileName(dataFolder) : InvoiceStoreFileName(dataFolder);
}

void InvoiceStore::Append(const InvoiceRecord& record, DocumentExtra extra) {
    extra.Sequence = record.Sequence();
    extra.Number = record.Number();
    extra.Date = DayNumberToText(record.DayNumber());
    extra.Fingerprint = RecordFingerprint(record);
    m_extras.Put(std::move(extra));
    Append(record);
}

const DocumentExtra* InvoiceStore::ExtraAt(std::size_t i) const {
    if (m_extras.Empty() || i >= m_records.size()) return nullptr;
    return m_extras.Of(m_records[i]);
}

void InvoiceStore::ReplaceExtras(DocumentExtras extras, std::string bytesOnDisk, bool unread) {
    m_extras = std::move(extras);
    m_extrasOnDisk = std::move(bytesOnDisk);
    m_extrasUnread = unread;
    ++m_revision;
}

namespace {

// FATTURE_EXTRA.TXT, small: read whole. Anything but a regular file, or a read that fails,
// is a file not read.
bool ReadExtrasFile(const std::string& dataFolder, std::string& bytes) {
    bytes.clear();
    const std::string name = ExtrasFileName(dataFolder);
    std::error_code ec;
    const auto status = std::filesystem::status(name, ec);
    if (status.type() == std::filesystem::file_type::not_found) return true;
    if (!std::filesystem::is_regular_file(status)) return false;
    try {
        if (ReadWholeFile(name, bytes)) return true;
    } catch (const std::exception&) {
    }
    bytes.clear();
    return false;
}

// One segment's worth of records of the file, read with positioned reads (so that several
// are read at once) and made compact as they come.
struct SegmentRead {
    std::size_t First = 0, Count = 0;  // records of the file
    InvoiceRecords Records;
    bool Failed = false;  // a read error; a file that shrank only gives fewer records
};

void ReadSegment(int fd, SegmentRead& segment, std::size_t room) {
    segment.Records.reserve(segment.Count + room);
    segment.Failed = !AppendRecordsFromFile(fd, segment.First * kInvoiceRecordSize,
                                            segment.Count * kInvoiceRecordSize, segment.Records);
    // Reserved for the records at their largest; they take about half of that.
    segment.Records.TrimReserve(room);
}

}  // namespace

namespace {

InvoiceStoreFile ReadStoreRecords(const std::string& dataFolder) {
    const std::string name = InvoiceStoreFileName(dataFolder);
    InvoiceStoreFile read;
    std::error_code ec;
    const auto status = std::filesystem::status(name, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        read.Result = Success(name);
        return read;
    }

    // Whatever stops us before the first byte is read leaves the store as it was.
    read.Result = Failure(name, kReadErrorMessage);
    if (!std::filesystem::is_regular_file(status)) return read;
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return read;
    const DescriptorCloser closer{fd};
    // The size read is the size the stamp says, so a file that grows meanwhile reads as changed.
    read.Result.Stamp = StampDescriptor(fd);
    if (!read.Result.Stamp.Exists) return read;
    const auto size = static_cast<std::uintmax_t>(read.Result.Stamp.Size);

    // A large file is read a segment of records at a time by a few threads at once: making
    // the records compact costs about as much as reading them. The last segment gets spare
    // room, which spares the first registrations after a load from moving it.
    const std::size_t count = static_cast<std::size_t>(size) / kInvoiceRecordSize;
    std::vector<SegmentRead> segments((count + InvoiceRecords::kSegmentRecords - 1) /
                                      InvoiceRecords::kSegmentRecords);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        segments[i].First = i * InvoiceRecords::kSegmentRecords;
        segments[i].Count = std::min(InvoiceRecords::kSegmentRecords, count - segments[i].First);
    }
    const unsigned readers = std::min(kMostReaders, UsableCores());
    try {
        RunInParts(segments.size(), readers, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i)
                ReadSegment(fd, segments[i], i + 1 == segments.size() ? kRegistrationsRoom : 0);
        });
    } catch (...) {
        // A file larger than the memory there is to hold it: reported like any read error,
        // and the program goes on with the store it held.
        return read;
    }

    // A file that shrank meanwhile simply has fewer records; a read error keeps the whole
    // records read before it.
    bool failed = false;
    try {
        for (SegmentRead& segment : segments) {
            const bool whole = segment.Records.size() == segment.Count && !segment.Failed;
            failed = segment.Failed;
            read.Records.Append(std::move(segment.Records));
            if (!whole) break;
        }
    } catch (const std::exception&) {
        read.Records = {};
        return read;
    }
    read.Replaces = true;
    if (!failed) {
        read.Result.ok = true;
        read.Result.message.clear();
    }
    return read;
}

}  // namespace

InvoiceStoreFile ReadInvoiceStoreFile(const std::string& dataFolder) {
    InvoiceStoreFile read = ReadStoreRecords(dataFolder);
    read.ExtrasUnread = !ReadExtrasFile(dataFolder, read.ExtrasBytes);
    return read;
}

InvoiceFileResult PutIntoStore(InvoiceStoreFile read, const std::string& dataFolder,
                               InvoiceStore& store, bool& invoicesChanged) {
    // A missing fatture.dat is first use, yet a side file beside it is still read: it is
    // never written over unread.
    const bool sideFile = !read.ExtrasBytes.empty() || read.ExtrasUnread;
    if (!read.Replaces && (!read.Result.ok || !sideFile)) return read.Result;
    if (read.Replaces) store.Replace(std::move(read.Records));
    DocumentExtras extras;
    try {
        extras = DocumentExtras::FromFileBytes(read.ExtrasBytes);
    } catch (const std::exception&) {
        read.ExtrasUnread = true;
        read.ExtrasBytes.clear();
    }
    store.ReplaceExtras(std::move(extras), std::move(read.ExtrasBytes), read.ExtrasUnread);
    if (read.Result.ok && read.ExtrasUnread) {
        // The records are fatture.dat's; it is the side file that was not read.
        const FileStamp stamp = read.Result.Stamp;
        read.Result = Failure(ExtrasFileName(dataFolder), kReadErrorMessage);
        read.Result.Stamp = stamp;
    }
    if (read.Result.ok && read.Replaces) invoicesChanged = false;
    return read.Result;
}

namespace {

// The side lines on disk before fatture.dat is replaced.
bool SaveExtras(const std::string& dataFolder, const InvoiceStore& store,
                const BeforeRename* beforeRename = nullptr) {
    std::string bytes = store.Extras().FileBytes();
    // A file removed since it was read is made again.
    if (bytes == store.ExtrasOnDisk() && (bytes.empty() || FileExists(ExtrasFileName(dataFolder))))
        return true;
    if (!WriteFileAtomically(ExtrasFileName(dataFolder), bytes, beforeRename)) return false;
    store.ExtrasWritten(std::move(bytes));
    return true;
}

}  // namespace

InvoiceFileResult LoadInvoiceStore(const std::string& dataFolder, InvoiceStore& store,
                                   bool& invoicesChanged) {
    return PutIntoStore(ReadInvoiceStoreFile(dataFolder), dataFolder, store, invoicesChanged);
}

struct InvoiceStoreReadAhead::Reading {
    std::string DataFolder;
    InvoiceStoreFile Read;
    std::thread Thread;
};

InvoiceStoreReadAhead::InvoiceStoreReadAhead(const std::string& dataFolder)
    : m_reading(std::make_unique<Reading>()) {
    m_reading->DataFolder = dataFolder;
    try {
        m_reading->Thread =
            std::thread([r = m_reading.get()] { r->Read = ReadInvoiceStoreFile(r->DataFolder); });
    } catch (const std::system_error&) {
        // No thread to be had: Take reads the file itself.
    }
}

InvoiceStoreReadAhead::~InvoiceStoreReadAhead() {
    if (m_reading && m_reading->Thread.joinable()) m_reading->Thread.join();
}

InvoiceFileResult InvoiceStoreReadAhead::Take(InvoiceStore& store, bool& invoicesChanged) {
    Reading& r = *m_reading;
    if (r.Thread.joinable())
        r.Thread.join();
    else
        r.Read = ReadInvoiceStoreFile(r.DataFolder);
    return PutIntoStore(std::move(r.Read), r.DataFolder, store, invoicesChanged);
}

std::size_t InvoicesInStoreFile(const std::string& dataFolder) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(InvoiceStoreFileName(dataFolder), ec);
    return ec ? 0 : static_cast<std::size_t>(size / kInvoiceRecordSize);
}

InvoiceFileResult SaveInvoiceStore(const std::string& dataFolder, const InvoiceStore& store,
                                   bool& invoicesChanged, const BeforeRename* beforeRename) {
    if (store.ExtrasUnread() || !SaveExtras(dataFolder, store, beforeRename))
        return Failure(ExtrasFileName(dataFolder), kWriteErrorMessage);
    const std::string name = InvoiceStoreFileName(dataFolder);
    if (!WriteFileAtomically(name, InvoiceRecordsFile(store.Records()), beforeRename))
        return Failure(name, kWriteErrorMessage);
    invoicesChanged = false;
    InvoiceFileResult result = Success(name);
    result.Stamp = StampFile(name);
    return result;
}

InvoiceSaveAhead::InvoiceSaveAhead(const std::string& dataFolder, const InvoiceStore& store)
    : m_dataFolder(dataFolder),
      m_store(&store),
      m_revision(store.Revision()),
      m_contents(store.Records()) {
    m_write.emplace(InvoiceStoreFileName(dataFolder), m_contents);
}

InvoiceFileResult InvoiceSaveAhead::Save(const std::string& dataFolder, const InvoiceStore& store,
                                         bool& invoicesChanged) {
    const bool same =
        dataFolder == m_dataFolder && &store == m_store && store.Revision() == m_revision;
    if (same && (store.ExtrasUnread() || !SaveExtras(dataFolder, store))) {
        m_write.reset();
        return Failure(ExtrasFileName(dataFolder), kWriteErrorMessage);
    }
    const bool committed = same && m_write && m_write->Commit();
    // Not used: stopped, and its temporary gone, before the file is written again.
    m_write.reset();
    if (committed) {
        invoicesChanged = false;
        InvoiceFileResult result = Success(InvoiceStoreFileName(dataFolder));
        result.Stamp = StampFile(InvoiceStoreFileName(dataFolder));
        return result;
    }
    return SaveInvoiceStore(dataFolder, store, invoicesChanged);
}
