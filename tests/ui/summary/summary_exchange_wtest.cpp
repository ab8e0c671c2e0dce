#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ui/common/qt_text.h"
#include "core/session/program_state.h"
#include "core/einvoice/einvoice_file.h"
#include "core/einvoice/sdi_receipt_folder.h"
#include "core/masterdata/quoted_fields.h"
#include "ui/print/qt_printer_device.h"
#include "ui/summary/Iva_Con.h"
#include "support/dialog_recorder.h"
#include "support/window_context.h"
#include "support/fatturapa_check.h"
#include "support/sdi_receipts.h"
#include "support/temp_folder.h"
#include "support/typed_einvoice.h"

namespace {

using typed_einvoice::Typed;
constexpr int kStateColumn = 8;

std::string FileOf(int sequence) {
    return EInvoiceFileName("01234567897", sequence);
}

// Four registered invoices: the first rejected, the second delivered, the third written and
// not yet answered, the fourth registered before electronic invoices were on.
class SummaryExchangeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_state.Desk.DataFolder = m_dir.Folder();
        m_state.Settings.FatturaElettronica = typed_einvoice::Seller();
        for (int i = 1; i <= 4; ++i) {
            const Typed typed({{"2", "V1", "Vite inox", "10.5", "22"}},
                              typed_einvoice::Client(std::to_string(i) + "/2026", "15-03-2026"), i,
                              "", {"ABC1234", ""});
            if (i < 4) {
                EXPECT_EQ(typed_einvoice::WriteIssued(m_dir.Folder(), typed.Input(), typed_einvoice::Seller())
                              .outcome,
                          EInvoiceWriteResult::Outcome::Written);
            }
            m_state.Invoices.Append(typed.Record());
        }
        m_state.ClientList = {
            JoinQuotedFields({"00743110157", "Spett.le", "S.p.A.", "ROSSI", "", "Piazza Nuova 9",
                              "20100 Milano MI", "01-01-2026", "0"},
                             kClientHigh)};
        m_state.RecipientList = {RecipientLine("00743110157", {"XYZ9876", ""})};
        std::filesystem::create_directories(m_dir.Path("FatturePA/Ricevute"));
        PutReceipt("NS", FileOf(1));
        PutReceipt("RC", FileOf(2));
    }
    void TearDown() override { m_con.reset(); }

    void PutReceipt(const std::string& kind, const std::string& file, const std::string& id = "9",
                    TempFolder* where = nullptr) {
        sdi_test::ReceiptShape s;
        s.Kind = kind;
        s.InvoiceFile = file;
        s.SdiId = id;
        const std::string name = sdi_test::ReceiptFileName(s);
        if (where)
            where->Write(name, sdi_test::ReceiptXml(s));
        else
            m_dir.Write("FatturePA/Ricevute/" + name, sdi_test::ReceiptXml(s));
    }
    TfrmCon& Open() {
        if (!m_con) {
            m_con = std::make_unique<TfrmCon>(WindowContext{m_state, m_dialogs, m_printer});
            m_con->ChooseExchangeFiles = [this](TfrmCon::ExchangeChoice choice,
                                                const QString& proposed) {
                m_choices.push_back(choice);
                m_proposed.push_back(proposed);
                return m_chosen;
            };
            m_con->AskRecipient = m_asker;
        }
        m_con->show();
        QApplication::processEvents();  // a message waits for the window to be on screen
        return *m_con;
    }
    template <class W>
    W* Get(const char* name) {
        W* w = m_con->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QTableView* Grid() { return Get<QTableView>("sgCon"); }
    QString Cell(int col, int row) { return Grid()->model()->index(row, col).data().toString(); }
    void FilterAll() {
        QTest::mouseClick(Get<QRadioButton>("rbFat"), Qt::LeftButton);
        Get<QComboBox>("cmbF_D")->setCurrentIndex(0);
        Get<QComboBox>("cmbF_A")->setCurrentIndex(3);
        QTest::mouseClick(Get<QToolButton>("sbFiltra"), Qt::LeftButton);
    }
    void SelectRow(int row) { Grid()->setCurrentIndex(Grid()->model()->index(row, 1)); }
    std::vector<QString> States() {
        std::vector<QString> states;
        for (int row = 1; row < Grid()->model()->rowCount(); ++row)
            states.push_back(Cell(kStateColumn, row));
        return states;
    }

    DialogRecorder m_dialogs{1};
    TempFolder m_dir;
    ProgramState m_state;
    ProgramPrinter m_printer{m_state.Desk.DataFolder};
    std::unique_ptr<TfrmCon> m_con;
    TfrmCon::RecipientAsker m_asker;
    QStringList m_chosen;
    std::vector<TfrmCon::ExchangeChoice> m_choices;
    std::vector<QString> m_proposed;
};

}  // namespace

TEST_F(SummaryExchangeTest, WithTheElectronicInvoiceOffTheWindowIsAsItWas) {
    m_state.Settings.FatturaElettronica.Attiva = false;
    Open();
    FilterAll();
    EXPECT_EQ(Grid()->model()->columnCount(), 8);
    EXPECT_EQ(Cell(7, 0), "Netto");
    for (const char* name : {"rbSta", "pnlSta", "sbRicevute", "sbReinvia", "sbEsporta", "lblSdi"})
        EXPECT_FALSE(Get<QWidget>(name)->isVisible()) << name;
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("RICEVUTE.TXT")));
    m_con->hide();
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("RICEVUTE.TXT")));
    EXPECT_TRUE(m_dialogs.calls.empty());

    // Switched on between two openings, and off again.
    m_state.Settings.FatturaElettronica.Attiva = true;
    Open();
    EXPECT_EQ(Grid()->model()->columnCount(), 9);
    EXPECT_TRUE(Get<QWidget>("sbRicevute")->isVisible());
    m_con->hide();
    m_state.Settings.FatturaElettronica.Attiva = false;
    Open();
    EXPECT_EQ(Grid()->model()->columnCount(), 8);
    EXPECT_FALSE(Get<QWidget>("sbRicevute")->isVisible());
}

TEST_F(SummaryExchangeTest, EachInvoiceShowsItsStateAndARejectionItsErrors) {
    Open();
    FilterAll();
    EXPECT_EQ(Cell(kStateColumn, 0), "Stato");
    EXPECT_EQ(States(), (std::vector<QString>{"Scartata", "Consegnata", "Da inviare", ""}));
    const QString hint = Grid()->model()->index(1, kStateColumn).data(Qt::ToolTipRole).toString();
    EXPECT_EQ(hint, "00423 1.2.1.3.1 <Denominazione> non valorizzato");

    SelectRow(1);
    EXPECT_EQ(Get<QLabel>("lblSdi")->text(),
              "Scartata: 00423 1.2.1.3.1 <Denominazione> non valorizzato");
    EXPECT_TRUE(Get<QToolButton>("sbReinvia")->isEnabled());
    SelectRow(2);
    EXPECT_EQ(Get<QLabel>("lblSdi")->text(), "Consegnata");
    EXPECT_FALSE(Get<QToolButton>("sbReinvia")->isEnabled());
    EXPECT_TRUE(m_dialogs.calls.empty());

    // Closing puts RICEVUTE.TXT in place; a damaged receipt is told of once.
    m_con->hide();
    const std::string book = m_dir.Read("RICEVUTE.TXT");
    EXPECT_NE(book.find(FileOf(1).substr(0, 19) + "_NS_001.xml"), std::string::npos);
    m_dir.Write("FatturePA/Ricevute/rotta_RC_001.xml", "<RicevutaConsegna");
    Open();
    ASSERT_EQ(m_dialogs.calls.size(), 1u);
    EXPECT_EQ(m_dialogs.calls[0].heading, "Ricevute dello SdI");
    EXPECT_EQ(m_dialogs.calls[0].message, "rotta_RC_001.xml: non è una ricevuta dello SdI");
    m_con->hide();
    Open();
    EXPECT_EQ(m_dialogs.calls.size(), 1u);
}

TEST_F(SummaryExchangeTest, TheReceiptsReadSinceTheStartAreTakenOver) {
    m_state.ReceiptsAhead = std::make_shared<ReceiptReadAhead>(m_dir.Folder(), 4102444800);
    Open();
    EXPECT_EQ(m_state.ReceiptsAhead, nullptr);
    FilterAll();
    EXPECT_EQ(States(), (std::vector<QString>{"Scartata", "Consegnata", "Da inviare", ""}));
    m_con->hide();
    EXPECT_NE(m_dir.Read("RICEVUTE.TXT").find("_RC_001.xml"), std::string::npos);
}

TEST_F(SummaryExchangeTest, TheStateFilterListsTheInvoicesOfAState) {
    Open();
    QTest::mouseClick(Get<QRadioButton>("rbSta"), Qt::LeftButton);
    EXPECT_TRUE(Get<QWidget>("pnlSta")->isVisible());
    EXPECT_FALSE(Get<QWidget>("pnlFat")->isVisible());
    EXPECT_FALSE(Get<QToolButton>("sbFiltra")->isEnabled());  // no state chosen yet
    QComboBox* states = Get<QComboBox>("cmbStato");
    ASSERT_EQ(states->count(), 7);
    EXPECT_EQ(states->itemText(6), "Decorsi i termini");
    states->setCurrentIndex(states->findText("Da inviare"));
    QTest::mouseClick(Get<QToolButton>("sbFiltra"), Qt::LeftButton);
    EXPECT_EQ(Cell(1, 1), "3/2026");
    EXPECT_EQ(m_con->StatusSection(1), "1 fattura");

    Get<QCheckBox>("cbAgg")->setChecked(true);
    states->setCurrentIndex(states->findText("Scartata"));
    QTest::mouseClick(Get<QToolButton>("sbFiltra"), Qt::LeftButton);
    EXPECT_EQ(States(), (std::vector<QString>{"Da inviare", "Scartata"}));

    QTest::mouseClick(Get<QRadioButton>("rbCli"), Qt::LeftButton);
    EXPECT_FALSE(Get<QWidget>("pnlSta")->isVisible());
    EXPECT_TRUE(Get<QWidget>("pnlCli")->isVisible());
}

TEST_F(SummaryExchangeTest, ReceiptsChosenElsewhereAreCopiedAmongTheOthersAndRead) {
    TempFolder mail;
    PutReceipt("RC", FileOf(3), "33", &mail);
    mail.Write("posta_NS_001.xml", "non una ricevuta");
    mail.Write("lettera.txt", "non scelto dalla cartella");
    Open();
    FilterAll();
    m_chosen = {QString::fromStdString(mail.Dir().string())};
    Get<QToolButton>("sbRicevute")->menu()->actions().at(1)->trigger();  // "Cartella..."
    ASSERT_EQ(m_choices.size(), 1u);
    EXPECT_EQ(m_choices[0], TfrmCon::ExchangeChoice::ReceiptFolder);
    ASSERT_EQ(m_dialogs.calls.size(), 1u);
    EXPECT_EQ(m_dialogs.calls[0].heading, "Ricevute lette: 1");
    EXPECT_EQ(m_dialogs.calls[0].message, "posta_NS_001.xml: non è una ricevuta dello SdI");
    EXPECT_EQ(States(), (std::vector<QString>{"Scartata", "Consegnata", "Consegnata", ""}));
    EXPECT_TRUE(std::filesystem::exists(
        m_dir.Path("FatturePA/Ricevute/" + FileOf(3).substr(0, 19) + "_RC_001.xml")));
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("FatturePA/Ricevute/lettera.txt")));

    // The same file chosen again is not read twice.
    m_chosen = {QString::fromStdString(mail.Path(FileOf(3).substr(0, 19) + "_RC_001.xml"))};
    Get<QToolButton>("sbRicevute")->menu()->actions().at(0)->trigger();  // "File..."
    ASSERT_EQ(m_dialogs.calls.size(), 2u);
    EXPECT_EQ(m_dialogs.calls[1].heading, "Ricevute lette: 0");
    EXPECT_EQ(m_dialogs.calls[1].message,
              QString::fromStdString(FileOf(3).substr(0, 19)) + "_RC_001.xml: ricevuta già letta");
}

TEST_F(SummaryExchangeTest, ARejectedInvoiceIsWrittenAgainUnderANewName) {
    // The delivery code the lists hold is shown for correcting: the rejection may be its fault.
    std::vector<std::optional<Recipient>> proposed;
    std::optional<Recipient> answer = Recipient{"NEW1234", "rossi@pec.it"};
    m_asker = [&](const QString&, const std::optional<Recipient>& shown) {
        proposed.push_back(shown);
        return answer;
    };
    Open();
    FilterAll();
    SelectRow(1);
    const std::string oldBytes = m_dir.Read("FatturePA/" + FileOf(1));
    QTest::mouseClick(Get<QToolButton>("sbReinvia"), Qt::LeftButton);
    ASSERT_EQ(proposed.size(), 1u);
    EXPECT_EQ(proposed[0], (Recipient{"XYZ9876", ""}));
    EXPECT_EQ(m_state.RecipientList,
              std::vector<std::string>{RecipientLine("00743110157", {"NEW1234", "rossi@pec.it"})});
    EXPECT_TRUE(m_state.Unsaved.ClientsChanged);

    const std::string resent = m_dir.Path("FatturePA/IT01234567897_ZZZZZ.xml");
    ASSERT_EQ(m_dialogs.calls.size(), 1u);
    EXPECT_EQ(m_dialogs.calls[0].icons, "I");
    EXPECT_EQ(m_dialogs.calls[0].heading, QString::fromStdString(resent));
    EXPECT_EQ(m_dialogs.calls[0].message, "Fattura elettronica da inviare al posto di " +
                                              QString::fromStdString(FileOf(1)) +
                                              ", scartata; quel file resta in FatturePA.");
    EXPECT_EQ(SchemaErrors(resent), "");
    const std::string bytes = m_dir.Read("FatturePA/IT01234567897_ZZZZZ.xml");
    EXPECT_NE(bytes.find("<Numero>1/2026</Numero>"), std::string::npos);
    EXPECT_NE(bytes.find("<IdCodice>00743110157</IdCodice>"), std::string::npos);
    EXPECT_NE(bytes.find("<CodiceDestinatario>NEW1234</CodiceDestinatario>"), std::string::npos);
    EXPECT_EQ(m_dir.Read("FatturePA/" + FileOf(1)), oldBytes);
    EXPECT_EQ(Cell(kStateColumn, 1), "Da inviare");
    EXPECT_FALSE(Get<QToolButton>("sbReinvia")->isEnabled());
    EXPECT_NE(m_dir.Read("RICEVUTE.TXT")
                  .find("\"S\",\"IT01234567897_00001\",\"IT01234567897_ZZZZZ.xml\""),
              std::string::npos);

    // Rejected once more: the next file takes the next name down.
    PutReceipt("NS", "IT01234567897_ZZZZZ.xml", "10");
    m_con->hide();
    Open();
    SelectRow(1);
    EXPECT_EQ(Cell(kStateColumn, 1), "Scartata");
    QTest::mouseClick(Get<QToolButton>("sbReinvia"), Qt::LeftButton);
    EXPECT_TRUE(std::filesystem::exists(m_dir.Path("FatturePA/IT01234567897_ZZZZY.xml")));
    EXPECT_EQ(Cell(kStateColumn, 1), "Da inviare");
    ASSERT_EQ(proposed.size(), 2u);
    EXPECT_EQ(proposed[1], answer);

    // Given up at the question: nothing is written.
    PutReceipt("NS", "IT01234567897_ZZZZY.xml", "11");
    m_con->hide();
    Open();
    SelectRow(1);
    answer.reset();
    QTest::mouseClick(Get<QToolButton>("sbReinvia"), Qt::LeftButton);
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("FatturePA/IT01234567897_ZZZZX.xml")));
    EXPECT_EQ(Cell(kStateColumn, 1), "Scartata");
}

TEST_F(SummaryExchangeTest, TheExportWritesTheSelectionIntoOneZip) {
    Open();
    EXPECT_FALSE(Get<QToolButton>("sbEsporta")->isEnabled());  // nothing listed yet
    FilterAll();
    const std::string zip = m_dir.Path("consegna");
    m_chosen = {QString::fromStdString(zip)};
    QTest::mouseClick(Get<QToolButton>("sbEsporta"), Qt::LeftButton);
    ASSERT_EQ(m_proposed.size(), 1u);
    EXPECT_EQ(m_proposed[0], QString::fromStdString(m_dir.Path("Fatture.zip")));
    ASSERT_EQ(m_dialogs.calls.size(), 1u);
    EXPECT_EQ(m_dialogs.calls[0].heading, QString::fromStdString(zip + ".zip"));
    EXPECT_EQ(m_dialogs.calls[0].message, "Esportate 4 fatture.");
    const auto [ok, output] = sdi_test::Run(
        "python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); "
        "print(len(z.read('registro.csv').decode('utf-8-sig').splitlines()), len(z.namelist()))\" "
        "'" +
        zip + ".zip'");
    EXPECT_TRUE(ok) << output;
    // The header and a row per invoice; the register, three invoice files and two receipts.
    EXPECT_EQ(output, "5 6\n");
}
