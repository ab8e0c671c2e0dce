#include "desk/invoice_store.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "common/atomic_file.h"
#include "common/data_folder.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

constexpr std::size_t kRegistrationsRoom = 1024;

InvoiceFileResult Failure(const std::string& fileName, const char* message) {
    return InvoiceFileResult{false, fileName, message};
}

}  // namespace

std::string InvoiceStoreFileName(const std::string& dataFolder) {
    return dataFolder + kInvoiceStoreFileName;
}

InvoiceFileResult LoadInvoiceStore(const std::string& dataFolder, InvoiceStore& store,
                                   bool& invoicesChanged) {
    const std::string name = InvoiceStoreFileName(dataFolder);
    std::error_code ec;
    const auto status = std::filesystem::status(name, ec);
    if (status.type() == std::filesystem::file_type::not_found) return {true, name, {}};

    // Whatever stops us before the first byte is read leaves the store as it was.
    const auto size = std::filesystem::file_size(name, ec);
    if (ec) return Failure(name, kReadErrorMessage);
    FileHandle file(std::fopen(name.c_str(), "rb"));
    if (!file) return Failure(name, kReadErrorMessage);

    // Read straight into the records: one copy, no per-record work. The spare room spares the
    // first registrations after a load from moving the whole store.
    const std::size_t count = static_cast<std::size_t>(size) / kInvoiceRecordSize;
    std::vector<InvoiceRecord> records;
    records.reserve(count + kRegistrationsRoom);
    records.resize(count);
    const std::size_t got = records.empty() ? 0
                                            : std::fread(records.data(), kInvoiceRecordSize,
                                                         records.size(), file.get());
    const bool failed = std::ferror(file.get()) != 0;
    // A file that shrank meanwhile simply has fewer records; a read error keeps the whole
    // records read before it.
    records.resize(got);
    store.Replace(std::move(records));
    if (failed) return Failure(name, kReadErrorMessage);
    invoicesChanged = false;
    return {true, name, {}};
}

InvoiceFileResult SaveInvoiceStore(const std::string& dataFolder, const InvoiceStore& store,
                                   bool& invoicesChanged) {
    const std::string name = InvoiceStoreFileName(dataFolder);
    if (!WriteFileAtomically(name, BytesOfRecords(store.Records())))
        return Failure(name, kWriteErrorMessage);
    invoicesChanged = false;
    return {true, name, {}};
}
