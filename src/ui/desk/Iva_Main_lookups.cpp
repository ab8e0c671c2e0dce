// The invoice window's lookup lists: lstArtCod, lstArtDes and lstClienti, filled from the
// core lookups, opened under the fields they serve, and copied into the invoice when picked.

#include "ui/desk/Iva_Main.h"

#include <algorithm>
#include <optional>

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>

#include "core/common/side_by_side.h"
#include "core/desk/lookups.h"
#include "core/session/program_state.h"
#include "core/session/registering.h"
#include "ui/common/qt_grid_model.h"
#include "ui/common/qt_hourglass.h"
#include "ui/common/qt_text.h"
#include "ui/common/qt_widget_events.h"
#include "ui/desk/qt_lookup_list_box.h"
#include "ui/dialogs/dialoghi.h"
#include "ui/masterdata/qt_list_grid_window.h"

namespace {

constexpr int kArticleListHeight = 96;
constexpr QRect kClientListPlace{220, 0, 177, 67};

// The entry of the selected item, when there is one. A box's rows are its core list's.
std::optional<std::size_t> SelectedEntry(const LookupListBox* box, const LookupList& list) {
    const std::optional<int> row = box->SelectedRow();
    if (!row || *row < 0 || static_cast<std::size_t>(*row) >= list.Count()) return std::nullopt;
    return list.Item(static_cast<std::size_t>(*row)).Entry;
}

void ReportUndecodedLines(Dialogs& dialogs, const std::vector<LookupFillProblem>& problems) {
    for (const LookupFillProblem& p : problems)
        dialogs.Show("Zenfa", "!", "O", "O", FromAnsi(LookupProblemHeading(p.LineNumber)),
                     FromAnsi(p.Line), "");
}

bool IsCtrlEnter(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

}  // namespace

void TfrmIva::SetupLookupLists() {
    for (LookupListBox* box : {lstArtCod, lstArtDes, lstClienti}) {
        box->setContextMenuPolicy(Qt::NoContextMenu);
        WidgetEvents::On(box, [this, box](QEvent* event) { return LookupBoxEvent(box, event); });
        WidgetEvents::On(box->viewport(),
                         [this, box](QEvent* event) { return LookupBoxClick(box, event); });
    }
    lstArtCod->resize(lstArtCod->width(), kArticleListHeight);
    lstArtDes->resize(lstArtDes->width(), kArticleListHeight);
    lstClienti->setGeometry(kClientListPlace);
    // The right button opens the lists here, so the fields' own menus would be in the way.
    for (QLineEdit* field : {edC_Piv, edC_Nom, edC_Cog, edC_Ind, edC_Cit}) {
        field->setContextMenuPolicy(Qt::NoContextMenu);
        WidgetEvents::On(field,
                         [this, field](QEvent* event) { return ClientFieldEvent(field, event); });
    }
    WatchLineGridPart(sgDes);
    for (QWidget* part : sgDes->findChildren<QWidget*>()) WatchLineGridPart(part);
}

void TfrmIva::FillArticleLookup() {
    std::vector<LookupFillProblem> problems;
    {
        HourglassCursor wait;
        problems = ArticleLookups().Fill(m_state.ArticleList, m_state.NewArticleLines);
        ListBoxFollows(lstArtCod);
        ListBoxFollows(lstArtDes);
    }
    ReportUndecodedLines(m_dialogs, problems);
}

// A fill gives what the lookups hold already when the list did not change and no line of it
// failed to decode (that line would be reported again), and, when the list only took its own
// lines in another order, what following that order gives.
void TfrmIva::FollowArticleList(const ListGridWindow& window) {
    const bool quiet = ArticleLookups().UndecodedAtFill() == 0;
    if (quiet && window.LastChange() == ListGridWindow::OkChange::None) return;
    if (quiet && window.LastChange() == ListGridWindow::OkChange::Reordered) {
        ArticleLookups().FollowReorderedList(window.MovedFrom());
        ListBoxFollows(lstArtCod);
        ListBoxFollows(lstArtDes);
        return;
    }
    FillArticleLookup();
}

void TfrmIva::FollowClientList(const ListGridWindow& window) {
    const bool quiet = ClientLookups().UndecodedAtFill() == 0;
    if (quiet && window.LastChange() == ListGridWindow::OkChange::None) return;
    if (quiet && window.LastChange() == ListGridWindow::OkChange::Reordered) {
        ClientLookups().FollowReorderedList(window.MovedFrom());
        ListBoxFollows(lstClienti);
        return;
    }
    FillClientLookup();
}

void TfrmIva::FillClientLookup() {
    std::vector<LookupFillProblem> problems;
    {
        HourglassCursor wait;
        problems = ClientLookups().Fill(m_state.ClientList, m_state.NewClientLines);
        ListBoxFollows(lstClienti);
    }
    ReportUndecodedLines(m_dialogs, problems);
}

// At the first showing both lookups are filled, side by side as they share nothing; their
// messages come as the two fills one after the other would give them.
void TfrmIva::FillBothLookups() {
    std::vector<LookupFillProblem> articleProblems, clientProblems;
    {
        HourglassCursor wait;
        RunSideBySide(
            [this, &clientProblems] {
                clientProblems = ClientLookups().Fill(m_state.ClientList, m_state.NewClientLines);
            },
            [this, &articleProblems] {
                articleProblems =
                    ArticleLookups().Fill(m_state.ArticleList, m_state.NewArticleLines);
            });
        ListBoxFollows(lstArtCod);
        ListBoxFollows(lstArtDes);
    }
    ReportUndecodedLines(m_dialogs, articleProblems);
    ListBoxFollows(lstClienti);
    ReportUndecodedLines(m_dialogs, clientProblems);
}

void TfrmIva::TakeLookups(ArticleLookup articles, ClientLookup clients,
                          const std::vector<LookupFillProblem>& articleProblems,
                          const std::vector<LookupFillProblem>& clientProblems) {
    ArticleLookups() = std::move(articles);
    ClientLookups() = std::move(clients);
    // The registrations the journal gave back met these first: theirs after the lists'.
    ArticleLookups().AddNewLines(m_state.NewArticleLines);
    ClientLookups().AddNewLines(m_state.NewClientLines);
    ListBoxFollows(lstArtCod);
    ListBoxFollows(lstArtDes);
    ReportUndecodedLines(m_dialogs, articleProblems);
    ListBoxFollows(lstClienti);
    ReportUndecodedLines(m_dialogs, clientProblems);
}

void TfrmIva::ShowLookupLists() {
    for (LookupListBox* box : {lstArtCod, lstArtDes, lstClienti}) ListBoxFollows(box);
}

void TfrmIva::ListBoxFollows(LookupListBox* box) {
    box->Follow();
}

void TfrmIva::ShowArticleLookup(int col, int row) {
    m_lookupRow = std::clamp(row, kFirstLineRow, kLastLineRow);
    // The grid's client area is where its cells are drawn: the header row included, the
    // scroll bars left out.
    const int clientWidth = sgDes->viewport()->width();
    const int clientHeight = sgDes->horizontalHeader()->height() + sgDes->viewport()->height();
    const int col0 = sgDes->columnWidth(kColQuantity);
    const int col1 = sgDes->columnWidth(kColCode);
    const int w = clientWidth - col0 - sgDes->columnWidth(kColAmount) + 16;
    const int top = sgDes->y() + clientHeight + 1;
    LookupListBox* box = nullptr;
    if (col == kColCode) {
        box = lstArtCod;
        box->setGeometry(sgDes->x() + col0 + 1, top, w / 2, box->height());
    } else {
        box = lstArtDes;
        box->setGeometry(sgDes->x() + col0 + col1 + 2, top, w - col1, box->height());
    }
    box->show();
    box->raise();
    box->setFocus();
}

void TfrmIva::ShowClientLookup(const QLineEdit* field) {
    if (ClientLookups().Names().Count() == 0) return;
    const int top =
        field == edC_Piv ? edC_Piv->y() + edC_Piv->height() : pnlCli->y() + pnlCli->height() - 1;
    lstClienti->move(lstClienti->x(), top);
    lstClienti->show();
    lstClienti->raise();
    lstClienti->setFocus();
}

void TfrmIva::PickArticleFromLookup(LookupListBox* list) {
    const std::optional<std::size_t> entry = SelectedEntry(
        list, list == lstArtCod ? ArticleLookups().Codes() : ArticleLookups().Descriptions());
    const std::string* line =
        entry ? ArticleLineOf(m_state, ArticleLookups().Entry(*entry)) : nullptr;
    if (line) {
        PickArticle(*m_model, m_lookupRow, *line);
        ShowModel();
        sgDes->setCurrentIndex(m_desView->IndexOf(kColQuantity, m_lookupRow));
    }
    sgDes->setFocus();
    list->hide();
}

void TfrmIva::PickClientFromLookup() {
    const std::optional<std::size_t> entry = SelectedEntry(lstClienti, ClientLookups().Names());
    if (const std::string* line =
            entry ? ClientLineOf(m_state, ClientLookups().Entry(*entry)) : nullptr) {
        const ClientPick pick = PickClient(*line);
        edC_Piv->setText(UpperCaseKeepingLength(FromAnsi(pick.Code)));
        if (pick.Title) edC_Tit->setText(FromAnsi(*pick.Title));
        edC_Nom->setText(FromAnsi(pick.Name));
        edC_Cog->setText(FromAnsi(pick.Surname));
        edC_Ind->setText(FromAnsi(pick.Address));
        edC_Cit->setText(FromAnsi(pick.Town));
    }
    lstClienti->hide();
    sgDes->setFocus();
}

// A list opens with nothing selected, its first entry only framed: the first Down (or Up)
// selects that entry, as a list box does, and the keys move the selection from there.
bool TfrmIva::SelectFirstEntryByKey(LookupListBox* box, const QKeyEvent* key) {
    const bool upOrDown = key->key() == Qt::Key_Down || key->key() == Qt::Key_Up;
    if (!upOrDown || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    if (box->SelectedRow() || box->count() == 0) return false;
    box->setCurrentRow(0);
    return true;
}

// ---------------------------------------------------------------- each control's events

bool TfrmIva::LookupBoxEvent(LookupListBox* box, QEvent* event) {
    if (event->type() == QEvent::Show) {
        // However a box comes to be shown, it shows nothing selected: a pick takes only what
        // the user chose this time.
        box->clearSelection();
        box->setCurrentRow(-1);
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (SelectFirstEntryByKey(box, key)) return KeyPressUsed();
    if (!IsCtrlEnter(key)) return false;
    if (box == lstClienti)
        PickClientFromLookup();
    else
        PickArticleFromLookup(box);
    return KeyPressUsed();
}

// The left button picks, the right one closes the list.
bool TfrmIva::LookupBoxClick(LookupListBox* box, QEvent* event) {
    if (event->type() != QEvent::MouseButtonRelease) return false;
    const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
    if (button == Qt::LeftButton) {
        if (box == lstClienti)
            PickClientFromLookup();
        else
            PickArticleFromLookup(box);
        return true;
    }
    if (button != Qt::RightButton) return false;
    box->hide();
    if (box == lstClienti) edC_Nom->setFocus();
    return true;
}

// Ctrl+Enter or the right button open the client list under the field.
bool TfrmIva::ClientFieldEvent(QLineEdit* field, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        if (!IsCtrlEnter(static_cast<QKeyEvent*>(event))) return false;
        ShowClientLookup(field);
        return KeyPressUsed();
    }
    if (event->type() != QEvent::MouseButtonRelease) return false;
    lstClienti->hide();
    if (static_cast<QMouseEvent*>(event)->button() != Qt::RightButton) return false;
    ShowClientLookup(field);
    return true;
}

// Any part of sgDes, its cell editor included: Ctrl+Enter opens the article lists for the
// current cell; in the cells (inCells) the right button opens them for the cell under it, on
// its release and only there making that cell current: the grid's own press would move the
// current cell every time. The editor's menu would open over the lists.
bool TfrmIva::LineGridEvent(bool inCells, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            if (!IsCtrlEnter(static_cast<QKeyEvent*>(event))) return false;
            const QModelIndex current = sgDes->currentIndex();
            if (current.isValid())
                ShowArticleLookup(current.column(), m_desView->GridRow(current));
            else
                ShowArticleLookup(kColQuantity, kFirstLineRow);
            return KeyPressUsed();
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return inCells && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (!inCells || mouse->button() != Qt::RightButton) return false;
            OpenArticleLookupAt(mouse->globalPosition().toPoint());
            return true;
        }
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
    }
}

void TfrmIva::OpenArticleLookupAt(QPoint globalPosition) {
    if (ArticleLookups().Codes().Count() == 0) return;
    lstArtCod->hide();
    lstArtDes->hide();
    const QModelIndex cell = sgDes->indexAt(sgDes->viewport()->mapFromGlobal(globalPosition));
    if (cell.isValid() && (cell.column() == kColCode || cell.column() == kColDescription)) {
        sgDes->setCurrentIndex(cell);
        ShowArticleLookup(cell.column(), m_desView->GridRow(cell));
    }
}

void TfrmIva::WatchLineGridPart(QWidget* part) {
    const bool inCells = part == sgDes->viewport() || sgDes->viewport()->isAncestorOf(part);
    if (part == sgDes->viewport()) {
        WidgetEvents::On(part, [this](QEvent* event) {
            if (LineGridEvent(true, event)) return true;
            const QEvent::Type type = event->type();
            if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)
                HandleLineGridClick(event);
            return false;
        });
        return;
    }
    WidgetEvents::On(part,
                     [this, inCells](QEvent* event) { return LineGridEvent(inCells, event); });
}
