#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desk/invoice_store.h"
#include "desk/registration_journal.h"
#include "print/print_device.h"
#include "settings/settings.h"

// Program-wide state, made once at start-up by the invoice window and handed to every window
// that needs it. Each subsystem keeps its own part here.

struct DeskState {
    std::string DataFolder;          // with its trailing separator
    double ExchangeRate = 1936.27;   // Lire per Euro, fixed
    bool InvoicePrinted = false;     // the invoice on screen went through a print run
};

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

// The other windows, so that the invoice window's command column can open them. Set by the
// program entry once they exist.
class TfrmIva;
class TfrmDlg;
class TfrmOpz;
class TfrmCli;
class TfrmArt;
class TfrmMsg;
class TfrmCon;
struct AppWindows {
    TfrmIva* Iva = nullptr;
    TfrmDlg* Dlg = nullptr;
    TfrmOpz* Opz = nullptr;
    TfrmCli* Cli = nullptr;
    TfrmArt* Art = nullptr;
    TfrmMsg* Msg = nullptr;
    TfrmCon* Con = nullptr;  // null until its first opening
    // Makes the summary window when it is first opened: nothing on the start's way needs it.
    std::function<TfrmCon*()> MakeCon;
};

// What the other windows do after the exit window has read a file again; the program entry
// installs them once every window exists.
struct RefreshHooks {
    std::function<void()> InvoiceStoreReread;  // the summary window's filter lists
    std::function<void()> ArticleListReread;   // the articles grid and the article lookups
    std::function<void()> ClientListReread;    // the clients grid and the client lookup
};

class StartupLoad;
class FilterListsAhead;

struct ProgramState {
    RefreshHooks Refresh;
    AppWindows Windows;
    DeskState Desk;
    UnsavedData Unsaved;
    UnreadFiles Unread;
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
    std::unique_ptr<PrintDevice> Printer;      // the one printer; made on first use (qt_printer_device.h)
    // Set by the program entry: the store and the lists are read beside the start and put
    // here when first needed (TfrmIva::TakeStartupLoad). Unset, each window reads its own.
    std::shared_ptr<StartupLoad> Startup;
    // The summary's filter lists of a large store, made beside the invoice window once the
    // store is in place, for the summary window to take at its first opening.
    std::shared_ptr<FilterListsAhead> FilterListsMade;
    // Later subsystems add theirs: the invoice store, the settings and their copy as read.
};
