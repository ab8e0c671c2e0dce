#include "core/masterdata/list_files.h"

#include <algorithm>
#include <exception>

#include "core/common/ansi_text.h"
#include "core/common/atomic_file.h"
#include "core/common/data_folder.h"
#include "core/common/file_stamp.h"
#include "core/masterdata/quoted_fields.h"

ListFileRead ReadList(const std::string& folder, const ListFile& file) {
    ListFileRead read;
    const std::string fileName = folder + file.name;
    read.Stamp = StampFile(fileName);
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

std::vector<ListFileMessage> PutList(ListFileRead read, std::vector<std::string>& list,
                                     bool& changed, bool& unread, FileStamp& asRead) {
    unread = read.Unread;
    asRead = read.Stamp;
    if (read.Found && !read.Unread) {
        list = std::move(read.Lines);
        changed = false;
    }
    return std::move(read.Messages);
}

std::vector<ListFileMessage> LoadList(const std::string& folder, const ListFile& file,
                                      std::vector<std::string>& list, bool& changed, bool& unread,
                                      FileStamp& asRead) {
    return PutList(ReadList(folder, file), list, changed, unread, asRead);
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
                                      bool& changed, bool& unread, FileStamp& asRead,
                                      const BeforeRename* beforeRename) {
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
        written = WriteFileAtomically(fileName, JoinListFileLines(list), beforeRename);
    } catch (const std::exception&) {
        written = false;
    }
    if (written) {
        changed = false;
        unread = false;
        asRead = StampFile(fileName);
    } else
        messages.push_back(failure);
    return messages;
}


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
