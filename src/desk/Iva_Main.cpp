#include "desk/Iva_Main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <unistd.h>

#include "common/atomic_file.h"
#include "common/data_folder.h"
#include "common/qt_grid_model.h"
#include "common/qt_text.h"
#include "common/qt_text_input.h"
#include "desk/invoice_store.h"
#include "desk/invoice_window_layout.h"
#include "desk/program_state.h"
#include "desk/qt_hints.h"
#include "desk/qt_lookup_list_box.h"
#include "desk/startup_load.h"
#include "dialogs/Iva_Msg.h"
#include "dialogs/dialoghi.h"
#include "masterdata/Iva_Art.h"
#include "masterdata/Iva_Cli.h"
#include "masterdata/qt_vat_rates_messages.h"
#include "masterdata/vat_rates.h"
#include "settings/Iva_Opz.h"
#include "summary/Iva_Con.h"

namespace {

constexpr int kClientWidth = 524;
constexpr int kClientHeight = 442;
constexpr int kFontPoints = 8;
constexpr const char* kDesignFont = "MS Sans Serif";

const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kFocusYellow(0xFF, 0xFF, 0x00);

const char* const kClientFieldsHint =
    "Campi cliente:\rDigita i dati, oppure\r{Click-Ds} o <Ctrl+Invio> Visualizzi elenco.";

QColor FromColorRef(ColorRef c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QFont FontFromSetting(const FontSetting& f) {
    QFont font(FromAnsi(f.Nome), f.Dimensioni);
    font.setBold(f.Stile & kStyleBold);
    font.setItalic(f.Stile & kStyleItalic);
    font.setUnderline(f.Stile & kStyleUnderline);
    font.setStrikeOut(f.Stile & kStyleStrikeOut);
    return font;
}

void SetBackground(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::Base, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void SetBold(QWidget* w) {
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

QLineEdit* MakeEdit(QWidget* parent, const QRect& place, int maxLength = 0) {
    auto* e = new QLineEdit(parent);
    e->setGeometry(place);
    e->setFrame(false);
    e->setTextMargins(0, 0, 0, 0);
    SetBackground(e, Qt::white);
    if (maxLength > 0) e->setMaxLength(maxLength);
    GuardTextInput(e);
    return e;
}

QLineEdit* MakeReadOnlyEdit(QWidget* parent, const QRect& place) {
    QLineEdit* e = MakeEdit(parent, place);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    return e;
}

QLabel* MakeLabel(QWidget* parent, const QRect& place, const QString& caption) {
    auto* l = new QLabel(caption, parent);
    l->setGeometry(place);
    SetBackground(l, kSilver);
    return l;
}

QToolButton* MakeSpeedButton(QWidget* parent, const QRect& place, const QString& caption) {
    auto* b = new QToolButton(parent);
    b->setGeometry(place);
    b->setText(caption);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QToolButton* MakePictureButton(QWidget* parent, const QRect& place, const QString& caption,
                               QStyle::StandardPixmap picture) {
    QToolButton* b = MakeSpeedButton(parent, place, caption);
    b->setIcon(parent->style()->standardIcon(picture));
    b->setIconSize(QSize(16, 16));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return b;
}

QPushButton* MakeBitmapButton(QWidget* parent, const QRect& place, const QString& caption,
                              QStyle::StandardPixmap picture) {
    auto* b = new QPushButton(parent->style()->standardIcon(picture), caption, parent);
    b->setGeometry(place);
    b->setAutoDefault(false);
    return b;
}

void PrepareGridView(QTableView* view, int rowHeight) {
    view->verticalHeader()->hide();
    view->verticalHeader()->setMinimumSectionSize(1);
    view->verticalHeader()->setDefaultSectionSize(rowHeight);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = view->horizontalHeader();
    header->setMinimumSectionSize(1);
    header->setFixedHeight(rowHeight);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionsMovable(false);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignTop);
    header->setStretchLastSection(false);
    // Header cells are silver with their text centred one pixel below the top.
    header->setStyleSheet(
        "QHeaderView::section { background-color: silver; color: black; padding: 0px;"
        " padding-top: 1px; border: none; border-right: 1px solid gray;"
        " border-bottom: 1px solid gray; }");
    view->setShowGrid(true);
    view->setWordWrap(false);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setTabKeyNavigation(false);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

// The width a grid can give its columns: inside its frame, less a vertical scroll bar when
// its rows do not all fit.
int GridClientWidth(const QTableView* view, int rowCount, int rowHeight) {
    int width = view->width() - 2 * view->frameWidth();
    const int available =
        view->height() - 2 * view->frameWidth() - view->horizontalHeader()->height();
    if (rowCount * rowHeight > available)
        width -= view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return width;
}

TextWidthFn WidthIn(const QFont& font) {
    return [metrics = QFontMetrics(font)](std::string_view text) {
        return metrics.horizontalAdvance(FromAnsi(text));
    };
}

QPixmap DecorativeStrip(QSize size) {
    QPixmap strip(size);
    QPainter p(&strip);
    QLinearGradient g(0, 0, size.width(), 0);
    g.setColorAt(0, QColor(0, 0, 0x80));
    g.setColorAt(1, Qt::white);
    p.fillRect(strip.rect(), g);
    return strip;
}

bool CtrlOnly(Qt::KeyboardModifiers m) {
    return (m & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

}  // namespace

// Made here, on first start, when it is the home folder: the lock and every file go in it.
std::string ExecutableDataFolder() {
    const std::string beside = DataFolderFromExecutablePath(
        QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString());
    const std::string folder = ChooseDataFolder(beside, ::access(beside.c_str(), W_OK) == 0,
                                                qgetenv("HOME").toStdString());
    if (folder != beside) PrepareHomeDataFolder(folder);
    return folder;
}

// Letter by letter, so the caret stays where it was, and only into capitals the files can hold
// (a micro sign stays, it has no capital in Windows-1252).
QString UpperCaseKeepingLength(const QString& text) {
    QString upper = text;
    for (QChar& c : upper) {
        const QChar u = c.toUpper();
        if (u != c && FromAnsi(ToAnsi(QString(u))) == QString(u)) c = u;
    }
    return upper;
}

// ---------------------------------------------------------------- StatusHeader

StatusHeader::StatusHeader(QWidget* parent) : QFrame(parent) {
    for (QLabel*& section : m_sections) {
        section = new QLabel(this);
        section->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        section->setLineWidth(1);
        section->setIndent(2);
    }
}

void StatusHeader::SetFirstSectionWidth(int width) {
    m_firstWidth = width;
    LayOutSections();
}

QString StatusHeader::SectionText(int section) const {
    return m_sections[section]->text();
}

void StatusHeader::SetSectionText(int section, const QString& text) {
    m_sections[section]->setText(text);
}

void StatusHeader::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    LayOutSections();
}

void StatusHeader::LayOutSections() {
    m_sections[0]->setGeometry(0, 0, m_firstWidth, height());
    m_sections[1]->setGeometry(m_firstWidth, 0, width() - m_firstWidth, height());
}

// ---------------------------------------------------------------- FixedRowProxy

FixedRowProxy::FixedRowProxy(TextGridModel* source, QObject* parent)
    : QSortFilterProxyModel(parent) {
    setDynamicSortFilter(false);
    setSourceModel(source);
    connect(source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                if (topLeft.row() == 0)
                    emit headerDataChanged(Qt::Horizontal, topLeft.column(), bottomRight.column());
            });
}

QVariant FixedRowProxy::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::ToolTipRole))
        return sourceModel()->data(sourceModel()->index(0, section), Qt::DisplayRole);
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

bool FixedRowProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    return sourceRow >= 1;
}

// ---------------------------------------------------------------- LineCellDelegate

LineCellDelegate::LineCellDelegate(TextEdited onTextEdited, QObject* parent)
    : QStyledItemDelegate(parent), m_onTextEdited(std::move(onTextEdited)) {}

QWidget* LineCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex& index) const {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    GuardTextInput(editor);
    QPersistentModelIndex cell(index);
    connect(editor, &QLineEdit::textEdited, editor, [this, cell](const QString& text) {
        if (cell.isValid() && m_onTextEdited) m_onTextEdited(cell, text);
    });
    return editor;
}

void LineCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* e = static_cast<QLineEdit*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    // The cell already holds what is being typed; setting it again would move the caret.
    if (e->text() != text) e->setText(text);
}

void LineCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    const QString text = static_cast<QLineEdit*>(editor)->text();
    if (index.data(Qt::EditRole).toString() != text) model->setData(index, text, Qt::EditRole);
}

bool LineCellDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* view = qobject_cast<QAbstractItemView*>(parent());
    auto* editor = qobject_cast<QWidget*>(object);
    if (view && editor && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            // The grid has the focus again; the same key from it moves on to the next field.
            QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
            QApplication::sendEvent(view, &again);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// ---------------------------------------------------------------- TfrmIva

TfrmIva::TfrmIva(ProgramState& state, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_state(state) {
    setFont(QFont(kDesignFont, kFontPoints));
    setFixedSize(kClientWidth, kClientHeight);
    CheckMemory();
    ReadBeforeBuilding();
    BuildPage();
    BuildCommandColumn();
    SetTabOrder();
    ConnectEvents();
    FormCreate();
}

TfrmIva::~TfrmIva() {
    // The start's helper thread ends with a call to this window, and taking down the window
    // sends it events that would put the reads in place.
    AbandonStartupLoad();
    qApp->removeEventFilter(this);
    // Views and item models go before the invoice model whose grids they show.
    delete sgDes;
    delete sgRie;
    sgDes = sgRie = nullptr;
    delete m_desView;
    delete m_rieView;
    delete m_desModel;
    delete m_rieModel;
    // The lookup boxes show the core lookup lists, members that go before the children do.
    for (LookupListBox** box : {&lstArtCod, &lstArtDes, &lstClienti}) {
        delete *box;
        *box = nullptr;
    }
}

// The program's largest blocks are the invoice model's; when even they cannot be had there is
// no point in going on.
void TfrmIva::CheckMemory() {
    try {
        m_model = std::make_unique<InvoiceModel>(m_state.VatRateTable);
    } catch (const std::bad_alloc&) {
        QMessageBox::critical(nullptr, "Zenfa", "Memoria insufficiente.");
        std::exit(0);
    }
}

// What may end the start comes before anything runs beside it; then fatture.dat, the longest
// read of a start, is read on another core while the window is built.
void TfrmIva::ReadBeforeBuilding() {
    // The folder is a file-system path: it keeps the system's own encoding of its name, so a
    // folder whose name has letters outside Windows-1252 still opens.
    if (m_state.Desk.DataFolder.empty()) m_state.Desk.DataFolder = ExecutableDataFolder();
    m_state.Journal.SetFolder(m_state.Desk.DataFolder);
    // A save cut short by a crash or power loss leaves its temporary next to the whole old file.
    RemoveStaleTemporaries(m_state.Desk.DataFolder);
    ReadVatRateTable();
    BeginStartupLoad();
}

void TfrmIva::FormCreate() {
    SetupLineGrid();
    SetupVatGrid();
    ReadInvoiceStore();
    RecoverRegistrations();
    setWindowTitle("Zenfa");
    SetHints();
    // Centred on the screen at start.
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

void TfrmIva::ReadVatRateTable() {
    LoadVatRatesOrExit(m_state);
}

void TfrmIva::ReadInvoiceStore() {
    if (!m_state.Startup) {
        PutStoreRead(ReadInvoiceStoreFile(m_state.Desk.DataFolder));
        return;
    }
    // Registrations a crash kept out of fatture.dat are told from the store's own records
    // right after: then the store is wanted now, else it comes with the rest of the start.
    std::error_code ec;
    if (std::filesystem::file_size(m_state.Journal.JournalPath(), ec) >= kInvoiceRecordSize && !ec)
        PutStoreRead(m_state.Startup->TakeStore());
}

void TfrmIva::PutStoreRead(InvoiceStoreFile read) {
    const InvoiceFileResult result =
        PutIntoStore(std::move(read), m_state.Invoices, m_state.Unsaved.InvoicesChanged);
    m_state.Unread.Invoices = !result.ok;
    if (!result.ok)
        ShowDialog("Zenfa", "!", "O", "O", FromAnsi(result.fileName), FromAnsi(result.message), "");
}

// Registrations that a crash, a kill or a power cut kept out of fatture.dat are in the
// journal; they are offered back, and stay there until the user takes them or saves without
// them.
void TfrmIva::RecoverRegistrations() {
    RegistrationJournal& journal = m_state.Journal;
    const JournalContents contents = journal.Read();
    const std::vector<InvoiceRecord> missing =
        RecordsMissingFromStore(contents.Records, m_state.Invoices);
    if (!missing.empty()) {
        const int answer = ShowDialog(
            "Zenfa", "?", "SN", "S",
            QStringLiteral("Fatture registrate e non salvate: %1").arg(missing.size()),
            "Recuperarle?", "");
        if (answer != kDialogYes) {
            journal.HoldBack(contents);
            return;
        }
        for (const InvoiceRecord& r : missing) m_state.Invoices.Append(r);
        m_recoveredInvoices = true;
    }
    // The articles and clients those registrations met wait again to be offered for the lists.
    m_state.NewArticleLines = contents.ArticleLines;
    m_state.NewClientLines = contents.ClientLines;
}

void TfrmIva::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        FormShow();
    }
}

void TfrmIva::FormShow() {
    // With a start read beside it, the lookups come when it is taken.
    if (!m_state.Startup) FillBothLookups();
    m_model->LoadRateValues();
    ApplyHeading();
    ApplyColours();
    if (m_state.Windows.Opz) ApplyLogo(m_state.Windows.Opz->LogoPicture());
    ClearInvoice();
    SetNextInvoiceNumber();
    ApplyHints(m_state.Settings.Messaggi);
    m_state.Unsaved = UnsavedData{};
    // Invoices brought back from the journal are not in fatture.dat yet.
    m_state.Unsaved.InvoicesChanged = m_recoveredInvoices;
    // EditData true means the date is fixed to today.
    meData->setReadOnly(m_state.Settings.EditData);
    ssMsg->setChecked(m_state.Settings.Messaggi);
}

// ---------------------------------------------------------------- building the page

void TfrmIva::BuildPage() {
    Panel2 = new QFrame(this);
    Panel2->setGeometry(0, 0, 421, kClientHeight);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    pnlFat = new QFrame(Panel2);
    pnlFat->setGeometry(5, 5, 411, 414);
    SetBackground(pnlFat, Qt::white);

    imgLogo = new QLabel(pnlFat);
    imgLogo->setGeometry(27, 7, 151, 38);
    imgLogo->setScaledContents(true);
    imgLogo->setAlignment(Qt::AlignCenter);

    mmSoc = new QTextEdit(pnlFat);
    mmSoc->setGeometry(28, 51, 149, 40);
    mmSoc->setFrameStyle(QFrame::NoFrame);
    mmSoc->setFocusPolicy(Qt::ClickFocus);
    mmSoc->setLineWrapMode(QTextEdit::NoWrap);
    mmSoc->setAcceptRichText(false);
    mmSoc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mmSoc->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mmSoc->document()->setDocumentMargin(0);
    GuardTextInput(mmSoc);

    imgMarchio = new QLabel(pnlFat);
    imgMarchio->setGeometry(0, 1, 17, 412);
    imgMarchio->setPixmap(DecorativeStrip(imgMarchio->size()));

    BuildClientPanel();
    BuildInvoiceFields();
    BuildGrids();
    BuildTotals();
    BuildLookupLists();

    hdrSts = new StatusHeader(Panel2);
    hdrSts->setGeometry(5, 421, 411, 16);
    hdrSts->SetFirstSectionWidth(26);
    hdrSts->SetSectionText(0, QString::fromStdString(CellPositionText(0, 1)));
}

void TfrmIva::BuildClientPanel() {
    pnlCli = new QFrame(pnlFat);
    pnlCli->setGeometry(212, 78, 169, 67);
    pnlCli->setFrameStyle(QFrame::Box | QFrame::Plain);
    pnlCli->setLineWidth(1);
    SetBackground(pnlCli, Qt::white);
    // Child places are inside the panel's one-pixel border.
    auto inside = [](int x, int y, int w, int h) { return QRect(x + 1, y + 1, w, h); };
    edC_Tit = MakeEdit(pnlCli, inside(0, 0, 81, 13), 10);
    edC_Nom = MakeEdit(pnlCli, inside(4, 15, 77, 16), 30);
    edC_Cog = MakeEdit(pnlCli, inside(84, 15, 81, 16), 30);
    edC_Ind = MakeEdit(pnlCli, inside(4, 33, 161, 15), 40);
    edC_Cit = MakeEdit(pnlCli, inside(4, 48, 161, 15), 40);
    SetBold(edC_Nom);
    SetBold(edC_Cog);
    edC_Nom->setPlaceholderText("Nome");
    edC_Cog->setPlaceholderText("Cognome");
}

void TfrmIva::BuildInvoiceFields() {
    lblF_Num = MakeLabel(pnlFat, {20, 163, 85, 13}, "Fattura");
    edF_Num = MakeReadOnlyEdit(pnlFat, {20, 177, 85, 16});
    lblF_Dat = MakeLabel(pnlFat, {112, 163, 81, 13}, "Del");
    meData = MakeEdit(pnlFat, {112, 177, 81, 16});
    // Digits in the blank places, the dashes kept in the text, "_" shown for a blank.
    meData->setInputMask("00-00-0000;_");
    lblC_Piv = MakeLabel(pnlFat, {212, 163, 169, 13}, "P. IVA o Cod. Fis. Cliente");
    edC_Piv = MakeEdit(pnlFat, {212, 177, 169, 16}, 16);
}

void TfrmIva::BuildGrids() {
    const QFont gridFont(font().family(), kFontPoints);

    m_desModel = new TextGridModel(&m_model->Lines(), 1, 0, this);
    m_desView = new FixedRowProxy(m_desModel, this);
    sgDes = new QTableView(pnlFat);
    sgDes->setFont(gridFont);
    sgDes->setGeometry(19, 201, 378, 86);
    PrepareGridView(sgDes, 16);
    sgDes->setModel(m_desView);
    sgDes->setTextElideMode(Qt::ElideNone);  // a string grid clips its texts at the cell edge
    sgDes->setItemDelegate(new LineCellDelegate(
        [this](const QModelIndex& cell, const QString& text) {
            sgDesSetEditText(cell.column(), m_desView->GridRow(cell), text);
        },
        sgDes));
    // A click on the current cell opens its editor at once (HandleLineGridClick): the view's own
    // delayed opening would start a second, empty editor over keys typed right after the click.
    sgDes->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                           QAbstractItemView::EditKeyPressed);

    m_rieModel = new TextGridModel(&m_model->VatSummary(), 1, 0, this);
    m_rieModel->SetEditable(false);
    m_rieView = new FixedRowProxy(m_rieModel, this);
    sgRie = new QTableView(pnlFat);
    sgRie->setFont(gridFont);
    sgRie->setGeometry(19, 303, 186, 65);
    PrepareGridView(sgRie, 15);
    sgRie->setModel(m_rieView);
    sgRie->setTextElideMode(Qt::ElideNone);
    sgRie->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgRie->setFocusPolicy(Qt::ClickFocus);
}

void TfrmIva::BuildTotals() {
    lblF_Tot = MakeLabel(pnlFat, {212, 336, 81, 16}, "Totale Fattura");
    edF_Tot = MakeReadOnlyEdit(pnlFat, {212, 351, 81, 16});
    lblF_Acc = MakeLabel(pnlFat, {300, 336, 81, 16}, "Acconto");
    edF_Acc = MakeEdit(pnlFat, {300, 351, 81, 16}, 10);
    lblF_Ile = MakeLabel(pnlFat, {20, 375, 81, 16}, "Tot. Imponibile");
    edF_Ile = MakeReadOnlyEdit(pnlFat, {20, 390, 81, 16});
    lblF_Ita = MakeLabel(pnlFat, {108, 375, 81, 16}, "Tot. Imposta");
    edF_Ita = MakeReadOnlyEdit(pnlFat, {108, 390, 81, 16});
    lblF_Pag = MakeLabel(pnlFat, {212, 375, 169, 16}, "Netto da Pagare");
    edF_Pag = MakeReadOnlyEdit(pnlFat, {212, 390, 169, 16});
    SetBold(lblF_Pag);
    SetBold(edF_Pag);
}

void TfrmIva::BuildLookupLists() {
    lstArtCod = new LookupListBox(ArticleLookups.Codes(), pnlFat);
    lstArtDes = new LookupListBox(ArticleLookups.Descriptions(), pnlFat);
    lstClienti = new LookupListBox(ClientLookups.Names(), pnlFat);
    for (LookupListBox* list : {lstArtCod, lstArtDes, lstClienti}) {
        list->hide();
        list->setStyleSheet("QListView::item { height: 13px; }");
    }
    lstArtCod->setObjectName("lstArtCod");
    lstArtDes->setObjectName("lstArtDes");
    lstClienti->setObjectName("lstClienti");
    SetupLookupLists();
}

void TfrmIva::BuildCommandColumn() {
    pnlCmd = new QFrame(this);
    pnlCmd->setGeometry(kClientWidth - 101, 0, 101, kClientHeight);
    pnlCmd->setFrameStyle(QFrame::Panel | QFrame::Raised);

    ssInf = MakeSpeedButton(pnlCmd, {4, 6, 17, 16}, "i");
    ssInf->setStyleSheet("color: blue; font-weight: bold;");
    ssMsg = MakeSpeedButton(pnlCmd, {24, 6, 17, 16}, "?");
    ssMsg->setCheckable(true);
    ssIco = MakeSpeedButton(pnlCmd, {60, 6, 17, 16}, "_");
    ssIco->setStyleSheet("font-weight: bold;");
    ssEsc = MakeSpeedButton(pnlCmd, {80, 6, 17, 16}, "X");
    ssEsc->setStyleSheet("color: red; font-weight: bold;");

    lblCpn = new QLabel("Zenfa", pnlCmd);
    lblCpn->setGeometry(4, 24, 93, 14);
    lblCpn->setAlignment(Qt::AlignCenter);
    SetBackground(lblCpn, QColor(0, 0, 0x80));
    QPalette p = lblCpn->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    lblCpn->setPalette(p);
    SetBold(lblCpn);

    bbReg = MakeBitmapButton(pnlCmd, {8, 117, 84, 28}, "&Registra", QStyle::SP_DialogSaveButton);
    bbStampa =
        MakeBitmapButton(pnlCmd, {8, 150, 84, 28}, "&Stampa", QStyle::SP_FileDialogDetailedView);
    bbAnn = MakeBitmapButton(pnlCmd, {8, 186, 84, 28}, "&Pulisci", QStyle::SP_DialogResetButton);

    ssCon =
        MakePictureButton(pnlCmd, {8, 300, 85, 25}, "Ri&epilogo", QStyle::SP_FileDialogListView);
    ssCli = MakePictureButton(pnlCmd, {8, 333, 85, 25}, "&Clienti", QStyle::SP_DirHomeIcon);
    ssArt = MakePictureButton(pnlCmd, {8, 360, 85, 25}, "&Articoli", QStyle::SP_FileIcon);
    ssOpz = MakePictureButton(pnlCmd, {8, 393, 85, 25}, "&Opzioni", QStyle::SP_ComputerIcon);
}

void TfrmIva::SetTabOrder() {
    const QList<QWidget*> order = {edC_Tit, edC_Nom, edC_Cog, edC_Ind, edC_Cit,  meData,
                                   edC_Piv, sgDes,   edF_Acc, bbReg,   bbStampa, bbAnn};
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
}

void TfrmIva::SetHints() {
    imgLogo->setToolTip(HintText("Logo:\r302x76 pixel, 256 colori."));
    mmSoc->setToolTip(HintText("Intestazione società"));
    for (QWidget* w : {static_cast<QWidget*>(pnlCli), static_cast<QWidget*>(edC_Tit),
                       static_cast<QWidget*>(edC_Nom), static_cast<QWidget*>(edC_Cog),
                       static_cast<QWidget*>(edC_Ind), static_cast<QWidget*>(edC_Cit),
                       static_cast<QWidget*>(edC_Piv)})
        w->setToolTip(HintText(kClientFieldsHint));
    lstClienti->setToolTip(
        HintText("Elenco clienti:\r{Click-Sn} o <Ctrl+Invio> Inserisci nei "
                 "rispettivi campi;\r{Click-Ds} o <Esc> Annulli."));
    lstArtCod->setToolTip(
        HintText("Codice articolo:\r{Click-Sn} o <Ctrl+Invio> Inserisci nei "
                 "rispettivi campi;\r{Click-Ds} o <Esc> Annulli."));
    lstArtDes->setToolTip(
        HintText("Descrizione articolo:\r{Click-Sn} o <Ctrl+Invio> Inserisci "
                 "nei rispettivi campi;\r{Click-Ds} o <Esc> Annulli."));
    sgDes->setToolTip(
        HintText("Campi articolo:\rDigita i valori, oppure\r{Click-Ds} o "
                 "<Ctrl+Invio> Visualizzi elenco codice/descrizione."));
    ssInf->setToolTip("Informazioni");
    ssMsg->setToolTip("Attivi/Disattivi i messaggi guida");
    ssIco->setToolTip("Riduci a icona");
    ssEsc->setToolTip("Esci dal programma");
    bbReg->setToolTip("Memorizzi la fattura e pulisci i campi");
    bbStampa->setToolTip("Stampi la fattura");
    bbAnn->setToolTip("Pulisci tutti i campi e aggiorni numerazione");
    ssCon->setToolTip("Visualizzi il riepilogo delle fatture");
}

void TfrmIva::ConnectEvents() {
    connect(ssEsc, &QToolButton::clicked, this, &TfrmIva::ssEscClick);
    connect(ssIco, &QToolButton::clicked, this, &TfrmIva::ssIcoClick);
    connect(ssInf, &QToolButton::clicked, this, &TfrmIva::ssInfClick);
    connect(ssMsg, &QToolButton::clicked, this, &TfrmIva::ssMsgClick);
    connect(bbReg, &QPushButton::clicked, this, &TfrmIva::bbRegClick);
    connect(bbStampa, &QPushButton::clicked, this, &TfrmIva::bbStampaClick);
    connect(bbAnn, &QPushButton::clicked, this, &TfrmIva::bbAnnClick);
    connect(ssCon, &QToolButton::clicked, this, &TfrmIva::ssConClick);
    connect(ssCli, &QToolButton::clicked, this, &TfrmIva::ssCliClick);
    connect(ssArt, &QToolButton::clicked, this, &TfrmIva::ssArtClick);
    connect(ssOpz, &QToolButton::clicked, this, &TfrmIva::ssOpzClick);
    connect(edF_Acc, &QLineEdit::textChanged, this, &TfrmIva::edF_AccChange);
    connect(edC_Piv, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString upper = UpperCaseKeepingLength(text);
        if (upper != text) {
            const int caret = edC_Piv->cursorPosition();
            edC_Piv->setText(upper);
            edC_Piv->setCursorPosition(caret);
        }
    });
    connect(sgDes->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    sgDesSelectCell(current.column(), m_desView->GridRow(current));
            });
    connect(sgRie->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    sgRieSelectCell(current.column(), m_rieView->GridRow(current));
            });
    // Key preview: the window sees every key before the focused control. The same filter
    // colours the fields on focus and lets the title label move the window.
    qApp->installEventFilter(this);
}

// ---------------------------------------------------------------- grids

void TfrmIva::SetupLineGrid() {
    const auto widths = LineGridColumnWidths(WidthIn(QFont(hdrSts->font().family(), kFontPoints)),
                                             GridClientWidth(sgDes, kLineGridRows - 1, 16));
    // A view's column width takes in its grid line, which the widths leave out; the
    // description column's share already allows for them.
    for (int c = 0; c < kLineGridCols; ++c)
        sgDes->setColumnWidth(c, widths[c] + (c == kColDescription ? 0 : 1));
}

void TfrmIva::SetupVatGrid() {
    m_model->SetupVatSummaryRows();
    m_rieModel->ResetShape();
    const int rows = m_model->VatSummary().RowCount() - 1;
    const auto widths = VatGridColumnWidths(WidthIn(QFont(hdrSts->font().family(), kFontPoints)),
                                            GridClientWidth(sgRie, rows, 15));
    for (int c = 0; c < kVatGridCols; ++c)
        sgRie->setColumnWidth(c, widths[c] + (c == kColTaxable ? 0 : 1));
}

void TfrmIva::ShowModel() {
    m_desModel->Refresh();
    m_rieModel->Refresh();
    const TotalFieldTexts& t = m_model->TotalTexts();
    edF_Ile->setText(FromAnsi(t.Taxable));
    edF_Ita->setText(FromAnsi(t.Tax));
    edF_Tot->setText(FromAnsi(t.Invoice));
    edF_Pag->setText(FromAnsi(t.NetToPay));
}

void TfrmIva::sgDesSetEditText(int col, int row, const QString& text) {
    m_model->sgDesSetEditText(col, row, ToAnsi(text));
    ShowModel();
}

void TfrmIva::sgDesSelectCell(int col, int row) {
    hdrSts->SetSectionText(0, QString::fromStdString(CellPositionText(col, row)));
    const Settings& s = m_state.Settings;
    hdrSts->SetSectionText(1, FromAnsi(SelectedCellStatusText(
                                  m_model->Lines().Cell(col, row), IsLineGridAmountColumn(col),
                                  s.CambiaValute, s.Valuta, m_state.Desk.ExchangeRate)));
}

void TfrmIva::sgRieSelectCell(int col, int row) {
    hdrSts->SetSectionText(0, QString::fromStdString(CellPositionText(col, row)));
    const Settings& s = m_state.Settings;
    hdrSts->SetSectionText(1, FromAnsi(SelectedCellStatusText(
                                  m_model->VatSummary().Cell(col, row), IsVatGridAmountColumn(col),
                                  s.CambiaValute, s.Valuta, m_state.Desk.ExchangeRate)));
}

void TfrmIva::edF_AccChange() {
    m_model->SetDownPaymentText(ToAnsi(edF_Acc->text()));
    ShowModel();
}

// ---------------------------------------------------------------- invoice fields

QString TfrmIva::DateText() const {
    return meData->displayText().replace('_', ' ');
}

// The mask takes a blank for a place not typed yet, so "  -  -    " empties the field.
void TfrmIva::SetDateText(const QString& text) {
    meData->setText(text);
}

void TfrmIva::ClearInvoice() {
    ++m_invoicesCleared;
    {
        // The model empties the totals itself; the field's change must not recompute them.
        const QSignalBlocker block(edF_Acc);
        edF_Acc->clear();
    }
    m_model->ClearInvoice(m_state.Desk);
    edC_Tit->setText(FromAnsi(TitleAfterClear(ToAnsi(edC_Tit->text()))));
    for (QLineEdit* e : {edC_Nom, edC_Cog, edC_Ind, edC_Cit, edC_Piv, edF_Num}) e->clear();
    meData->clear();
    ShowModel();
}

// ---------------------------------------------------------------- settings on the page

void TfrmIva::ApplyHints(bool on) {
    SetHintsShown(this, on);
    const AppWindows& w = m_state.Windows;
    // The message dialog keeps its own hints.
    for (QWidget* window :
         {static_cast<QWidget*>(w.Art), static_cast<QWidget*>(w.Cli), static_cast<QWidget*>(w.Con),
          static_cast<QWidget*>(w.Msg), static_cast<QWidget*>(w.Opz)})
        SetHintsShown(window, on);
    m_state.Settings.Messaggi = on;
    ssMsg->setChecked(on);
}

void TfrmIva::ApplyHeading() {
    const FontSetting& f = m_state.Settings.FontSocieta;
    mmSoc->clear();
    mmSoc->setFont(FontFromSetting(f));
    QPalette p = mmSoc->palette();
    p.setColor(QPalette::Text, FromColorRef(f.Colore));
    mmSoc->setPalette(p);
    QStringList lines;
    for (const std::string& line : m_state.Settings.TestoSocieta) lines << FromAnsi(line);
    mmSoc->setPlainText(lines.join('\n'));
    const Qt::Alignment align = f.Allinea == 2   ? Qt::AlignHCenter
                                : f.Allinea == 3 ? Qt::AlignRight
                                                 : Qt::AlignLeft;
    QTextCursor all(mmSoc->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat block;
    block.setAlignment(align);
    all.mergeBlockFormat(block);
    // A no-wrap box lays its lines out to the longest one until it is resized; switching the
    // wrap mode lays them out again across the box, so the alignment shows at once.
    mmSoc->setLineWrapMode(QTextEdit::WidgetWidth);
    mmSoc->setLineWrapMode(QTextEdit::NoWrap);
}

void TfrmIva::ApplyColours() {
    const Settings& s = m_state.Settings;
    const QColor invoice = s.ColoraFattura ? FromColorRef(s.ColoreFattura) : QColor(Qt::white);
    for (QLabel* l : {lblF_Num, lblF_Dat, lblC_Piv}) SetBackground(l, invoice);
    const QColor totals = s.ColoraTotali ? FromColorRef(s.ColoreTotali) : QColor(Qt::white);
    for (QLabel* l : {lblF_Tot, lblF_Acc, lblF_Pag, lblF_Ile, lblF_Ita}) SetBackground(l, totals);
}

void TfrmIva::ApplyLogo(const QPixmap& picture) {
    imgLogo->setPixmap(picture);
}

// ---------------------------------------------------------------- commands

void TfrmIva::ssEscClick() {
    if (PrintJobRunning && PrintJobRunning()) {
        if (ShowDialog("Zenfa", "?", "SN", "N", "Stampa in corso.", "Interrompere..", "") != 6)
            return;
        if (AbortPrintJob) AbortPrintJob();
    }
    close();
}

void TfrmIva::ssIcoClick() {
    showMinimized();
}

void TfrmIva::ssInfClick() {
    if (TfrmMsg* msg = m_state.Windows.Msg) {
        msg->Tag = 1;
        msg->exec();
    }
}

void TfrmIva::ssMsgClick() {
    ApplyHints(!HintsShown(this));
}

void TfrmIva::bbAnnClick() {
    if (ShowDialog("Zenfa: Azzera fattura", "?", "SN", "N", "Pulire tutti i campi..", "", "") != 6)
        return;
    ClearInvoice();
    SetNextInvoiceNumber();
    for (LookupListBox* list : {lstArtCod, lstArtDes, lstClienti}) list->hide();
    // The question took the activation; the window may get it back only later, and only
    // then would the field hear of its focus. It shows the focus colour at once.
    edC_Nom->setFocus();
    ColourFocusedField(edC_Nom);
}

void TfrmIva::ssConClick() {
    TfrmCon* con = m_state.Windows.Con;
    if (!con && m_state.Windows.MakeCon) con = m_state.Windows.MakeCon();
    if (con) con->exec();
}

void TfrmIva::ssCliClick() {
    if (TfrmCli* cli = m_state.Windows.Cli)
        if (cli->exec() == QDialog::Accepted) FollowClientList(*cli);
}

void TfrmIva::ssArtClick() {
    if (TfrmArt* art = m_state.Windows.Art)
        if (art->exec() == QDialog::Accepted) FollowArticleList(*art);
}

void TfrmIva::ssOpzClick() {
    if (TfrmOpz* opz = m_state.Windows.Opz) {
        opz->ChangedAreas = 0;
        if (opz->exec() == QDialog::Accepted) ApplyOptionsChanges(opz->ChangedAreas);
    }
}

// ---------------------------------------------------------------- leaving

void TfrmIva::closeEvent(QCloseEvent* event) {
    // Closing never ends the program by itself: only the exit window does.
    event->ignore();
    FormCloseQuery();
}

bool TfrmIva::FormCloseQuery() {
    if (AskAddNewItems() == Answer::Cancel) return false;
    if (TfrmMsg* msg = m_state.Windows.Msg) {
        msg->Tag = 0;
        msg->exec();
    }
    return false;
}

// ---------------------------------------------------------------- keys and mouse

bool TfrmIva::IsOwnWidget(const QObject* object) const {
    const auto* w = qobject_cast<const QWidget*>(object);
    return w && (w == this || isAncestorOf(w));
}

LookupListBox* TfrmIva::FocusedLookupList() const {
    QWidget* focus = QApplication::focusWidget();
    for (LookupListBox* list : {lstArtCod, lstArtDes, lstClienti})
        if (list->isVisible() && (focus == list || list->isAncestorOf(focus))) return list;
    return nullptr;
}

void TfrmIva::CloseLookupList(LookupListBox* list) {
    list->hide();
    if (list->objectName().contains("Clienti"))
        edC_Nom->setFocus();
    else
        sgDes->setFocus();
}

void TfrmIva::AskAbortPrint(const QString& heading) {
    if (ShowDialog("Zenfa", "?", "SN", "N", heading, "", "") != 6) return;
    if (AbortPrintJob) AbortPrintJob();
    hdrSts->SetSectionText(1, "Stampa Annullata");
}

bool TfrmIva::FormKeyUp(QKeyEvent* event, bool withCtrl) {
    DeskKey key = DeskKey::Other;
    switch (event->key()) {
        case Qt::Key_I:
            key = DeskKey::I;
            break;
        case Qt::Key_X:
            key = DeskKey::X;
            break;
        case Qt::Key_Escape:
            key = DeskKey::Escape;
            break;
        default:
            return false;
    }
    DeskKeyContext context;
    context.ctrlOnly = withCtrl;
    context.noModifier = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    context.printing = PrintJobRunning && PrintJobRunning();
    LookupListBox* lookup = FocusedLookupList();
    context.lookupFocused = lookup != nullptr;
    switch (KeyUpCommand(key, context)) {
        case DeskKeyCommand::ShowInformation:
            ssInf->click();
            break;
        case DeskKeyCommand::Exit:
            ssEsc->click();
            break;
        case DeskKeyCommand::AskAbortPrint:
            AskAbortPrint("Interrompere la Stampa..");
            break;
        case DeskKeyCommand::CloseLookup:
            CloseLookupList(lookup);
            break;
        case DeskKeyCommand::AskClear:
            bbAnn->click();
            break;
        case DeskKeyCommand::None:
            return false;
    }
    return true;
}

bool TfrmIva::HandleTitleLabelMouse(QEvent* event) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::LeftButton) {
                m_dragging = true;
                m_dragStart = mouse->position().toPoint();
            } else if (mouse->button() == Qt::RightButton) {
                move(0, 0);
            }
            return true;
        case QEvent::MouseMove:
            if (m_dragging) move(pos() + (mouse->position().toPoint() - m_dragStart));
            return true;
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            return true;
        default:
            return false;
    }
}

void TfrmIva::HandleLineGridClick(QEvent* event) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return;
    const QModelIndex cell = sgDes->indexAt(mouse->position().toPoint());
    const bool onCurrent = cell.isValid() && cell == sgDes->currentIndex();
    if (event->type() == QEvent::MouseButtonPress) {
        m_clickOnCurrentCell = onCurrent;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        if (m_clickOnCurrentCell && onCurrent) sgDes->edit(cell);
        m_clickOnCurrentCell = false;
    }
}

void TfrmIva::ShowConvertedField(const QLineEdit* field) {
    const Settings& s = m_state.Settings;
    if (!s.CambiaValute) return;
    hdrSts->SetSectionText(1, FromAnsi(ShowConvertedAmount(ToAnsi(field->text()), s.Valuta,
                                                           m_state.Desk.ExchangeRate)));
}

void TfrmIva::HandleFocusColouring(QObject* watched, QEvent* event) {
    QLineEdit* edit = nullptr;
    for (QLineEdit* e : {edC_Tit, edC_Nom, edC_Cog, edC_Ind, edC_Cit, edC_Piv, meData, edF_Acc,
                         edF_Tot, edF_Pag, edF_Ile, edF_Ita})
        if (watched == e) edit = e;
    if (!edit) return;
    const bool totalsShown =
        edit == edF_Tot || edit == edF_Pag || edit == edF_Ile || edit == edF_Ita;
    if (event->type() == QEvent::FocusIn) {
        if (totalsShown) {
            ShowConvertedField(edit);
            return;
        }
        ColourFocusedField(edit);
        if (edit == edF_Acc) ShowConvertedField(edit);
    } else if (event->type() == QEvent::FocusOut && !totalsShown) {
        // A message or question taking the activation is no leaving of the field: the window
        // keeps its focus there, and the field its colour and caret.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
        LeaveColouredField(edit);
    }
}

void TfrmIva::ColourFocusedField(QLineEdit* edit) {
    if (m_colouredField && m_colouredField != edit) LeaveColouredField(m_colouredField);
    SetBackground(edit, kFocusYellow);
    m_colouredField = edit;
}

void TfrmIva::LeaveColouredField(QLineEdit* edit) {
    SetBackground(edit, Qt::white);
    edit->deselect();
    edit->setCursorPosition(0);
    if (m_colouredField == edit) m_colouredField = nullptr;
}

bool TfrmIva::eventFilter(QObject* watched, QEvent* event) {
    if (LookupEvent(watched, event)) return true;
    switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (IsOwnWidget(watched) && !key->isAutoRepeat() && key->key() != Qt::Key_Control)
                m_pressedKey.KeyDown(key->key(), CtrlOnly(key->modifiers()));
            return false;
        }
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (!IsOwnWidget(watched) || key->isAutoRepeat()) return false;
            // A release whose press went to another window (a dialog closed by Esc) is not ours.
            const KeyChord::Release release = m_pressedKey.KeyUp(key->key());
            if (!release.ours) return false;
            return FormKeyUp(key, release.withCtrl);
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            HandleFocusColouring(watched, event);
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            if (watched == lblCpn) return HandleTitleLabelMouse(event);
            if (sgDes && watched == sgDes->viewport()) HandleLineGridClick(event);
            return false;
        default:
            return false;
    }
}
