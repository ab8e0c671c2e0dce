#include "desk/invoice_store.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

#include "common/ansi_text.h"
#include "common/atomic_file.h"
#include "common/data_folder.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

constexpr std::size_t kRegistrationsRoom = 1024;
constexpr std::size_t kRecordsPerRead = 512;  // about 220 kB, stays in the cache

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

// What reading fatture.dat gave, not yet put into a store.
struct StoreRead {
    InvoiceFileResult Result;
    bool Replaces = false;  // the records read stand for the store, even after an error
    InvoiceRecords Records;
};

StoreRead ReadStoreFile(const std::string& dataFolder) {
    const std::string name = InvoiceStoreFileName(dataFolder);
    StoreRead read;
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
    FileHandle file(std::fopen(name.c_str(), "rb"));
    if (!file) return read;

    // Read through a small block of records, each made compact as it is appended to room
    // reserved once. The spare room spares the first registrations after a load from moving
    // the whole store.
    const std::size_t count = static_cast<std::size_t>(size) / kInvoiceRecordSize;
    InvoiceRecords& records = read.Records;
    try {
        records.reserve(count + kRegistrationsRoom);
        std::vector<std::uint8_t> block(std::min(count, kRecordsPerRead) * kInvoiceRecordSize);
        std::size_t got = 0;
        while (got < count) {
            const std::size_t want = std::min(block.size() / kInvoiceRecordSize, count - got);
            const std::size_t n = std::fread(block.data(), kInvoiceRecordSize, want, file.get());
            records.AppendFileBytes(block.data(), n);
            got += n;
            if (n < want) break;
        }
    } catch (const std::exception&) {
        // A file larger than the memory there is to hold it: reported like any read error,
        // and the program goes on with the store it held.
        records = {};
        return read;
    }
    // A file that shrank meanwhile simply has fewer records; a read error keeps the whole
    // records read before it.
    read.Replaces = true;
    if (std::ferror(file.get()) == 0) read.Result = Success(name);
    return read;
}

InvoiceFileResult PutIntoStore(StoreRead read, InvoiceStore& store, bool& invoicesChanged) {
    if (read.Replaces) {
        store.Replace(std::move(read.Records));
        if (read.Result.ok) invoicesChanged = false;
    }
    return read.Result;
}

}  // namespace

InvoiceFileResult LoadInvoiceStore(const std::string& dataFolder, InvoiceStore& store,
                                   bool& invoicesChanged) {
    return PutIntoStore(ReadStoreFile(dataFolder), store, invoicesChanged);
}

struct InvoiceStoreReadAhead::Reading {
    std::string DataFolder;
    StoreRead Read;
    std::thread Thread;
};

InvoiceStoreReadAhead::InvoiceStoreReadAhead(const std::string& dataFolder)
    : m_reading(std::make_unique<Reading>()) {
    m_reading->DataFolder = dataFolder;
    try {
        m_reading->Thread =
            std::thread([r = m_reading.get()] { r->Read = ReadStoreFile(r->DataFolder); });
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
        r.Read = ReadStoreFile(r.DataFolder);
    return PutIntoStore(std::move(r.Read), store, invoicesChanged);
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
