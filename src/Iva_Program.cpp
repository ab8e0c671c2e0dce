#include "Iva_Program.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QLockFile>
#include <csignal>

#include "common/qt_italian_desktop.h"
#include "common/qt_session_end.h"
#include "desk/qt_hints.h"
#include "desk/startup_load.h"

#include "desk/Iva_Main.h"
#include "dialogs/Iva_Msg.h"
#include "dialogs/dialoghi.h"
#include "masterdata/Iva_Art.h"
#include "masterdata/Iva_Cli.h"
#include "settings/Iva_Opz.h"
#include "summary/Iva_Con.h"

namespace {

constexpr const char* kLockFileName = "zenfa.lock";

// Every size drawn, so each window and the task bar take the sharp one.
QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/zenfa-%1.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace

ZenfaProgram::ZenfaProgram(const std::string& dataFolder) : m_state(std::make_unique<ProgramState>()) {
    // A file-size limit met by a save must make the write fail with its message, not end the
    // program with the invoices it holds.
    std::signal(SIGXFSZ, SIG_IGN);
    // Before the first message, which may be the one-copy lock's.
    UseItalianDesktop();
    // Before the first window, which takes it as its own, as do the dialogs after it.
    QApplication::setWindowIcon(ProgramIcon());
    m_state->Desk.DataFolder = dataFolder.empty() ? ExecutableDataFolder() : dataFolder;
    if (m_state->Desk.DataFolder.back() != '/') m_state->Desk.DataFolder += '/';
    if (!LockDataFolder()) return;
    // The store and the lists are read beside the windows' making and put in place when first
    // needed; the window is shown without them.
    m_state->Startup = std::make_shared<StartupLoad>(m_state->Desk.DataFolder);
    m_iva = std::make_unique<TfrmIva>(*m_state);
    m_state->Windows.Iva = m_iva.get();
    m_dlg = std::make_unique<TfrmDlg>(*m_state, m_iva.get());
    m_state->Windows.Dlg = m_dlg.get();
    m_opz = std::make_unique<TfrmOpz>(*m_state, m_iva.get());
    m_state->Windows.Opz = m_opz.get();
    m_cli = std::make_unique<TfrmCli>(*m_state, m_iva.get());
    m_state->Windows.Cli = m_cli.get();
    m_art = std::make_unique<TfrmArt>(*m_state, m_iva.get());
    m_state->Windows.Art = m_art.get();
    m_msg = std::make_unique<TfrmMsg>(*m_state, m_iva.get());
    m_state->Windows.Msg = m_msg.get();
    m_state->Windows.MakeCon = [this] { return MakeSummaryWindow(); };
    WireWindows();
    m_sessionEnd = std::make_unique<SessionEndWatcher>([this] { SaveAtSessionEnd(); });
}

ZenfaProgram::~ZenfaProgram() {
    // Windows taken down are sent events a user's would be taken for.
    if (m_iva) m_iva->AbandonStartupLoad();
    m_sessionEnd.reset();
    if (m_state) m_state->Windows.MakeCon = nullptr;
    // Children of the invoice window: take them out before it goes, so nothing is freed twice.
    m_con.reset();
    m_msg.reset();
    m_art.reset();
    m_cli.reset();
    m_opz.reset();
    m_dlg.reset();
    m_iva.reset();
}

void ZenfaProgram::WireWindows() {
    // After the exit window reads a list again, its grid and the invoice window's lookups
    // show the new lines. The summary window installs its own hook for the invoices.
    m_state->Refresh.ArticleListReread = [this] {
        m_art->FillArticleGrid();
        m_iva->FillArticleLookup();
    };
    m_state->Refresh.ClientListReread = [this] {
        m_cli->FillClientGrid();
        m_iva->FillClientLookup();
    };
}

// Two copies on one folder would both number from the same store, and the last to save
// would drop the other's invoices: the second one stops before reading anything.
bool ZenfaProgram::LockDataFolder() {
    const std::string& folder = m_state->Desk.DataFolder;
    const std::string path = folder + kLockFileName;
    m_lock = std::make_unique<QLockFile>(QFile::decodeName(path.c_str()));
    // Stale only when the process that took it is gone, however long ago that was.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) return true;
    const bool inUse = m_lock->error() == QLockFile::LockFailedError;
    m_lock.reset();
    if (inUse) {
        ShowDialog("Zenfa", "!", "O", "O", QFile::decodeName(folder.c_str()),
                   QString::fromUtf8("Zenfa è già in uso su questa cartella."), "");
        return false;
    }
    // A folder where no lock can be made cannot be written either: said as for any file.
    ShowDialog("Zenfa", "!", "O", "O", QFile::decodeName(path.c_str()), "Errore scrivendo il file.",
               "");
    return true;
}

TfrmCon* ZenfaProgram::MakeSummaryWindow() {
    TakeStartupLoad();
    if (!m_con && m_iva) {
        m_con = std::make_unique<TfrmCon>(*m_state, m_iva.get());
        m_state->Windows.Con = m_con.get();
        // It shows its hints as the others do, as the user last chose them.
        SetHintsShown(m_con.get(), HintsShown(m_iva.get()));
    }
    return m_con.get();
}

TfrmCon& ZenfaProgram::Con() {
    return *MakeSummaryWindow();
}

void ZenfaProgram::TakeStartupLoad() {
    if (m_iva) m_iva->TakeStartupLoad();
}

ProgramState& ZenfaProgram::State() {
    TakeStartupLoad();
    return *m_state;
}

TfrmIva& ZenfaProgram::Iva() {
    TakeStartupLoad();
    return *m_iva;
}

TfrmDlg& ZenfaProgram::Dlg() {
    TakeStartupLoad();
    return *m_dlg;
}

TfrmOpz& ZenfaProgram::Opz() {
    TakeStartupLoad();
    return *m_opz;
}

TfrmCli& ZenfaProgram::Cli() {
    TakeStartupLoad();
    return *m_cli;
}

TfrmArt& ZenfaProgram::Art() {
    TakeStartupLoad();
    return *m_art;
}

TfrmMsg& ZenfaProgram::Msg() {
    TakeStartupLoad();
    return *m_msg;
}

void ZenfaProgram::SaveAtSessionEnd() {
    // What the session's end saves is what the exit window would offer: the start's reads too.
    TakeStartupLoad();
    m_msg->SaveAtSessionEnd();
    if (m_lock) m_lock->unlock();
}

void ZenfaProgram::Show() {
    if (m_iva) m_iva->show();
}
