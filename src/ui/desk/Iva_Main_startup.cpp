// The invoice window's part of a start whose store and lists are read beside it
// (ProgramState::Startup): the window is shown without them, and they are put in place, with
// the messages their reading gave, before anything can use them.

#include "ui/desk/Iva_Main.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include "core/common/side_by_side.h"
#include "core/session/program_state.h"
#include "core/session/session_start.h"
#include "core/session/startup_load.h"
#include "core/summary/filter_lists_ahead.h"
#include "ui/dialogs/dialogs.h"
#include "ui/masterdata/Iva_Art.h"
#include "ui/masterdata/Iva_Cli.h"
#include "ui/summary/Iva_Con.h"

namespace {

// Events that are the user's doing, and the close request: each may lead to the store or the
// lists, so the first of them takes the start's reads before it is handled.
bool IsTheUsersDoing(const QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
        case QEvent::Close:
            return true;
        default:
            return false;
    }
}

// Watches the whole program until the reads are taken: the first event of the user's takes
// them, and the first drawing of the invoice window begins them.
class StartupLoadGate : public QObject {
  public:
    StartupLoadGate(TfrmIva* iva, std::function<void()> begin)
        : QObject(iva), m_iva(iva), m_begin(std::move(begin)) {
        qApp->installEventFilter(this);
    }
    ~StartupLoadGate() override { qApp->removeEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched == m_iva && m_begin) {
            // Once this drawing is done and what came with it handled.
            QTimer::singleShot(0, this, std::exchange(m_begin, {}));
            return false;
        }
        // The input goes on once the reads are in place and their messages seen.
        if (IsTheUsersDoing(event)) m_iva->TakeStartupLoad();
        return false;
    }

  private:
    TfrmIva* m_iva;
    std::function<void()> m_begin;
};

}  // namespace

// The reading starts once the window is drawn: beside the window's making it would take the
// window's time, on one core by sharing it, on many by making the system map and fault in
// memory for it all at once. On one core it gives way to the window's thread from then on.
void TfrmIva::BeginStartupLoad() {
    if (!m_state.Startup) {
        MakeFilterListsAhead();
        return;
    }
    StartupLoad* load = m_state.Startup.get();
    // The window waits for the helper thread before it goes (~TfrmIva), so it is there for
    // the thread's last call.
    m_startupGate = new StartupLoadGate(this, [this, load] {
        load->Begin(
            [this] {
                // Read with nobody asking: put in place as soon as the window is free.
                QMetaObject::invokeMethod(
                    this, [this] { TakeStartupLoad(); }, Qt::QueuedConnection);
            },
            UsableCores() < 2);
    });
}

std::size_t TfrmIva::InvoicesToNumberFrom() const {
    // Until the store is in place, what fatture.dat holds by its size: the store that comes
    // counts the same unless the read fails, and then the number is proposed again.
    if (m_state.Startup && !m_state.Startup->StoreTaken())
        return m_state.Startup->ExpectedInvoices();
    return m_state.Invoices.Count();
}

void TfrmIva::AbandonStartupLoad() {
    if (m_startupGate) {
        qApp->removeEventFilter(m_startupGate);
        m_startupGate->deleteLater();
    }
    m_startupAbandoned = true;
    if (m_state.Startup) m_state.Startup->WaitForEnd();
}

void TfrmIva::TakeStartupLoad() {
    if (m_startupAbandoned) return;
    StartupLoad* load = m_state.Startup.get();
    if (!load || load->ListsTaken()) return;
    if (m_startupGate) {
        qApp->removeEventFilter(m_startupGate);
        m_startupGate->deleteLater();
    }
    const std::size_t numbered = InvoicesToNumberFrom();
    // In the start's order: fatture.dat, then the clients with their recipients, then the
    // articles, then the lines the lookups could not decode.
    if (const std::optional<DialogRequest> message = PutStartupStore(m_state))
        m_dialogs.Show(*message);
    StartupLoad::Lists lists = load->TakeLists();
    for (const DialogRequest& message : PutStartupLists(m_state, lists)) m_dialogs.Show(message);
    TakeLookups(std::move(lists.ArticleLookups), std::move(lists.ClientLookups),
                lists.ArticleProblems, lists.ClientProblems);
    if (TfrmCli* cli = m_windows.Cli) cli->FillClientGrid();
    if (TfrmArt* art = m_windows.Art) art->FillArticleGrid();
    if (m_shown && m_state.Invoices.Count() != numbered) ProposeNextNumber();
    MakeFilterListsAhead();
}

// A large store's filter lists take a while to make: made while the user works in this window,
// before the summary window is first opened. The store waits for them before it changes.
void TfrmIva::MakeFilterListsAhead() {
    constexpr std::size_t kWorthItFrom = 50000;
    if (m_state.Invoices.Count() < kWorthItFrom || m_summary) return;
    auto made = std::make_shared<FilterListsAhead>(m_state.Invoices.Records(), UsableCores() < 2);
    m_state.FilterListsMade = made;
    m_state.Invoices.BeforeChange = [weak = std::weak_ptr<FilterListsAhead>(made)](bool replacing) {
        if (const auto lists = weak.lock()) {
            if (replacing)
                lists->Drop();
            else
                lists->Finish();
        }
    };
}
