#include "masterdata/list_files.h"

#include <algorithm>
#include <exception>

#include "common/ansi_text.h"
#include "common/atomic_file.h"
#include "common/data_folder.h"
#include "masterdata/quoted_fields.h"

namespace {

struct ListFile {
    const char* name;
    const char* caption;
    int high;
};

constexpr ListFile kArticles{kArticlesFileName, kArticlesCaption, kArticleHigh};
constexpr ListFile kClients{kClientsFileName, kClientsCaption, kClientHigh};
constexpr ListFile kRecipients{kRecipientsFileName, kClientsCaption, 2};

ListFileRead ReadList(const std::string& folder, const ListFile& file) {
    ListFileRead read;
    const std::string fileName = folder + file.name;
    if (!FileExists(fileName)) return read;  // nothing there that a write could lose
    read.Found = true;
    // The heading shows the path, which is UTF-8, in the program's own Windows-1252.
    const ListFileMessage failure{file.caption, Utf8ToAnsi(fileName), kReadErrorText};
    try {
        std::string bytes;
        if (ReadWholeFile(fileName, bytes)) {
            read.Lines = SplitListFileLines(bytes);
            return read;
        }
    } catch (const std::exception&) {
    }
    read.Lines.clear();
    read.Unread = true;
    read.Messages = {failure};
    return read;
}

// A missing file leaves the list as it is; one that could not be read too, marked unread.
std::vector<ListFileMessage> PutList(ListFileRead read, std::vector<std::string>& list,
                                     bool& changed, bool& unread) {
    unread = read.Unread;
    if (read.Found && !read.Unread) {
        list = std::move(read.Lines);
        changed = false;
    }
    return std::move(read.Messages);
}

std::vector<ListFileMessage> LoadList(const std::string& folder, const ListFile& file,
                                      std::vector<std::string>& list, bool& changed,
                                      bool& unread) {
    return PutList(ReadList(folder, file), list, changed, unread);
}

std::string JoinListFileLines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

std::vector<ListFileMessage> SaveList(const std::string& folder, const ListFile& file,
                                      std::vector<std::string>& list, bool keepMarked,
                                      bool& changed, bool& unread) {
    const std::string fileName = folder + file.name;
    const ListFileMessage failure{file.caption, Utf8ToAnsi(fileName), kWriteErrorText};
    std::vector<ListFileMessage> messages;
    try {
        list = KeepListLines(list, file.high, keepMarked);
    } catch (const std::exception&) {
        messages.push_back(failure);
    }
    // The list is written even when filtering failed: what is in memory is still the data.
    bool written = false;
    try {
        written = WriteFileAtomically(fileName, JoinListFileLines(list));
    } catch (const std::exception&) {
        written = false;
    }
    if (written) {
        changed = false;
        unread = false;
    } else
        messages.push_back(failure);
    return messages;
}

}  // namespace

std::vector<std::string> SplitListFileLines(std::string_view bytes) {
    const std::size_t end = bytes.find('\x1A');
    if (end != std::string_view::npos) bytes = bytes.substr(0, end);
    // Sized once: grown by doubling, a long list would hold room for up to twice its lines.
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // A plain scan: find_first_of with a set calls memchr once per byte of the file.
        std::size_t stop = pos;
        while (stop < bytes.size() && bytes[stop] != '\r' && bytes[stop] != '\n') ++stop;
        lines.emplace_back(bytes.substr(pos, std::min(stop - pos, kMaxLineLength)));
        pos = stop;
        if (pos == bytes.size()) break;
        const bool crlf = bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n';
        pos += crlf ? 2 : 1;
    }
    return lines;
}

std::vector<std::string> KeepListLines(const std::vector<std::string>& lines, int high,
                                       bool keepMarked) {
    if (keepMarked) return lines;
    std::vector<std::string> kept;
    kept.reserve(lines.size());
    std::vector<std::string> fields;
    for (const std::string& line : lines) {
        const bool splits = SplitQuotedFields(line, fields, high);
        if (!splits || fields[static_cast<std::size_t>(high)] == "0") kept.push_back(line);
    }
    return kept;
}

std::vector<ListFileMessage> LoadArticleList(ProgramState& state) {
    return LoadList(state.Desk.DataFolder, kArticles, state.ArticleList,
                    state.Unsaved.ArticlesChanged, state.Unread.Articles);
}

std::vector<ListFileMessage> LoadClientList(ProgramState& state) {
    return LoadList(state.Desk.DataFolder, kClients, state.ClientList,
                    state.Unsaved.ClientsChanged, state.Unread.Clients);
}

std::vector<ListFileMessage> SaveArticleList(ProgramState& state, bool keepMarked) {
    return SaveList(state.Desk.DataFolder, kArticles, state.ArticleList, keepMarked,
                    state.Unsaved.ArticlesChanged, state.Unread.Articles);
}

std::vector<ListFileMessage> SaveClientList(ProgramState& state, bool keepMarked) {
    return SaveList(state.Desk.DataFolder, kClients, state.ClientList, keepMarked,
                    state.Unsaved.ClientsChanged, state.Unread.Clients);
}

std::vector<ListFileMessage> LoadRecipientList(ProgramState& state) {
    return PutRecipientListRead(state, ReadRecipientListFile(state.Desk.DataFolder));
}

ListFileRead ReadArticleListFile(const std::string& dataFolder) {
    return ReadList(dataFolder, kArticles);
}

ListFileRead ReadClientListFile(const std::string& dataFolder) {
    return ReadList(dataFolder, kClients);
}

ListFileRead ReadRecipientListFile(const std::string& dataFolder) {
    return ReadList(dataFolder, kRecipients);
}

std::vector<ListFileMessage> PutArticleListRead(ProgramState& state, ListFileRead read) {
    return PutList(std::move(read), state.ArticleList, state.Unsaved.ArticlesChanged,
                   state.Unread.Articles);
}

std::vector<ListFileMessage> PutClientListRead(ProgramState& state, ListFileRead read) {
    return PutList(std::move(read), state.ClientList, state.Unsaved.ClientsChanged,
                   state.Unread.Clients);
}

std::vector<ListFileMessage> PutRecipientListRead(ProgramState& state, ListFileRead read) {
    bool changed = false;  // the clients' flag tells whether this list needs saving
    return PutList(std::move(read), state.RecipientList, changed, state.Unread.Recipients);
}

std::vector<ListFileMessage> SaveRecipientList(ProgramState& state) {
    const std::string fileName = state.Desk.DataFolder + kRecipients.name;
    if (state.RecipientList.empty() && !FileExists(fileName)) return {};
    bool changed = true;
    std::vector<ListFileMessage> messages =
        SaveList(state.Desk.DataFolder, kRecipients, state.RecipientList, true, changed,
                 state.Unread.Recipients);
    if (changed) state.Unsaved.ClientsChanged = true;
    return messages;
}
