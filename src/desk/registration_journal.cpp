/*
 * Keeps registrations on disk until the invoice store itself is written. Records are appended to
 * one file, while the lines waiting for the lists are rewritten whole in a second one, built from
 * the held lines plus those passed in. HoldBack therefore has to come before the next rewrite, or
 * the declined lines drop out of the file. InvoicesSaved removes the record file, and EndOfRun
 * takes its absence as leave to remove the waiting lines too.
 */
#include "desk/registration_journal.h"

#include <cerrno>
#include <unistd.h>

#include "common/atomic_file.h"
#include "desk/invoice_store.h"
#include "masterdata/list_files.h"

namespace {

constexpr char kArticleTag = 'A';
constexpr char kClientTag = 'C';

// A file that is already gone counts as removed, so clearing an absent journal succeeds.
bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

void AddTagged(std::string& bytes, char tag, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        bytes += tag;
        // The file is a list of lines: nothing inside one may end it.
        for (char c : line) bytes += (c == '\r' || c == '\n') ? ' ' : c;
        bytes += "\r\n";
    }
}

}  // namespace

std::vector<InvoiceRecord> RecordsMissingFromStore(const std::vector<InvoiceRecord>& records,
                                                   const InvoiceStore& store) {
    std::vector<InvoiceRecord> missing;
    for (const InvoiceRecord& r : records) {
        const std::int32_t sequence = r.Sequence();
        // Sequences count from 1 and store places from 0: sequence 3 is compared with At(2). The
        // range tests come first, so At is not called for 0, a negative number or one past the
        // count.
        const bool held = sequence >= 1 && static_cast<std::size_t>(sequence) <= store.Count() &&
                          store.At(static_cast<std::size_t>(sequence) - 1) == r;
        if (!held) missing.push_back(r);
    }
    return missing;
}

JournalContents RegistrationJournal::Read() const {
    JournalContents contents;
    std::string bytes;
    if (ReadWholeFile(JournalPath(), bytes)) contents.Records = RecordsFromBytes(bytes);
    if (ReadWholeFile(NewItemsPath(), bytes)) {
        for (const std::string& line : SplitListFileLines(bytes)) {
            // front() needs at least one character.
            if (line.empty()) continue;
            if (line.front() == kArticleTag) contents.ArticleLines.push_back(line.substr(1));
            if (line.front() == kClientTag) contents.ClientLines.push_back(line.substr(1));
        }
    }
    return contents;
}

bool RegistrationJournal::Register(const InvoiceRecord& record,
                                   const std::vector<std::string>& newArticleLines,
                                   const std::vector<std::string>& newClientLines) {
    const auto& raw = record.RawBytes();
    const bool recorded = AppendRecordSynced(
        JournalPath(), std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()));
    // KeepNewItems stands first so that it runs even when the append failed; the other way round,
    // && would skip it.
    return KeepNewItems(newArticleLines, newClientLines) && recorded;
}

bool RegistrationJournal::KeepNewItems(const std::vector<std::string>& newArticleLines,
                                       const std::vector<std::string>& newClientLines) {
    std::string bytes;
    AddTagged(bytes, kArticleTag, m_heldArticleLines);
    AddTagged(bytes, kArticleTag, newArticleLines);
    AddTagged(bytes, kClientTag, m_heldClientLines);
    AddTagged(bytes, kClientTag, newClientLines);
    if (bytes.empty()) return RemoveFile(NewItemsPath());
    return WriteFileAtomically(NewItemsPath(), bytes);
}

void RegistrationJournal::HoldBack(const JournalContents& declined) {
    m_heldArticleLines = declined.ArticleLines;
    m_heldClientLines = declined.ClientLines;
}

bool RegistrationJournal::InvoicesSaved(const std::vector<std::string>& newArticleLines,
                                        const std::vector<std::string>& newClientLines) {
    // What was held back belonged to invoices the user chose not to bring back; saving the
    // store without them is his second word on it.
    m_heldArticleLines.clear();
    m_heldClientLines.clear();
    // The held lines must be cleared before this rewrite, which would otherwise put them back. The
    // journal is then removed even if the rewrite failed.
    const bool items = KeepNewItems(newArticleLines, newClientLines);
    return RemoveFile(JournalPath()) && items;
}

void RegistrationJournal::EndOfRun() {
    if (!FileExists(JournalPath())) RemoveFile(NewItemsPath());
}
