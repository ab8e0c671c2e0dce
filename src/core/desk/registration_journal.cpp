#include "core/desk/registration_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <string_view>
#include <unordered_set>

#include "core/common/ansi_text.h"
#include "core/common/atomic_file.h"
#include "core/common/dates.h"
#include "core/desk/invoice_store.h"
#include "core/masterdata/list_files.h"

namespace {

constexpr char kArticleTag = 'A';
constexpr char kClientTag = 'C';
constexpr char kExtraTag = 'X';
constexpr std::string_view kJournalExtension = ".jnl";
constexpr std::string_view kRecordsStem = "fatture";
constexpr std::string_view kNewItemsStem = "nuovi";

bool RemoveFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

// lstat, so that a link counts as what is there, wherever it leads.
bool NameTaken(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

// In a folder that cannot be looked into every name seems taken: the search ends there, and
// the file's own writing then fails and says so.
constexpr int kMostNamesTried = 1000;

bool IsRegularFileOrAbsent(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
    return S_ISREG(info.st_mode);
}

void AddTagged(std::string& bytes, char tag, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        bytes += tag;
        // The file is a list of lines: nothing inside one may end it.
        for (char c : line) bytes += (c == '\r' || c == '\n') ? ' ' : c;
        bytes += "\r\n";
    }
}

// A journal of a stem is stem.jnl, or stem-N.jnl for N from 2 on.
std::string JournalName(std::string_view stem, int index) {
    std::string name(stem);
    if (index > 1) name += "-" + std::to_string(index);
    return name += kJournalExtension;
}

int JournalIndex(std::string_view stem, std::string_view name) {
    if (name.size() < stem.size() + kJournalExtension.size() || !name.starts_with(stem) ||
        !name.ends_with(kJournalExtension))
        return 0;
    std::string_view middle = name.substr(stem.size());
    middle.remove_suffix(kJournalExtension.size());
    if (middle.empty()) return 1;
    if (middle.size() < 2 || middle.size() > 7 || middle[0] != '-' || middle[1] == '0') return 0;
    int index = 0;
    for (char c : middle.substr(1)) {
        if (c < '0' || c > '9') return 0;
        index = index * 10 + (c - '0');
    }
    return index >= 2 ? index : 0;
}

struct JournalFiles {
    std::vector<std::string> Records;   // fatture.jnl and its kind
    std::vector<std::string> NewItems;  // nuovi.jnl and its kind
};

// The journals in the folder, each kind in the order of their numbers; one look at a folder
// that may hold many printed pages.
JournalFiles JournalsIn(const std::string& folder) {
    std::vector<int> records, newItems;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (const int index = JournalIndex(kRecordsStem, name)) records.push_back(index);
        if (const int index = JournalIndex(kNewItemsStem, name)) newItems.push_back(index);
    }
    auto paths = [&folder](std::vector<int>& indices, std::string_view stem) {
        std::sort(indices.begin(), indices.end());
        std::vector<std::string> out;
        for (int index : indices) out.push_back(folder + JournalName(stem, index));
        return out;
    };
    return {paths(records, kRecordsStem), paths(newItems, kNewItemsStem)};
}

std::string FreeJournalPath(const std::string& folder, std::string_view stem) {
    for (int index = 1; index < kMostNamesTried; ++index) {
        const std::string path = folder + JournalName(stem, index);
        if (!NameTaken(path)) return path;
    }
    return folder + JournalName(stem, kMostNamesTried);
}

enum class FileRead { Missing, Read, Unreadable };

// Never through a link, and never waiting on a pipe put in the file's place.
FileRead ReadJournalFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? FileRead::Missing : FileRead::Unreadable;
    FileRead result = FileRead::Read;
    try {
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            result = FileRead::Unreadable;
        } else {
            bytes.reserve(static_cast<std::size_t>(info.st_size));
            char buffer[1 << 16];
            for (;;) {
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) result = FileRead::Unreadable;
                if (n <= 0) break;
                bytes.append(buffer, static_cast<std::size_t>(n));
            }
        }
    } catch (const std::exception&) {
        result = FileRead::Unreadable;  // more than memory holds
    }
    ::close(fd);
    if (result != FileRead::Read) bytes.clear();
    return result;
}

bool ShortStringFits(const InvoiceRecord::Bytes& bytes, std::size_t offset, std::size_t capacity) {
    const std::size_t length = bytes[offset];
    if (length > capacity) return false;
    for (std::size_t i = 1; i <= length; ++i)
        if (IsControlCharacter(static_cast<char>(bytes[offset + i]))) return false;
    return true;
}

bool HeldByStore(const InvoiceRecord& record, const InvoiceStore& store) {
    const std::int32_t sequence = record.Sequence();
    return sequence >= 1 && static_cast<std::size_t>(sequence) <= store.Count() &&
           store.At(static_cast<std::size_t>(sequence) - 1) == record;
}

DialogRequest FileMessage(const std::string& path, std::string message, std::string note = {}) {
    return {"Zenfa", "!", "O", "O", Utf8ToAnsi(path), std::move(message), std::move(note)};
}

// Never the name of a file that is there: nothing already kept is written over.
std::optional<std::string> SetAsidePath(const std::string& folder, const std::string& stamp) {
    const std::string stem = folder + kSetAsideFilePrefix + stamp;
    for (int k = 1; k <= kMostNamesTried; ++k) {
        std::string path = stem + (k > 1 ? "_" + std::to_string(k) : "") + ".fci";
        if (!NameTaken(path) && !NameTaken(SetAsideExtrasPath(path))) return path;
    }
    return std::nullopt;
}

// The side lines of the records among extras, as the file holds them.
std::string ExtrasBytesOf(const std::vector<InvoiceRecord>& records,
                          const std::vector<DocumentExtra>& extras) {
    std::string bytes;
    for (const InvoiceRecord& r : records)
        if (const DocumentExtra* e = ExtraOfRecord(extras, r)) bytes += ExtraLine(*e) + "\r\n";
    return bytes;
}

// The records go to a summary file of their own, their side lines beside it; the message says
// where, or that it failed.
bool SetAside(const std::string& folder, const std::vector<InvoiceRecord>& records,
              const std::vector<DocumentExtra>& extras, const std::string& stamp,
              std::vector<DialogRequest>& messages, const BeforeRename* beforeRename = nullptr) {
    if (records.empty()) return true;
    const std::optional<std::string> path = SetAsidePath(folder, stamp);
    if (!path || !WriteFileAtomically(*path, BytesOfRecords(records), beforeRename)) {
        messages.push_back(FileMessage(path.value_or(folder + kSetAsideFilePrefix + stamp + ".fci"),
                                       kWriteErrorMessage));
        return false;
    }
    const std::string extrasBytes = ExtrasBytesOf(records, extras);
    if (!extrasBytes.empty() && !WriteFileAtomically(SetAsideExtrasPath(*path), extrasBytes)) {
        // Kept whole or not at all: the journals keep both.
        RemoveFile(*path);
        messages.push_back(FileMessage(SetAsideExtrasPath(*path), kWriteErrorMessage));
        return false;
    }
    messages.push_back(
        FileMessage(*path, "Fatture non recuperate: " + std::to_string(records.size()),
                    "Sono conservate in questo file, che il riepilogo pu\xF2 aprire."));
    return true;
}

}  // namespace

std::string SetAsideExtrasPath(const std::string& setAsidePath) {
    std::string_view stem = setAsidePath;
    if (stem.ends_with(".fci")) stem.remove_suffix(4);
    return std::string(stem) + "_extra.txt";
}

const DocumentExtra* ExtraOfRecord(const std::vector<DocumentExtra>& extras,
                                   const InvoiceRecord& record) {
    for (const DocumentExtra& e : extras)
        if (ExtraDescribes(e, record)) return &e;
    return nullptr;
}

void TakeBackRegistrations(InvoiceStore& store, const std::vector<InvoiceRecord>& offered,
                           const std::vector<DocumentExtra>& extras) {
    for (const InvoiceRecord& r : offered) {
        if (const DocumentExtra* e = ExtraOfRecord(extras, r))
            store.Append(r, *e);
        else
            store.Append(r);
    }
}

bool CouldBeRegistered(const InvoiceRecord& record, const DocumentExtra* extra) {
    using namespace invoice_layout;
    const InvoiceRecord::Bytes& bytes = record.RawBytes();
    if (!ShortStringFits(bytes, kNumber, kNumberCapacity) ||
        !ShortStringFits(bytes, kClient, kClientCapacity))
        return false;
    for (int slot = 0; slot < kInvoiceLineSlots; ++slot) {
        const std::size_t line = kLines + kLineSize * static_cast<std::size_t>(slot);
        if (!ShortStringFits(bytes, line + kLineCode, kLineCodeCapacity) ||
            !ShortStringFits(bytes, line + kLineQuantity, kLineQuantityCapacity) ||
            !ShortStringFits(bytes, line + kLineDescription, kLineDescriptionCapacity))
            return false;
    }
    const std::int32_t day = record.DayNumber();
    if (day != 0 && DateFromDayNumber(day) == CivilDate{}) return false;
    const bool creditNote =
        extra && ExtraDescribes(*extra, record) && extra->Kind == DocumentKind::CreditNote;
    return creditNote ? record.InvoiceTotal() < 0 : record.InvoiceTotal() > 0;
}

JournalRecords SortJournalRecords(const std::vector<InvoiceRecord>& records,
                                  const InvoiceStore& store,
                                  const std::vector<DocumentExtra>& extras) {
    JournalRecords sorted;
    std::size_t next = store.Count() + 1;
    for (const InvoiceRecord& r : records) {
        if (HeldByStore(r, store)) continue;
        const std::int32_t sequence = r.Sequence();
        if (sequence > 0 && static_cast<std::size_t>(sequence) == next &&
            CouldBeRegistered(r, ExtraOfRecord(extras, r))) {
            sorted.Offered.push_back(r);
            ++next;
        } else {
            sorted.LeftOut.push_back(r);
        }
    }
    return sorted;
}

DialogRequest RecoveryQuestion(const JournalRecords& records) {
    std::string note;
    if (!records.LeftOut.empty())
        note = "Escluse perch\xE9 non valide: " + std::to_string(records.LeftOut.size());
    return {"Zenfa",
            "?",
            "SN",
            "S",
            "Fatture registrate e non salvate: " + std::to_string(records.Offered.size()),
            "Recuperarle?",
            note};
}

DialogRequest JournalReadError(const std::string& path) {
    return FileMessage(path, kReadErrorMessage);
}

void DropLinesInList(std::vector<std::string>& waiting, const std::vector<std::string>& list) {
    if (waiting.empty()) return;
    const std::unordered_set<std::string_view> lines(waiting.begin(), waiting.end());
    std::unordered_set<std::string> listed;
    for (const std::string& line : list)
        if (lines.contains(line)) listed.insert(line);
    std::erase_if(waiting, [&](const std::string& line) { return listed.contains(line); });
}

void RegistrationJournal::SetFolder(std::string dataFolder) {
    m_folder = std::move(dataFolder);
    m_journalPath = m_folder + kJournalFileName;
    m_newItemsPath = m_folder + kNewItemsJournalFileName;
    m_newItemsOnDisk.reset();
}

bool RegistrationJournal::AnyInFolder() const {
    const JournalFiles files = JournalsIn(m_folder);
    return !files.Records.empty() || !files.NewItems.empty();
}

JournalContents RegistrationJournal::Read() {
    JournalContents contents;
    m_readJournals.clear();
    m_otherNewItemsFiles.clear();
    m_records.clear();
    m_takenArticleLines.clear();
    m_takenClientLines.clear();
    m_readExtras.clear();
    m_extraLines.clear();
    m_leftExtraLines.clear();
    const JournalFiles files = JournalsIn(m_folder);
    std::string bytes;
    for (const std::string& path : files.Records) {
        const FileRead read = ReadJournalFile(path, bytes);
        if (read == FileRead::Unreadable) contents.UnreadFiles.push_back(path);
        if (read != FileRead::Read) continue;
        try {
            const std::vector<InvoiceRecord> records = RecordsFromBytes(bytes);
            m_readJournals.push_back({path, std::move(bytes)});
            contents.Records.insert(contents.Records.end(), records.begin(), records.end());
        } catch (const std::exception&) {
            // More than memory holds: as good as unreadable, and kept as it is.
            if (!m_readJournals.empty() && m_readJournals.back().Path == path)
                m_readJournals.pop_back();
            contents.UnreadFiles.push_back(path);
        }
    }
    m_journalPath = m_readJournals.empty() ? FreeJournalPath(m_folder, kRecordsStem)
                                           : m_readJournals.front().Path;

    std::vector<std::string> newItemsFiles;
    std::string firstBytes;
    // A line met twice, in two files that were to become one, waits once.
    std::unordered_set<std::string> seen;
    for (const std::string& path : files.NewItems) {
        const FileRead read = ReadJournalFile(path, bytes);
        if (read == FileRead::Unreadable) contents.UnreadFiles.push_back(path);
        if (read != FileRead::Read) continue;
        try {
            std::vector<std::string> articles, clients;
            std::vector<DocumentExtra> extras;
            for (const std::string& line : SplitListFileLines(bytes)) {
                if (line.empty() || !seen.insert(line).second) continue;
                if (line.front() == kArticleTag) articles.push_back(line.substr(1));
                if (line.front() == kClientTag) clients.push_back(line.substr(1));
                if (line.front() == kExtraTag)
                    if (std::optional<DocumentExtra> e = ExtraFromLine(line.substr(1)))
                        extras.push_back(std::move(*e));
            }
            contents.ArticleLines.insert(contents.ArticleLines.end(), articles.begin(),
                                         articles.end());
            contents.ClientLines.insert(contents.ClientLines.end(), clients.begin(), clients.end());
            contents.Extras.insert(contents.Extras.end(), extras.begin(), extras.end());
            if (newItemsFiles.empty()) firstBytes = bytes;
            newItemsFiles.push_back(path);
        } catch (const std::exception&) {
            contents.UnreadFiles.push_back(path);
        }
    }
    if (newItemsFiles.empty()) {
        m_newItemsPath = FreeJournalPath(m_folder, kNewItemsStem);
        m_newItemsOnDisk = std::string();
    } else {
        m_newItemsPath = newItemsFiles.front();
        m_otherNewItemsFiles.assign(newItemsFiles.begin() + 1, newItemsFiles.end());
        if (m_otherNewItemsFiles.empty()) m_newItemsOnDisk = std::move(firstBytes);
    }
    m_readExtras = contents.Extras;
    return contents;
}

std::vector<DialogRequest> RegistrationJournal::Settle(const std::vector<InvoiceRecord>& taken,
                                                       const std::vector<InvoiceRecord>& apart,
                                                       const std::string& stamp,
                                                       const BeforeRename* beforeRename) {
    std::vector<DialogRequest> messages;
    std::vector<ReadJournal> read = std::move(m_readJournals);
    m_readJournals.clear();
    const std::vector<DocumentExtra> readExtras = std::move(m_readExtras);
    m_readExtras.clear();
    m_records = taken;
    // Lines whose record is in no journal any more are dropped with the next writing.
    m_extraLines.clear();
    for (const InvoiceRecord& r : taken)
        if (const DocumentExtra* e = ExtraOfRecord(readExtras, r))
            m_extraLines.push_back(ExtraLine(*e));
    // Until they are kept elsewhere, the journals are the only place they are in.
    if (!SetAside(m_folder, apart, readExtras, stamp, messages, beforeRename)) {
        // Nothing was changed: every line read stays with the journals.
        m_leftExtraLines.clear();
        for (const DocumentExtra& e : readExtras) m_leftExtraLines.push_back(ExtraLine(e));
        m_extraLines.clear();
        return messages;
    }

    std::size_t firstToRemove = 0;
    if (!taken.empty()) {
        const std::string_view bytes = BytesOfRecords(taken);
        const std::string path = read.empty() ? UsableJournalPath() : read.front().Path;
        const bool same = !read.empty() && read.front().Bytes == bytes;
        if (!same && !WriteFileAtomically(path, bytes)) {
            // The others may hold records taken back: they all stay.
            messages.push_back(FileMessage(path, kWriteErrorMessage));
            return messages;
        }
        m_journalPath = path;
        firstToRemove = 1;
    }
    for (std::size_t i = firstToRemove; i < read.size(); ++i)
        if (!RemoveFile(read[i].Path))
            messages.push_back(FileMessage(read[i].Path, kWriteErrorMessage));
    if (taken.empty()) m_journalPath = FreeJournalPath(m_folder, kRecordsStem);
    return messages;
}

void RegistrationJournal::LeaveForLaterStart() {
    m_readJournals.clear();
    m_records.clear();
    m_extraLines.clear();
    for (const DocumentExtra& e : m_readExtras) m_leftExtraLines.push_back(ExtraLine(e));
    m_readExtras.clear();
    m_journalPath = FreeJournalPath(m_folder, kRecordsStem);
}

std::vector<DialogRequest> RegistrationJournal::StoreReplaced(const InvoiceStore& store,
                                                              const std::string& stamp) {
    std::vector<InvoiceRecord> apart;
    for (const InvoiceRecord& r : m_records)
        if (!HeldByStore(r, store)) apart.push_back(r);
    std::vector<DocumentExtra> extras;
    for (const std::string& line : m_extraLines)
        if (std::optional<DocumentExtra> e = ExtraFromLine(line)) extras.push_back(std::move(*e));
    std::vector<DialogRequest> messages;
    if (!SetAside(m_folder, apart, extras, stamp, messages)) return messages;
    if (RemoveFile(m_journalPath)) {
        m_records.clear();
        m_extraLines.clear();
    } else
        messages.push_back(FileMessage(m_journalPath, kWriteErrorMessage));
    return messages;
}

std::string RegistrationJournal::UsableJournalPath() {
    // Something else put in its place since is left alone, as an unreadable journal is.
    if (!IsRegularFileOrAbsent(m_journalPath)) {
        m_journalPath = FreeJournalPath(m_folder, kRecordsStem);
        m_records.clear();
    }
    return m_journalPath;
}

std::string RegistrationJournal::UsableNewItemsPath() {
    if (!IsRegularFileOrAbsent(m_newItemsPath)) {
        m_newItemsPath = FreeJournalPath(m_folder, kNewItemsStem);
        m_newItemsOnDisk = std::string();
    }
    return m_newItemsPath;
}

bool RegistrationJournal::Register(const InvoiceRecord& record, const DocumentExtra* extra,
                                   const std::vector<std::string>& newArticleLines,
                                   const std::vector<std::string>& newClientLines) {
    if (!extra) return Register(record, newArticleLines, newClientLines);
    m_extraLines.push_back(ExtraLine(*extra));
    const bool line = KeepNewItems(newArticleLines, newClientLines);
    const auto& raw = record.RawBytes();
    const bool recorded =
        AppendRecordSynced(UsableJournalPath(),
                           std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()));
    if (recorded) m_records.push_back(record);
    return line && recorded;
}

bool RegistrationJournal::Register(const InvoiceRecord& record,
                                   const std::vector<std::string>& newArticleLines,
                                   const std::vector<std::string>& newClientLines) {
    const auto& raw = record.RawBytes();
    const bool recorded =
        AppendRecordSynced(UsableJournalPath(),
                           std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()));
    if (recorded) m_records.push_back(record);
    return KeepNewItems(newArticleLines, newClientLines) && recorded;
}

bool RegistrationJournal::KeepNewItems(const std::vector<std::string>& newArticleLines,
                                       const std::vector<std::string>& newClientLines) {
    std::string bytes;
    AddTagged(bytes, kArticleTag, m_takenArticleLines);
    AddTagged(bytes, kArticleTag, newArticleLines);
    AddTagged(bytes, kClientTag, m_takenClientLines);
    AddTagged(bytes, kClientTag, newClientLines);
    AddTagged(bytes, kExtraTag, m_leftExtraLines);
    AddTagged(bytes, kExtraTag, m_extraLines);
    return WriteNewItems(bytes);
}

bool RegistrationJournal::WriteNewItems(const std::string& bytes) {
    const std::string path = UsableNewItemsPath();
    if (m_newItemsOnDisk == bytes && m_otherNewItemsFiles.empty()) return true;
    const bool ok = bytes.empty() ? RemoveFile(path) : WriteFileAtomically(path, bytes);
    if (!ok) {
        m_newItemsOnDisk.reset();
        return false;
    }
    m_newItemsOnDisk = bytes;
    // Their lines are in ours now.
    RemoveOtherNewItemsFiles();
    return true;
}

void RegistrationJournal::RemoveOtherNewItemsFiles() {
    std::erase_if(m_otherNewItemsFiles, [](const std::string& path) { return RemoveFile(path); });
}

void RegistrationJournal::TakenIntoList(NewItemList list, const std::vector<std::string>& lines) {
    std::vector<std::string>& taken =
        list == NewItemList::Articles ? m_takenArticleLines : m_takenClientLines;
    taken.insert(taken.end(), lines.begin(), lines.end());
}

bool RegistrationJournal::ListSaved(NewItemList list,
                                    const std::vector<std::string>& newArticleLines,
                                    const std::vector<std::string>& newClientLines) {
    (list == NewItemList::Articles ? m_takenArticleLines : m_takenClientLines).clear();
    return KeepNewItems(newArticleLines, newClientLines);
}

bool RegistrationJournal::InvoicesSaved(const std::vector<std::string>& newArticleLines,
                                        const std::vector<std::string>& newClientLines) {
    // FATTURE_EXTRA.TXT holds them now, written before fatture.dat.
    m_extraLines.clear();
    const bool items = KeepNewItems(newArticleLines, newClientLines);
    const bool removed = RemoveFile(m_journalPath);
    if (removed) m_records.clear();
    return removed && items;
}

void RegistrationJournal::EndOfRun() {
    if (NameTaken(m_journalPath)) return;
    m_takenArticleLines.clear();
    m_takenClientLines.clear();
    std::string bytes;
    AddTagged(bytes, kExtraTag, m_leftExtraLines);
    WriteNewItems(bytes);
}
