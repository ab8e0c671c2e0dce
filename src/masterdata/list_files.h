#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "desk/program_state.h"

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

// Each returns the messages to show, in order; none means it went well.
// A missing file leaves the list as it is and is no error. A successful read makes the list
// equal to its file, so its changed flag is cleared.
std::vector<ListFileMessage> LoadArticleList(ProgramState& state);
std::vector<ListFileMessage> LoadClientList(ProgramState& state);

// Drops the lines marked for deletion from the list unless keepMarked, then writes the list.
// A line that does not split into its fields carries no usable mark (the grids cannot mark
// it), so it is always kept. A successful write clears the changed flag.
std::vector<ListFileMessage> SaveArticleList(ProgramState& state, bool keepMarked);
std::vector<ListFileMessage> SaveClientList(ProgramState& state, bool keepMarked);

// DESTINATARI.TXT, the clients' electronic-invoice addresses, read and saved with the clients.
// Its lines carry no deletion mark. A missing file is an empty list; the file is written only
// when the list holds lines or the file exists already. A failed save leaves the clients
// marked changed, so that the exit window offers them again.
std::vector<ListFileMessage> LoadRecipientList(ProgramState& state);
std::vector<ListFileMessage> SaveRecipientList(ProgramState& state);

// A list file read apart from the program's state (on a helper thread at start), and put into
// it later: reading and then putting is what the Load function of the same list does.
struct ListFileRead {
    std::vector<std::string> Lines;
    std::vector<ListFileMessage> Messages;
    bool Found = false;   // the file is there
    bool Unread = false;  // but it could not be read
};
ListFileRead ReadArticleListFile(const std::string& dataFolder);
ListFileRead ReadClientListFile(const std::string& dataFolder);
ListFileRead ReadRecipientListFile(const std::string& dataFolder);
std::vector<ListFileMessage> PutArticleListRead(ProgramState& state, ListFileRead read);
std::vector<ListFileMessage> PutClientListRead(ProgramState& state, ListFileRead read);
std::vector<ListFileMessage> PutRecipientListRead(ProgramState& state, ListFileRead read);

// The filter of a save, on its own: the lines that stay.
std::vector<std::string> KeepListLines(const std::vector<std::string>& lines, int high,
                                       bool keepMarked);
