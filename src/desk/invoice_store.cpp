#include "desk/invoice_store.h"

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

#include "common/ansi_text.h"
#include "common/atomic_file.h"
#include "common/data_folder.h"
#include "common/side_by_side.h"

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
    return InvoiceFileResult{false, Utf8ToAnsi(fileName), message};
}

InvoiceFileResult Success(const std::string& fileName) {
    return InvoiceFileResult{true, Utf8ToAnsi(fileName), {}};
}

}  // namespace

std::string InvoiceStoreFileName(const std::string& dataFolder) {
    return dataFolder + kInvoiceStoreFileName;
}

namespace {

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

InvoiceStoreFile ReadInvoiceStoreFile(const std::string& dataFolder) {
    const std::string name = InvoiceStoreFileName(dataFolder);
    InvoiceStoreFile read;
    std::error_code ec;
    const auto status = std::filesystem::status(name, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        read.Result = Success(name);
        return read;
    }

    // Whatever stops us before the first byte is read leaves the store as it was.
    const auto size = std::filesystem::file_size(name, ec);
    read.Result = Failure(name, kReadErrorMessage);
    if (ec) return read;
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return read;
    const DescriptorCloser closer{fd};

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
    const unsigned readers =
        std::min(kMostReaders, std::max(1u, std::thread::hardware_concurrency()));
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
    if (!failed) read.Result = Success(name);
    return read;
}

InvoiceFileResult PutIntoStore(InvoiceStoreFile read, InvoiceStore& store, bool& invoicesChanged) {
    if (read.Replaces) {
        store.Replace(std::move(read.Records));
        if (read.Result.ok) invoicesChanged = false;
    }
    return read.Result;
}

InvoiceFileResult LoadInvoiceStore(const std::string& dataFolder, InvoiceStore& store,
                                   bool& invoicesChanged) {
    return PutIntoStore(ReadInvoiceStoreFile(dataFolder), store, invoicesChanged);
}

std::size_t InvoicesInStoreFile(const std::string& dataFolder) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(InvoiceStoreFileName(dataFolder), ec);
    return ec ? 0 : static_cast<std::size_t>(size / kInvoiceRecordSize);
}

InvoiceFileResult SaveInvoiceStore(const std::string& dataFolder, const InvoiceStore& store,
                                   bool& invoicesChanged) {
    const std::string name = InvoiceStoreFileName(dataFolder);
    if (!WriteFileAtomically(name, InvoiceRecordsFile(store.Records())))
        return Failure(name, kWriteErrorMessage);
    invoicesChanged = false;
    return Success(name);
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
    const bool committed = same && m_write && m_write->Commit();
    // Not used: stopped, and its temporary gone, before the file is written again.
    m_write.reset();
    if (committed) {
        invoicesChanged = false;
        return Success(InvoiceStoreFileName(dataFolder));
    }
    return SaveInvoiceStore(dataFolder, store, invoicesChanged);
}
