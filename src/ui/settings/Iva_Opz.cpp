#include "ui/settings/Iva_Opz.h"

#include <algorithm>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/common/ansi_text.h"
#include "core/common/data_folder.h"
#include "core/einvoice/einvoice_codes.h"
#include "core/masterdata/vat_rates.h"
#include "core/print/logo_line.h"
#include "core/session/program_state.h"
#include "core/settings/settings_file.h"
#include "ui/common/qt_grid_model.h"
#include "ui/common/qt_italian_desktop.h"
#include "ui/common/qt_text.h"
#include "ui/common/qt_text_input.h"
#include "ui/desk/qt_hints.h"
#include "ui/dialogs/dialoghi.h"
#include "ui/dialogs/qt_window_place.h"
#include "core/desk/document_terms.h"
#include "core/einvoice/einvoice_codes.h"
#include "core/masterdata/vat_rates.h"
#include "ui/print/qt_image_device.h"
#include "ui/print/qt_printer_device.h"
#include "ui/print/qt_printer_setup.h"
#include "ui/settings/qt_font_setting.h"
#include "ui/window_context.h"
#include "core/settings/fund_settings.h"
#include "core/settings/settings_file.h"
#include "ui/settings/qt_code_list.h"
#include "ui/settings/qt_page_grid.h"

namespace {

constexpr int kPreviewWidth = 302;
constexpr int kPreviewHeight = 76;
const QString kCaption = QStringLiteral("Zenfa: Impostazioni");
constexpr int kEInvoiceTab = 4;

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

void ShowLogoMessage(Dialogs& dialogs, const QString& path, const char* message) {
    dialogs.Show(kCaption, QStringLiteral("!"), QStringLiteral("O"), QStringLiteral("O"), path,
                 Utf8(message), QString());
}

// A logo line's box is white, yellow while it has the focus, and its text black on either,
// whatever colours the desktop gives other boxes.
void PaintLineBox(QLineEdit* box, const QColor& fill) {
    QPalette p = box->palette();
    p.setColor(QPalette::Base, fill);
    p.setColor(QPalette::Text, Qt::black);
    box->setPalette(p);
}

// ZENFA.INI keeps its texts in Windows-1252, at most 255 characters a value, one value a line:
// a path outside that would come back as another path at the next start.
bool SettingsCanKeepPath(const QString& path) {
    const std::string ansi = ToAnsi(path);
    if (ansi.size() > 255 || FromAnsi(ansi) != path) return false;
    return std::none_of(path.begin(), path.end(), [](QChar c) { return c.unicode() < 32; });
}

const char* const kPathNotKept =
    "Il percorso ha caratteri che le impostazioni non possono conservare, o più di 255 "
    "caratteri: rinomina il file o la cartella e sceglilo di nuovo.";

// Every picture format this machine's Qt reads, first, so a logo of today (PNG, JPEG, SVG)
// is seen at once; the classic filters follow.
QStringList LogoFileFilters() {
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        const QString suffix = QString::fromLatin1(format).toLower();
        patterns << QStringLiteral("*.") + suffix << QStringLiteral("*.") + suffix.toUpper();
    }
    return {QStringLiteral("Immagini (%1)").arg(patterns.join(QLatin1Char(' '))),
            QStringLiteral("Bitmap (*.BMP *.bmp)"), QStringLiteral("Meta file (*.WMF *.wmf)"),
            QStringLiteral("Icona (*.ICO *.ico)")};
}

// The logo is shown on the white page and printed on white paper: a picture's transparent
// parts take that white, not the black a plain drop of the alpha channel would give.
QImage OnWhite(const QImage& picture) {
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, picture);
    return opaque;
}

QToolButton* DotsButton(QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(QStringLiteral("---"));
    b->setFixedSize(25, 19);
    return b;
}

QSlider* Slider(Qt::Orientation o, int min, int max, QWidget* parent) {
    auto* s = new QSlider(o, parent);
    s->setRange(min, max);
    s->setPageStep(1);
    s->setTickPosition(o == Qt::Horizontal ? QSlider::TicksBelow : QSlider::TicksRight);
    s->setTickInterval(1);
    if (o == Qt::Horizontal)
        s->setFixedWidth(48);
    else
        s->setFixedHeight(40);
    return s;
}

void SetChecked(QButtonGroup* group, QAbstractButton* button) {
    if (button) {
        button->setChecked(true);
        return;
    }
    // An exclusive group will not let its last button go; none checked needs this.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons()) b->setChecked(false);
    group->setExclusive(true);
}

// The rate grid's cells: the fixed column painted as a raised button face with its number
// centred near the top; the rate cells edited in place, reporting every key.
class RateCellDelegate : public QStyledItemDelegate {
  public:
    using TextEdited = std::function<void(int row, const QString& text, QLineEdit* editor)>;
    RateCellDelegate(TextEdited onEdit, QObject* parent)
        : QStyledItemDelegate(parent), m_onEdit(std::move(onEdit)) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (index.column() != kRateGridNumberCol) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QRect r = option.rect;
        painter->save();
        painter->fillRect(r, QColor(0xC0, 0xC0, 0xC0));
        painter->setPen(QColor(0xFF, 0xFF, 0xFF));
        painter->drawLine(r.topLeft(), r.topRight());
        painter->drawLine(r.topLeft(), r.bottomLeft());
        painter->setPen(QColor(0x80, 0x80, 0x80));
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->setPen(Qt::black);
        painter->setFont(option.font);
        const QRect text(r.left(), r.top() + 2, r.width(), r.height() - 2);
        painter->drawText(text, Qt::AlignHCenter | Qt::AlignTop, index.data().toString());
        painter->restore();
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        GuardTextInput(editor);
        const int row = index.row();
        QObject::connect(editor, &QLineEdit::textEdited, editor,
                         [this, row, editor](const QString& t) { m_onEdit(row, t, editor); });
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    }

  private:
    TextEdited m_onEdit;
};

}  // namespace

TfrmOpz::TfrmOpz(const WindowContext& context, QWidget* parent, const StartLogo* startLogo)
    : QDialog(parent),
      m_state(context.State),
      m_dialogs(context.Dialog),
      m_printer(context.Printer),
      m_rateGridOwner(std::make_shared<TextGrid>(kRateGridCols, kRateGridRows)),
      m_rateGrid(*m_rateGridOwner) {
    setWindowTitle(kCaption);

    tabOpz = new QTabBar(this);
    for (const char* tab :
         {"Logo", "Società", "Fattura", "Stampa", "Fattura elettronica", "Cassa e Ritenuta"})
        tabOpz->addTab(Utf8(tab));
    nbkOpz = new QStackedWidget(this);
    QWidget* pages[6];
    for (QWidget*& p : pages) {
        p = new QWidget(nbkOpz);
        nbkOpz->addWidget(p);
    }
    BuildLogoPage(pages[0]);
    BuildSocietaPage(pages[1]);
    BuildFatturaPage(pages[2]);
    BuildStampaPage(pages[3]);
    BuildEInvoicePage(pages[4]);
    BuildFundPage(pages[5]);

    bbOk = new QPushButton(QStringLiteral("OK"), this);
    bbOk->setDefault(true);
    bbAnn = new QPushButton(QStringLiteral("Annulla"), this);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(bbOk);
    buttons->addWidget(bbAnn);
    buttons->addStretch();
    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    left->addWidget(tabOpz);
    left->addWidget(nbkOpz);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left);
    top->addLayout(buttons);
    // The pages keep their controls in place: a bigger window would only show more grey, so
    // the size is fixed and the window manager offers no maximise.
    top->setSizeConstraint(QLayout::SetFixedSize);

    NameControls();
    SetupDefaultChoosers();
    ConnectEvents();

    // The start has read the settings (and, with them, the logo).
    LoadSocietaPage();
    LoadLogoPage(startLogo);
    LoadFatturaPage();
    // What the controls now hold goes back into the settings: a logo that did not load, the
    // heading cut to five lines and fonts as the platform holds them.
    StoreLogoPage();
    StoreSocietaPage();
    ShowVatRates(m_rateGrid, m_state.VatRateTable);
    m_rateModel->Refresh();
    LoadStampaPage();
    LoadEInvoicePage();
    LoadFundPage();
    SetHints();
    m_invoiceLogo = LogoPicture();
}

void TfrmOpz::NameControls() {
    for (const auto& [control, name] : std::initializer_list<std::pair<QObject*, const char*>>{
             {tabOpz, "tabOpz"},       {nbkOpz, "nbkOpz"},       {bbOk, "bbOk"},
             {bbAnn, "bbAnn"},         {rbL_Img, "rbL_Img"},     {rbL_Txt, "rbL_Txt"},
             {sbImgPath, "sbImgPath"}, {lblSfondi, "lblSfondi"}, {cbL_FR1, "cbL_FR1"},
             {cbL_FR2, "cbL_FR2"},     {sbL_FR1, "sbL_FR1"},     {sbL_FR2, "sbL_FR2"},
             {lblLogo, "lblLogo"},     {sbL_F, "sbL_F"},         {pnlTxt, "pnlTxt"},
             {edL_R1, "edL_R1"},       {edL_R2, "edL_R2"},       {sbF_R1, "sbF_R1"},
             {sbF_R2, "sbF_R2"},       {slR1_H, "slR1_H"},       {slR2_H, "slR2_H"},
             {slR1_V, "slR1_V"},       {slR2_V, "slR2_V"},       {imgO_Logo, "imgO_Logo"},
             {mmO_Soc, "mmO_Soc"},     {sbFon, "sbFon"},         {slS_Aln, "slS_Aln"},
             {gbNum, "gbNum"},         {rbNF_Pro, "rbNF_Pro"},   {rbNF_Mes, "rbNF_Mes"},
             {rbNF_Ann, "rbNF_Ann"},   {rbNF_Dat, "rbNF_Dat"},   {edSep, "edSep"},
             {rbLit, "rbLit"},         {rbEur, "rbEur"},         {cbVis, "cbVis"},
             {sgAli, "sgAli"},         {rbFA4, "rbFA4"},         {rbFA5, "rbFA5"},
             {pnlEvid, "pnlEvid"},     {cbE_Fat, "cbE_Fat"},     {cbE_Tot, "cbE_Tot"},
             {sbC_Fat, "sbC_Fat"},     {sbC_Tot, "sbC_Tot"},     {sbImp, "sbImp"},
             {cbFE_Att, "cbFE_Att"},   {edFE_Piv, "edFE_Piv"},   {edFE_Cfi, "edFE_Cfi"},
             {edFE_Den, "edFE_Den"},   {cmbFE_Reg, "cmbFE_Reg"}, {edFE_Ind, "edFE_Ind"},
             {edFE_Cap, "edFE_Cap"},   {edFE_Com, "edFE_Com"},   {edFE_Pro, "edFE_Pro"},
             {edFE_Naz, "edFE_Naz"},   {cmbFE_Nat, "cmbFE_Nat"}, {edFE_Rif, "edFE_Rif"},
             {cmbFE_Pag, "cmbFE_Pag"}, {edFE_Iba, "edFE_Iba"}})
        control->setObjectName(name);
}

TfrmOpz::~TfrmOpz() {
    // The grid view, a child, goes after this window's members: a cell still being edited
    // commits into the grid its model keeps, and the view's events no longer come here.
    sgAli->viewport()->removeEventFilter(this);
}

// ---------------------------------------------------------------------------------------------
// Building.

void TfrmOpz::BuildLogoPage(QWidget* page) {
    rbL_Img = new QRadioButton(QStringLiteral("&Immagine"), page);
    rbL_Txt = new QRadioButton(QStringLiteral("&Testo"), page);
    m_logoMode = new QButtonGroup(this);
    m_logoMode->addButton(rbL_Img);
    m_logoMode->addButton(rbL_Txt);
    sbImgPath = DotsButton(page);

    lblSfondi = new QLabel(QStringLiteral("Sfondi"), page);
    cbL_FR1 = new QCheckBox(QStringLiteral("&1a riga"), page);
    cbL_FR2 = new QCheckBox(QStringLiteral("&2a riga"), page);
    sbL_FR1 = DotsButton(page);
    sbL_FR2 = DotsButton(page);
    lblLogo = new QLabel(QStringLiteral("Logo"), page);
    sbL_F = DotsButton(page);

    pnlTxt = new QFrame(page);
    pnlTxt->setFrameShape(QFrame::StyledPanel);
    // Hiding the text panel in image mode must not move the page's other controls.
    QSizePolicy keepRoom = pnlTxt->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    pnlTxt->setSizePolicy(keepRoom);
    edL_R1 = new QLineEdit(pnlTxt);
    edL_R2 = new QLineEdit(pnlTxt);
    edL_R1->setMaxLength(255);
    edL_R2->setMaxLength(255);
    GuardTextInput(edL_R1);
    GuardTextInput(edL_R2);
    PaintLineBox(edL_R1, Qt::white);
    PaintLineBox(edL_R2, Qt::white);
    sbF_R1 = new QToolButton(pnlTxt);
    sbF_R2 = new QToolButton(pnlTxt);
    sbF_R1->setText(QStringLiteral("F"));
    sbF_R2->setText(QStringLiteral("F"));
    slR1_H = Slider(Qt::Horizontal, 1, 3, pnlTxt);
    slR2_H = Slider(Qt::Horizontal, 1, 3, pnlTxt);
    slR1_V = Slider(Qt::Vertical, 0, 2, pnlTxt);
    slR2_V = Slider(Qt::Vertical, 0, 2, pnlTxt);
    auto* txt = new QGridLayout(pnlTxt);
    txt->setContentsMargins(4, 4, 4, 4);
    txt->addWidget(edL_R1, 0, 0);
    txt->addWidget(sbF_R1, 0, 1);
    txt->addWidget(slR1_H, 0, 2);
    txt->addWidget(slR1_V, 0, 3);
    txt->addWidget(edL_R2, 1, 0);
    txt->addWidget(sbF_R2, 1, 1);
    txt->addWidget(slR2_H, 1, 2);
    txt->addWidget(slR2_V, 1, 3);

    imgO_Logo = new QLabel(page);
    imgO_Logo->setFixedSize(kPreviewWidth, kPreviewHeight);
    imgO_Logo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_picture = QImage(kPreviewWidth, kPreviewHeight, QImage::Format_RGB32);
    m_picture.fill(Qt::white);

    auto* g = new QGridLayout(page);
    g->addWidget(rbL_Img, 0, 0);
    g->addWidget(rbL_Txt, 0, 1);
    g->addWidget(sbImgPath, 0, 2);
    g->addWidget(lblSfondi, 1, 0);
    g->addWidget(cbL_FR1, 2, 0);
    g->addWidget(sbL_FR1, 2, 1, Qt::AlignLeft);
    g->addWidget(cbL_FR2, 3, 0);
    g->addWidget(sbL_FR2, 3, 1, Qt::AlignLeft);
    g->addWidget(lblLogo, 4, 0);
    g->addWidget(sbL_F, 4, 1, Qt::AlignLeft);
    g->addWidget(pnlTxt, 0, 3, 5, 1);
    g->addWidget(imgO_Logo, 5, 0, 1, 4, Qt::AlignHCenter);
    g->setRowStretch(6, 1);
    edL_R1->installEventFilter(this);
    edL_R2->installEventFilter(this);
}

void TfrmOpz::BuildSocietaPage(QWidget* page) {
    mmO_Soc = new QTextEdit(page);
    mmO_Soc->setAcceptRichText(false);
    mmO_Soc->setLineWrapMode(QTextEdit::NoWrap);
    GuardTextInput(mmO_Soc);
    QPalette p = mmO_Soc->palette();
    p.setColor(QPalette::Base, Qt::white);
    mmO_Soc->setPalette(p);
    sbFon = new QToolButton(page);
    sbFon->setText(QStringLiteral("F"));
    slS_Aln = Slider(Qt::Horizontal, 1, 3, page);
    auto* g = new QGridLayout(page);
    g->addWidget(mmO_Soc, 0, 0, 3, 1);
    g->addWidget(sbFon, 0, 1);
    g->addWidget(slS_Aln, 1, 1);
    g->setRowStretch(2, 1);
}

void TfrmOpz::BuildFatturaPage(QWidget* page) {
    gbNum = new QGroupBox(QStringLiteral("Numerazione"), page);
    rbNF_Pro = new QRadioButton(QStringLiteral("&Numero (0000001)"), gbNum);
    rbNF_Mes = new QRadioButton(QStringLiteral("&Mese (00001/05)"), gbNum);
    rbNF_Ann = new QRadioButton(QStringLiteral("&Anno (00001/99)"), gbNum);
    rbNF_Dat = new QRadioButton(QStringLiteral("&Data (001/05/99)"), gbNum);
    m_numberingGroup = new QButtonGroup(this);
    auto* num = new QVBoxLayout(gbNum);
    int id = 0;
    for (QRadioButton* b : {rbNF_Pro, rbNF_Mes, rbNF_Ann, rbNF_Dat}) {
        m_numberingGroup->addButton(b, id++);
        num->addWidget(b);
    }

    auto* lblSep = new QLabel(QStringLiteral("&Separatore"), page);
    edSep = new QLineEdit(page);
    edSep->setMaxLength(1);
    GuardTextInput(edSep);
    edSep->setFixedWidth(24);
    lblSep->setBuddy(edSep);

    auto* lblVal = new QLabel(QStringLiteral("Valuta"), page);
    rbLit = new QRadioButton(QStringLiteral("&Lire"), page);
    rbEur = new QRadioButton(QStringLiteral("&Euro"), page);
    m_currencyGroup = new QButtonGroup(this);
    m_currencyGroup->addButton(rbLit);
    m_currencyGroup->addButton(rbEur);
    cbVis = new QCheckBox(QStringLiteral("&Cambio"), page);

    auto* g = new QGridLayout(page);
    g->addWidget(gbNum, 0, 0, 4, 2);
    g->addWidget(lblSep, 4, 0);
    g->addWidget(edSep, 4, 1, Qt::AlignLeft);
    g->addWidget(lblVal, 5, 0);
    g->addWidget(rbLit, 6, 0);
    g->addWidget(rbEur, 6, 1);
    g->addWidget(cbVis, 7, 0);
    auto* lblAli = new QLabel(QStringLiteral("Aliquote"), page);
    g->addWidget(lblAli, 0, 2);
    BuildRateGrid(page);
    g->addWidget(sgAli, 1, 2, 7, 1);
    g->setRowStretch(8, 1);
}

void TfrmOpz::BuildRateGrid(QWidget* page) {
    sgAli = new QTableView(page);
    m_rateModel = new TextGridModel(m_rateGridOwner, &m_rateGrid, 0, 1, this);
    sgAli->setModel(m_rateModel);
    sgAli->horizontalHeader()->hide();
    sgAli->verticalHeader()->hide();
    sgAli->verticalHeader()->setDefaultSectionSize(18);
    sgAli->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgAli->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgAli->setItemDelegate(
        new RateCellDelegate([this](int row, const QString& text,
                                    QLineEdit* editor) { sgAliSetEditText(row, text, editor); },
                             sgAli));
    sgAli->setEditTriggers(QAbstractItemView::AllEditTriggers);
    sgAli->setSelectionMode(QAbstractItemView::SingleSelection);
    constexpr int kNumberWidth = 24;
    const int clientWidth = 120;
    sgAli->setFixedSize(clientWidth + 2 * sgAli->frameWidth(),
                        kRateGridRows * 18 + 2 * sgAli->frameWidth());
    sgAli->setColumnWidth(kRateGridNumberCol, kNumberWidth);
    sgAli->setColumnWidth(kRateGridRateCol, clientWidth - kNumberWidth - 1);
    sgAli->viewport()->installEventFilter(this);
}

void TfrmOpz::BuildStampaPage(QWidget* page) {
    auto* lblFor = new QLabel(QStringLiteral("Formato"), page);
    rbFA4 = new QRadioButton(QStringLiteral("A&4"), page);
    rbFA5 = new QRadioButton(QStringLiteral("A&5"), page);
    m_formatGroup = new QButtonGroup(this);
    m_formatGroup->addButton(rbFA4);
    m_formatGroup->addButton(rbFA5);

    auto* lblEvi = new QLabel(QStringLiteral("Evidenzia"), page);
    pnlEvid = new QFrame(page);
    pnlEvid->setFrameShape(QFrame::StyledPanel);
    cbE_Fat = new QCheckBox(QStringLiteral("&Fattura"), pnlEvid);
    cbE_Tot = new QCheckBox(QStringLiteral("&Totali"), pnlEvid);
    sbC_Fat = DotsButton(pnlEvid);
    sbC_Tot = DotsButton(pnlEvid);
    auto* ev = new QGridLayout(pnlEvid);
    ev->addWidget(cbE_Fat, 0, 0);
    ev->addWidget(sbC_Fat, 0, 1);
    ev->addWidget(cbE_Tot, 1, 0);
    ev->addWidget(sbC_Tot, 1, 1);

    sbImp = new QPushButton(QStringLiteral("Imposta..."), page);

    auto* g = new QGridLayout(page);
    g->addWidget(lblFor, 0, 0);
    g->addWidget(rbFA4, 1, 0);
    g->addWidget(rbFA5, 2, 0);
    g->addWidget(lblEvi, 0, 1);
    g->addWidget(pnlEvid, 1, 1, 2, 1);
    g->addWidget(sbImp, 3, 0);
    g->setRowStretch(4, 1);
    g->setColumnStretch(2, 1);
}

namespace {

QLineEdit* EInvoiceEdit(QWidget* page, int maxLength) {
    auto* ed = new QLineEdit(page);
    ed->setMaxLength(maxLength);
    GuardTextInput(ed);
    return ed;
}

}  // namespace

void TfrmOpz::BuildEInvoicePage(QWidget* page) {
    cbFE_Att = new QCheckBox(QStringLiteral("Crea la fattura elettronica alla registrazione"), page);
    edFE_Piv = EInvoiceEdit(page, 11);
    edFE_Cfi = EInvoiceEdit(page, 16);
    edFE_Den = EInvoiceEdit(page, 80);
    cmbFE_Reg = CodeList(page, RegimeFiscaleCodes());
    edFE_Ind = EInvoiceEdit(page, 60);
    edFE_Cap = EInvoiceEdit(page, 5);
    edFE_Com = EInvoiceEdit(page, 60);
    edFE_Pro = EInvoiceEdit(page, 2);
    edFE_Naz = EInvoiceEdit(page, 2);
    cmbFE_Nat = CodeList(page, NaturaCodes());
    edFE_Rif = EInvoiceEdit(page, 100);
    cmbFE_Pag = CodeList(page, ModalitaPagamentoCodes());
    edFE_Iba = EInvoiceEdit(page, 42);  // room for the blanks of a typed IBAN
    for (QLineEdit* shortField : {edFE_Cap, edFE_Pro, edFE_Naz})
        shortField->setFixedWidth(shortField == edFE_Cap ? 56 : 32);

    // Short fields share a row, so the page is no taller than the window's other pages.
    cmbFE_Pag->setMinimumContentsLength(16);
    const PageGrid grid(page);
    QGridLayout* g = grid.Layout;
    g->addWidget(cbFE_Att, 0, 0, 1, 2);
    g->addWidget(grid.Label("Partita IVA", edFE_Piv), 1, 0);
    grid.Row(1, {edFE_Piv, grid.Label("Codice fiscale", edFE_Cfi), edFE_Cfi});
    g->addWidget(grid.Label("Denominazione", edFE_Den), 2, 0);
    g->addWidget(edFE_Den, 2, 1);
    g->addWidget(grid.Label("Regime fiscale", cmbFE_Reg), 3, 0);
    g->addWidget(cmbFE_Reg, 3, 1);
    g->addWidget(grid.Label("Indirizzo", edFE_Ind), 4, 0);
    g->addWidget(edFE_Ind, 4, 1);
    g->addWidget(grid.Label("CAP", edFE_Cap), 5, 0);
    grid.Row(5, {edFE_Cap, grid.Label("Comune", edFE_Com), edFE_Com, grid.Label("Provincia", edFE_Pro), edFE_Pro,
            grid.Label("Nazione", edFE_Naz), edFE_Naz});
    g->addWidget(grid.Label("Natura (aliquota 0)", cmbFE_Nat), 6, 0);
    g->addWidget(cmbFE_Nat, 6, 1);
    g->addWidget(grid.Label("Riferimento normativo", edFE_Rif), 7, 0);
    g->addWidget(edFE_Rif, 7, 1);
    g->addWidget(grid.Label("Pagamento", cmbFE_Pag), 8, 0);
    grid.Row(8, {cmbFE_Pag, grid.Label("IBAN", edFE_Iba), edFE_Iba});
    // Codes are read whole, not scrolled.
    const auto fitCharacters = [](QLineEdit* ed, const char* sample) {
        ed->setMinimumWidth(ed->fontMetrics().horizontalAdvance(QString::fromLatin1(sample)) + 12);
    };
    fitCharacters(edFE_Piv, "00000000000");
    fitCharacters(edFE_Cfi, "RSSMRA80A01H501U");
    fitCharacters(edFE_Iba, "IT60X0542811101000000123456");
    g->setRowStretch(9, 1);
    g->setColumnStretch(1, 1);
}

void TfrmOpz::SetHints() {
    sbImgPath->setToolTip(HintText("Apri immagine da usare come logo"));
    sbF_R1->setToolTip(HintText("Font prima riga di testo del logo"));
    sbF_R2->setToolTip(HintText("Font seconda riga di testo del logo"));
    edL_R1->setToolTip(HintText("Prima riga di testo"));
    edL_R2->setToolTip(HintText("Seconda riga di testo"));
    mmO_Soc->setToolTip(HintText("Testo per Società:\rMax 5 righe."));
    sbFon->setToolTip(HintText("Font per Società"));
    cbVis->setToolTip(HintText("Visualizza il cambiavalute"));
    sgAli->setToolTip(HintText("Digita i valori;\rTrascina le righe per ordinarle"));
    pnlEvid->setToolTip(HintText("Se smarcate, stampi anche i rettangoli del colore specificato"));
    cbFE_Att->setToolTip(HintText("Registrando una fattura\rne scrive il file XML in FatturePA"));
    edFE_Piv->setToolTip(HintText("Partita IVA di chi emette la fattura:\r11 cifre"));
    edFE_Cfi->setToolTip(HintText("Codice fiscale, se diverso dalla partita IVA:\r11 cifre o 16 caratteri"));
    edFE_Den->setToolTip(HintText("Ragione sociale di chi emette la fattura"));
    cmbFE_Reg->setToolTip(HintText("Regime fiscale di chi emette la fattura"));
    edFE_Ind->setToolTip(HintText("Indirizzo della sede"));
    edFE_Cap->setToolTip(HintText("CAP della sede:\r5 cifre"));
    edFE_Com->setToolTip(HintText("Comune della sede"));
    edFE_Pro->setToolTip(HintText("Sigla della provincia:\r2 lettere"));
    edFE_Naz->setToolTip(HintText("Sigla della nazione:\r2 lettere, IT per l'Italia"));
    cmbFE_Nat->setToolTip(HintText("Natura delle righe ad aliquota 0"));
    edFE_Rif->setToolTip(HintText("Norma per le righe ad aliquota 0,\rstampata nel riepilogo IVA"));
    cmbFE_Pag->setToolTip(HintText("Modalità di pagamento"));
    edFE_Iba->setToolTip(HintText("IBAN del conto su cui ricevere i pagamenti"));
    SetFundHints();
}

void TfrmOpz::SetupDefaultChoosers() {
    ChooseColour = [this](const QColor& initial) -> std::optional<QColor> {
        // Qt's own dialogs, like the font dialog: a desktop's native one would speak the
        // desktop's language instead of Italian.
        const QColor c = QColorDialog::getColor(initial, this, QString(),
                                                QColorDialog::DontUseNativeDialog);
        if (!c.isValid()) return std::nullopt;
        return c;
    };
    ChooseFont = [this](const FontChoice& initial) -> std::optional<FontChoice> {
        QFontDialog dialog(FontAsTheDialogShowsIt(initial.font), this);
        dialog.setOption(QFontDialog::DontUseNativeDialog);
        ItalianiseFontDialog(dialog);
        const QFont shown = dialog.currentFont();
        QColor colour = initial.colour;
        if (auto* box = dialog.findChild<QDialogButtonBox*>()) {
            QPushButton* pick =
                box->addButton(QStringLiteral("Colore..."), QDialogButtonBox::ActionRole);
            connect(pick, &QPushButton::clicked, &dialog, [&dialog, &colour] {
                const QColor c = QColorDialog::getColor(colour, &dialog, QString(),
                                                        QColorDialog::DontUseNativeDialog);
                if (c.isValid()) colour = c;
            });
        }
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return FontChoice{FontAsChosen(initial.font, shown, dialog.selectedFont()), colour};
    };
    ChooseLogoFile = [this](const QString& initial) -> std::optional<QString> {
        QFileDialog odLogo(this);
        odLogo.setOption(QFileDialog::DontUseNativeDialog);
        ItalianiseFileDialog(odLogo);
        odLogo.setNameFilters(LogoFileFilters());
        odLogo.setFileMode(QFileDialog::ExistingFile);  // an existing file in an existing path
        if (!initial.isEmpty()) odLogo.selectFile(initial.left(79));
        if (odLogo.exec() != QDialog::Accepted || odLogo.selectedFiles().isEmpty())
            return std::nullopt;
        return odLogo.selectedFiles().constFirst();
    };
    SetUpPrinter = [this] {
        // The choice made here is the printer and paper every later print job goes to; each
        // layout still turns the sheet its own way.
        auto* device = dynamic_cast<QtPrinterDevice*>(&m_printer.Device());
        if (!device) return;
        PrinterSetupDialog dialog(InstalledPrinters(),
                                  {QString::fromStdString(device->PrinterName()), device->Paper(),
                                   device->Orientation()},
                                  this);
        if (dialog.exec() != QDialog::Accepted) return;
        const PrinterChoice choice = dialog.Choice();
        device->SetPrinterName(choice.Printer.toStdString());
        device->SetPaper(choice.Paper);
        device->SetOrientation(choice.Orientation);
    };
}

void TfrmOpz::ConnectEvents() {
    connect(tabOpz, &QTabBar::currentChanged, nbkOpz, &QStackedWidget::setCurrentIndex);
    connect(bbOk, &QPushButton::clicked, this, &TfrmOpz::bbOkClick);
    connect(bbAnn, &QPushButton::clicked, this, &TfrmOpz::bbAnnClick);

    // Logo page.
    connect(rbL_Img, &QRadioButton::clicked, this, [this] { ModeClick(true); });
    connect(rbL_Txt, &QRadioButton::clicked, this, [this] { ModeClick(false); });
    connect(sbImgPath, &QToolButton::clicked, this, &TfrmOpz::sbImgPathClick);
    for (QCheckBox* cb : {cbL_FR1, cbL_FR2})
        connect(cb, &QCheckBox::toggled, this, [this] {
            if (m_loading) return;
            DrawPreview();
            MarkChanged(kPageLogo);
        });
    connect(sbL_FR1, &QToolButton::clicked, this,
            [this] { PickColour(m_backR1, kPageLogo, true); });
    connect(sbL_FR2, &QToolButton::clicked, this,
            [this] { PickColour(m_backR2, kPageLogo, true); });
    connect(sbL_F, &QToolButton::clicked, this,
            [this] { PickColour(m_logoBack, kPageLogo, true); });
    for (QLineEdit* ed : {edL_R1, edL_R2})
        connect(ed, &QLineEdit::textChanged, this, [this] {
            if (m_loading) return;
            DrawPreview();
            MarkChanged(kPageLogo);
        });
    connect(sbF_R1, &QToolButton::clicked, this, [this] { PickLogoFont(m_fontR1); });
    connect(sbF_R2, &QToolButton::clicked, this, [this] { PickLogoFont(m_fontR2); });
    for (QSlider* s : {slR1_H, slR2_H, slR1_V, slR2_V})
        connect(s, &QSlider::valueChanged, this, &TfrmOpz::LogoSliderChange);

    // Società page.
    connect(mmO_Soc, &QTextEdit::textChanged, this, [this] {
        if (!m_loading) MarkChanged(kPageSocieta);
    });
    connect(sbFon, &QToolButton::clicked, this, &TfrmOpz::sbFonClick);
    connect(slS_Aln, &QSlider::valueChanged, this, [this](int v) {
        SetSocietaAlignment(v);
        if (!m_loading) MarkChanged(kPageSocieta);
    });

    // Fattura page.
    connect(m_numberingGroup, &QButtonGroup::idClicked, this, [this](int scheme) {
        m_numbering = scheme;
        MarkChanged(kPageFattura);
    });
    connect(edSep, &QLineEdit::textChanged, this, [this] {
        if (!m_loading) MarkChanged(kPageFattura);
    });
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(rbLit), static_cast<QAbstractButton*>(rbEur),
          static_cast<QAbstractButton*>(cbVis)})
        connect(b, &QAbstractButton::clicked, this, [this] { MarkChanged(kPageFattura); });

    // Stampa page.
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(rbFA4), static_cast<QAbstractButton*>(rbFA5),
          static_cast<QAbstractButton*>(cbE_Fat), static_cast<QAbstractButton*>(cbE_Tot)})
        connect(b, &QAbstractButton::clicked, this, [this] { MarkChanged(kPageStampa); });
    connect(sbC_Fat, &QToolButton::clicked, this,
            [this] { PickColour(m_colourFattura, kPageStampa, false); });
    connect(sbC_Tot, &QToolButton::clicked, this,
            [this] { PickColour(m_colourTotali, kPageStampa, false); });
    connect(sbImp, &QPushButton::clicked, this, [this] { SetUpPrinter(); });

    // Fattura elettronica page.
    connect(cbFE_Att, &QCheckBox::clicked, this, [this] { MarkChanged(kPageFatturaElettronica); });
    for (QLineEdit* ed : {edFE_Piv, edFE_Cfi, edFE_Den, edFE_Ind, edFE_Cap, edFE_Com, edFE_Pro,
                          edFE_Naz, edFE_Rif, edFE_Iba})
        connect(ed, &QLineEdit::textChanged, this, [this] {
            if (!m_loading) MarkChanged(kPageFatturaElettronica);
        });
    for (QComboBox* combo : {cmbFE_Reg, cmbFE_Nat, cmbFE_Pag})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_loading) MarkChanged(kPageFatturaElettronica);
        });
    connect(cmbFE_Reg, &QComboBox::activated, this,
            [this] { ProposeRegimeDefaults(SelectedCode(cmbFE_Reg)); });

    ConnectFundPage();
}

// ---------------------------------------------------------------------------------------------
// Loading the pages from the settings and storing them back.

void TfrmOpz::LoadSocietaPage() {
    const Settings& s = m_state.Settings;
    m_loading = true;
    mmO_Soc->setFont(FontFromSetting(s.FontSocieta));
    SetSocietaColour(ColorFromRef(s.FontSocieta.Colore));
    slS_Aln->setValue(s.FontSocieta.Allinea);
    SetSocietaAlignment(slS_Aln->value());
    mmO_Soc->clear();
    QStringList lines;
    for (const std::string& line : s.TestoSocieta) lines << FromAnsi(line);
    mmO_Soc->setPlainText(lines.join(QLatin1Char('\n')));
    SetSocietaAlignment(slS_Aln->value());
    m_loading = false;
}

void TfrmOpz::LoadLogoPage(const StartLogo* startLogo) {
    const Settings& s = m_state.Settings;
    m_loading = true;
    m_logoPath = FromAnsi(s.LogoFile);
    edL_R1->setText(FromAnsi(s.LogoTestoR1));
    edL_R2->setText(FromAnsi(s.LogoTestoR2));
    m_logoBack = ColorFromRef(s.LogoSFondo);
    m_fontR1 = s.LogoR1;
    m_fontR2 = s.LogoR2;
    m_codeR1 = s.LogoR1.Allinea;
    m_codeR2 = s.LogoR2.Allinea;
    const LogoSliderPositions p1 = SliderPositionsOfCode(m_codeR1);
    const LogoSliderPositions p2 = SliderPositionsOfCode(m_codeR2);
    slR1_V->setValue(p1.Vertical);
    slR1_H->setValue(p1.Horizontal);
    slR2_V->setValue(p2.Vertical);
    slR2_H->setValue(p2.Horizontal);
    m_backR1 = ColorFromRef(s.LogoR1.Fondo);
    m_backR2 = ColorFromRef(s.LogoR2.Fondo);
    cbL_FR1->setChecked(!s.LogoR1.Trasparente);
    cbL_FR2->setChecked(!s.LogoR2.Trasparente);
    bool image = s.LogoImmagine;
    if (image && !(startLogo ? ShowLogoBitmap(startLogo->Picture) : LoadLogoBitmap(m_logoPath)))
        image = false;
    SetLogoModeControls(image);
    if (!image) DrawPreview();
    m_loading = false;
}

void TfrmOpz::LoadFatturaPage() {
    const Settings& s = m_state.Settings;
    m_loading = true;
    SetNumberingButton(s.Numerazione);
    edSep->setText(FromAnsi(s.Separatore));
    SetChecked(m_currencyGroup, s.Valuta ? rbLit : rbEur);
    cbVis->setChecked(s.CambiaValute);
    m_loading = false;
}

void TfrmOpz::LoadStampaPage() {
    const Settings& s = m_state.Settings;
    SetChecked(m_formatGroup, s.A4 ? rbFA4 : rbFA5);
    cbE_Fat->setChecked(s.ColoraFattura);
    m_colourFattura = ColorFromRef(s.ColoreFattura);
    cbE_Tot->setChecked(s.ColoraTotali);
    m_colourTotali = ColorFromRef(s.ColoreTotali);
}

void TfrmOpz::LoadEInvoicePage() {
    const FatturaElettronicaSettings& f = m_state.Settings.FatturaElettronica;
    m_loading = true;
    cbFE_Att->setChecked(f.Attiva);
    const std::pair<QLineEdit*, const std::string*> texts[] = {
        {edFE_Piv, &f.PartitaIva}, {edFE_Cfi, &f.CodiceFiscale}, {edFE_Den, &f.Denominazione},
        {edFE_Ind, &f.Indirizzo},  {edFE_Cap, &f.CAP},           {edFE_Com, &f.Comune},
        {edFE_Pro, &f.Provincia},  {edFE_Naz, &f.Nazione},       {edFE_Rif, &f.RiferimentoNormativo},
        {edFE_Iba, &f.IBAN}};
    for (const auto& [edit, text] : texts) edit->setText(FromAnsi(*text));
    SelectCode(cmbFE_Reg, f.RegimeFiscale);
    SelectCode(cmbFE_Nat, f.Natura);
    SelectCode(cmbFE_Pag, f.ModalitaPagamento);
    m_loading = false;
}

FatturaElettronicaSettings TfrmOpz::EInvoicePageValues() const {
    FatturaElettronicaSettings f;
    f.Attiva = cbFE_Att->isChecked();
    f.PartitaIva = ToAnsi(edFE_Piv->text());
    f.CodiceFiscale = ToAnsi(edFE_Cfi->text());
    f.Denominazione = ToAnsi(edFE_Den->text());
    f.RegimeFiscale = SelectedCode(cmbFE_Reg);
    f.Indirizzo = ToAnsi(edFE_Ind->text());
    f.CAP = ToAnsi(edFE_Cap->text());
    f.Comune = ToAnsi(edFE_Com->text());
    f.Provincia = ToAnsi(edFE_Pro->text());
    f.Nazione = ToAnsi(edFE_Naz->text());
    f.Natura = SelectedCode(cmbFE_Nat);
    f.RiferimentoNormativo = ToAnsi(edFE_Rif->text());
    f.ModalitaPagamento = SelectedCode(cmbFE_Pag);
    f.IBAN = ToAnsi(edFE_Iba->text());
    return TidiedEInvoiceSettings(f);
}

bool TfrmOpz::EInvoicePageIsRight() {
    const FatturaElettronicaSettings f = EInvoicePageValues();
    const std::vector<std::string> problems = EInvoiceSettingsProblems(f, f.Attiva);
    if (problems.empty()) return true;
    std::string message;
    for (const std::string& p : problems) message += (message.empty() ? "" : "\r") + p;
    tabOpz->setCurrentIndex(kEInvoiceTab);
    m_dialogs.Show(kCaption, QStringLiteral("!"), QStringLiteral("O"), QStringLiteral("O"),
                   QStringLiteral("Errore nei dati della fattura elettronica"), FromAnsi(message),
                   QString());
    return false;
}

// What a flat-rate seller writes on every invoice follows the choice of the scheme, unless the
// user had set a reference of his own; leaving the scheme takes its reference away again.
void TfrmOpz::ProposeRegimeDefaults(const std::string& regime) {
    const QString reference = edFE_Rif->text().trimmed();
    const QString standard = FromAnsi(FatturaElettronicaSettings{}.RiferimentoNormativo);
    const QString flatRate = QString::fromLatin1(kFlatRateReference);
    if (IsFlatRateRegime(regime)) {
        SelectCode(cmbFE_Nat, FatturaElettronicaSettings{}.Natura);
        if (reference.isEmpty() || reference == standard) edFE_Rif->setText(flatRate);
    } else if (reference == flatRate) {
        edFE_Rif->setText(standard);
    }
}

void TfrmOpz::StoreSocietaPage() {
    Settings& s = m_state.Settings;
    const QStringList lines = mmO_Soc->toPlainText().split(QLatin1Char('\n'));
    for (std::size_t i = 0; i < s.TestoSocieta.size(); ++i) {
        const int at = static_cast<int>(i);
        s.TestoSocieta[i] = at < lines.size() ? CutTo(ToAnsi(lines[at]), 255) : std::string();
    }
    s.FontSocieta = SettingFromFont(mmO_Soc->font(), m_socColour, s.FontSocieta);
    s.FontSocieta.Allinea = static_cast<std::uint8_t>(slS_Aln->value());
}

void TfrmOpz::StoreLogoPage() {
    Settings& s = m_state.Settings;
    s.LogoImmagine = rbL_Img->isChecked();
    s.LogoFile = CutTo(ToAnsi(m_logoPath), 255);
    s.LogoTestoR1 = CutTo(ToAnsi(edL_R1->text()), 255);
    s.LogoTestoR2 = CutTo(ToAnsi(edL_R2->text()), 255);
    s.LogoSFondo = RefFromColor(m_logoBack);
    const auto storeLine = [](FontSetting& to, const FontSetting& font, int code,
                              const QColor& back, const QCheckBox* box) {
        to = SettingFromFont(FontFromSetting(font), ColorFromRef(font.Colore), to);
        to.Allinea = static_cast<std::uint8_t>(code);
        to.Fondo = RefFromColor(back);
        to.Trasparente = !box->isChecked();
    };
    storeLine(s.LogoR1, m_fontR1, m_codeR1, m_backR1, cbL_FR1);
    storeLine(s.LogoR2, m_fontR2, m_codeR2, m_backR2, cbL_FR2);
}

void TfrmOpz::StoreFatturaPage() {
    Settings& s = m_state.Settings;
    s.Numerazione = static_cast<std::int16_t>(m_numbering);
    s.Separatore = CutTo(ToAnsi(edSep->text()), 1);
    s.Valuta = rbLit->isChecked();
    s.CambiaValute = cbVis->isChecked();
}

void TfrmOpz::StoreStampaPage() {
    Settings& s = m_state.Settings;
    s.A4 = rbFA4->isChecked();
    s.ColoraFattura = cbE_Fat->isChecked();
    s.ColoreFattura = RefFromColor(m_colourFattura);
    s.ColoraTotali = cbE_Tot->isChecked();
    s.ColoreTotali = RefFromColor(m_colourTotali);
}

void TfrmOpz::SetSocietaAlignment(int code) {
    Qt::Alignment a = Qt::AlignLeft;
    if (code == 2) a = Qt::AlignHCenter;
    if (code == 3) a = Qt::AlignRight;
    QTextOption option = mmO_Soc->document()->defaultTextOption();
    option.setAlignment(a);
    option.setWrapMode(QTextOption::NoWrap);
    mmO_Soc->document()->setDefaultTextOption(option);
    // Paragraphs already typed keep their own alignment unless told.
    for (QTextBlock b = mmO_Soc->document()->begin(); b.isValid(); b = b.next()) {
        QTextCursor c(b);
        QTextBlockFormat f = c.blockFormat();
        f.setAlignment(a);
        c.setBlockFormat(f);
    }
    // A no-wrap box lays its lines out to the longest one until it is resized; switching the
    // wrap mode lays them out again across the box, so the alignment shows at once.
    mmO_Soc->setLineWrapMode(QTextEdit::WidgetWidth);
    mmO_Soc->setLineWrapMode(QTextEdit::NoWrap);
}

void TfrmOpz::SetSocietaColour(const QColor& colour) {
    m_socColour = colour;
    QPalette p = mmO_Soc->palette();
    p.setColor(QPalette::Text, colour);
    mmO_Soc->setPalette(p);
}

void TfrmOpz::SetNumberingButton(int scheme) {
    // Another value checks nothing and the working scheme stays as it was.
    QAbstractButton* b = m_numberingGroup->button(scheme);
    if (b) m_numbering = scheme;
    SetChecked(m_numberingGroup, b);
}

void TfrmOpz::SetLogoModeControls(bool image) {
    SetChecked(m_logoMode, image ? rbL_Img : rbL_Txt);
    pnlTxt->setVisible(!image);
}

// ---------------------------------------------------------------------------------------------
// Showing, OK and Annulla.

void TfrmOpz::showEvent(QShowEvent* event) {
    // Coming back from the task bar is no new showing: the edits made so far still count.
    if (!event->spontaneous()) {
        FormShow();
        PlaceCentredOnOwner(this);
    }
    QDialog::showEvent(event);
}

void TfrmOpz::FormShow() {
    PageChanged.fill(false);
    tabOpz->setCurrentIndex(m_lastPage);
    ShowFundVatRates();
}

void TfrmOpz::MarkChanged(PageFlag page) {
    PageChanged[page] = true;
}

void TfrmOpz::bbOkClick() {
    // Checked before anything is stored, so a refused OK changes nothing.
    if (PageChanged[kPageFatturaElettronica] && !EInvoicePageIsRight()) return;
    // The regime and the rates decide what the fund and the withholding may be, too.
    const bool termsTouched = PageChanged[kPageCassaRitenuta] ||
                              PageChanged[kPageFatturaElettronica] || PageChanged[kPageAliquote];
    if (termsTouched && !FundPageIsRight()) return;
    if (PageChanged[kPageSocieta]) {
        ChangedAreas |= kAreaHeading;
        StoreSocietaPage();
    }
    if (PageChanged[kPageLogo]) {
        ChangedAreas |= kAreaLogo;
        StoreLogoPage();
        m_invoiceLogo = LogoPicture();
    }
    if (PageChanged[kPageFattura] || PageChanged[kPageAliquote]) {
        ChangedAreas |= kAreaInvoice;
        if (PageChanged[kPageFattura]) StoreFatturaPage();
        if (PageChanged[kPageAliquote]) {
            m_state.Settings.AliquoteCambiate = true;
            RebuildVatRates(m_rateGrid, m_state.VatRateTable);
            m_rateModel->Refresh();
        }
    }
    if (PageChanged[kPageStampa]) {
        ChangedAreas |= kAreaPrint;
        StoreStampaPage();
    }
    if (PageChanged[kPageFatturaElettronica]) {
        ChangedAreas |= kAreaEInvoice;
        m_state.Settings.FatturaElettronica = EInvoicePageValues();
        LoadEInvoicePage();  // shows the values as stored: capitals, no blanks
    }
    if (PageChanged[kPageCassaRitenuta]) {
        ChangedAreas |= kAreaDocumentTerms;
        m_state.Settings.CassaRitenuta = FundPageValues();
        LoadFundPage();
    }
    m_lastPage = tabOpz->currentIndex();
    QDialog::done(QDialog::Accepted);
}

void TfrmOpz::bbAnnClick() {
    if (PageChanged[kPageFattura]) LoadFatturaPage();
    if (PageChanged[kPageAliquote]) {
        ShowVatRates(m_rateGrid, m_state.VatRateTable);
        m_rateModel->Refresh();
    }
    if (PageChanged[kPageLogo]) {
        LoadLogoPage();
        m_picture = m_invoiceLogo.toImage();
        imgO_Logo->setPixmap(m_invoiceLogo);
    }
    if (PageChanged[kPageSocieta]) LoadSocietaPage();
    if (PageChanged[kPageStampa]) LoadStampaPage();
    if (PageChanged[kPageFatturaElettronica]) LoadEInvoicePage();
    if (PageChanged[kPageCassaRitenuta]) LoadFundPage();
    m_lastPage = tabOpz->currentIndex();
    QDialog::done(QDialog::Rejected);
}

void TfrmOpz::reject() {
    bbAnnClick();
}

// ---------------------------------------------------------------------------------------------
// The logo.

QPixmap TfrmOpz::LogoPicture() const {
    return QPixmap::fromImage(m_picture);
}

std::optional<QImage> ReadLogoPicture(const QString& path, Dialogs& dialogs) {
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        ShowLogoMessage(dialogs, path, "Non trovo il file");
        return std::nullopt;
    }
    // By its content, whatever its name says; a format Qt cannot read is a reading error.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        ShowLogoMessage(dialogs, path, "Errore leggendo il file.");
        return std::nullopt;
    }
    return image;
}

StartLogo ReadStartLogo(const Settings& settings, Dialogs& dialogs) {
    StartLogo logo;
    if (settings.LogoImmagine) logo.Picture = ReadLogoPicture(FromAnsi(settings.LogoFile), dialogs);
    return logo;
}

bool TfrmOpz::LoadLogoBitmap(const QString& path) {
    return ShowLogoBitmap(ReadLogoPicture(path, m_dialogs));
}

bool TfrmOpz::ShowLogoBitmap(const std::optional<QImage>& image) {
    if (!image) return false;
    m_picture = OnWhite(*image);
    imgO_Logo->setPixmap(QPixmap::fromImage(m_picture));
    return true;
}

void TfrmOpz::DrawPreview() {
    if (rbL_Img->isChecked()) {
        if (!m_logoPath.isEmpty()) {
            // A failed load keeps the previous picture and the image mode.
            LoadLogoBitmap(m_logoPath);
            return;
        }
        m_picture = QImage(kPreviewWidth, kPreviewHeight, QImage::Format_RGB32);
        QtImageDevice canvas(m_picture);
        const DeviceRect r{0, 0, kPreviewWidth, kPreviewHeight};
        DrawLogoLine(canvas, r, "302x76 pixel", 5, DeviceFontFromQFont(lblLogo->font(), Qt::black),
                     true, {RefFromColor(m_logoBack), kDeviceWhite, false});
        DrawLogoLine(canvas, r, "Bitmap 256 colori", 2,
                     DeviceFontFromQFont(rbL_Img->font(), Qt::black), false,
                     {RefFromColor(m_logoBack), kDeviceWhite, false});
    } else {
        m_picture = QImage(kPreviewWidth, kPreviewHeight, QImage::Format_RGB32);
        QtImageDevice canvas(m_picture);
        const DeviceRect r{0, 0, kPreviewWidth, kPreviewHeight};
        DrawLogoLine(canvas, r, ToAnsi(edL_R1->text()), m_codeR1, DeviceFontFromSetting(m_fontR1),
                     true,
                     {RefFromColor(m_logoBack), RefFromColor(m_backR1), cbL_FR1->isChecked()});
        DrawLogoLine(canvas, r, ToAnsi(edL_R2->text()), m_codeR2, DeviceFontFromSetting(m_fontR2),
                     false,
                     {RefFromColor(m_logoBack), RefFromColor(m_backR2), cbL_FR2->isChecked()});
    }
    imgO_Logo->setPixmap(QPixmap::fromImage(m_picture));
}

void TfrmOpz::ModeClick(bool image) {
    SetLogoModeControls(image);
    DrawPreview();
    MarkChanged(kPageLogo);
}

void TfrmOpz::sbImgPathClick() {
    const std::optional<QString> file = ChooseLogoFile(m_logoPath);
    if (!file) return;
    if (!SettingsCanKeepPath(*file)) {
        ShowLogoMessage(m_dialogs, *file, kPathNotKept);
        return;
    }
    m_logoPath = *file;
    MarkChanged(kPageLogo);
    const bool loaded = LoadLogoBitmap(m_logoPath);
    SetLogoModeControls(loaded);
    if (!loaded) DrawPreview();
}

void TfrmOpz::LogoSliderChange() {
    m_codeR1 = LogoAlignmentCode(slR1_V->value(), slR1_H->value());
    m_codeR2 = LogoAlignmentCode(slR2_V->value(), slR2_H->value());
    if (m_loading) return;
    DrawPreview();
    MarkChanged(kPageLogo);
}

void TfrmOpz::PickColour(QColor& colour, PageFlag page, bool redraw) {
    const std::optional<QColor> chosen = ChooseColour(colour);
    if (!chosen) return;
    colour = *chosen;
    if (redraw) DrawPreview();
    MarkChanged(page);
}

void TfrmOpz::PickLogoFont(FontSetting& font) {
    const auto chosen = ChooseFont({FontFromSetting(font), ColorFromRef(font.Colore)});
    if (!chosen) return;
    font = SettingFromFont(chosen->font, chosen->colour, font);
    DrawPreview();
    MarkChanged(kPageLogo);
}

void TfrmOpz::sbFonClick() {
    const auto chosen = ChooseFont({mmO_Soc->font(), m_socColour});
    if (!chosen) return;
    mmO_Soc->setFont(chosen->font);
    SetSocietaColour(chosen->colour);
    MarkChanged(kPageSocieta);
}

// ---------------------------------------------------------------------------------------------
// The rate grid.

void TfrmOpz::sgAliSetEditText(int row, const QString& text, QLineEdit* editor) {
    m_rateGrid.SetCell(kRateGridRateCol, row, ToAnsi(text));
    const RateEditResult r =
        ::sgAliSetEditText(m_rateGrid, kRateGridRateCol, row, PageChanged[kPageAliquote]);
    const QPointer<QLineEdit> stillEditing(editor);
    if (r.message) {
        // The message takes the focus, on which the view would store the untrimmed text and
        // close the editor in the middle of its own key handling; the editor stays open.
        QAbstractItemDelegate* delegate = sgAli->itemDelegate();
        if (stillEditing) stillEditing->removeEventFilter(delegate);
        m_dialogs.Show(*r.message);
        if (stillEditing) {
            stillEditing->installEventFilter(delegate);
            stillEditing->setFocus();
        }
    }
    const QString shown = FromAnsi(r.cellText);
    if (stillEditing && stillEditing->text() != shown) stillEditing->setText(shown);
    m_rateModel->RefreshCell(kRateGridRateCol, row);
}

void TfrmOpz::sgAliRowMoved(int fromRow, int toRow) {
    ::sgAliRowMoved(m_rateGrid, fromRow, toRow, PageChanged[kPageAliquote]);
    m_rateModel->Refresh();
    sgAli->setCurrentIndex(m_rateModel->index(toRow, kRateGridRateCol));
}

bool TfrmOpz::eventFilter(QObject* watched, QEvent* event) {
    if (sgAli && watched == sgAli->viewport()) {
        // Rows are dragged by their number cell, as the grid always allowed.
        const bool press = event->type() == QEvent::MouseButtonPress;
        const bool release = event->type() == QEvent::MouseButtonRelease;
        if (!press && !release) return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (press && mouse->button() == Qt::LeftButton) {
            const QModelIndex at = sgAli->indexAt(mouse->position().toPoint());
            if (at.isValid() && at.column() == kRateGridNumberCol) {
                m_dragRow = at.row();
                sgAli->viewport()->setCursor(Qt::SizeVerCursor);
                return true;
            }
        } else if (release && m_dragRow >= 0) {
            const QModelIndex at = sgAli->indexAt(mouse->position().toPoint());
            const int from = m_dragRow;
            m_dragRow = -1;
            sgAli->viewport()->unsetCursor();
            if (at.isValid() && at.row() != from) sgAliRowMoved(from, at.row());
            return true;
        }
        return false;
    }
    if ((watched == edL_R1 || watched == edL_R2) &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        PaintLineBox(static_cast<QLineEdit*>(watched),
                     event->type() == QEvent::FocusIn ? Qt::yellow : Qt::white);
    }
    return QDialog::eventFilter(watched, event);
}
