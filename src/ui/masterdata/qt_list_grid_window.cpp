#include "ui/masterdata/qt_list_grid_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDate>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "core/common/dates.h"
#include "core/session/program_state.h"
#include "ui/common/qt_hourglass.h"
#include "ui/common/qt_text.h"
#include "ui/common/qt_text_input.h"
#include "ui/common/qt_widget_events.h"
#include "ui/desk/qt_hints.h"
#include "ui/dialogs/dialoghi.h"
#include "ui/window_context.h"

namespace {

constexpr int kRowHeight = 16;

}  // namespace

// The view shows the data cells; the fixed row and column become its headers, so they stay
// in place while the data scrolls, as a string grid's fixed cells do. The model asks the grid
// only for the cells on screen.
class ListGridCellsModel : public QAbstractTableModel {
  public:
    ListGridCellsModel(std::shared_ptr<ListGrid> grid, QObject* parent)
        : QAbstractTableModel(parent), m_owner(std::move(grid)), m_grid(*m_owner) {}

    // Called whenever the user sets a cell's text (grid column and row); the grid already
    // holds the text when it runs.
    void SetEditHandler(std::function<void(int col, int row)> handler) {
        m_onEdit = std::move(handler);
    }

    void Refresh() {
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
    void ResetShape() {
        beginResetModel();
        endResetModel();
    }
    void RefreshCell(int col, int row) {
        const QModelIndex i = index(row - 1, col - 1);
        emit dataChanged(i, i);
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : m_grid.RowCount() - 1;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : m_grid.ColCount() - 1;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        switch (role) {
            case Qt::DisplayRole:
            case Qt::EditRole:
                return FromAnsi(m_grid.Cell(index.column() + 1, index.row() + 1));
            case Qt::TextAlignmentRole:
                return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
            default:
                return {};
        }
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!index.isValid() || role != Qt::EditRole) return false;
        const int col = index.column() + 1, row = index.row() + 1;
        m_grid.SetCell(col, row, ToAnsi(value.toString()));
        emit dataChanged(index, index);
        if (m_onEdit) m_onEdit(col, row);
        return true;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole) return {};
        return orientation == Qt::Horizontal ? FromAnsi(m_grid.Cell(section + 1, 0))
                                             : FromAnsi(m_grid.Cell(0, section + 1));
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // An error row is stored exactly as it was read, so typing into it would be lost.
        if (!m_grid.IsErrorRow(index.row() + 1)) f |= Qt::ItemIsEditable;
        return f;
    }

  private:
    std::shared_ptr<ListGrid> m_owner;
    ListGrid& m_grid;
    std::function<void(int, int)> m_onEdit;
};

namespace {

// Hands every change of the editor's text to the grid at once, so that the length limit is
// checked while the user types.
class CellEditDelegate : public QStyledItemDelegate {
  public:
    using EditorMade = std::function<void(QLineEdit* editor)>;
    CellEditDelegate(EditorMade onEditorMade, QObject* parent)
        : QStyledItemDelegate(parent), m_onEditorMade(std::move(onEditorMade)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            GuardTextInput(line);
            m_onEditorMade(line);
            QPersistentModelIndex cell(index);
            QPointer<QLineEdit> alive(line);
            connect(line, &QLineEdit::textEdited, line, [alive, cell](const QString& text) {
                if (!cell.isValid()) return;
                auto* model = const_cast<QAbstractItemModel*>(cell.model());
                model->setData(cell, text, Qt::EditRole);
                // A message shown meanwhile took the focus, and the view closed this editor.
                if (!alive || !cell.isValid()) return;
                QLineEdit* line = alive.data();
                const QString kept = cell.data(Qt::EditRole).toString();
                if (kept != line->text()) line->setText(kept);
            });
        }
        return editor;
    }

    // Escape is the window's Annulla, also while a cell is being typed in: the window's
    // key watcher on the editor gets it instead of the usual closing of the editor.
    // While a message about the cell is up the editor stays open with its text: the
    // message's window takes the focus, which would otherwise close the editor under the
    // key press that is still being handled in it.
    void HoldEditor(bool hold) { m_hold = hold; }

    bool eventFilter(QObject* editor, QEvent* event) override {
        if (m_hold && event->type() == QEvent::FocusOut) return true;
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) return false;
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (line && line->text() == index.data(Qt::EditRole).toString()) return;
        QStyledItemDelegate::setModelData(editor, model, index);
    }

  private:
    EditorMade m_onEditorMade;
    bool m_hold = false;
};

// The plain ink is the button face's own text colour: black on the classic grey face, light
// on a dark desktop's face, where black would hardly show.
QColor InkColor(ListGrid::Ink ink, const QPalette& palette) {
    switch (ink) {
        case ListGrid::Ink::Red:
            return Qt::red;
        case ListGrid::Ink::Green:
            return QColor(0, 128, 0);
        case ListGrid::Ink::Black:
            break;
    }
    return palette.color(QPalette::ButtonText);
}

void PaintFixedCell(QPainter* painter, const QRect& rect, const QPalette& palette, QFont font,
                    bool bold, const QColor& ink, const QString& text) {
    painter->save();
    painter->setClipRect(rect);
    painter->fillRect(rect, palette.button());
    painter->setPen(palette.color(QPalette::Dark));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    font.setBold(bold);
    painter->setFont(font);
    painter->setPen(ink);
    const QFontMetrics metrics(font);
    const int left = rect.left() + (rect.width() - metrics.horizontalAdvance(text)) / 2;
    painter->drawText(QPoint(left, rect.top() + 1 + metrics.ascent()), text);
    painter->restore();
}

const char* const kGridHint =
    "{Click} Sul numero progressivo Cancelli/Ripristini;\r{Click-Ds} Menu;\r"
    "<Ctrl+FrecciaGiù> Aggiungi una riga;\r<Ctrl+FrecciaSu> Elimini ultima riga.";

}  // namespace

FixedCellHeader::FixedCellHeader(Qt::Orientation orientation, std::shared_ptr<const ListGrid> grid,
                                 QWidget* parent)
    : QHeaderView(orientation, parent), m_grid(std::move(grid)) {
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
}

void FixedCellHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    const bool numbers = orientation() == Qt::Vertical;
    const QColor ink =
        InkColor(numbers ? m_grid->NumberInk(logicalIndex + 1) : ListGrid::Ink::Black, palette());
    PaintFixedCell(painter, rect, palette(), font(), numbers, ink,
                   model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString());
}

void FixedCellHeader::mouseReleaseEvent(QMouseEvent* event) {
    QHeaderView::mouseReleaseEvent(event);
    if (orientation() != Qt::Vertical || event->button() != Qt::LeftButton) return;
    const int section = logicalIndexAt(event->position().toPoint());
    if (section >= 0) emit numberReleased(section + 1);
}

ListGridWindow::ListGridWindow(const WindowContext& context, ListGridLayout layout,
                               const QString& caption, const QString& menuTitle,
                               const std::vector<SortItem>& sortItems, int commandPanelWidth,
                               QSize clientSize, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_state(context.State),
      m_dialogs(context.Dialog),
      m_caption(caption),
      m_gridOwner(std::make_shared<ListGrid>(std::move(layout))),
      m_grid(*m_gridOwner) {
    setWindowTitle(caption);
    // The design font, which start-up maps to a face this platform has: the status line's
    // three sections were sized for its texts.
    setFont(QFont("MS Sans Serif", 8));
    auto* layoutRow = new QHBoxLayout(this);
    layoutRow->setContentsMargins(0, 0, 0, 0);
    layoutRow->setSpacing(0);
    pnlLeft = new QFrame(this);
    layoutRow->addWidget(pnlLeft, 1);
    BuildGrid();
    BuildCommandPanel(commandPanelWidth);
    layoutRow->addWidget(pnlCmd);
    BuildMenu(menuTitle, sortItems);
    // Never narrower than three command panels; the columns follow the grid's own resizes.
    setMinimumWidth(3 * commandPanelWidth);
    resize(clientSize);
}

// The view, a child, goes after this window's members: the grid is its model's too, and a cell
// still being edited commits into it, no longer calling back here.
ListGridWindow::~ListGridWindow() {
    m_model->SetEditHandler(nullptr);
    for (WidgetEvents* handler : findChildren<WidgetEvents*>()) handler->Stop();
}

void ListGridWindow::BuildGrid() {
    auto* column = new QVBoxLayout(pnlLeft);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    hdrSts = new QWidget(pnlLeft);
    hdrSts->setObjectName("hdrSts");
    auto* sections = new QHBoxLayout(hdrSts);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(0);
    for (int i = 0; i < 3; ++i) {
        m_status[i] = new QLabel(hdrSts);
        m_status[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_status[i]->setTextFormat(Qt::PlainText);
        sections->addWidget(m_status[i], i == 2 ? 1 : 0);
    }
    // A long cell text is cut in the status line; it must not widen the window.
    m_status[2]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont gridFont = m_status[0]->font();
    gridFont.setPointSize(8);
    // Wide enough for "20000/20001 (dd-mm-yyyy)" and for the texts shown on opening.
    const QFontMetrics metrics(m_status[0]->font());
    m_status[0]->setFixedWidth(metrics.horizontalAdvance("20000/20001 (00-00-0000)") + 10);
    m_status[1]->setFixedWidth(metrics.horizontalAdvance("Lunghezza campo") + 10);

    m_model = new ListGridCellsModel(m_gridOwner, this);
    m_model->SetEditHandler([this](int col, int row) { sgSetEditText(col, row); });

    m_view = new QTableView(pnlLeft);
    m_view->setFont(gridFont);
    auto* top = new FixedCellHeader(Qt::Horizontal, m_gridOwner, m_view);
    auto* numbers = new FixedCellHeader(Qt::Vertical, m_gridOwner, m_view);
    m_view->setHorizontalHeader(top);
    m_view->setVerticalHeader(numbers);
    m_view->setModel(m_model);
    top->setSectionResizeMode(QHeaderView::Interactive);
    top->setFixedHeight(kRowHeight + 2);
    numbers->setSectionResizeMode(QHeaderView::Fixed);
    numbers->setDefaultSectionSize(kRowHeight);
    numbers->setMinimumSectionSize(kRowHeight);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_view->setWordWrap(false);
    m_view->setTextElideMode(Qt::ElideNone);
    m_view->setItemDelegate(new CellEditDelegate(
        [this](QLineEdit* editor) {
            WidgetEvents::On(editor, [this](QEvent* event) { return CellEditorEvent(event); });
        },
        m_view));
    m_view->setCornerButtonEnabled(false);
    WidgetEvents::On(m_view, [this](QEvent* event) { return GridViewEvent(event); });
    WidgetEvents::On(m_view->viewport(), [this](QEvent* event) { return GridCellsEvent(event); });
    if (auto* corner = m_view->findChild<QAbstractButton*>())
        WidgetEvents::On(corner,
                         [this, corner](QEvent* event) { return CornerEvent(corner, event); });
    connect(numbers, &FixedCellHeader::numberReleased, this, &ListGridWindow::sgMouseUp);
    // The menu comes up over the fixed cells too, as over the rest of the grid.
    for (QWidget* part : {static_cast<QWidget*>(m_view), static_cast<QWidget*>(top),
                          static_cast<QWidget*>(numbers)}) {
        part->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(part, &QWidget::customContextMenuRequested, this,
                [this](const QPoint&) { m_popup->popup(QCursor::pos()); });
    }
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) sgSelectCell(current.column() + 1, current.row() + 1);
            });
    m_view->setToolTip(HintText(kGridHint));

    column->addWidget(m_view, 1);
    column->addWidget(hdrSts);
}

void ListGridWindow::BuildCommandPanel(int width) {
    pnlCmd = new QFrame(this);
    pnlCmd->setObjectName("pnlCmd");
    pnlCmd->setFixedWidth(width);
    pnlCmd->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* buttons = new QVBoxLayout(pnlCmd);
    auto* bbOk = new QPushButton("OK", pnlCmd);
    bbOk->setObjectName("bbOk");
    auto* bbAnn = new QPushButton("Annulla", pnlCmd);
    bbAnn->setObjectName("bbAnn");
    sbCod = new QPushButton("Crea codice", pnlCmd);
    sbCod->setObjectName("sbCod");
    auto* sbAgg = new QPushButton("+1 Riga", pnlCmd);
    sbAgg->setObjectName("sbAgg");
    auto* sbEli = new QPushButton("-1 Riga", pnlCmd);
    sbEli->setObjectName("sbEli");
    sbCod->setToolTip(HintText("Crei il codice se il campo è vuoto"));
    sbAgg->setToolTip(HintText("Aggiungi una riga"));
    sbEli->setToolTip(HintText("Elimini ultima riga"));
    for (QPushButton* b : {bbOk, bbAnn, sbCod, sbAgg, sbEli}) b->setAutoDefault(false);
    buttons->addWidget(bbOk);
    buttons->addWidget(bbAnn);
    buttons->addStretch(1);
    buttons->addWidget(sbCod);
    buttons->addWidget(sbAgg);
    buttons->addWidget(sbEli);
    connect(bbOk, &QPushButton::clicked, this, &ListGridWindow::bbOkClick);
    connect(bbAnn, &QPushButton::clicked, this, &ListGridWindow::bbAnnClick);
    connect(sbCod, &QPushButton::clicked, this, &ListGridWindow::sbCodClick);
    connect(sbAgg, &QPushButton::clicked, this, &ListGridWindow::sbAggClick);
    connect(sbEli, &QPushButton::clicked, this, &ListGridWindow::sbEliClick);
}

void ListGridWindow::BuildMenu(const QString& title, const std::vector<SortItem>& items) {
    m_popup = new QMenu(this);
    QAction* heading = m_popup->addAction(title);
    heading->setEnabled(false);
    m_popup->addSeparator();
    QMenu* sortMenu = m_popup->addMenu("   Ordina");
    for (const SortItem& item : items) {
        QAction* action = sortMenu->addAction(QString::fromUtf8(item.caption));
        action->setObjectName(item.name);
        action->setCheckable(true);
        // The menu shows the item's Alt letter; the key itself is the window's, on its release
        // (a shortcut of a widget inside a popup never fires on its own).
        action->setShortcut(QKeySequence(Qt::ALT | item.letter));
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setShortcutVisibleInContextMenu(true);
        connect(action, &QAction::triggered, this, [this, action] { miCodClick(action); });
        m_sortItems.emplace_back(action, item);
    }
    miCop = m_popup->addAction("   Copia");
    miCop->setObjectName("miCop");
    miCop->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    miCop->setShortcutContext(Qt::WidgetShortcut);
    miCop->setShortcutVisibleInContextMenu(true);
    connect(miCop, &QAction::triggered, this, &ListGridWindow::miCopClick);
}

QString ListGridWindow::StatusSection(int section) const {
    return section >= 0 && section < 3 ? m_status[section]->text() : QString();
}

QAction* ListGridWindow::SortAction(int tag) const {
    for (const auto& [action, item] : m_sortItems)
        if (item.tag == tag) return action;
    return nullptr;
}

std::string ListGridWindow::Today() const {
    const QDate today = QDate::currentDate();
    return FormatDate(CivilDate{today.year(), today.month(), today.day()});
}

int ListGridWindow::SampleWidth(const char* sample) const {
    return QFontMetrics(m_view->font()).horizontalAdvance(QString::fromLatin1(sample));
}

void ListGridWindow::SetColumnWidth(int col, int width) {
    if (col == 0)
        m_view->verticalHeader()->setFixedWidth(width);
    else
        m_view->setColumnWidth(col - 1, width);
}

void ListGridWindow::RefreshTexts() {
    m_model->Refresh();
    m_view->verticalHeader()->viewport()->update();
}

void ListGridWindow::RefreshShape() {
    const QModelIndex current = m_view->currentIndex();
    m_model->ResetShape();
    const int row = std::clamp(current.isValid() ? current.row() : 0, 0, m_grid.RowCount() - 2);
    const int col = current.isValid() ? current.column() : 0;
    m_view->setCurrentIndex(m_model->index(row, col));
}

void ListGridWindow::FillGrid() {
    if (m_firstShow) {
        m_gridPending = true;
        return;
    }
    FillGridNow();
}

void ListGridWindow::EnsureGridFilled() {
    if (!m_gridPending) return;
    m_gridPending = false;
    FillGridNow();
}

void ListGridWindow::FillGridNow() {
    m_gridPending = false;
    HourglassCursor hourglass;
    m_view->setUpdatesEnabled(false);
    m_grid.FillGrid(List(), Today());
    RefreshShape();
    m_view->setUpdatesEnabled(true);
}

void ListGridWindow::StoreGrid() {
    HourglassCursor hourglass;
    // The list gives the grid's rows that hold their lines as they were those very lines.
    StoredList stored = m_grid.StoreGrid(std::move(List()));
    List() = std::move(stored.Lines);
    m_lastChange = stored.MovedFrom.empty() ? OkChange::Replaced : OkChange::Reordered;
    m_movedFrom = std::move(stored.MovedFrom);
    MarkListChanged();
}

void ListGridWindow::SelectCell(int col, int row) {
    m_view->setCurrentIndex(m_model->index(row - 1, col - 1));
}

void ListGridWindow::ShowStatus(int section, const QString& text) {
    m_status[section]->setText(text);
}

void ListGridWindow::showEvent(QShowEvent* event) {
    EnsureGridFilled();
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    if (m_firstShow) {
        m_firstShow = false;
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    FormShow();
}

void ListGridWindow::FormShow() {
    m_grid.GridModified = false;
    ShowStatus(0, "Progressivo (Data)");
    ShowStatus(1, "Lunghezza campo");
    ShowStatus(2, "");
}

void ListGridWindow::bbOkClick() {
    m_lastChange = OkChange::None;
    m_movedFrom.clear();
    if (m_grid.GridModified) {
        StoreGrid();
        AfterStore();
    }
    done(1);
}

void ListGridWindow::bbAnnClick() {
    if (m_grid.GridModified) FillGrid();
    done(2);
}

void ListGridWindow::sbCodClick() {
    if (m_grid.MakeCodes()) RefreshTexts();
}

void ListGridWindow::SelectLastRow() {
    m_grid.GridModified = true;
    const QModelIndex current = m_view->currentIndex();
    const QModelIndex last =
        m_model->index(m_grid.RowCount() - 2, current.isValid() ? current.column() : 0);
    m_view->setCurrentIndex(last);
    m_view->scrollTo(last);
}

void ListGridWindow::sbAggClick() {
    m_grid.AddRow(Today());
    RefreshShape();
    SelectLastRow();
}

void ListGridWindow::sbEliClick() {
    if (!m_grid.RemoveLastRow()) return;
    RefreshShape();
    SelectLastRow();
    ShowStatus(2, "{+1 Riga} Annulli");
}

void ListGridWindow::miCodClick(QAction* item) {
    int column = -1;
    for (const auto& [action, sortItem] : m_sortItems)
        if (action == item) column = sortItem.tag;
    if (column < 0) return;
    if (column != m_checkedSort) {
        bool moved = false;
        {
            HourglassCursor hourglass;
            m_view->setUpdatesEnabled(false);
            moved = m_grid.SortGridByColumn(column);
            RefreshTexts();
            m_view->setUpdatesEnabled(true);
        }
        if (moved) {
            m_grid.GridModified = true;
            m_checkedSort = column;
        } else {
            m_dialogs.Show(m_caption, "I", "O", "O",
                           "Il campo " + item->text() + " era già ordinato", "", "");
        }
    }
    // The menu toggles an item by itself; the marks follow the last successful sort only.
    for (const auto& [action, sortItem] : m_sortItems)
        action->setChecked(sortItem.tag == m_checkedSort);
}

void ListGridWindow::miCopClick() {
    HourglassCursor hourglass;
    QGuiApplication::clipboard()->setText(FromAnsi(m_grid.ClipboardText()));
}

void ListGridWindow::sgSelectCell(int col, int row) {
    const CellStatus status = m_grid.ShowCellStatus(col, row);
    ShowStatus(0, FromAnsi(status.Row));
    ShowStatus(1, FromAnsi(status.Limit));
    ShowStatus(2, FromAnsi(status.Text));
}

void ListGridWindow::sgSetEditText(int col, int row) {
    const bool tooLong = m_grid.SetEditText(col, row, m_grid.Cell(col, row));
    m_model->RefreshCell(col, row);
    if (!tooLong) return;
    // The editor shows the cut text under the message, and typing goes on in it afterwards.
    QPointer<QLineEdit> editor =
        qobject_cast<QLineEdit*>(m_view->indexWidget(m_model->index(row - 1, col - 1)));
    if (editor) editor->setText(FromAnsi(m_grid.Cell(col, row)));
    auto* delegate = static_cast<CellEditDelegate*>(m_view->itemDelegate());
    delegate->HoldEditor(true);
    m_dialogs.Show(m_caption, "!", "O", "O", "Stringa troppo lunga", "", "");
    delegate->HoldEditor(false);
    if (editor && isVisible()) editor->setFocus();
}

void ListGridWindow::sgMouseUp(int row) {
    if (m_grid.ToggleMark(row)) m_view->verticalHeader()->viewport()->update();
}

void ListGridWindow::keyPressEvent(QKeyEvent* event) {
    NoteKeyDown(event);
    // Escape is Annulla; the close box only hides the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        bbAnnClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ListGridWindow::RunKeyUp(const QKeyEvent* event) {
    if (event->modifiers() == Qt::AltModifier) {
        for (const auto& [action, item] : m_sortItems) {
            if (item.letter == event->key()) {
                miCodClick(action);
                return true;
            }
        }
    }
    if (event->isAutoRepeat()) return false;
    // Ctrl may be up already: what counts is that it was held as Ins went down.
    if (m_pressedKey.KeyUp(event->key()).withCtrl && event->key() == Qt::Key_Insert) {
        miCopClick();
        return true;
    }
    return false;
}

void ListGridWindow::NoteKeyDown(const QKeyEvent* event) {
    if (event->isAutoRepeat() || event->key() == Qt::Key_Control) return;
    m_pressedKey.KeyDown(event->key(), event->modifiers() == Qt::ControlModifier);
}

void ListGridWindow::keyReleaseEvent(QKeyEvent* event) {
    if (!RunKeyUp(event)) QDialog::keyReleaseEvent(event);
}

// The window's Alt letters and Ctrl+Ins act on their release: their press must not start
// editing a cell or type a letter.
bool ListGridWindow::IsWindowKeyPress(const QKeyEvent* key) const {
    if (key->modifiers() == Qt::AltModifier)
        for (const auto& entry : m_sortItems)
            if (entry.second.letter == key->key()) return true;
    return key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_Insert;
}

// A key pressed in the grid or in the cell being edited; true when the window used it.
bool ListGridWindow::GridKeyPress(const QKeyEvent* key, bool inEditor) {
    NoteKeyDown(key);
    if (inEditor && key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        bbAnnClick();
        return true;
    }
    if (key->modifiers() == Qt::ControlModifier &&
        (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
        if (key->key() == Qt::Key_Down)
            sbAggClick();
        else
            sbEliClick();
        // The new shape closed the editor, which had the focus: the grid takes it back so
        // that the keys go on working.
        if (inEditor) m_view->setFocus();
        return true;
    }
    return IsWindowKeyPress(key);
}

bool ListGridWindow::GridViewEvent(QEvent* event) {
    if (event->type() == QEvent::Resize) LayoutColumns();
    return event->type() == QEvent::KeyPress && GridKeyPress(static_cast<QKeyEvent*>(event), false);
}

bool ListGridWindow::GridCellsEvent(QEvent* event) {
    if (event->type() == QEvent::Resize) LayoutColumns();
    return event->type() == QEvent::KeyPress && IsWindowKeyPress(static_cast<QKeyEvent*>(event));
}

// The window sees the keys of the cell being edited before its editor does: the editor would
// take Escape, the arrows and the letters' releases for itself.
bool ListGridWindow::CellEditorEvent(QEvent* event) {
    if (event->type() == QEvent::KeyRelease) return RunKeyUp(static_cast<QKeyEvent*>(event));
    return event->type() == QEvent::KeyPress && GridKeyPress(static_cast<QKeyEvent*>(event), true);
}

// The corner above the row numbers is drawn as the grid's fixed cell.
bool ListGridWindow::CornerEvent(QWidget* corner, QEvent* event) {
    if (event->type() == QEvent::KeyPress) return IsWindowKeyPress(static_cast<QKeyEvent*>(event));
    if (event->type() != QEvent::Paint) return false;
    QPainter painter(corner);
    PaintFixedCell(&painter, corner->rect(), corner->palette(), m_view->font(), false,
                   InkColor(ListGrid::Ink::Black, corner->palette()), FromAnsi(m_grid.Cell(0, 0)));
    return true;
}
