#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/common/file_stamp.h"
#include "core/desk/desk_state.h"
#include "core/desk/invoice_store.h"
#include "core/desk/registration_journal.h"
#include "core/session/session_events.h"
#include "core/settings/settings.h"

// The engine's session: everything the program holds for the run, made once by the program
// and handed to every window that needs it. It knows no window: they observe it (Events).

struct UnsavedData {
    bool InvoicesChanged = false;
    bool ArticlesChanged = false;
    bool ClientsChanged = false;
};

// Files whose last read failed. What memory holds of such a file is not the file, so it is
// never written over it unasked. A read or a write that succeeds clears the mark.
struct UnreadFiles {
    bool Settings = false;
    bool Invoices = false;
    bool Articles = false;
    bool Clients = false;
    bool Recipients = false;  // DESTINATARI.TXT, saved with the clients
};

// Each data file as the program last read or wrote it. Another copy of the program (where the
// folder's lock could not be made) or an editor may write the same files: a save asks before it
// writes over what it has not read.
struct FilesAsRead {
    FileStamp Settings;
    FileStamp VatRates;
    FileStamp Invoices;
    FileStamp Articles;
    FileStamp Clients;
    FileStamp Recipients;
};

class ReceiptReadAhead;
class StartupLoad;
class FilterListsAhead;

class StartupLoad;
class FilterListsAhead;

struct ProgramState {
    SessionEvents Events;  // the windows that show what follows
    DeskState Desk;
    UnsavedData Unsaved;
    UnreadFiles Unread;
    FilesAsRead AsRead;
    std::vector<std::string> VatRateTable;     // rate texts in file order, at most nine
    std::vector<std::string> NewArticleLines;  // quoted-field lines first met at registration
    std::vector<std::string> NewClientLines;
    std::vector<std::string> ArticleList;      // lines of ARTICOLI.TXT
    std::vector<std::string> ClientList;       // lines of CLIENTI.TXT
    std::vector<std::string> RecipientList;    // lines of DESTINATARI.TXT, saved with the clients
    ::Settings Settings;                       // edited by the options window
    ::Settings SettingsAsRead;                 // as ZENFA.INI gave it, for the exit window
    InvoiceStore Invoices;                     // the registered invoices, fatture.dat
    RegistrationJournal Journal;               // registrations not yet in fatture.dat
    // With the electronic invoice on, the receipts read from the start; the summary takes it.
    std::shared_ptr<ReceiptReadAhead> ReceiptsAhead;
    // Set by the program entry when the start leaves the store and the lists to be read beside
    // the shown invoice window: put in place when first needed (TakeStartupLoad). Unset, they
    // were read before any window.
    std::shared_ptr<StartupLoad> Startup;
    // The summary's filter lists of a large store, made beside the invoice window once the
    // store is in place, for the summary window to take at its first opening.
    std::shared_ptr<FilterListsAhead> FilterListsMade;
};
