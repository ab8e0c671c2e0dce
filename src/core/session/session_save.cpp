#include "core/session/session_save.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "core/common/atomic_file.h"
#include "core/common/data_folder.h"
#include "core/common/file_stamp.h"
#include "core/desk/invoice_store.h"
#include "core/masterdata/list_files.h"
#include "core/masterdata/vat_rates.h"
#include "core/session/list_loading.h"
#include "core/session/program_state.h"
#include "core/settings/settings_file.h"

namespace {

constexpr const char* kSettingsCaption = "Zenfa: Impostazioni";
constexpr const char* kExitCaption = "Zenfa: Uscita";
constexpr int kAnswerYes = 6;
constexpr int kMostNamesTried = 99;

DialogRequest AboutFile(const char* caption, const char* buttons, const std::string& path,
                        const char* message) {
    DialogRequest r{caption, "!", buttons, buttons[1] ? "N" : "O", path, message, ""};
    r.headingIsFileName = true;
    return r;
}

void Tell(const SaveTalk& talk, const std::vector<ListFileMessage>& messages) {
    if (!talk) return;
    for (const ListFileMessage& m : messages)
        talk(DialogRequest{m.Caption, "!", "O", "O", m.Heading, m.Message, ""});
}

void TellFileError(const SaveTalk& talk, const InvoiceFileResult& r) {
    if (talk) talk(DialogRequest{"Zenfa", "!", "O", "O", r.fileName, r.message, ""});
}

// A file that could not be read: what memory holds of it may be a small part of it.
bool MayReplaceUnread(bool unread, const std::string& path, const SaveTalk& talk) {
    if (!unread) return true;
    // Nobody to ask at the end of a session: a file we could not read is never replaced then.
    return talk && talk(AboutFile(kExitCaption, "SN", path,
                                  "Il file non \xE8 stato letto: sostituirlo con i dati in "
                                  "memoria?")) == kAnswerYes;
}

// Another copy of the program (where the folder's lock could not be made) or an editor wrote
// the file since it was read.
bool MayReplaceChanged(bool unread, const FileStamp& asRead, const std::string& path,
                       const SaveTalk& talk) {
    // A file not read was asked about already.
    if (unread || !ChangedOnDisk(asRead, path)) return true;
    // What someone else wrote there is kept when nobody can be asked.
    return talk && talk(AboutFile(kExitCaption, "SN", path,
                                  "Il file \xE8 cambiato da quando \xE8 stato letto: "
                                  "sostituirlo con i dati in memoria?")) == kAnswerYes;
}

bool MayReplace(bool unread, const FileStamp& asRead, const std::string& path,
                const SaveTalk& talk) {
    return MayReplaceUnread(unread, path, talk) && MayReplaceChanged(unread, asRead, path, talk);
}

bool SaveVatRateTable(ProgramState& state, const SaveTalk& talk) {
    const std::string& folder = state.Desk.DataFolder;
    if (!WriteVatRates(folder, state.VatRateTable)) {
        if (talk) talk(VatRatesWriteFailedMessage(folder));
        return false;
    }
    state.Settings.AliquoteCambiate = false;
    state.AsRead.VatRates = StampFile(folder + kVatRatesFileName);
    return true;
}

bool SaveInvoices(ProgramState& state, const SaveTalk& talk,
                  std::unique_ptr<InvoiceSaveAhead> ahead) {
    const std::string& folder = state.Desk.DataFolder;
    const InvoiceFileResult r =
        ahead ? ahead->Save(folder, state.Invoices, state.Unsaved.InvoicesChanged)
              : SaveInvoiceStore(folder, state.Invoices, state.Unsaved.InvoicesChanged);
    if (!r.ok) {
        TellFileError(talk, r);
        return false;
    }
    state.Unread.Invoices = false;
    state.AsRead.Invoices = r.Stamp;
    // The journal's records are in fatture.dat now; the lines still waiting for the lists stay
    // in it for the next start.
    state.Journal.InvoicesSaved(state.NewArticleLines, state.NewClientLines);
    return true;
}

// Never the name of a file that is there.
std::optional<std::string> FreeName(const std::string& folder, const std::string& stem,
                                    const char* extension) {
    for (int k = 1; k <= kMostNamesTried; ++k) {
        const std::string path =
            folder + stem + (k > 1 ? "_" + std::to_string(k) : std::string()) + extension;
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return path;
    }
    return std::nullopt;
}

bool WriteApart(const std::string& folder, const std::string& stem, const char* extension,
                const FileContents& contents) {
    if (folder.empty()) return false;
    const std::optional<std::string> path = FreeName(folder, stem, extension);
    return path && WriteFileAtomically(*path, contents);
}

// Beside the data, or in the home folder when the data folder takes no new file.
void KeepApart(const ProgramState& state, const std::string& homeFolder, const std::string& stem,
               const char* extension, const FileContents& contents) {
    if (WriteApart(state.Desk.DataFolder, stem, extension, contents)) return;
    std::string home = homeFolder;
    if (!home.empty() && home.back() != '/') home += '/';
    WriteApart(home, stem, extension, contents);
}

void KeepListApart(const ProgramState& state, const std::string& homeFolder, const char* list,
                   const std::vector<std::string>& lines, const std::string& stamp) {
    const std::string bytes = JoinListFileLines(lines);
    KeepApart(state, homeFolder, std::string(list) + "_non_salvati_" + stamp, ".TXT",
              BytesContents(bytes));
}

}  // namespace

bool WriteSettingsAndReport(ProgramState& state, bool dateFieldReadOnly, const SaveTalk& talk) {
    Settings toWrite = state.Settings;
    toWrite.EditData = dateFieldReadOnly;
    const SettingsWriteResult r = WriteSettings(state.Desk.DataFolder, toWrite);
    if (r.Ok) {
        state.Unread.Settings = false;
        state.AsRead.Settings = r.Stamp;
    } else if (talk) {
        talk(AboutFile(kSettingsCaption, "O", r.Path, "Errore scrivendo il file."));
    }
    return r.Ok;
}

std::vector<std::string> SaveTicked(ProgramState& state, const ExitChoices& c, const SaveTalk& talk,
                                    std::unique_ptr<InvoiceSaveAhead> ahead) {
    const std::string& folder = state.Desk.DataFolder;
    std::vector<std::string> unsaved;
    if (c.SaveSettings && MayReplaceChanged(state.Unread.Settings, state.AsRead.Settings,
                                            folder + kSettingsFileName, talk)) {
        // Edit Data records whether the date field is fixed, as the invoice window shows it.
        if (!WriteSettingsAndReport(state, state.Settings.EditData, talk))
            unsaved.push_back(kSettingsFileName);
    }
    if (state.Settings.AliquoteCambiate &&
        MayReplaceChanged(false, state.AsRead.VatRates, folder + kVatRatesFileName, talk) &&
        !SaveVatRateTable(state, talk))
        unsaved.push_back(kVatRatesFileName);
    if (c.SaveInvoices &&
        MayReplace(state.Unread.Invoices, state.AsRead.Invoices, InvoiceStoreFileName(folder),
                   talk) &&
        !SaveInvoices(state, talk, std::move(ahead)))
        unsaved.push_back(kInvoiceStoreFileName);
    auto listSaved = [&](const std::vector<ListFileMessage>& messages, const char* name) {
        Tell(talk, messages);
        if (!messages.empty()) unsaved.push_back(name);
        return messages.empty();
    };
    // The lines taken into a list are journaled until the list is written.
    if (c.SaveClients &&
        MayReplace(state.Unread.Clients, state.AsRead.Clients, folder + kClientsFileName, talk) &&
        listSaved(SaveClientList(state, c.KeepMarkedClients), kClientsFileName))
        state.Journal.ListSaved(NewItemList::Clients, state.NewArticleLines, state.NewClientLines);
    // The clients' delivery codes go with the clients.
    if (c.SaveClients && MayReplace(state.Unread.Recipients, state.AsRead.Recipients,
                                    folder + kRecipientsFileName, talk))
        listSaved(SaveRecipientList(state), kRecipientsFileName);
    if (c.SaveArticles &&
        MayReplace(state.Unread.Articles, state.AsRead.Articles, folder + kArticlesFileName,
                   talk) &&
        listSaved(SaveArticleList(state, c.KeepMarkedArticles), kArticlesFileName))
        state.Journal.ListSaved(NewItemList::Articles, state.NewArticleLines, state.NewClientLines);
    return unsaved;
}

void RereadTicked(ProgramState& state, const ExitChoices& c, const SaveTalk& talk,
                  const std::function<std::string()>& stamp) {
    if (c.RereadInvoices) {
        const InvoiceFileResult r =
            LoadInvoiceStore(state.Desk.DataFolder, state.Invoices, state.Unsaved.InvoicesChanged);
        state.Unread.Invoices = !r.ok;
        state.AsRead.Invoices = r.Stamp;
        if (!r.ok) TellFileError(talk, r);
        // Registrations the file lacks were given up: a later start must not bring them back
        // beside the invoices that will have their numbers.
        if (r.ok)
            for (const DialogRequest& d : state.Journal.StoreReplaced(state.Invoices, stamp()))
                if (talk) talk(d);
        state.Events.InvoicesReread();
    }
    if (c.RereadArticles) {
        Tell(talk, LoadArticleList(state));
        state.Events.ListChanged(NewItemList::Articles, ListChange::Reread);
    }
    if (c.RereadClients) {
        Tell(talk, LoadClientList(state));
        Tell(talk, LoadRecipientList(state));
        state.Events.ListChanged(NewItemList::Clients, ListChange::Reread);
    }
}

ListLengths ListLengthsOf(const ProgramState& state) {
    return {state.ClientList.size(), state.ArticleList.size()};
}

void TellShortenedLists(const ProgramState& state, const ListLengths& beforeSave,
                        const ExitChoices& c) {
    if (state.ClientList.size() != beforeSave.Clients && !c.RereadClients)
        state.Events.ListChanged(NewItemList::Clients, ListChange::MarkedLinesDropped);
    if (state.ArticleList.size() != beforeSave.Articles && !c.RereadArticles)
        state.Events.ListChanged(NewItemList::Articles, ListChange::MarkedLinesDropped);
}

std::vector<std::string> SaveAtSessionEnd(ProgramState& state, const std::string& stamp,
                                          const std::string& homeFolder,
                                          std::unique_ptr<InvoiceSaveAhead> ahead) {
    std::vector<std::string> unsaved =
        SaveTicked(state, InitialExitChoices(state), SaveTalk{}, std::move(ahead));
    if (state.Unsaved.InvoicesChanged)
        KeepApart(state, homeFolder, kUnsavedInvoicesPrefix + stamp, ".fci",
                  InvoiceRecordsFile(state.Invoices.Records()));
    if (state.Unsaved.ClientsChanged) {
        KeepListApart(state, homeFolder, "CLIENTI", state.ClientList, stamp);
        if (!state.RecipientList.empty())
            KeepListApart(state, homeFolder, "DESTINATARI", state.RecipientList, stamp);
    }
    if (state.Unsaved.ArticlesChanged)
        KeepListApart(state, homeFolder, "ARTICOLI", state.ArticleList, stamp);
    return unsaved;
}
