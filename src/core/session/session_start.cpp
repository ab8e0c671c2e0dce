#include "core/session/session_start.h"

#include <new>

#include "core/common/atomic_file.h"
#include "core/common/data_folder.h"
#include "core/desk/invoice_model.h"
#include "core/desk/invoice_store.h"
#include "core/desk/registration.h"
#include "core/einvoice/einvoice_file.h"
#include "core/masterdata/vat_rates.h"
#include "core/session/list_loading.h"
#include "core/session/program_state.h"
#include "core/session/startup_load.h"
#include "core/settings/settings_file.h"

namespace {

DialogRequest FileMessage(const char* caption, const std::string& path, const char* message) {
    DialogRequest r{caption, "!", "O", "O", path, message, ""};
    r.headingIsFileName = true;
    return r;
}

void AddListMessages(std::vector<DialogRequest>& to, const std::vector<ListFileMessage>& from) {
    for (const ListFileMessage& m : from)
        to.push_back(DialogRequest{m.Caption, "!", "O", "O", m.Heading, m.Message, ""});
}

// The program's largest blocks are the invoice's; when even they cannot be had there is no
// point in going on.
bool MemoryForTheDesk(const std::vector<std::string>& rates) {
    try {
        const InvoiceModel invoice(rates);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void ReadVatRateTable(ProgramState& state, VatRatesReadResult& result) {
    state.VatRateTable = std::move(result.rates);
    state.AsRead.VatRates = result.Stamp;
}

std::optional<DialogRequest> StoreTaken(ProgramState& state, const InvoiceFileResult& result) {
    state.Unread.Invoices = !result.ok;
    state.AsRead.Invoices = result.Stamp;
    if (result.ok) return std::nullopt;
    return DialogRequest{"Zenfa", "!", "O", "O", result.fileName, result.message, ""};
}

void TakeInvoiceStore(ProgramState& state, StartTalk& talk, InvoiceStoreReadAhead& reading) {
    const std::optional<DialogRequest> message =
        StoreTaken(state, reading.Take(state.Invoices, state.Unsaved.InvoicesChanged));
    if (message) talk.Show(*message);
}

// Registrations that a crash, a kill or a power cut kept out of fatture.dat are in the
// journal; those that carry on the store's numbering are offered back. What is not taken back
// leaves the journal for a summary file, so that no later start brings it back beside the
// invoices that have its numbers by then.
void RecoverRegistrations(ProgramState& state, StartTalk& talk) {
    RegistrationJournal& journal = state.Journal;
    const JournalContents contents = journal.Read();
    for (const std::string& path : contents.UnreadFiles) talk.Show(JournalReadError(path));
    // The articles and clients those registrations met wait again to be offered for the lists.
    state.NewArticleLines = contents.ArticleLines;
    state.NewClientLines = contents.ClientLines;
    if (state.Unread.Invoices) {
        journal.LeaveForLaterStart();
        return;
    }
    const JournalRecords found =
        SortJournalRecords(contents.Records, state.Invoices, contents.Extras);
    const bool takeBack = !found.Offered.empty() &&
                          AnswerFromDialogResult(talk.Show(RecoveryQuestion(found))) == Answer::Yes;
    std::vector<InvoiceRecord> apart = found.LeftOut;
    if (takeBack) {
        // Each with its side line, when it had one.
        TakeBackRegistrations(state.Invoices, found.Offered, contents.Extras);
        state.Desk.InvoicesRecovered = true;
    } else {
        apart.insert(apart.begin(), found.Offered.begin(), found.Offered.end());
    }
    for (const DialogRequest& d :
         journal.Settle(takeBack ? found.Offered : std::vector<InvoiceRecord>{}, apart, talk.Now()))
        talk.Show(d);
}

void SettlePendingElectronicInvoices(ProgramState& state, StartTalk& talk) {
    // A store that could not be read cannot tell which pending files were registered.
    if (state.Unread.Invoices) return;
    for (const std::string& name : SettlePendingEInvoices(state.Desk.DataFolder, state.Invoices))
        talk.Show(FileMessage("Zenfa", name, kWriteErrorMessage));
}

// What may end the start, before anything runs beside it: the memory, ALIQUOTE.TXT.
StartOutcome OpenDeskFirst(ProgramState& state, StartTalk& talk) {
    if (!MemoryForTheDesk(state.VatRateTable)) {
        talk.OutOfMemory();
        return StartOutcome::OutOfMemory;
    }
    const std::string& folder = state.Desk.DataFolder;
    state.Journal.SetFolder(folder);
    // A save cut short by a crash or power loss leaves its temporary next to the whole old file.
    RemoveStaleTemporaries(folder);
    VatRatesReadResult rates = ReadVatRates(folder);
    if (!talk.VatRatesRead(rates)) return StartOutcome::NoVatRates;
    ReadVatRateTable(state, rates);
    return StartOutcome::Started;
}

// fatture.dat and the lists may be read once the window is shown only where nothing said at
// the start's own time depends on the store (registrations to offer back, pending electronic
// invoices) and nothing said then would have to come after fatture.dat's message.
bool StoreMayWait(const ProgramState& state) {
    return !state.Journal.AnyInFolder() && PendingEInvoiceFiles(state.Desk.DataFolder).empty();
}

}  // namespace

StartOutcome OpenDesk(ProgramState& state, StartTalk& talk,
                      const std::function<void()>& meanwhile) {
    const StartOutcome first = OpenDeskFirst(state, talk);
    if (first != StartOutcome::Started) return first;
    InvoiceStoreReadAhead reading(state.Desk.DataFolder);
    if (meanwhile) meanwhile();
    TakeInvoiceStore(state, talk, reading);
    RecoverRegistrations(state, talk);
    SettlePendingElectronicInvoices(state, talk);
    return StartOutcome::Started;
}

std::optional<DialogRequest> PutStartupStore(ProgramState& state) {
    if (!state.Startup || state.Startup->StoreTaken()) return std::nullopt;
    return StoreTaken(state, PutIntoStore(state.Startup->TakeStore(), state.Desk.DataFolder,
                                          state.Invoices, state.Unsaved.InvoicesChanged));
}

std::vector<DialogRequest> PutStartupLists(ProgramState& state, StartupLoad::Lists& lists) {
    std::vector<DialogRequest> messages;
    AddListMessages(messages, PutClientListRead(state, std::move(lists.Clients)));
    AddListMessages(messages, PutRecipientListRead(state, std::move(lists.Recipients)));
    AddListMessages(messages, PutArticleListRead(state, std::move(lists.Articles)));
    return messages;
}

std::optional<DialogRequest> ReadStartSettings(ProgramState& state) {
    state.Settings = ReadSettings(state.Desk.DataFolder, kDefaultFontName, &state.Unread.Settings,
                                  &state.AsRead.Settings);
    state.SettingsAsRead = state.Settings;
    if (!state.Unread.Settings) return std::nullopt;
    return FileMessage("Zenfa: Impostazioni", state.Desk.DataFolder + kSettingsFileName,
                       kReadErrorMessage);
}

std::vector<DialogRequest> ReadStartClients(ProgramState& state) {
    std::vector<DialogRequest> messages;
    state.ClientList.clear();
    AddListMessages(messages, LoadClientList(state));
    // The clients' electronic-invoice addresses come and go with the clients.
    AddListMessages(messages, LoadRecipientList(state));
    return messages;
}

std::vector<DialogRequest> ReadStartArticles(ProgramState& state) {
    std::vector<DialogRequest> messages;
    state.ArticleList.clear();
    AddListMessages(messages, LoadArticleList(state));
    return messages;
}

StartOutcome StartSession(ProgramState& state, StartTalk& talk, StartReads reads) {
    const StartOutcome first = OpenDeskFirst(state, talk);
    if (first != StartOutcome::Started) return first;
    std::optional<DialogRequest> settings;
    bool settingsRead = false;
    if (reads == StartReads::StoreMayWait && StoreMayWait(state)) {
        settings = ReadStartSettings(state);
        settingsRead = true;
        if (!settings) {
            state.ClientList.clear();
            state.ArticleList.clear();
            state.Startup = std::make_shared<StartupLoad>(state.Desk.DataFolder);
            talk.SettingsRead();
            return StartOutcome::Started;
        }
        // ZENFA.INI's message comes after fatture.dat's: everything is read now, in order.
    }
    std::vector<DialogRequest> lists;
    InvoiceStoreReadAhead reading(state.Desk.DataFolder);
    if (!settingsRead) settings = ReadStartSettings(state);
    lists = ReadStartClients(state);
    const std::vector<DialogRequest> articles = ReadStartArticles(state);
    lists.insert(lists.end(), articles.begin(), articles.end());
    TakeInvoiceStore(state, talk, reading);
    RecoverRegistrations(state, talk);
    SettlePendingElectronicInvoices(state, talk);
    if (settings) talk.Show(*settings);
    talk.SettingsRead();
    for (const DialogRequest& m : lists) talk.Show(m);
    return StartOutcome::Started;
}
