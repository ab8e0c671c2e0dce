#include "ui/desk/Iva_Main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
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
#include <unistd.h>

#include "core/common/atomic_file.h"
#include "core/common/data_folder.h"
#include "core/desk/invoice_store.h"
#include "core/desk/invoice_window_layout.h"
#include "core/masterdata/vat_rates.h"
#include "core/session/program_state.h"
#include "core/session/registering.h"
#include "core/session/startup_load.h"
#include "ui/common/qt_grid_model.h"
#include "ui/common/qt_text.h"
#include "ui/common/qt_text_input.h"
#include "ui/common/qt_widget_events.h"
#include "ui/desk/qt_hints.h"
#include "ui/desk/qt_lookup_list_box.h"
#include "ui/dialogs/Iva_Msg.h"
#include "ui/dialogs/dialoghi.h"
#include "ui/masterdata/Iva_Art.h"
#include "ui/masterdata/Iva_Cli.h"
#include "ui/settings/Iva_Opz.h"
#include "ui/summary/Iva_Con.h"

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

// The light palette the window was drawn in: black on white and light grey. (The style's own
// standard palette follows the desktop's dark appearance when there is one.)
QPalette PaperPalette() {
    const QColor face(0xEF, 0xEF, 0xEF);
    const QColor mid = face.darker(130);
    QPalette p(Qt::black, face, face.lighter(150), face.darker(150), mid, Qt::black, Qt::white,
               Qt::white, face);
    p.setColor(QPalette::Midlight, mid.lighter(110));
    p.setColor(QPalette::Shadow, face.darker(150).darker(135));
    p.setColor(QPalette::Highlight, QColor(48, 140, 198));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 128));
    p.setColor(QPalette::Link, Qt::blue);
    p.setColor(QPalette::LinkVisited, Qt::magenta);
    p.setColor(QPalette::AlternateBase, face);
    const QColor disabledText(190, 190, 190);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Base, face);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
    return p;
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

LineCellDelegate::LineCellDelegate(TextEdited onTextEdited, EditorMade onEditorMade,
                                   QObject* parent)
    : QStyledItemDelegate(parent),
      m_onTextEdited(std::move(onTextEdited)),
      m_onEditorMade(std::move(onEditorMade)) {}

QWidget* LineCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex& index) const {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    GuardTextInput(editor);
    QPersistentModelIndex cell(index);
    connect(editor, &QLineEdit::textEdited, editor, [this, cell](const QString& text) {
        if (cell.isValid() && m_onTextEdited) m_onTextEdited(cell, text);
    });
    if (m_onEditorMade) m_onEditorMade(editor);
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

TfrmIva::TfrmIva(const WindowContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      m_context(context),
      m_state(context.State),
      m_dialogs(context.Dialog) {
    setFont(QFont(kDesignFont, kFontPoints));
    // The window is a picture of the paper form and its command column: its fills and texts
    // keep the colours they were drawn in whatever palette the desktop has (a dark one would
    // write light grey on the white page). The windows it opens follow the desktop.
    setPalette(PaperPalette());
    setFixedSize(kClientWidth, kClientHeight);
    m_model = std::make_shared<InvoiceModel>(m_state.VatRateTable);
    BuildPage();
    BuildCommandColumn();
    NameControls();
    // A control with a style sheet of its own takes no palette from the window: it is given it.
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->isWindow() && !w->styleSheet().isEmpty()) w->setPalette(palette());
    SetTabOrder();
    ConnectEvents();
    FormCreate();
    m_state.Events.Add(this);
    BeginStartupLoad();
}

void TfrmIva::NameControls() {
    for (const auto& [control, name] : std::initializer_list<std::pair<QObject*, const char*>>{
             {Panel2, "Panel2"},       {pnlFat, "pnlFat"},         {imgLogo, "imgLogo"},
             {mmSoc, "mmSoc"},         {pnlCli, "pnlCli"},         {edC_Tit, "edC_Tit"},
             {edC_Nom, "edC_Nom"},     {edC_Cog, "edC_Cog"},       {edC_Ind, "edC_Ind"},
             {edC_Cit, "edC_Cit"},     {lblF_Num, "lblF_Num"},     {edF_Num, "edF_Num"},
             {lblF_Dat, "lblF_Dat"},   {meData, "meData"},         {lblC_Piv, "lblC_Piv"},
             {edC_Piv, "edC_Piv"},     {sgDes, "sgDes"},           {sgRie, "sgRie"},
             {lblF_Tot, "lblF_Tot"},   {edF_Tot, "edF_Tot"},       {lblF_Acc, "lblF_Acc"},
             {edF_Acc, "edF_Acc"},     {lblF_Ile, "lblF_Ile"},     {edF_Ile, "edF_Ile"},
             {lblF_Ita, "lblF_Ita"},   {edF_Ita, "edF_Ita"},       {lblF_Pag, "lblF_Pag"},
             {edF_Pag, "edF_Pag"},     {imgMarchio, "imgMarchio"}, {lstArtCod, "lstArtCod"},
             {lstArtDes, "lstArtDes"}, {lstClienti, "lstClienti"}, {hdrSts, "hdrSts"},
             {pnlCmd, "pnlCmd"},       {ssInf, "ssInf"},           {ssMsg, "ssMsg"},
             {ssIco, "ssIco"},         {ssEsc, "ssEsc"},           {lblCpn, "lblCpn"},
             {bbReg, "bbReg"},         {bbStampa, "bbStampa"},     {bbAnn, "bbAnn"},
             {ssCon, "ssCon"},         {ssCli, "ssCli"},           {ssArt, "ssArt"},
             {ssOpz, "ssOpz"}})
        control->setObjectName(name);
}

TfrmIva::~TfrmIva() {
    // The start's helper thread ends with a call to this window, and taking down the window
    // sends it events that would put the reads in place.
    AbandonStartupLoad();
    m_state.Events.Remove(this);
    qApp->removeEventFilter(this);
    // The controls go after this window's members: their events no longer reach its handlers.
    for (WidgetEvents* handler : findChildren<WidgetEvents*>()) handler->Stop();
}

void TfrmIva::FormCreate() {
    SetupLineGrid();
    SetupVatGrid();
    setWindowTitle("Zenfa");
    SetHints();
    // Centred on the screen at start.
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

// The exit window read fatture.dat again: the proposed number counts the store, and left as
// it was the next invoice registered would carry a number its place in the file does not
// match. The date is the user's and stays.
void TfrmIva::InvoicesReread() {
    ProposeNextNumber();
}

// A list read again, or shortened by a save: the lookups lead to lines by their places.
void TfrmIva::ListChanged(NewItemList list, ListChange change) {
    if (change == ListChange::NewLinesTaken) return;  // this window took them (AskAddNewItems)
    if (list == NewItemList::Articles)
        FillArticleLookup();
    else
        FillClientLookup();
}

void TfrmIva::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        FormShow();
    }
}

void TfrmIva::FillLookupsFromLists() {
    // A line taken into its list may have reached the list file before the journal let it go.
    DropLinesInList(m_state.NewArticleLines, m_state.ArticleList);
    DropLinesInList(m_state.NewClientLines, m_state.ClientList);
    FillBothLookups();
}

void TfrmIva::FormShow() {
    // With the start's reads beside it, the lookups come when they are taken.
    if (!m_state.Startup) FillLookupsFromLists();
    m_model->LoadRateValues();
    ApplyHeading();
    ApplyColours();
    if (m_windows.Opz) ApplyLogo(m_windows.Opz->LogoPicture());
    ApplyDocumentTerms();
    ClearInvoice();
    SetNextInvoiceNumber();
    ApplyHints(m_state.Settings.Messaggi);
    m_state.Unsaved = UnsavedData{};
    // Invoices brought back from the journal are not in fatture.dat yet.
    m_state.Unsaved.InvoicesChanged = m_state.Desk.InvoicesRecovered;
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
    BuildTermsRows();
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

    // Parented here, after the page: they go after its views, and keep the invoice while they do.
    m_desModel = new TextGridModel(m_model, &m_model->Lines(), 1, 0, this);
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
        [this](QLineEdit* editor) { WatchLineGridPart(editor); }, sgDes));
    // A click on the current cell opens its editor at once (HandleLineGridClick): the view's own
    // delayed opening would start a second, empty editor over keys typed right after the click.
    sgDes->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                           QAbstractItemView::EditKeyPressed);

    m_rieModel = new TextGridModel(m_model, &m_model->VatSummary(), 1, 0, this);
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
    // The boxes share the lookups they show, so each outlives the window's members.
    lstArtCod = new LookupListBox(
        std::shared_ptr<const LookupList>(m_articleLookups, &m_articleLookups->Codes()), pnlFat);
    lstArtDes = new LookupListBox(
        std::shared_ptr<const LookupList>(m_articleLookups, &m_articleLookups->Descriptions()),
        pnlFat);
    lstClienti = new LookupListBox(
        std::shared_ptr<const LookupList>(m_clientLookups, &m_clientLookups->Names()), pnlFat);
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
    BuildCreditNoteCommand();
}

void TfrmIva::SetTabOrder() {
    const QList<QWidget*> order = {edC_Tit, edC_Nom, edC_Cog, edC_Ind,  edC_Cit, meData, edC_Piv,
                                   sgDes,   edF_Acc, bbReg,   bbStampa, bbAnn,   bbNot};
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
    // Key preview: the window sees every key before the focused control.
    qApp->installEventFilter(this);
    // The fields show the focus in yellow; the title label moves the window.
    for (QLineEdit* edit : {edC_Tit, edC_Nom, edC_Cog, edC_Ind, edC_Cit, edC_Piv, meData, edF_Acc,
                            edF_Tot, edF_Pag, edF_Ile, edF_Ita})
        WidgetEvents::On(edit, [this, edit](QEvent* event) {
            if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
                HandleFocusColouring(edit, event);
            return false;
        });
    WidgetEvents::On(lblCpn, [this](QEvent* event) { return HandleTitleLabelMouse(event); });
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
    ShowTermsRows();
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
    ReturnToInvoice();
    ShowModel();
}

// ---------------------------------------------------------------- settings on the page

void TfrmIva::ApplyHints(bool on) {
    SetHintsShown(this, on);
    const DeskWindows& w = m_windows;
    // The message dialog keeps its own hints.
    for (QWidget* window :
         {static_cast<QWidget*>(w.Art.data()), static_cast<QWidget*>(w.Cli.data()),
          static_cast<QWidget*>(m_summary.data()), static_cast<QWidget*>(w.Msg.data()),
          static_cast<QWidget*>(w.Opz.data())})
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
    for (QLabel* l : {lblF_Tot, lblF_Acc, lblF_Pag, lblF_Ile, lblF_Ita, lblF_Cas, lblF_Rit})
        SetBackground(l, totals);
}

void TfrmIva::ApplyLogo(const QPixmap& picture) {
    imgLogo->setPixmap(picture);
}

// ---------------------------------------------------------------- commands

void TfrmIva::ssEscClick() {
    if (PrintJobRunning && PrintJobRunning()) {
        if (m_dialogs.Show("Zenfa", "?", "SN", "N", "Stampa in corso.", "Interrompere..", "") != 6)
            return;
        if (AbortPrintJob) AbortPrintJob();
    }
    close();
}

void TfrmIva::ssIcoClick() {
    showMinimized();
}

void TfrmIva::ssInfClick() {
    if (TfrmMsg* msg = m_windows.Msg) {
        msg->Tag = 1;
        msg->exec();
    }
}

void TfrmIva::ssMsgClick() {
    ApplyHints(!HintsShown(this));
}

void TfrmIva::bbAnnClick() {
    if (m_dialogs.Show("Zenfa: Azzera fattura", "?", "SN", "N", "Pulire tutti i campi..", "", "") !=
        6)
        return;
    ClearInvoice();
    SetNextInvoiceNumber();
    for (LookupListBox* list : {lstArtCod, lstArtDes, lstClienti}) list->hide();
    // The question took the activation; the window may get it back only later, and only
    // then would the field hear of its focus. It shows the focus colour at once.
    edC_Nom->setFocus();
    ColourFocusedField(edC_Nom);
}

TfrmCon& TfrmIva::SummaryWindow() {
    TakeStartupLoad();
    if (!m_summary) {
        m_summary = new TfrmCon(m_context, this);
        // It shows its hints as the others do, as the user last chose them.
        SetHintsShown(m_summary, HintsShown(this));
    }
    return *m_summary;
}

void TfrmIva::ssConClick() {
    SummaryWindow().exec();
}

void TfrmIva::ssCliClick() {
    if (TfrmCli* cli = m_windows.Cli)
        if (cli->exec() == QDialog::Accepted) FollowClientList(*cli);
}

void TfrmIva::ssArtClick() {
    if (TfrmArt* art = m_windows.Art)
        if (art->exec() == QDialog::Accepted) FollowArticleList(*art);
}

void TfrmIva::ssOpzClick() {
    if (TfrmOpz* opz = m_windows.Opz) {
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
    if (TfrmMsg* msg = m_windows.Msg) {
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
    if (m_dialogs.Show("Zenfa", "?", "SN", "N", heading, "", "") != 6) return;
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
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (type) {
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

void TfrmIva::HandleFocusColouring(QLineEdit* edit, QEvent* event) {
    const bool totalsShown = edit == edF_Tot || edit == edF_Pag || edit == edF_Ile ||
                             edit == edF_Ita || edit == edF_Cas || edit == edF_Rit;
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

// The key preview: the window sees every key of its controls before the focused one does.
bool TfrmIva::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        m_keyBeforePress = m_pressedKey;
        if (IsOwnWidget(watched) && !key->isAutoRepeat() && key->key() != Qt::Key_Control)
            m_pressedKey.KeyDown(key->key(), CtrlOnly(key->modifiers()));
        return false;
    }
    if (event->type() != QEvent::KeyRelease) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!IsOwnWidget(watched) || key->isAutoRepeat()) return false;
    // A release whose press went to another window (a dialog closed by Esc) is not ours.
    const KeyChord::Release release = m_pressedKey.KeyUp(key->key());
    if (!release.ours) return false;
    return FormKeyUp(key, release.withCtrl);
}

// A press a control used (a lookup list's keys) is not the window's: it never went down here.
bool TfrmIva::KeyPressUsed() {
    m_pressedKey = m_keyBeforePress;
    return true;
}
