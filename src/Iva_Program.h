#pragma once

#include <memory>
#include <string>

#include "desk/program_state.h"

class TfrmIva;
class TfrmDlg;
class TfrmOpz;
class TfrmCli;
class TfrmArt;
class TfrmMsg;
class TfrmCon;
class QLockFile;
class SessionEndWatcher;

// One run of the program: the shared state and the seven windows, made one after the other,
// each complete before the next, because each one's creation loads what the later ones read
// (rates and invoices, then settings, then the lists). The summary window reads only the
// store, and is made at its first opening.
// Needs a QApplication. The program entry, the start-up benchmark and the whole-day test all
// start Zenfa through here.
class ZenfaProgram {
public:
    // dataFolder empty: the executable's folder. When another copy of the program works on
    // the folder, this says so and makes nothing: Running() is then false.
    explicit ZenfaProgram(const std::string& dataFolder = {});
    ~ZenfaProgram();

    bool Running() const { return m_iva != nullptr; }

    // Each of these first puts in place what the start read beside it, as the first input
    // would: whoever reaches the state or a window from outside finds it as a user would.
    ProgramState& State();
    TfrmIva& Iva();
    TfrmDlg& Dlg();
    TfrmOpz& Opz();
    TfrmCli& Cli();
    TfrmArt& Art();
    TfrmMsg& Msg();
    // Made here at its first use, as at its first opening.
    TfrmCon& Con();

    // Shows the invoice window, whose first showing fills the lookups and proposes a number.
    void Show();

private:
    bool LockDataFolder();
    void WireWindows();
    void SaveAtSessionEnd();
    void TakeStartupLoad();
    TfrmCon* MakeSummaryWindow();

    std::unique_ptr<ProgramState> m_state;
    std::unique_ptr<QLockFile> m_lock;  // held for the whole run
    // Declared in creation order; destroyed in reverse, the invoice window last.
    std::unique_ptr<TfrmIva> m_iva;
    std::unique_ptr<TfrmDlg> m_dlg;
    std::unique_ptr<TfrmOpz> m_opz;
    std::unique_ptr<TfrmCli> m_cli;
    std::unique_ptr<TfrmArt> m_art;
    std::unique_ptr<TfrmMsg> m_msg;
    std::unique_ptr<TfrmCon> m_con;
    std::unique_ptr<SessionEndWatcher> m_sessionEnd;
};
