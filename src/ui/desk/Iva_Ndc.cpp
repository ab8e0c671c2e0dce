#include "ui/desk/Iva_Ndc.h"

#include <QAbstractTableModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <vector>

#include "core/desk/invoice_store.h"
#include "core/desk/registration.h"
#include "ui/common/qt_text.h"
#include "ui/common/qt_text_input.h"
#include "ui/desk/qt_hints.h"
#include "ui/dialogs/dialoghi.h"
#include "ui/dialogs/dialogs.h"
#include "ui/dialogs/qt_window_place.h"

namespace {

const QString kCaption = QStringLiteral("Zenfa: Nota di credito");

}  // namespace

// The registered invoices a credit note may correct, each read from the store only when it is
// shown: the store may hold a million of them.
class CorrectableInvoicesModel : public QAbstractTableModel {
  public:
    CorrectableInvoicesModel(const InvoiceStore& store, QObject* parent)
        : QAbstractTableModel(parent), m_store(store), m_places(CorrectableInvoicePlaces(store)) {}

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_places.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        const std::size_t place = m_places[static_cast<std::size_t>(index.row())];
        if (index.column() == 2) return FromAnsi(m_store.At(place).Client());
        const CorrectedInvoice invoice = CorrectedInvoiceAt(m_store, place);
        return FromAnsi(index.column() == 0 ? invoice.Number : invoice.Date);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        static const char* const kTitles[] = {"Numero", "Data", "Cliente"};
        return QString::fromLatin1(kTitles[section]);
    }

    CorrectedInvoice InvoiceAt(int row) const {
        return CorrectedInvoiceAt(m_store, m_places[static_cast<std::size_t>(row)]);
    }
    // The row of the registered invoice, or -1.
    int RowOf(const CorrectedInvoice& invoice) const {
        const std::optional<std::size_t> place = FindCorrectedInvoice(m_store, invoice);
        if (!place) return -1;
        for (std::size_t row = m_places.size(); row-- > 0;)
            if (m_places[row] == *place) return static_cast<int>(row);
        return -1;
    }

  private:
    const InvoiceStore& m_store;
    std::vector<std::size_t> m_places;
};

TfrmNdc::TfrmNdc(const InvoiceStore& store, const std::string& noteDate,
                 const std::optional<CorrectedInvoice>& proposed, bool hints, Dialogs& dialogs,
                 QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs), m_store(store), m_noteDate(noteDate) {
    setWindowTitle(kCaption);
    auto* lblTitle = new QLabel(QStringLiteral("Fattura da correggere"), this);
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);

    m_model = new CorrectableInvoicesModel(store, this);
    sgNdc = new QTableView(this);
    sgNdc->setObjectName(QStringLiteral("sgNdc"));
    sgNdc->setModel(m_model);
    sgNdc->verticalHeader()->hide();
    sgNdc->verticalHeader()->setDefaultSectionSize(sgNdc->fontMetrics().height() + 4);
    sgNdc->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgNdc->setSelectionMode(QAbstractItemView::SingleSelection);
    sgNdc->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgNdc->setTabKeyNavigation(false);
    sgNdc->setWordWrap(false);
    const QFontMetrics m = sgNdc->fontMetrics();
    sgNdc->setColumnWidth(0, m.horizontalAdvance(QStringLiteral("001/05/1999")) + 12);
    sgNdc->setColumnWidth(1, m.horizontalAdvance(QStringLiteral("00-00-0000")) + 12);
    sgNdc->horizontalHeader()->setStretchLastSection(true);
    sgNdc->setMinimumSize(360, 200);

    auto* lblNum = new QLabel(QStringLiteral("&Numero"), this);
    edN_Num = new QLineEdit(this);
    edN_Num->setObjectName(QStringLiteral("edN_Num"));
    edN_Num->setMaxLength(20);  // IdDocumento of the electronic invoice
    edN_Num->setFixedWidth(m.horizontalAdvance(QStringLiteral("00000000000000000000")) + 8);
    GuardTextInput(edN_Num);
    lblNum->setBuddy(edN_Num);
    auto* lblDat = new QLabel(QStringLiteral("&Data"), this);
    meN_Dat = new QLineEdit(this);
    meN_Dat->setObjectName(QStringLiteral("meN_Dat"));
    meN_Dat->setInputMask(QStringLiteral("00-00-0000;_"));
    meN_Dat->setFixedWidth(m.horizontalAdvance(QStringLiteral("00-00-00000")) + 8);
    lblDat->setBuddy(meN_Dat);

    bbOk = new QPushButton(QStringLiteral("OK"), this);
    bbOk->setObjectName(QStringLiteral("bbOk"));
    bbOk->setDefault(true);
    bbAnn = new QPushButton(QStringLiteral("Annulla"), this);
    bbAnn->setObjectName(QStringLiteral("bbAnn"));

    auto* g = new QGridLayout(this);
    g->addWidget(lblTitle, 0, 0, 1, 2);
    g->addWidget(sgNdc, 1, 0, 1, 2);
    auto* fields = new QHBoxLayout;
    fields->addWidget(lblNum);
    fields->addWidget(edN_Num);
    fields->addSpacing(12);
    fields->addWidget(lblDat);
    fields->addWidget(meN_Dat);
    fields->addStretch();
    g->addLayout(fields, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbOk);
    buttons->addWidget(bbAnn);
    g->addLayout(buttons, 3, 0, 1, 2);
    g->setSizeConstraint(QLayout::SetFixedSize);

    sgNdc->setToolTip(
        HintText("Fatture registrate:\r{Click-Sn} Scegli la fattura da correggere;\r{Doppio click} "
                 "Confermi"));
    edN_Num->setToolTip(HintText(
        "Numero della fattura da correggere;\rdigitalo per una fattura emessa prima di Zenfa"));
    meN_Dat->setToolTip(HintText("Data della fattura da correggere"));
    SetHintsShown(this, hints);

    connect(sgNdc->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) ShowPickedInvoice(current.row());
            });
    connect(sgNdc, &QTableView::doubleClicked, this, [this] { bbOkClick(); });
    connect(bbOk, &QPushButton::clicked, this, &TfrmNdc::bbOkClick);
    connect(bbAnn, &QPushButton::clicked, this, &QDialog::reject);

    // The invoice chosen before; else the latest, the likeliest to be corrected.
    int row = m_model->rowCount({}) - 1;
    if (proposed) {
        row = m_model->RowOf(*proposed);
        edN_Num->setText(FromAnsi(proposed->Number));
        meN_Dat->setText(FromAnsi(proposed->Date));
    }
    // Entering a list with no current row would make its first row current, and fill the
    // fields with it: an invoice typed before stays, with the focus on its number.
    if (row >= 0) {
        sgNdc->setCurrentIndex(m_model->index(row, 0));
        sgNdc->scrollTo(m_model->index(row, 0));
        sgNdc->setFocus();
    } else {
        edN_Num->setFocus();
    }
}

void TfrmNdc::ShowPickedInvoice(int row) {
    const CorrectedInvoice invoice = m_model->InvoiceAt(row);
    edN_Num->setText(FromAnsi(invoice.Number));
    meN_Dat->setText(FromAnsi(invoice.Date));
}

CorrectedInvoice TfrmNdc::Answer() const {
    return {ToAnsi(edN_Num->text().trimmed()),
            ToAnsi(meN_Dat->displayText().replace(QLatin1Char('_'), QLatin1Char(' ')))};
}

void TfrmNdc::bbOkClick() {
    InvoiceFields note;
    note.Kind = DocumentKind::CreditNote;
    note.Date = m_noteDate;
    note.Corrected = Answer();
    const std::vector<std::string> problems = CorrectedInvoiceProblems(note);
    if (!problems.empty()) {
        std::string message;
        for (const std::string& p : problems) message += (message.empty() ? "" : "\r") + p;
        m_dialogs.Show(kCaption, QStringLiteral("!"), QStringLiteral("O"), QStringLiteral("O"),
                   QStringLiteral("Errore nella nota di credito"), FromAnsi(message), QString());
        edN_Num->setFocus();
        return;
    }
    m_chosen = {note.Corrected, false};
    if (!FindCorrectedInvoice(m_store, note.Corrected)) {
        if (m_dialogs.Show(UnknownCorrectedInvoiceQuestion(note.Corrected)) != kDialogYes) return;
        m_chosen.Unknown = true;
    }
    accept();
}

void TfrmNdc::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) PlaceCentredOnOwner(this);
    QDialog::showEvent(event);
}

std::optional<TfrmNdc::Choice> TfrmNdc::Ask(const InvoiceStore& store, const std::string& noteDate,
                                            const std::optional<CorrectedInvoice>& proposed,
                                            bool hints, Dialogs& dialogs, QWidget* parent) {
    TfrmNdc window(store, noteDate, proposed, hints, dialogs, parent);
    if (window.exec() != QDialog::Accepted) return std::nullopt;
    return window.Chosen();
}
