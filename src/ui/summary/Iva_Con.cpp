#include "ui/summary/Iva_Con.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/common/atomic_file.h"
#include "core/einvoice/sdi_receipt_folder.h"
#include "core/print/print_page.h"
#include "core/session/program_state.h"
#include "core/summary/filter_lists_ahead.h"
#include "core/summary/summary_file.h"
#include "core/summary/summary_report.h"
#include "ui/common/qt_grid_model.h"
#include "ui/common/qt_hourglass.h"
#include "ui/common/qt_italian_desktop.h"
#include "ui/common/qt_text.h"
#include "ui/common/qt_text_input.h"
#include "ui/dialogs/dialoghi.h"
#include "ui/dialogs/qt_window_place.h"
#include "ui/print/qt_printer_device.h"
#include "ui/settings/qt_font_setting.h"
#include "ui/summary/qt_filter_choices_model.h"
#include "ui/window_context.h"

namespace {

constexpr const char* kFileFilter = "File fatture (*.FCI)";
constexpr const char* kSummaryDocumentName = "Riepilogo fatture";

int ShowSummaryMessage(Dialogs& dialogs, const SummaryMessage& m) {
    return dialogs.Show(FromAnsi(m.Caption), "!", "O", "O", FromAnsi(m.Heading),
                        FromAnsi(m.Message), QString());
}

struct ListCaptions {
    const char* panel;
    const char* from;
    const char* to;
    const char* fromName;
    const char* toName;
};
const ListCaptions kLists[kFilterKindCount] = {
    {"pnlFat", "dalla", "alla", "cmbF_D", "cmbF_A"},
    {"pnlDat", "dal", "al", "cmbD_Dal", "cmbD_Al"},
    {"pnlCli", "da", "a", "cmbC_Da", "cmbC_A"},
    {"pnlArt", "da", "a", "cmbA_Da", "cmbA_A"},
};

// The header row and the number column.
bool IsFixedCell(int col, int row) {
    return row < 1 || col < 1;
}

// Fixed cells draw their text one pixel below the top of the cell; the fill still covers
// the whole cell.
class SummaryCellDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (!IsFixedCell(index.column(), index.row())) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        painter->fillRect(opt.rect, opt.backgroundBrush);
        opt.backgroundBrush = Qt::NoBrush;
        opt.rect.adjust(0, 1, 0, 0);
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        GuardTextInput(qobject_cast<QLineEdit*>(editor));
        return editor;
    }
};

}  // namespace

TfrmCon::TfrmCon(const WindowContext& context, QWidget* parent)
    : QDialog(parent),
      m_state(context.State),
      m_dialogs(context.Dialog),
      m_printer(context.Printer),
      m_summaryOwner(std::make_shared<SummaryState>(&context.State.Invoices.Records())),
      m_summary(*m_summaryOwner) {
    TakeFilterListsMade();
    setWindowTitle(kSummaryCaption);
    // The design font; start-up maps it to a face this platform has.
    setFont(QFont("MS Sans Serif", 8));
    SetupDefaultChoosers();
    CreateControls();
    SetHints();
    ConnectControls();
    SyncFilterCombos();
    ShowSelection();
    m_state.Events.Add(this);
    resize(790, 470);
}

// Lists made beside the invoice window for the store: taken over, with the invoices
// registered since.
void TfrmCon::TakeFilterListsMade() {
    if (!m_state.FilterListsMade) return;
    std::optional<MadeFilterLists> lists = m_state.FilterListsMade->Take();
    m_state.Invoices.BeforeChange = nullptr;
    m_state.FilterListsMade.reset();
    if (lists) m_summary.AdoptStoreLists(std::move(*lists));
}

TfrmCon::~TfrmCon() {
    if (m_printing) qApp->removeEventFilter(this);
    CommitReceiptBook();
    m_state.Events.Remove(this);
}

// ---- building the window ----

void TfrmCon::CreateControls() {
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    outer->addLayout(left, 1);
    outer->addLayout(right);

    pnlCbs = new QWidget(this);
    pnlCbs->setObjectName("pnlCbs");
    auto* stack = new QHBoxLayout(pnlCbs);
    stack->setContentsMargins(0, 0, 0, 0);
    for (int k = 0; k < kFilterKindCount; ++k) {
        auto* panel = new QWidget(pnlCbs);
        panel->setObjectName(kLists[k].panel);
        auto* row = new QHBoxLayout(panel);
        row->setContentsMargins(2, 2, 2, 2);
        for (int side = 0; side < 2; ++side) {
            auto* combo = new QComboBox(panel);
            combo->setObjectName(side == 0 ? kLists[k].fromName : kLists[k].toName);
            if (!m_choiceModels[k])
                m_choiceModels[k] = new FilterChoicesModel(
                    std::shared_ptr<const FilterChoices>(
                        m_summaryOwner, &m_summary.FilterObject(static_cast<FilterKind>(k))),
                    this);
            combo->setModel(m_choiceModels[k]);
            combo->setEditable(false);
            // A list of its own height, not one as tall as the screen for 100 000 invoices.
            combo->setStyleSheet(QStringLiteral("combobox-popup: 0;"));
            combo->setMaxVisibleItems(8);
            // Every item is one line of the same font: the popup lays out a list of any length
            // without measuring each item's text.
            if (auto* view = qobject_cast<QListView*>(combo->view()))
                view->setUniformItemSizes(true);
            combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            combo->setMinimumContentsLength(16);
            auto* label = new QLabel(side == 0 ? kLists[k].from : kLists[k].to, panel);
            label->setBuddy(combo);
            row->addWidget(label);
            row->addWidget(combo, 1);
            m_lists[k][side] = combo;
        }
        stack->addWidget(panel);
        panel->setVisible(k == 0);
        m_panels[k] = panel;
    }
    left->addWidget(pnlCbs);

    m_gridModel = MakeGridModel();
    m_gridModel->SetFixedColor(palette().color(QPalette::Button));
    m_gridModel->SetCellAlignment([](int col, int row) -> Qt::Alignment {
        if (IsFixedCell(col, row)) return Qt::AlignHCenter | Qt::AlignTop;
        return Qt::AlignLeft | Qt::AlignVCenter;
    });
    sgCon = new QTableView(this);
    sgCon->setObjectName("sgCon");
    sgCon->setModel(m_gridModel);
    sgCon->setItemDelegate(new SummaryCellDelegate(sgCon));
    // A string grid draws each text on one line, clipped at the cell edge.
    sgCon->setWordWrap(false);
    sgCon->setTextElideMode(Qt::ElideNone);
    sgCon->horizontalHeader()->hide();
    sgCon->verticalHeader()->hide();
    sgCon->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // One height for every row: the view never measures a row's texts.
    sgCon->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sgCon->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    sgCon->setSelectionMode(QAbstractItemView::SingleSelection);
    sgCon->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The vertical bar comes and goes with the rows; the columns follow the room it leaves.
    sgCon->viewport()->installEventFilter(this);
    left->addWidget(sgCon, 1);

    hdrSts = new QHeaderView(Qt::Horizontal, this);
    hdrSts->setObjectName("hdrSts");
    m_statusModel = new QStandardItemModel(0, kSummaryStatusSections, this);
    hdrSts->setModel(m_statusModel);
    hdrSts->setSectionResizeMode(QHeaderView::Stretch);
    hdrSts->setSectionsClickable(false);
    hdrSts->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    hdrSts->setFixedHeight(fontMetrics().height() + 6);
    left->addWidget(hdrSts);

    bbFine = new QPushButton("&Finito", this);
    bbFine->setObjectName("bbFine");
    bbFine->setDefault(true);
    bbStampa = new QPushButton("&Stampa", this);
    bbStampa->setObjectName("bbStampa");
    sbFiltra = new QToolButton(this);
    sbFiltra->setObjectName("sbFiltra");
    sbFiltra->setText("Filtra");
    gbTipo = new QGroupBox("Tipo", this);
    gbTipo->setObjectName("gbTipo");
    auto* kinds = new QVBoxLayout(gbTipo);
    m_kindGroup = new QButtonGroup(this);
    const char* const kindTexts[kFilterKindCount] = {"F&attura", "&Data", "&Cliente", "&Articolo"};
    const char* const kindNames[kFilterKindCount] = {"rbFat", "rbDat", "rbCli", "rbArt"};
    for (int k = 0; k < kFilterKindCount; ++k) {
        m_kindButtons[k] = new QRadioButton(kindTexts[k], gbTipo);
        m_kindButtons[k]->setObjectName(kindNames[k]);
        m_kindGroup->addButton(m_kindButtons[k], k);
        kinds->addWidget(m_kindButtons[k]);
    }
    m_kindButtons[0]->setChecked(true);
    cbAgg = new QCheckBox("&Aggiungi", this);
    cbAgg->setObjectName("cbAgg");
    sbApri = new QToolButton(this);
    sbApri->setObjectName("sbApri");
    sbApri->setText("Apri");
    sbSalva = new QToolButton(this);
    sbSalva->setObjectName("sbSalva");
    sbSalva->setText("Salva");
    sbReset = new QToolButton(this);
    sbReset->setObjectName("sbReset");
    sbReset->setText("Reset");

    for (QWidget* w : std::initializer_list<QWidget*>{bbFine, bbStampa, sbFiltra, gbTipo, cbAgg,
                                                      sbApri, sbSalva, sbReset}) {
        w->setMinimumWidth(96);
        w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    right->addWidget(bbFine);
    right->addWidget(bbStampa);
    right->addSpacing(8);
    right->addWidget(sbFiltra);
    right->addWidget(gbTipo);
    right->addWidget(cbAgg);
    CreateExchangeControls(right, left);
    right->addStretch(1);
    right->addWidget(sbApri);
    right->addWidget(sbSalva);
    right->addWidget(sbReset);

    sbFiltra->setEnabled(false);
    bbStampa->setEnabled(false);
    sbSalva->setEnabled(false);
    sbReset->setEnabled(false);
}

void TfrmCon::SetHints() {
    bbStampa->setToolTip("Stampi il riepilogo");
    sbFiltra->setToolTip("Effettui il filtro");
    pnlCbs->setToolTip("Imposti l'intervallo per il filtro");
    gbTipo->setToolTip("Imposti il tipo di filtro");
    cbAgg->setToolTip("Aggiungi le fatture filtrate a quelle in elenco");
    sbApri->setToolTip("Leggi un file riepilogo da disco");
    sbSalva->setToolTip("Salvi il riepilogo in un file");
    sbReset->setToolTip("Reimposti il file principale");
}

void TfrmCon::ConnectControls() {
    connect(bbFine, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbStampa, &QPushButton::clicked, this, &TfrmCon::PrintSummary);
    connect(sbFiltra, &QToolButton::clicked, this, &TfrmCon::sbFiltraClick);
    connect(sbApri, &QToolButton::clicked, this, &TfrmCon::OpenSummaryFile);
    connect(sbSalva, &QToolButton::clicked, this, &TfrmCon::SaveSummaryFile);
    connect(sbReset, &QToolButton::clicked, this, &TfrmCon::sbResetClick);
    connect(m_kindGroup, &QButtonGroup::idClicked, this, &TfrmCon::rbTipoClick);
    for (int k = 0; k < kFilterKindCount; ++k) {
        const FilterKind kind = static_cast<FilterKind>(k);
        connect(m_lists[k][0], &QComboBox::currentIndexChanged, this, [this, kind](int index) {
            m_summary.Filter(kind).SelectFrom(index);
            UpdateFiltraState();
        });
        connect(m_lists[k][1], &QComboBox::currentIndexChanged, this,
                [this, kind](int index) { m_summary.Filter(kind).SelectTo(index); });
    }
}

// ---- what registration and the exit window call ----

void TfrmCon::AddInvoiceToFilters(const InvoiceRecord& record) {
    if (m_summary.SourceIsFile()) return;
    m_summary.AddInvoiceToFilters(record);
    SyncFilterCombos(true);
}

void TfrmCon::InvoiceStoreReread() {
    const HourglassCursor wait;
    m_summary.StoreReplaced();
    SyncFilterCombos();
    ShowSelection();
}

QString TfrmCon::StatusSection(int i) const {
    return m_statusModel->headerData(i, Qt::Horizontal).toString();
}

// ---- the window's state on screen ----

void TfrmCon::SyncFilterCombos(bool appendOnly) {
    if (m_combosPending) return;
    // The list of the kind shown; the others are made when their kind is.
    m_summary.EnsureFilterList(m_kind);
    for (int k = 0; k < kFilterKindCount; ++k) {
        const FilterChoices& f = m_summary.FilterObject(static_cast<FilterKind>(k));
        // A refill moves the combos' current items; the core keeps the selections, which are
        // put back, so the combos must not report the moves.
        const QSignalBlocker blockFrom(m_lists[k][0]);
        const QSignalBlocker blockTo(m_lists[k][1]);
        // A registration only appends to an unsorted list; a sorted one takes it in between.
        m_choiceModels[k]->Follow(appendOnly && !f.Sorted());
        m_lists[k][0]->setCurrentIndex(f.From());
        m_lists[k][1]->setCurrentIndex(f.To());
    }
    UpdateFiltraState();
}

void TfrmCon::ShowSelection() {
    m_gridModel->ResetShape();
    // Laid out now: the scroll bar a longer list brings shows before the first paint, so the
    // grid is painted once at its final width, not once before and again after.
    sgCon->doItemsLayout();
    const auto& status = m_summary.Status();
    for (int i = 0; i < kSummaryStatusSections; ++i)
        m_statusModel->setHeaderData(i, Qt::Horizontal,
                                     FromAnsi(status[static_cast<std::size_t>(i)]));
    sbSalva->setEnabled(m_summary.SaveEnabled());
    bbStampa->setEnabled(sbSalva->isEnabled());
    UpdateExchangeCommands();
    LayoutColumns();
}

void TfrmCon::UpdateTypeGroup() {
    gbTipo->setEnabled(!m_summary.Source().empty());
}

void TfrmCon::UpdateFiltraState() {
    if (m_combosPending) return;
    if (m_byState) {
        sbFiltra->setEnabled(cmbStato->currentIndex() >= 0);
        return;
    }
    sbFiltra->setEnabled(m_summary.CanFilter(m_kind));
}

void TfrmCon::ShowKind(FilterKind kind) {
    m_kind = kind;
    m_byState = false;
    pnlSta->hide();
    if (!m_combosPending && m_summary.FilterListPending(kind)) {
        const HourglassCursor wait;
        SyncFilterCombos();
    }
    // Hide before showing: with two panels visible even for a moment the layout would widen
    // the window to hold both, and it would stay that wide.
    for (int k = 0; k < kFilterKindCount; ++k)
        if (k != static_cast<int>(kind)) m_panels[k]->hide();
    m_panels[static_cast<int>(kind)]->show();
    m_kindButtons[static_cast<int>(kind)]->setChecked(true);
    UpdateFiltraState();
}

void TfrmCon::LayoutColumns() {
    // The state column, when shown, keeps the room of its longest text; the eight share the
    // rest as they share the whole grid without it.
    const int state = StateColumnWidth();
    if (state > 0) sgCon->setColumnWidth(kSummaryColumns, state);
    const int room = sgCon->viewport()->width() - (state > 0 ? state + 1 : 0);
    const SummaryColumnWidths w = SummaryGridColumnWidths(room);
    sgCon->setColumnWidth(0, w.First);
    for (int c = 1; c < kSummaryColumns; ++c) sgCon->setColumnWidth(c, w.Other);
}

void TfrmCon::showEvent(QShowEvent* event) {
    if (m_combosPending) {
        const HourglassCursor wait;
        m_combosPending = false;
        SyncFilterCombos();
    }
    ShowExchange();
    UpdateTypeGroup();
    if (!event->spontaneous()) PlaceCentredOnOwner(this);
    QDialog::showEvent(event);
    LayoutColumns();
}

void TfrmCon::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayoutColumns();
}

// ---- filters ----

void TfrmCon::rbTipoClick(int kind) {
    if (kind >= kFilterKindCount) {
        ShowStateKind();
        return;
    }
    ShowKind(static_cast<FilterKind>(kind));
}

void TfrmCon::sbFiltraClick() {
    if (m_byState) {
        FiltraByState();
        return;
    }
    if (!m_summary.CanFilter(m_kind)) return;
    const HourglassCursor wait;
    m_summary.Filtra(m_kind, cbAgg->isChecked());
    ShowSelection();
}

void TfrmCon::sbResetClick() {
    const HourglassCursor wait;
    cbAgg->setChecked(false);
    m_lastPath.clear();
    m_summary.Reset();
    SyncFilterCombos();
    sbReset->setEnabled(false);
    ShowKind(FilterKind::Number);
    ShowSelection();
    UpdateTypeGroup();
}

// ---- summary files ----

void TfrmCon::SetupDefaultChoosers() {
    ChooseSummaryFile = [this](bool saving, const QString& proposed) -> QString {
        QFileDialog dialog(this, saving ? "Salva riepilogo" : "Apri riepilogo");
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        ItalianiseFileDialog(dialog);
        dialog.setNameFilter(kFileFilter);
        dialog.setDefaultSuffix(kSummaryExtension);
        dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // Saving must be able to make a new summary file, so only opening insists on one.
        dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (!proposed.isEmpty()) dialog.selectFile(proposed);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
        return dialog.selectedFiles().constFirst();
    };
    ShowPlainMessage = [this](const QString& text) {
        QMessageBox::information(this, "Zenfa", text);
    };
}

QString TfrmCon::ChooseFile(bool saving) {
    const QString proposed =
        m_lastPath.isEmpty() ? FromAnsi(m_summary.SummaryFileName()) : m_lastPath;
    return ChooseSummaryFile ? ChooseSummaryFile(saving, proposed) : QString();
}

void TfrmCon::OpenSummaryFile() {
    const QString chosen = ChooseFile(false);
    if (chosen.isEmpty()) return;
    // The file system names files in its own encoding; messages and titles show the name as
    // program text.
    const std::string fsPath = WithSummaryExtension(QFile::encodeName(chosen).toStdString());
    const std::string path = ToAnsi(QFile::decodeName(fsPath.c_str()));
    if (!HasSummaryExtension(path)) {
        ShowSummaryMessage(m_dialogs, WrongExtensionOnOpenMessage(path));
        return;
    }
    InvoiceRecords records;
    SummaryReadOutcome outcome;
    {
        const HourglassCursor wait;
        outcome = ReadSummaryFile(fsPath, records);
    }
    // A file that could not be read leaves the window as it was.
    if (outcome == SummaryReadOutcome::Failed)
        ShowSummaryMessage(m_dialogs, ReadErrorMessage(path));
    if (outcome != SummaryReadOutcome::Read) return;

    const HourglassCursor wait;
    cbAgg->setChecked(false);
    m_summary.LoadSummary(path, std::move(records));
    m_lastPath = QFile::decodeName(fsPath.c_str());
    SyncFilterCombos();
    ShowSelection();
    sbReset->setEnabled(true);
    UpdateTypeGroup();
}

void TfrmCon::SaveSummaryFile() {
    const QString chosen = ChooseFile(true);
    if (chosen.isEmpty()) return;
    const std::string fsPath = WithSummaryExtension(QFile::encodeName(chosen).toStdString());
    const std::string path = ToAnsi(QFile::decodeName(fsPath.c_str()));
    if (!HasSummaryExtension(path)) {
        ShowSummaryMessage(m_dialogs, WrongExtensionOnSaveMessage());
        return;
    }
    m_summary.SetSummaryFileName(path);
    m_lastPath = QFile::decodeName(fsPath.c_str());
    bool written;
    {
        const HourglassCursor wait;
        written = WriteSummaryFile(fsPath, m_summary);
    }
    if (!written) ShowSummaryMessage(m_dialogs, WriteErrorMessage(path));
}

// ---- printing ----

void TfrmCon::PlainMessage(const QString& text) {
    if (ShowPlainMessage) ShowPlainMessage(text);
}

void TfrmCon::PrintSummary() {
    PrintDevice& device = m_printer.Device();
    if (device.Printing()) return;

    // The report prints the grid as it stands now, whatever the window does meanwhile.
    const SummaryGrid grid = m_summary.Grid();
    SummaryPrintInput input;
    input.Grid = &grid;
    input.GridFont = DeviceFontFromQFont(sgCon->font(), sgCon->palette().color(QPalette::Text));
    input.Status = m_summary.Status();
    input.SummaryFileName = m_summary.SummaryFileName();
    input.FileInvoices = m_summary.SummaryFileInvoices();
    // A selection by state has no range of its own to name: the title names the source.
    input.AddToList = cbAgg->isChecked() || m_byState;
    input.Kind = m_kind;
    input.ArticleFrom = m_summary.FilterObject(FilterKind::Article).FromText();
    input.ArticleTo = m_summary.FilterObject(FilterKind::Article).ToText();
    input.Lire = m_state.Settings.Valuta;
    const QDate today = QDate::currentDate();
    input.Today = {today.year(), today.month(), today.day()};

    device.SetDocumentName(kSummaryDocumentName);
    setWindowTitle(kSummaryPrintingCaption);
    // While the job is sent only Esc is for this window: the rest waits for the end.
    const QList<QWidget*> controls = {pnlCbs,     sgCon,     bbFine,   bbStampa, sbFiltra,
                                      gbTipo,     cbAgg,     sbApri,   sbSalva,  sbReset,
                                      sbRicevute, sbReinvia, sbEsporta};
    QList<bool> wasEnabled;
    for (QWidget* w : controls) wasEnabled.push_back(w->isEnabled());
    for (QWidget* w : controls) w->setEnabled(false);
    m_printing = true;
    qApp->installEventFilter(this);

    PrintToolkit page(device);
    const SummaryPrintResult result = ::PrintSummary(page, input);

    qApp->removeEventFilter(this);
    m_printing = false;
    for (int i = 0; i < controls.size(); ++i) controls[i]->setEnabled(wasEnabled[i]);

    if (result.Outcome == SummaryPrintOutcome::Failed || device.SendFailed())
        PlainMessage(kPrinterErrorMessage);
    if (result.ShowTextCutMessage) PlainMessage(kTextCutMessage);
    if (result.Outcome == SummaryPrintOutcome::Printed && !device.SendFailed() &&
        !device.OutputFileName().empty())
        m_dialogs.Show(kSummaryCaption, "I", "O", "O", "Fine stampa",
                       QFile::decodeName(device.OutputFileName().c_str()), QString());
    setWindowTitle(kSummaryCaption);
}

void TfrmCon::AskToStopPrinting() {
    PrintDevice& device = m_printer.Device();
    if (!device.Printing()) return;
    if (m_dialogs.Show("Zenfa", "?", "SN", "N", "Interrompere la Stampa..", QString(), QString()) ==
        6)
        device.Abort();
}

bool TfrmCon::eventFilter(QObject* watched, QEvent* event) {
    if (sgCon && watched == sgCon->viewport() && event->type() == QEvent::Resize)
        LayoutColumns();
    // The window sees the keys before its controls, as long as a job is being sent.
    if (m_printing && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && (widget == this || isAncestorOf(widget))) {
            AskToStopPrinting();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmCon::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && m_printing) {
        AskToStopPrinting();
        return;
    }
    QDialog::keyPressEvent(event);
}
