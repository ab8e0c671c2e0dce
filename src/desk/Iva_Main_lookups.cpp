// The invoice window's lookup lists: lstArtCod, lstArtDes and lstClienti, filled from the
// core lookups, opened under the fields they serve, and copied into the invoice when picked.

#include "desk/Iva_Main.h"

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

#include "common/qt_grid_model.h"
#include "common/qt_hourglass.h"
#include "common/side_by_side.h"
#include "common/qt_text.h"
#include "desk/lookups.h"
#include "desk/qt_lookup_list_box.h"
#include "dialogs/dialoghi.h"
#include "masterdata/qt_list_grid_window.h"

namespace {

constexpr int kArticleListHeight = 96;
constexpr QRect kClientListPlace{220, 0, 177, 67};

// The entry of the selected item, when there is one. A box's rows are its core list's.
std::optional<std::size_t> SelectedEntry(const LookupListBox* box, const LookupList& list) {
    const std::optional<int> row = box->SelectedRow();
    if (!row || *row < 0 || static_cast<std::size_t>(*row) >= list.Count()) return std::nullopt;
    return list.Item(static_cast<std::size_t>(*row)).Entry;
}

void ReportUndecodedLines(const std::vector<LookupFillProblem>& problems) {
    for (const LookupFillProblem& p : problems)
        ShowDialog("Zenfa", "!", "O", "O", FromAnsi(LookupProblemHeading(p.LineNumber)),
                   FromAnsi(p.Line), "");
}

bool IsCtrlEnter(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

bool IsWithin(const QWidget* outer, const QObject* object) {
    const auto* w = qobject_cast<const QWidget*>(object);
    return w && (w == outer || outer->isAncestorOf(w));
}

}  // namespace

void TfrmIva::SetupLookupLists() {
    for (LookupListBox* box : {lstArtCod, lstArtDes, lstClienti})
        box->setContextMenuPolicy(Qt::NoContextMenu);
    lstArtCod->resize(lstArtCod->width(), kArticleListHeight);
    lstArtDes->resize(lstArtDes->width(), kArticleListHeight);
    lstClienti->setGeometry(kClientListPlace);
    // The right button opens the lists here, so the fields' own menus would be in the way.
    for (QLineEdit* field : {edC_Piv, edC_Nom, edC_Cog, edC_Ind, edC_Cit})
        field->setContextMenuPolicy(Qt::NoContextMenu);
}

void TfrmIva::FillArticleLookup() {
    std::vector<LookupFillProblem> problems;
    {
        HourglassCursor wait;
        problems = ArticleLookups.Fill(m_state.ArticleList, m_state.NewArticleLines);
        ListBoxFollows(lstArtCod);
        ListBoxFollows(lstArtDes);
    }
    ReportUndecodedLines(problems);
}

// A fill gives what the lookups hold already when the list did not change and no line of it
// failed to decode (that line would be reported again), and, when the list only took its own
// lines in another order, what following that order gives.
void TfrmIva::FollowArticleList(const ListGridWindow& window) {
    const bool quiet = ArticleLookups.UndecodedAtFill() == 0;
    if (quiet && window.LastChange() == ListGridWindow::ListChange::None) return;
    if (quiet && window.LastChange() == ListGridWindow::ListChange::Reordered) {
        ArticleLookups.FollowReorderedList(window.MovedFrom());
        ListBoxFollows(lstArtCod);
        ListBoxFollows(lstArtDes);
        return;
    }
    FillArticleLookup();
}

void TfrmIva::FollowClientList(const ListGridWindow& window) {
    const bool quiet = ClientLookups.UndecodedAtFill() == 0;
    if (quiet && window.LastChange() == ListGridWindow::ListChange::None) return;
    if (quiet && window.LastChange() == ListGridWindow::ListChange::Reordered) {
        ClientLookups.FollowReorderedList(window.MovedFrom());
        ListBoxFollows(lstClienti);
        return;
    }
    FillClientLookup();
}

void TfrmIva::FillClientLookup() {
    std::vector<LookupFillProblem> problems;
    {
        HourglassCursor wait;
        problems = ClientLookups.Fill(m_state.ClientList, m_state.NewClientLines);
        ListBoxFollows(lstClienti);
    }
    ReportUndecodedLines(problems);
}

// At the first showing both lookups are filled, side by side as they share nothing; their
// messages come as the two fills one after the other would give them.
void TfrmIva::FillBothLookups() {
    std::vector<LookupFillProblem> articleProblems, clientProblems;
    {
        HourglassCursor wait;
        RunSideBySide(
            [this, &clientProblems] {
                clientProblems = ClientLookups.Fill(m_state.ClientList, m_state.NewClientLines);
            },
            [this, &articleProblems] {
                articleProblems =
                    ArticleLookups.Fill(m_state.ArticleList, m_state.NewArticleLines);
            });
        ListBoxFollows(lstArtCod);
        ListBoxFollows(lstArtDes);
    }
    ReportUndecodedLines(articleProblems);
    ListBoxFollows(lstClienti);
    ReportUndecodedLines(clientProblems);
}

void TfrmIva::TakeLookups(ArticleLookup articles, ClientLookup clients,
                          const std::vector<LookupFillProblem>& articleProblems,
                          const std::vector<LookupFillProblem>& clientProblems) {
    ArticleLookups = std::move(articles);
    ClientLookups = std::move(clients);
    // The registrations the journal gave back met these first: theirs after the lists'.
    ArticleLookups.AddNewLines(m_state.NewArticleLines);
    ClientLookups.AddNewLines(m_state.NewClientLines);
    ListBoxFollows(lstArtCod);
    ListBoxFollows(lstArtDes);
    ReportUndecodedLines(articleProblems);
    ListBoxFollows(lstClienti);
    ReportUndecodedLines(clientProblems);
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
    if (ClientLookups.Names().Count() == 0) return;
    const int top =
        field == edC_Piv ? edC_Piv->y() + edC_Piv->height() : pnlCli->y() + pnlCli->height() - 1;
    lstClienti->move(lstClienti->x(), top);
    lstClienti->show();
    lstClienti->raise();
    lstClienti->setFocus();
}

void TfrmIva::PickArticleFromLookup(LookupListBox* list) {
    const std::optional<std::size_t> entry = SelectedEntry(
        list, list == lstArtCod ? ArticleLookups.Codes() : ArticleLookups.Descriptions());
    const std::string* line =
        entry ? ArticleLineOf(m_state, ArticleLookups.Entry(*entry)) : nullptr;
    if (line) {
        PickArticle(*m_model, m_lookupRow, *line);
        ShowModel();
        sgDes->setCurrentIndex(m_desView->IndexOf(kColQuantity, m_lookupRow));
    }
    sgDes->setFocus();
    list->hide();
}

void TfrmIva::PickClientFromLookup() {
    const std::optional<std::size_t> entry = SelectedEntry(lstClienti, ClientLookups.Names());
    if (const std::string* line =
            entry ? ClientLineOf(m_state, ClientLookups.Entry(*entry)) : nullptr) {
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

bool TfrmIva::IsLookupList(const LookupListBox* box) const {
    return box == lstArtCod || box == lstArtDes || box == lstClienti;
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

bool TfrmIva::IsClientLookupField(const QObject* object) const {
    return object == edC_Piv || object == edC_Nom || object == edC_Cog || object == edC_Ind ||
           object == edC_Cit;
}

bool TfrmIva::LookupEvent(QObject* watched, QEvent* event) {
    if (!sgDes) return false;  // the window is being taken down
    switch (event->type()) {
        case QEvent::Show:
            // However a box comes to be shown, it shows nothing selected: a pick takes only
            // what the user chose this time.
            for (LookupListBox* box : {lstArtCod, lstArtDes, lstClienti}) {
                if (watched != box) continue;
                box->clearSelection();
                box->setCurrentRow(-1);
            }
            return false;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (auto* box = qobject_cast<LookupListBox*>(watched); box && IsLookupList(box))
                if (SelectFirstEntryByKey(box, key)) return true;
            if (!IsCtrlEnter(key)) return false;
            if (watched == lstArtCod || watched == lstArtDes) {
                PickArticleFromLookup(static_cast<LookupListBox*>(watched));
            } else if (watched == lstClienti) {
                PickClientFromLookup();
            } else if (IsClientLookupField(watched)) {
                ShowClientLookup(static_cast<QLineEdit*>(watched));
            } else if (IsWithin(sgDes, watched)) {
                const QModelIndex current = sgDes->currentIndex();
                if (current.isValid())
                    ShowArticleLookup(current.column(), m_desView->GridRow(current));
                else
                    ShowArticleLookup(kColQuantity, kFirstLineRow);
            } else {
                return false;
            }
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // The right button opens the article lists on its release, and only there makes a
            // cell current; the grid's own press would move the current cell every time.
            return static_cast<QMouseEvent*>(event)->button() == Qt::RightButton &&
                   IsWithin(sgDes->viewport(), watched);
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const bool right = mouse->button() == Qt::RightButton;
            const bool left = mouse->button() == Qt::LeftButton;
            for (LookupListBox* box : {lstArtCod, lstArtDes}) {
                if (watched != box->viewport()) continue;
                if (left) PickArticleFromLookup(box);
                if (right) box->hide();
                return left || right;
            }
            if (watched == lstClienti->viewport()) {
                if (left) PickClientFromLookup();
                if (right) {
                    lstClienti->hide();
                    edC_Nom->setFocus();
                }
                return left || right;
            }
            if (IsClientLookupField(watched)) {
                lstClienti->hide();
                if (!right) return false;
                ShowClientLookup(static_cast<QLineEdit*>(watched));
                return true;
            }
            if (right && IsWithin(sgDes->viewport(), watched)) {
                if (ArticleLookups.Codes().Count() == 0) return true;
                lstArtCod->hide();
                lstArtDes->hide();
                const QPoint at =
                    sgDes->viewport()->mapFromGlobal(mouse->globalPosition().toPoint());
                const QModelIndex cell = sgDes->indexAt(at);
                if (cell.isValid() &&
                    (cell.column() == kColCode || cell.column() == kColDescription)) {
                    sgDes->setCurrentIndex(cell);
                    ShowArticleLookup(cell.column(), m_desView->GridRow(cell));
                }
                return true;
            }
            return false;
        }
        case QEvent::ContextMenu:
            // The in-place editor of sgDes would open its menu over the article lists.
            return IsWithin(sgDes, watched);
        default:
            return false;
    }
}
