// The options window's page "Cassa e Ritenuta": the professional's pension fund, the
// withholding tax and the article of the stamp duty charged to the client.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>

#include "core/desk/document_terms.h"
#include "core/masterdata/vat_rates.h"
#include "core/session/program_state.h"
#include "core/settings/fund_settings.h"
#include "ui/common/qt_text.h"
#include "ui/common/qt_text_input.h"
#include "ui/desk/qt_hints.h"
#include "ui/dialogs/dialoghi.h"
#include "ui/settings/Iva_Opz.h"
#include "ui/settings/qt_code_list.h"
#include "ui/settings/qt_page_grid.h"

namespace {

constexpr int kFundTab = 5;

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

QLineEdit* RateEdit(QWidget* page, const char* name) {
    auto* ed = new QLineEdit(page);
    ed->setObjectName(QString::fromLatin1(name));
    ed->setMaxLength(6);
    ed->setFixedWidth(48);
    GuardTextInput(ed);
    return ed;
}

QCheckBox* Box(const char* caption, QWidget* page, const char* name) {
    auto* box = new QCheckBox(Utf8(caption), page);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

}  // namespace

void TfrmOpz::BuildFundPage(QWidget* page) {
    cbCR_Cas = Box("Contributo della &cassa previdenziale", page, "cbCR_Cas");
    cmbCR_Tca = CodeList(page, TipoCassaCodes(), "cmbCR_Tca");
    edCR_Aca = RateEdit(page, "edCR_Aca");
    cmbCR_Iva = new QComboBox(page);
    cmbCR_Iva->setObjectName(QStringLiteral("cmbCR_Iva"));
    cbCR_Sog = Box("Contributo &soggetto a ritenuta", page, "cbCR_Sog");
    cbCR_Rit = Box("&Ritenuta d'acconto", page, "cbCR_Rit");
    cmbCR_Tri = CodeList(page, TipoRitenutaCodes(), "cmbCR_Tri");
    edCR_Ari = RateEdit(page, "edCR_Ari");
    cmbCR_Cau = new QComboBox(page);
    cmbCR_Cau->setObjectName(QStringLiteral("cmbCR_Cau"));
    for (const std::string& c : CausalePagamentoCodes())
        cmbCR_Cau->addItem(FromAnsi(c), FromAnsi(c));
    edCR_Bol = new QLineEdit(page);
    edCR_Bol->setObjectName(QStringLiteral("edCR_Bol"));
    edCR_Bol->setMaxLength(10);  // an article code's room
    edCR_Bol->setFixedWidth(96);
    GuardTextInput(edCR_Bol);

    const PageGrid grid(page);
    QGridLayout* g = grid.Layout;
    g->addWidget(cbCR_Cas, 0, 0, 1, 2);
    g->addWidget(grid.Label("&Tipo cassa", cmbCR_Tca), 1, 0);
    g->addWidget(cmbCR_Tca, 1, 1);
    g->addWidget(grid.Label("&Aliquota %", edCR_Aca), 2, 0);
    grid.Row(2, {edCR_Aca, grid.Label("A&liquota IVA", cmbCR_Iva), cmbCR_Iva});
    g->addWidget(cbCR_Sog, 3, 0, 1, 2);
    g->addWidget(cbCR_Rit, 4, 0, 1, 2);
    g->addWidget(grid.Label("Ti&po ritenuta", cmbCR_Tri), 5, 0);
    g->addWidget(cmbCR_Tri, 5, 1);
    g->addWidget(grid.Label("Al&iquota %", edCR_Ari), 6, 0);
    grid.Row(6, {edCR_Ari, grid.Label("Ca&usale", cmbCR_Cau), cmbCR_Cau});
    g->addWidget(grid.Label("Articolo &bollo", edCR_Bol), 7, 0);
    grid.Row(7, {edCR_Bol});
    g->setRowStretch(8, 1);
    g->setColumnStretch(1, 1);
}

void TfrmOpz::SetFundHints() {
    cbCR_Cas->setToolTip(
        HintText("Aggiunge a ogni fattura il contributo\rdella cassa previdenziale"));
    cmbCR_Tca->setToolTip(HintText("Cassa previdenziale:\rTC22 per la gestione separata INPS"));
    edCR_Aca->setToolTip(HintText("Aliquota del contributo:\rpercentuale dell'imponibile, es. 4"));
    cmbCR_Iva->setToolTip(
        HintText("Aliquota IVA del contributo;\rnel regime forfettario l'aliquota 0"));
    cbCR_Sog->setToolTip(HintText("La ritenuta si calcola anche\rsul contributo della cassa"));
    cbCR_Rit->setToolTip(
        HintText("Toglie dal netto da pagare la ritenuta\rche il cliente versa per te"));
    cmbCR_Tri->setToolTip(
        HintText("RT01 se sei una persona fisica,\rRT02 se sei una persona giuridica"));
    edCR_Ari->setToolTip(HintText("Aliquota della ritenuta:\rpercentuale dell'imponibile, es. 20"));
    cmbCR_Cau->setToolTip(HintText("Causale del modello 770:\rA per il lavoro autonomo abituale"));
    edCR_Bol->setToolTip(
        HintText("Codice dell'articolo con cui addebiti\ril bollo al cliente (aliquota 0)"));
}

void TfrmOpz::ConnectFundPage() {
    for (QCheckBox* box : {cbCR_Cas, cbCR_Sog, cbCR_Rit})
        connect(box, &QCheckBox::clicked, this, [this] {
            EnableFundControls();
            MarkChanged(kPageCassaRitenuta);
        });
    for (QLineEdit* ed : {edCR_Aca, edCR_Ari, edCR_Bol})
        connect(ed, &QLineEdit::textChanged, this, [this] {
            if (!m_loading) MarkChanged(kPageCassaRitenuta);
        });
    for (QComboBox* combo : {cmbCR_Tca, cmbCR_Tri, cmbCR_Cau})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_loading) MarkChanged(kPageCassaRitenuta);
        });
    // Only a rate the user picks is kept: untouched, the fund follows the table's first rate.
    connect(cmbCR_Iva, &QComboBox::activated, this, [this](int at) {
        m_fundVatRate = ToAnsi(cmbCR_Iva->itemText(at));
        MarkChanged(kPageCassaRitenuta);
    });
    connect(tabOpz, &QTabBar::currentChanged, this, [this](int tab) {
        if (tab == kFundTab) ShowFundVatRates();
    });
}

void TfrmOpz::LoadFundPage() {
    const CassaRitenutaSettings& s = m_state.Settings.CassaRitenuta;
    m_loading = true;
    cbCR_Cas->setChecked(s.Cassa);
    SelectCode(cmbCR_Tca, s.TipoCassa);
    edCR_Aca->setText(FromAnsi(s.AliquotaCassa));
    m_fundVatRate = s.AliquotaIvaCassa;
    cbCR_Sog->setChecked(s.CassaSoggettaARitenuta);
    cbCR_Rit->setChecked(s.Ritenuta);
    SelectCode(cmbCR_Tri, s.TipoRitenuta);
    edCR_Ari->setText(FromAnsi(s.AliquotaRitenuta));
    SelectCode(cmbCR_Cau, s.CausalePagamento);
    edCR_Bol->setText(FromAnsi(s.ArticoloBollo));
    m_loading = false;
    ShowFundVatRates();
    EnableFundControls();
}

std::vector<std::string> TfrmOpz::RatesAfterOk() const {
    if (!PageChanged[kPageAliquote]) return m_state.VatRateTable;
    TextGrid grid = m_rateGrid;
    std::vector<std::string> rates;
    RebuildVatRates(grid, rates);
    return rates;
}

void TfrmOpz::ShowFundVatRates() {
    const bool loading = m_loading;
    m_loading = true;
    cmbCR_Iva->clear();
    for (const std::string& rate : RatesAfterOk()) cmbCR_Iva->addItem(FromAnsi(rate));
    if (m_fundVatRate.empty()) {
        cmbCR_Iva->setCurrentIndex(cmbCR_Iva->count() > 0 ? 0 : -1);
    } else {
        // A rate no longer in the table stays in view, and OK names it.
        int at = cmbCR_Iva->findText(FromAnsi(m_fundVatRate));
        if (at < 0) {
            cmbCR_Iva->addItem(FromAnsi(m_fundVatRate));
            at = cmbCR_Iva->count() - 1;
        }
        cmbCR_Iva->setCurrentIndex(at);
    }
    m_loading = loading;
}

void TfrmOpz::EnableFundControls() {
    const bool fund = cbCR_Cas->isChecked();
    const bool withholding = cbCR_Rit->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(cmbCR_Tca), static_cast<QWidget*>(edCR_Aca),
                       static_cast<QWidget*>(cmbCR_Iva)})
        w->setEnabled(fund);
    cbCR_Sog->setEnabled(fund && withholding);
    for (QWidget* w : {static_cast<QWidget*>(cmbCR_Tri), static_cast<QWidget*>(edCR_Ari),
                       static_cast<QWidget*>(cmbCR_Cau)})
        w->setEnabled(withholding);
}

CassaRitenutaSettings TfrmOpz::FundPageValues() const {
    CassaRitenutaSettings s;
    s.Cassa = cbCR_Cas->isChecked();
    s.TipoCassa = SelectedCode(cmbCR_Tca);
    s.AliquotaCassa = ToAnsi(edCR_Aca->text());
    s.AliquotaIvaCassa = m_fundVatRate;
    s.CassaSoggettaARitenuta = cbCR_Sog->isChecked();
    s.Ritenuta = cbCR_Rit->isChecked();
    s.TipoRitenuta = SelectedCode(cmbCR_Tri);
    s.AliquotaRitenuta = ToAnsi(edCR_Ari->text());
    s.CausalePagamento = SelectedCode(cmbCR_Cau);
    s.ArticoloBollo = ToAnsi(edCR_Bol->text());
    return TidiedFundSettings(s);
}

bool TfrmOpz::FundPageIsRight() {
    const std::vector<std::string> problems =
        FundSettingsProblems(FundPageValues(), RatesAfterOk(), EInvoicePageValues().RegimeFiscale);
    if (problems.empty()) return true;
    std::string message;
    for (const std::string& p : problems) message += (message.empty() ? "" : "\r") + p;
    tabOpz->setCurrentIndex(kFundTab);
    m_dialogs.Show(QStringLiteral("Zenfa: Impostazioni"), QStringLiteral("!"), QStringLiteral("O"),
               QStringLiteral("O"), QStringLiteral("Errore nei dati di cassa e ritenuta"),
               FromAnsi(message), QString());
    return false;
}
