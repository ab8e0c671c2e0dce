#include "core/einvoice/einvoice_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <cstdio>
#include <unistd.h>
#include <cerrno>
#include <filesystem>
#include <pugixml.hpp>

#include "core/common/ansi_text.h"
#include "core/common/atomic_file.h"
#include "core/common/data_folder.h"
#include "core/common/dates.h"
#include "core/desk/invoice_store.h"
#include "core/einvoice/einvoice_codes.h"
#include "core/masterdata/list_files.h"

namespace {

// Progressives tried past a taken one before the writing is given up.
constexpr std::int32_t kProgressivesTried = 1000;

bool WriteAllSynced(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return ::fsync(fd) == 0;
}

void SyncFolderOf(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A name taken by anything at all, a link that leads nowhere included.
bool NameTaken(const std::string& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() !=
           std::filesystem::file_type::not_found;
}

// The temporary given the name without replacing what holds it; on a file system that
// cannot refuse a rename, a hard link does the same.
NewFileOutcome TakeName(const std::string& temp, const std::string& path) {
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
        return NewFileOutcome::Made;
    if (errno == EEXIST) return NewFileOutcome::Taken;
    if (errno != EINVAL && errno != ENOSYS) return NewFileOutcome::Failed;
    if (::link(temp.c_str(), path.c_str()) == 0) return NewFileOutcome::Made;
    return errno == EEXIST ? NewFileOutcome::Taken : NewFileOutcome::Failed;
}

std::string PendingName(const std::string& path) {
    return path + std::string(kPendingEInvoiceSuffix);
}

// A progressive is taken by its file and by a file still waiting for its registration.
bool ProgressiveTaken(const std::string& path) {
    return NameTaken(path) || NameTaken(PendingName(path));
}

struct NumberAndDate {
    std::string Number;
    std::int32_t DayNumber = 0;
};

// The number and date an invoice file of ours carries; an empty number when it is not one.
NumberAndDate NumberAndDateOf(const std::string& path) {
    pugi::xml_document xml;
    if (!xml.load_file(path.c_str(), pugi::parse_default & ~pugi::parse_doctype)) return {};
    const pugi::xml_node general = xml.document_element()
                                       .child("FatturaElettronicaBody")
                                       .child("DatiGenerali")
                                       .child("DatiGeneraliDocumento");
    CivilDate date;
    if (std::sscanf(general.child_value("Data"), "%4d-%2d-%2d", &date.year, &date.month,
                    &date.day) != 3 ||
        !IsValidCivilDate(date))
        return {};
    return {general.child_value("Numero"), DayNumber(date)};
}

bool StoreHolds(const InvoiceStore& store, const NumberAndDate& invoice) {
    if (invoice.Number.empty()) return false;
    // A pending file is the newest registration's: looked for from the end.
    for (std::size_t i = store.Count(); i-- > 0;) {
        const InvoiceRecord record = store.At(i);
        if (record.DayNumber() == invoice.DayNumber && record.Number() == invoice.Number)
            return true;
    }
    return false;
}

}  // namespace

NewFileOutcome WriteNewFile(const std::string& path, std::string_view bytes) {
    if (NameTaken(path)) return NewFileOutcome::Taken;
    const std::string temp =
        path + std::string(kAtomicTempMarker) + "." + std::to_string(::getpid()) + ".new";
    // One of this process's id can only be left by a crashed one that had it before.
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    if (fd < 0) return NewFileOutcome::Failed;
    bool ok = WriteAllSynced(fd, bytes);
    ok = ::close(fd) == 0 && ok;
    const NewFileOutcome outcome = ok ? TakeName(temp, path) : NewFileOutcome::Failed;
    // A link, a refusal or a failure leaves the temporary.
    ::unlink(temp.c_str());
    if (outcome == NewFileOutcome::Made) SyncFolderOf(path);
    return outcome;
}

EInvoiceWriteResult WriteEInvoiceFile(const std::string& dataFolder, const EInvoiceInput& input,
                                      const FatturaElettronicaSettings& given) {
    EInvoiceWriteResult result;
    // A hand-edited ZENFA.INI may have blanks around the values, which go into the file name.
    const FatturaElettronicaSettings seller = TidiedEInvoiceSettings(given);
    EInvoiceDocument document = BuildEInvoice(input, seller);
    if (!document.Problems.empty()) {
        result.Problems = std::move(document.Problems);
        return result;
    }
    const std::string folder = dataFolder + kEInvoiceFolderName + "/";
    result.FileName = folder + EInvoiceFileName(seller.PartitaIva, input.Sequence);
    result.outcome = EInvoiceWriteResult::Outcome::WriteFailed;
    if (!MakeFolderForOwner(folder)) return result;
    RemoveStaleTemporaries(folder);
    EInvoiceInput next = input;
    for (std::int32_t tried = 0; tried < kProgressivesTried; ++tried, ++next.Sequence) {
        result.FileName = folder + EInvoiceFileName(seller.PartitaIva, next.Sequence);
        const std::string xml = tried == 0 ? document.Xml : BuildEInvoice(next, seller).Xml;
        if (ProgressiveTaken(result.FileName)) continue;
        const NewFileOutcome made = WriteNewFile(PendingName(result.FileName), xml);
        if (made == NewFileOutcome::Taken) continue;
        if (made == NewFileOutcome::Made) result.outcome = EInvoiceWriteResult::Outcome::Written;
        return result;
    }
    // Every name tried is taken: said as a file that could not be written, the first of them.
    result.FileName = folder + EInvoiceFileName(seller.PartitaIva, input.Sequence);
    return result;
}

bool ConfirmEInvoiceFile(const EInvoiceWriteResult& written) {
    if (written.outcome != EInvoiceWriteResult::Outcome::Written) return false;
    if (TakeName(PendingName(written.FileName), written.FileName) != NewFileOutcome::Made)
        return false;
    SyncFolderOf(written.FileName);
    return true;
}

std::vector<std::string> PendingEInvoiceFiles(const std::string& dataFolder) {
    std::vector<std::string> pending;
    const std::string folder = dataFolder + kEInvoiceFolderName + "/";
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return pending;
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        if (name.size() > kPendingEInvoiceSuffix.size() &&
            name.ends_with(kPendingEInvoiceSuffix) && entry.is_regular_file(ec))
            pending.push_back(folder + name);
    }
    return pending;
}

std::vector<std::string> SettlePendingEInvoices(const std::string& dataFolder,
                                                const InvoiceStore& store) {
    std::vector<std::string> failed;
    std::error_code ec;
    for (const std::string& path : PendingEInvoiceFiles(dataFolder)) {
        if (!StoreHolds(store, NumberAndDateOf(path))) {
            std::filesystem::remove(path, ec);
            continue;
        }
        const std::string name = path.substr(0, path.size() - kPendingEInvoiceSuffix.size());
        if (TakeName(path, name) == NewFileOutcome::Made)
            SyncFolderOf(name);
        else
            failed.push_back(name);
    }
    return failed;
}

DialogRequest RegisterWithoutEInvoiceQuestion(const EInvoiceWriteResult& result) {
    std::string detail;
    if (result.outcome == EInvoiceWriteResult::Outcome::WriteFailed) {
        detail = Utf8ToAnsi(result.FileName) + "\r" + kWriteErrorText;
    } else {
        for (const std::string& problem : result.Problems)
            detail += (detail.empty() ? "" : "\r") + problem;
    }
    return DialogRequest{"Zenfa", "?", "SN", "N", "Registrare senza fattura elettronica?",
                         detail,  ""};
}

DialogRequest EInvoiceNotesMessage(const std::vector<std::string>& notes) {
    std::string detail;
    for (const std::string& note : notes) detail += (detail.empty() ? "" : "\r") + note;
    return DialogRequest{"Zenfa", "I", "O", "O", "Fattura elettronica", detail, ""};
}
