#include "ui/Iva_Program.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QIcon>
#include <QSocketNotifier>
#include <csignal>

#include "core/common/folder_lock.h"
#include "core/common/running_copy.h"
#include "ui/common/qt_italian_desktop.h"
#include "ui/common/qt_session_end.h"

#include "ui/desk/Iva_Main.h"
#include "ui/dialogs/Iva_Msg.h"
#include "ui/dialogs/dialoghi.h"
#include "ui/dialogs/qt_keyboard_return.h"
#include "ui/program_start.h"
#include "ui/masterdata/Iva_Art.h"
#include "ui/masterdata/Iva_Cli.h"
#include "ui/settings/Iva_Opz.h"
#include "ui/summary/Iva_Con.h"
#include "core/einvoice/sdi_receipt_folder.h"

namespace {

// How long a second start waits for the running copy to answer that its window came forward.
constexpr int kRunningCopyAnswerWait = 2000;
constexpr int kStartFailed = 1;

// Every size drawn, so each window and the task bar take the sharp one.
QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/zenfa-%1.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace

ZenfaProgram::ZenfaProgram(const std::string& dataFolder, Dialogs* dialogs)
    : m_state(new ProgramState),
      m_dialogs(dialogs ? *dialogs : m_ownDialogs),
      m_printer(m_state->Desk.DataFolder),
      m_context{*m_state, m_dialogs, m_printer} {
    // A file-size limit met by a save must make the write fail with its message, not end the
    // program with the invoices it holds.
    std::signal(SIGXFSZ, SIG_IGN);
    // Before the first message, which may be the one-copy lock's.
    UseItalianDesktop();
    ReturnKeyboardWhenModalWindowsClose();
    // Before the first window, which takes it as its own, as do the dialogs after it.
    QApplication::setWindowIcon(ProgramIcon());
    m_state->Desk.DataFolder = dataFolder.empty() ? ExecutableDataFolder() : dataFolder;
    if (m_state->Desk.DataFolder.back() != '/') m_state->Desk.DataFolder += '/';
    if (!LockDataFolder()) return;
    ProgramStartTalk talk(*m_state, m_dialogs);
    if (StartSession(*m_state, talk, StartReads::StoreMayWait) != StartOutcome::Started) {
        m_exitCode = kStartFailed;
        return;
    }
    // The exchange system's receipts are read while the user starts working.
    if (m_state->Settings.FatturaElettronica.Attiva)
        m_state->ReceiptsAhead = std::make_shared<ReceiptReadAhead>(
            m_state->Desk.DataFolder, QDateTime::currentSecsSinceEpoch());
    m_iva = std::make_unique<TfrmIva>(m_context);
    m_dlg = new TfrmDlg(m_iva.get());
    m_ownDialogs.UseWindow(m_dlg);
    m_opz = new TfrmOpz(m_context, m_iva.get(), &talk.Logo());
    m_cli = new TfrmCli(m_context, m_iva.get());
    m_art = new TfrmArt(m_context, m_iva.get());
    m_msg = new TfrmMsg(m_context, m_iva.get());
    m_iva->SetWindows({m_opz, m_cli, m_art, m_msg});
    m_sessionEnd = std::make_unique<SessionEndWatcher>([this] { SaveAtSessionEnd(); });
}

ZenfaProgram::~ZenfaProgram() = default;

// Two copies on one folder would both number from the same store, and the last to save
// would drop the other's invoices: the second one stops before reading anything, and brings
// the first one's window to the front.
bool ZenfaProgram::LockDataFolder() {
    using Outcome = DataFolderLock::Outcome;
    const std::string& folder = m_state->Desk.DataFolder;
    m_lock = std::make_unique<DataFolderLock>(folder);
    const QString lockPath = QFile::decodeName(m_lock->Path().c_str());
    Outcome outcome = m_lock->Take();
    if (outcome == Outcome::CannotTell) {
        if (m_dialogs.Show(
                "Zenfa", "?", "SN", "N", lockPath,
                QString::fromUtf8("Non si può sapere se Zenfa è già in uso su questa cartella."),
                "Continuare?") != kDialogYes) {
            m_lock.reset();
            return false;
        }
        outcome = m_lock->Take(true);
    }
    if (outcome == Outcome::Taken) {
        ListenForSecondStarts();
        return true;
    }
    m_lock.reset();
    if (outcome == Outcome::InUse) {
        QString text = QString::fromUtf8("Zenfa è già in uso su questa cartella.");
        const bool cameForward = CallRunningCopy(folder, kRunningCopyAnswerWait);
        if (cameForward)
            text += QString::fromUtf8(" La sua finestra è stata portata in primo piano.");
        m_dialogs.Show("Zenfa", "!", "O", "O", QFile::decodeName(folder.c_str()), text, "");
        // Without a window manager the keyboard stays with no window once this message closes:
        // the running copy takes it again.
        if (cameForward) CallRunningCopy(folder, kRunningCopyAnswerWait);
        return false;
    }
    // Nothing keeps a second copy out now: the saves ask before replacing what it wrote.
    m_dialogs.Show("Zenfa", "!", "O", "O", lockPath,
                   QString::fromUtf8("Il file non si può creare: non si può impedire che un'altra "
                                     "copia di Zenfa usi questa cartella."),
                   "");
    return true;
}

void ZenfaProgram::ListenForSecondStarts() {
    m_secondStarts = std::make_unique<RunningCopyListener>();
    if (!m_secondStarts->Listen(m_state->Desk.DataFolder)) {
        m_secondStarts.reset();
        return;
    }
    m_secondStartCalls =
        std::make_unique<QSocketNotifier>(m_secondStarts->Descriptor(), QSocketNotifier::Read);
    QObject::connect(m_secondStartCalls.get(), &QSocketNotifier::activated,
                     [this] { m_secondStarts->AnswerCalls([this] { BringToFront(); }); });
}

// The window the user works in comes up: a dialog open over the invoice window comes with it.
void ZenfaProgram::BringToFront() {
    for (QWidget* window :
         {static_cast<QWidget*>(m_iva.get()), QApplication::activeModalWidget()}) {
        if (!window || !window->isVisible()) continue;
        if (window->isMinimized())
            window->setWindowState((window->windowState() & ~Qt::WindowMinimized) |
                                   Qt::WindowActive);
        window->raise();
        window->activateWindow();
    }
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

TfrmCon& ZenfaProgram::Con() {
    TakeStartupLoad();
    return m_iva->SummaryWindow();
}

void ZenfaProgram::SaveAtSessionEnd() {
    // What the session's end saves is what the exit window would offer: the start's reads too.
    TakeStartupLoad();
    m_msg->SaveAtSessionEnd();
    if (m_lock) m_lock->Release();
}

void ZenfaProgram::Show() {
    if (!m_iva) return;
    m_iva->show();
    // Without a window manager no one else gives the new window the keyboard.
    m_iva->activateWindow();
}
