#pragma once

#include <string>
#include <vector>

#include "core/einvoice/recipients.h"
#include "core/masterdata/list_files.h"

struct ProgramState;

// The lists of the program's state read from and written to their files in the data folder.
// Each returns the messages to show, in order; none means it went well.
// A missing file leaves the list as it is and is no error. A successful read makes the list
// equal to its file, so its changed flag is cleared.
std::vector<ListFileMessage> LoadArticleList(ProgramState& state);
std::vector<ListFileMessage> LoadClientList(ProgramState& state);

// Drops the lines marked for deletion from the list unless keepMarked, then writes the list.
// A line that does not split into its fields carries no usable mark (the grids cannot mark
// it), so it is always kept. A successful write clears the changed flag.
std::vector<ListFileMessage> SaveArticleList(ProgramState& state, bool keepMarked,
                                             const BeforeRename* beforeRename = nullptr);
std::vector<ListFileMessage> SaveClientList(ProgramState& state, bool keepMarked,
                                            const BeforeRename* beforeRename = nullptr);

// DESTINATARI.TXT, the clients' electronic-invoice addresses, read and saved with the clients.
// Its lines carry no deletion mark. A missing file is an empty list; the file is written only
// when the list holds lines or the file exists already. A failed save leaves the clients
// marked changed, so that the exit window offers them again.
std::vector<ListFileMessage> LoadRecipientList(ProgramState& state);
std::vector<ListFileMessage> SaveRecipientList(ProgramState& state);


// Keeps a client's answer to the delivery question for the next invoice; the list is saved
// with the clients.
void KeepRecipient(ProgramState& state, const std::string& key, const Recipient& recipient);

// A client's delivery code or PEC corrected (or given): its line says so, to be saved with the
// clients.
void UpdateRecipient(ProgramState& state, const std::string& key, const Recipient& recipient);

// The start's reads made apart from the program's state (on a helper thread), and put into it
// later: reading and then putting is what the Load function of the same list does.
ListFileRead ReadArticleListFile(const std::string& dataFolder);
ListFileRead ReadClientListFile(const std::string& dataFolder);
ListFileRead ReadRecipientListFile(const std::string& dataFolder);
std::vector<ListFileMessage> PutArticleListRead(ProgramState& state, ListFileRead read);
std::vector<ListFileMessage> PutClientListRead(ProgramState& state, ListFileRead read);
std::vector<ListFileMessage> PutRecipientListRead(ProgramState& state, ListFileRead read);
