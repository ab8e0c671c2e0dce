#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/common/data_folder.h"
#include "core/common/file_stamp.h"
#include "core/masterdata/quoted_fields.h"

class BeforeRename;

// A message for the window to show: icon "!", button "O" focused, no note.
struct ListFileMessage {
    std::string Caption;
    std::string Heading;  // the full file name
    std::string Message;
    bool operator==(const ListFileMessage&) const = default;
};

inline constexpr const char* kArticlesCaption = "Zenfa: Articoli";
inline constexpr const char* kClientsCaption = "Zenfa: Clienti";
inline constexpr const char* kReadErrorText = "Errore leggendo il file.";
inline constexpr const char* kWriteErrorText = "Errore scrivendo il file.";

// The lines of a list file's bytes: a line ends at CR, LF or CR LF, a Ctrl-Z ends the text,
// and a line longer than 255 characters keeps its first 255.
std::vector<std::string> SplitListFileLines(std::string_view bytes);
// A list file's bytes: each line ended by CR LF.
std::string JoinListFileLines(const std::vector<std::string>& lines);

// A list file of the data folder: its name, the caption of its messages, and the index of its
// last field (the deletion mark's).
struct ListFile {
    const char* name;
    const char* caption;
    int high;
};
inline constexpr ListFile kArticleListFile{kArticlesFileName, kArticlesCaption, kArticleHigh};
inline constexpr ListFile kClientListFile{kClientsFileName, kClientsCaption, kClientHigh};
inline constexpr ListFile kRecipientListFile{kRecipientsFileName, kClientsCaption, 2};

// Each returns the messages to show, in order; none means it went well.
// A missing file leaves the list as it is and is no error. A successful read makes the list
// equal to its file, so its changed flag is cleared; unread tells whether memory holds the
// file, asRead how the file was when read.
// LoadList in two steps, for a read made on another thread: the file read apart, and then
// put into the list. A missing file leaves the list as it is; one that could not be read too,
// marked unread.
struct ListFileRead {
    std::vector<std::string> Lines;
    std::vector<ListFileMessage> Messages;
    FileStamp Stamp;      // the file as the read found it
    bool Found = false;   // the file is there
    bool Unread = false;  // but it could not be read
};
ListFileRead ReadList(const std::string& folder, const ListFile& file);
std::vector<ListFileMessage> PutList(ListFileRead read, std::vector<std::string>& list,
                                     bool& changed, bool& unread, FileStamp& asRead);
std::vector<ListFileMessage> LoadList(const std::string& folder, const ListFile& file,
                                      std::vector<std::string>& list, bool& changed, bool& unread,
                                      FileStamp& asRead);
// Drops the lines marked for deletion unless keepMarked, then writes the list. A line that
// does not split into its fields carries no usable mark, so it is always kept. A successful
// write clears the changed flag.
std::vector<ListFileMessage> SaveList(const std::string& folder, const ListFile& file,
                                      std::vector<std::string>& list, bool keepMarked,
                                      bool& changed, bool& unread, FileStamp& asRead,
                                      const BeforeRename* beforeRename = nullptr);

// The filter of a save, on its own: the lines that stay.
std::vector<std::string> KeepListLines(const std::vector<std::string>& lines, int high,
                                       bool keepMarked);
