#include "core/session/list_loading.h"

#include "core/common/data_folder.h"
#include "core/session/program_state.h"

std::vector<ListFileMessage> LoadArticleList(ProgramState& state) {
    return LoadList(state.Desk.DataFolder, kArticleListFile, state.ArticleList,
                    state.Unsaved.ArticlesChanged, state.Unread.Articles, state.AsRead.Articles);
}

std::vector<ListFileMessage> LoadClientList(ProgramState& state) {
    return LoadList(state.Desk.DataFolder, kClientListFile, state.ClientList, state.Unsaved.ClientsChanged,
                    state.Unread.Clients, state.AsRead.Clients);
}

std::vector<ListFileMessage> SaveArticleList(ProgramState& state, bool keepMarked,
                                             const BeforeRename* beforeRename) {
    return SaveList(state.Desk.DataFolder, kArticleListFile, state.ArticleList, keepMarked,
                    state.Unsaved.ArticlesChanged, state.Unread.Articles, state.AsRead.Articles,
                    beforeRename);
}

std::vector<ListFileMessage> SaveClientList(ProgramState& state, bool keepMarked,
                                            const BeforeRename* beforeRename) {
    return SaveList(state.Desk.DataFolder, kClientListFile, state.ClientList, keepMarked,
                    state.Unsaved.ClientsChanged, state.Unread.Clients, state.AsRead.Clients,
                    beforeRename);
}

std::vector<ListFileMessage> LoadRecipientList(ProgramState& state) {
    bool changed = false;  // the clients' flag tells whether this list needs saving
    return LoadList(state.Desk.DataFolder, kRecipientListFile, state.RecipientList, changed,
                    state.Unread.Recipients, state.AsRead.Recipients);
}

std::vector<ListFileMessage> SaveRecipientList(ProgramState& state) {
    const std::string fileName = state.Desk.DataFolder + kRecipientListFile.name;
    if (state.RecipientList.empty() && !FileExists(fileName)) return {};
    bool changed = true;
    std::vector<ListFileMessage> messages =
        SaveList(state.Desk.DataFolder, kRecipientListFile, state.RecipientList, true, changed,
                 state.Unread.Recipients, state.AsRead.Recipients);
    if (changed) state.Unsaved.ClientsChanged = true;
    return messages;
}

void KeepRecipient(ProgramState& state, const std::string& key, const Recipient& recipient) {
    state.RecipientList.push_back(RecipientLine(key, recipient));
    state.Unsaved.ClientsChanged = true;
}

void UpdateRecipient(ProgramState& state, const std::string& key, const Recipient& recipient) {
    if (SetRecipientLine(state.RecipientList, key, recipient)) state.Unsaved.ClientsChanged = true;
}

ListFileRead ReadArticleListFile(const std::string& dataFolder) {
    return ReadList(dataFolder, kArticleListFile);
}

ListFileRead ReadClientListFile(const std::string& dataFolder) {
    return ReadList(dataFolder, kClientListFile);
}

ListFileRead ReadRecipientListFile(const std::string& dataFolder) {
    return ReadList(dataFolder, kRecipientListFile);
}

std::vector<ListFileMessage> PutArticleListRead(ProgramState& state, ListFileRead read) {
    return PutList(std::move(read), state.ArticleList, state.Unsaved.ArticlesChanged,
                   state.Unread.Articles, state.AsRead.Articles);
}

std::vector<ListFileMessage> PutClientListRead(ProgramState& state, ListFileRead read) {
    return PutList(std::move(read), state.ClientList, state.Unsaved.ClientsChanged,
                   state.Unread.Clients, state.AsRead.Clients);
}

std::vector<ListFileMessage> PutRecipientListRead(ProgramState& state, ListFileRead read) {
    bool changed = false;  // the clients' flag tells whether this list needs saving
    return PutList(std::move(read), state.RecipientList, changed, state.Unread.Recipients,
                   state.AsRead.Recipients);
}
