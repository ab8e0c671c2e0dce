#include "summary/summary_file.h"

#include <new>

#include "common/ansi_text.h"
#include "common/atomic_file.h"
#include "summary/summary_filters.h"

namespace {

// The extension, without its dot; empty when the file name has none.
std::string ExtensionOf(const std::string& path) {
    const std::string name = FileNamePart(path);
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

}  // namespace

bool HasSummaryExtension(const std::string& path) {
    return EqualIgnoringCase1252(ExtensionOf(path), kSummaryExtension);
}

std::string WithSummaryExtension(const std::string& path) {
    const std::string name = FileNamePart(path);
    if (name.empty() || name.find('.') != std::string::npos) return path;
    return path + "." + kSummaryExtension;
}

SummaryReadOutcome ReadSummaryFile(const std::string& path, std::vector<InvoiceRecord>& records) {
    records.clear();
    if (!FileExists(path)) return SummaryReadOutcome::Missing;
    // A file too big for memory is a read error like any other, not the end of the program.
    try {
        std::string bytes;
        if (!ReadWholeFile(path, bytes)) return SummaryReadOutcome::Failed;
        records = RecordsFromBytes(bytes);
    } catch (const std::bad_alloc&) {
        records.clear();
        return SummaryReadOutcome::Failed;
    }
    return SummaryReadOutcome::Read;
}

bool WriteSummaryFile(const std::string& path, const SummaryState& state) {
    std::string bytes;
    bytes.reserve(state.SummaryList().size() * kInvoiceRecordSize);
    for (std::size_t i = 0; i < state.SummaryList().size(); ++i) {
        const InvoiceRecord::Bytes& raw = state.Entry(i).RawBytes();
        bytes.append(reinterpret_cast<const char*>(raw.data()), raw.size());
    }
    return WriteFileAtomically(path, bytes);
}

SummaryMessage WrongExtensionOnOpenMessage(const std::string& path) {
    return {kSummaryCaption, path, "Errore leggendo il file."};
}

SummaryMessage WrongExtensionOnSaveMessage() {
    return {kSummaryCaption, "Estensione non standard.", ""};
}

SummaryMessage ReadErrorMessage(const std::string& path) {
    return {"Zenfa", path, "Errore leggendo il file."};
}

SummaryMessage WriteErrorMessage(const std::string& path) {
    return {"Zenfa", path, "Errore scrivendo il file."};
}
