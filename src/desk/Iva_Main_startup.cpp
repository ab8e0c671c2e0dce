// The invoice window's part of a start whose store and lists are read beside it
// (ProgramState::Startup): the window is shown without them, and they are put in place, with
// the messages their reading gave, before anything can use them.

#include "desk/Iva_Main.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include "common/qt_text.h"
#include "common/side_by_side.h"
#include "desk/startup_load.h"
#include "summary/filter_lists_ahead.h"
#include "dialogs/dialoghi.h"
#include "masterdata/Iva_Art.h"
#include "masterdata/Iva_Cli.h"
#include "masterdata/list_files.h"

namespace {

// Events that are the user's doing, and the close request: each may lead to the store or the
// lists, so the first of them takes the start's loads before it is handled.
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

// Watches the whole program until the loads are taken: the first event of the user's takes
// them, and the first drawing of the invoice window begins them where they wait for it.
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

void ShowListFileMessages(const std::vector<ListFileMessage>& messages) {
    for (const ListFileMessage& m : messages)
        ShowDialog(FromAnsi(m.Caption), "!", "O", "O", FromAnsi(m.Heading), FromAnsi(m.Message),
                   "");
}

}  // namespace

// The reading starts once the window is drawn: beside the window's making it would take the
// window's time, on one core by sharing it, on many by making the system map and fault in
// memory for it all at once. On one core it gives way to the window's thread from then on.
void TfrmIva::BeginStartupLoad() {
    if (!m_state.Startup) return;
    StartupLoad* load = m_state.Startup.get();
    // The window waits for the helper thread before it goes (~TfrmIva), so it is there for
    // the thread's last call.
    m_startupGate = new StartupLoadGate(this, [this, load] {
        load->Begin(
            [this] {
                // Read with nobody asking: put in place as soon as the window is free.
                QMetaObject::invokeMethod(this, [this] { TakeStartupLoad(); },
                                          Qt::QueuedConnection);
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
    if (!load->StoreTaken()) PutStoreRead(load->TakeStore());
    StartupLoad::Lists lists = load->TakeLists();
    // In the order the windows' making gave them: the clients with their recipients, then the
    // articles, then the lines the lookups could not decode.
    ShowListFileMessages(PutClientListRead(m_state, std::move(lists.Clients)));
    ShowListFileMessages(PutRecipientListRead(m_state, std::move(lists.Recipients)));
    ShowListFileMessages(PutArticleListRead(m_state, std::move(lists.Articles)));
    TakeLookups(std::move(lists.ArticleLookups), std::move(lists.ClientLookups),
                lists.ArticleProblems, lists.ClientProblems);
    if (TfrmCli* cli = m_state.Windows.Cli) cli->FillClientGrid();
    if (TfrmArt* art = m_state.Windows.Art) art->FillArticleGrid();
    if (m_shown && m_state.Invoices.Count() != numbered) ProposeNextNumber();
    MakeFilterListsAhead();
}

// A large store's filter lists take a while to make: made while the user works in this window,
// before the summary window is first opened. The store waits for them before it changes.
void TfrmIva::MakeFilterListsAhead() {
    constexpr std::size_t kWorthItFrom = 50000;
    if (m_state.Invoices.Count() < kWorthItFrom || m_state.Windows.Con) return;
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
