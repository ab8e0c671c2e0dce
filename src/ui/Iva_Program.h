#pragma once

#include <QPointer>
#include <memory>
#include <string>

#include "core/session/program_state.h"
#include "ui/dialogs/dialoghi.h"
#include "ui/print/qt_printer_device.h"
#include "ui/window_context.h"

class TfrmIva;
class TfrmDlg;
class TfrmOpz;
class TfrmCli;
class TfrmArt;
class TfrmMsg;
class TfrmCon;
class DataFolderLock;
class RunningCopyListener;
class QSocketNotifier;
class SessionEndWatcher;

// One run of the program: the engine's session, started (every data file read and every
// start-up message said) before any window exists, then the windows over it. Where nothing
// said at the start depends on them, fatture.dat and the lists are instead read once the
// invoice window is drawn and put in place, with their messages, before the first input.
// The summary window is made at its first opening.
// Needs a QApplication. The program entry, the start-up benchmark and the whole-day test all
// start Zenfa through here.
class ZenfaProgram {
public:
    // dataFolder empty: the executable's folder. When another copy of the program works on
    // the folder, or the start ends on a fatal check, this says so and makes no window:
    // Running() is then false. dialogs: where the messages and questions go; none: the
    // program's own TfrmDlg.
    explicit ZenfaProgram(const std::string& dataFolder = {}, Dialogs* dialogs = nullptr);
    ~ZenfaProgram();

    bool Running() const { return m_iva != nullptr; }
    // What the process ends with when it is not running: 0 when another copy has the folder
    // or the user chose not to go on, 1 when the start ended on a fatal check.
    int ExitCode() const { return m_exitCode; }

    // Each of these first puts in place what the start read beside the window, as the first
    // input would: whoever reaches the state or a window from outside finds it as a user would.
    ProgramState& State();
    ProgramPrinter& Printer() { return m_printer; }
    Dialogs& Dialog() { return m_dialogs; }
    TfrmIva& Iva();
    TfrmDlg& Dlg();
    TfrmOpz& Opz();
    TfrmCli& Cli();
    TfrmArt& Art();
    TfrmMsg& Msg();
    // Made at its first use, as at its first opening.
    TfrmCon& Con();

    // Shows the invoice window, whose first showing fills the lookups and proposes a number.
    void Show();

private:
    bool LockDataFolder();
    void ListenForSecondStarts();
    void BringToFront();
    void SaveAtSessionEnd();
    void TakeStartupLoad();

    int m_exitCode = 0;
    // First made, last to go: every window reads it.
    std::unique_ptr<ProgramState> m_state;
    ProgramDialogs m_ownDialogs;
    Dialogs& m_dialogs;
    ProgramPrinter m_printer;
    WindowContext m_context;
    std::unique_ptr<DataFolderLock> m_lock;  // held for the whole run
    std::unique_ptr<RunningCopyListener> m_secondStarts;
    std::unique_ptr<QSocketNotifier> m_secondStartCalls;
    // The main window, a window of its own; the others are its children, which go with it.
    std::unique_ptr<TfrmIva> m_iva;
    QPointer<TfrmDlg> m_dlg;
    QPointer<TfrmOpz> m_opz;
    QPointer<TfrmCli> m_cli;
    QPointer<TfrmArt> m_art;
    QPointer<TfrmMsg> m_msg;
    // The first to go: it saves through the windows.
    std::unique_ptr<SessionEndWatcher> m_sessionEnd;
};
