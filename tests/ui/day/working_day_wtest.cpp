// A whole working day, driven through the real windows as the operator would: compose and
// print an invoice from the lookups, register it, register a second one for a client and an
// article typed by hand, leave saving everything, then start again on the same folder.

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Iva_Program.h"
#include "core/common/atomic_file.h"
#include "core/common/dates.h"
#include "ui/common/qt_text.h"
#include "ui/desk/Iva_Main.h"
#include "core/desk/invoice_record.h"
#include "core/session/program_state.h"
#include "ui/desk/qt_lookup_list_box.h"
#include "ui/dialogs/Iva_Msg.h"
#include "ui/dialogs/dialoghi.h"
#include "ui/masterdata/Iva_Art.h"
#include "ui/masterdata/Iva_Cli.h"
#include "ui/print/qt_printer_device.h"
#include "ui/summary/Iva_Con.h"
#include "core/summary/summary_filters.h"
#include "support/dialog_recorder.h"
#include "support/temp_folder.h"
#include "support/when_modal.h"
#include "support/child.h"

static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

constexpr int kYes = 6;
const CivilDate kToday{2024, 3, 15};

const char* const kRates = "20\r\n10\r\n4\r\n";
const std::vector<std::string> kArticles = {
    R"("V1","Viti inox","1500","20","05-06-1999","0")",
    R"("C7","Chiave inglese","12000","10","05-06-1999","0")",
    R"("X9","Fuori produzione","5","20","01-02-2000","-1")",
};
const std::vector<std::string> kClients = {
    R"("01234567890","","Mario","Rossi","tel. 02 1234","Via Roma 1","20100 Milano MI","05-06-1999","0")",
    R"("BNCNNA60A41H501X","Dott.","Anna","Bianchi","","Via Po 3","00100 Roma RM","05-06-1999","0")",
};
// Made at registration of the second invoice, dated today. A line without a code and a client
// without a VAT number get made codes: four articles and two clients were in the lookups then
// (the marked article still counts there, until the list is saved).
const std::vector<std::string> kNewArticles = {
    R"("K2","Nastro adesivo","250","4","15-03-2024","0")",
    R"("#004COL1.5","Colla","1.5","20","15-03-2024","0")",
};
const std::string kNewClient =
    R"("@VERLUI002","Spett.le","Luigi","Verdi","","Corso Italia 5","10100 Torino TO","15-03-2024","0")";

std::string Lines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\r\n";
    return bytes;
}

// What the box shows when opened.
QStringList Texts(LookupListBox* box) {
    if (!box->isVisible()) {
        box->show();
        box->hide();
    }
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->text(i);
    return texts;
}

// Every window of the day is closed by what the user does in it.
void WhenModalMustClose(QWidget* window, std::function<void()> action) {
    WhenModal(window, std::move(action), LeftOpen::Fail);
}

class WorkingDay : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir.Write("ALIQUOTE.TXT", kRates);
        m_dir.Write("ARTICOLI.TXT", Lines(kArticles));
        m_dir.Write("CLIENTI.TXT", Lines(kClients));
    }
    void TearDown() override { m_program.reset(); }

    void Start() {
        m_program.reset();
        m_endings = 0;
        m_program = std::make_unique<ZenfaProgram>(m_dir.Dir().string(), &m_dialogs);
        // The page always goes to a PDF here, whether or not the machine has a printer.
        m_program->Printer().Use(
            std::make_unique<QtPrinterDevice>(m_folder, QtPrinterDevice::Output::Pdf));
        Iva().Today = [] { return kToday; };
        Msg().EndProgram = [this] { ++m_endings; };
        m_program->Show();
        QApplication::setActiveWindow(&Iva());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Iva()));
    }

    ProgramState& State() { return m_program->State(); }
    TfrmIva& Iva() { return m_program->Iva(); }
    TfrmMsg& Msg() { return m_program->Msg(); }

    QModelIndex LineCell(int col, int row) {
        return Child<QTableView>(Iva(), "sgDes")->model()->index(row - 1, col);
    }
    QString LineText(int col, int row) { return LineCell(col, row).data().toString(); }

    void TypeIntoCell(int col, int row, const QString& keys) {
        QTableView* grid = Child<QTableView>(Iva(), "sgDes");
        grid->setFocus();
        grid->setCurrentIndex(LineCell(col, row));
        grid->edit(LineCell(col, row));
        // Editors closed before are deleted later: the open one is the visible one.
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) editor = e;
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, keys);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();  // as between two keys of the user: the editor goes
    }

    // A check box takes clicks on its mark and its caption only.
    static void ClickBox(QCheckBox* box) {
        QStyleOptionButton option;
        option.initFrom(box);
        QTest::mouseClick(
            box, Qt::LeftButton, {},
            box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center());
    }

    static void ClickEntry(LookupListBox* box, const QString& text) {
        QList<int> found;
        for (int i = 0; i < box->count(); ++i)
            if (box->text(i) == text) found << i;
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {},
                          box->visualItemRect(found.front()).center());
    }

    void PickClient(const QString& display) {
        QTest::mouseClick(Child<QLineEdit>(Iva(), "edC_Cog"), Qt::RightButton);
        ASSERT_TRUE(Child<LookupListBox>(Iva(), "lstClienti")->isVisible());
        ClickEntry(Child<LookupListBox>(Iva(), "lstClienti"), display);
        EXPECT_FALSE(Child<LookupListBox>(Iva(), "lstClienti")->isVisible());
    }

    // Right button on the code or description cell of a row, then a click on the entry.
    void PickArticle(int col, int row, const QString& entry) {
        QTableView* grid = Child<QTableView>(Iva(), "sgDes");
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {},
                          grid->visualRect(LineCell(col, row)).center());
        LookupListBox* list = col == kColCode ? Child<LookupListBox>(Iva(), "lstArtCod")
                                              : Child<LookupListBox>(Iva(), "lstArtDes");
        ASSERT_TRUE(list->isVisible());
        ClickEntry(list, entry);
        EXPECT_FALSE(list->isVisible());
    }

    static QPushButton* ListButton(QWidget* window, const char* name) {
        auto* button = window->findChild<QPushButton*>(name);
        EXPECT_NE(button, nullptr) << name;
        return button;
    }

    // Types into a cell of a list window's grid (columns and rows of the whole grid, fixed
    // ones counted), replacing its text; false when no editor opened.
    static bool EditListCell(ListGridWindow& window, int col, int row, const QString& text) {
        window.SelectCell(col, row);
        QTableView* view = window.GridView();
        view->edit(view->currentIndex());
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : view->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) editor = e;
        if (!editor) return false;
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        return true;
    }

    std::string FileBytes(const char* name) {
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(m_folder + name, bytes)) << name;
        return bytes;
    }

    QStringList Headings() const {
        QStringList h;
        for (const DialogCall& c : m_dialogs.calls) h << c.heading;
        return h;
    }

    DialogRecorder m_dialogs{kYes};
    TempFolder m_dir;
    const std::string m_folder = m_dir.Folder();
    std::unique_ptr<ZenfaProgram> m_program;
    int m_endings = 0;
};

InvoiceRecord ExpectedRecord(int sequence, const char* number, const char* client,
                             const std::vector<InvoiceLine>& lines, double total) {
    InvoiceRecord r;
    r.SetSequence(sequence);
    r.SetNumber(number);
    r.SetDayNumber(DayNumber(kToday));
    r.SetClient(client);
    for (int slot = 0; slot < kInvoiceLineSlots; ++slot)
        r.SetLine(slot, slot < static_cast<int>(lines.size()) ? lines[slot] : InvoiceLine{});
    r.SetInvoiceTotal(total);
    r.SetDownPayment(0);
    r.SetNetToPay(total);
    return r;
}

// The ZENFA.INI a new installation writes once the hints were switched off.
std::string ExpectedIni(const Settings& d) {
    std::string ini =
        "[Zenfa]\r\nMessaggi=0\r\nNumerazione=1\r\nSeparatore=/\r\nValuta=1\r\n"
        "CambiaValute=1\r\nEdit Data=1\r\n"
        "[Stampa]\r\nA4=1\r\nColora Fattura=1\r\nColore Fattura=12632256\r\n"
        "Colora Totali=1\r\nColore Totali=12632256\r\n"
        "[Societ\xE0]\r\n";
    for (int i = 0; i < 5; ++i)
        ini += "Testo R" + std::to_string(i + 1) + "=" + d.TestoSocieta[i] + "\r\n";
    ini +=
        "[Font Societ\xE0]\r\nNome=MS Sans Serif\r\nDimensioni=8\r\nStile=0\r\nColore=0\r\n"
        "Allinea=1\r\n"
        "[Logo]\r\nFile=\r\nImmagine=0\r\nTesto R1=ZENFA\r\nTesto R2=" +
        d.LogoTestoR2 +
        "\r\nSFondo=16777215\r\n"
        "[Logo R1]\r\nNome=MS Sans Serif\r\nDimensioni=24\r\nStile=1\r\nColore=0\r\n"
        "Allinea=8\r\nFondo=16777215\r\nTrasparente=1\r\n"
        "[Logo R2]\r\nNome=MS Sans Serif\r\nDimensioni=12\r\nStile=1\r\nColore=0\r\n"
        "Allinea=2\r\nFondo=16777215\r\nTrasparente=1\r\n";
    return ini;
}

TEST_F(WorkingDay, TwoInvoicesRegisteredSavedAndFoundAgainNextMorning) {
    Start();
    EXPECT_EQ(Child<QLineEdit>(Iva(), "edF_Num")->text(), "00001/03");
    EXPECT_EQ(Iva().DateText(), "15-03-2024");

    // First invoice: a known client and two known articles, from the lookups.
    PickClient("Rossi Mario");
    EXPECT_EQ(Child<QLineEdit>(Iva(), "edC_Nom")->text(), "Mario");
    EXPECT_EQ(Child<QLineEdit>(Iva(), "edC_Piv")->text(), "01234567890");
    EXPECT_EQ(Child<QLineEdit>(Iva(), "edC_Ind")->text(), "Via Roma 1");
    TypeIntoCell(kColQuantity, 1, "3");
    PickArticle(kColCode, 1, "V1");
    PickArticle(kColDescription, 2, "Chiave inglese");
    EXPECT_EQ(LineText(kColDescription, 1), "Viti inox");
    EXPECT_EQ(LineText(kColQuantity, 1), "3");
    EXPECT_EQ(LineText(kColAmount, 1), "4'500.00");
    EXPECT_EQ(LineText(kColQuantity, 2), "1");
    EXPECT_EQ(LineText(kColAmount, 2), "12'000.00");
    EXPECT_EQ(Child<QLineEdit>(Iva(), "edF_Tot")->text(),
              "18'600.00");  // 16 500 and VAT 900 + 1 200

    QTest::mouseClick(Child<QPushButton>(Iva(), "bbStampa"), Qt::LeftButton);
    const std::string pdf = m_folder + "Fattura 00001-03.pdf";
    std::string pdfBytes;
    ASSERT_TRUE(ReadWholeFile(pdf, pdfBytes)) << "no PDF of the invoice";
    EXPECT_EQ(pdfBytes.substr(0, 5), "%PDF-");
    EXPECT_TRUE(State().Desk.InvoicePrinted);

    QTest::mouseClick(Child<QPushButton>(Iva(), "bbReg"), Qt::LeftButton);
    EXPECT_TRUE(m_dialogs.calls.empty()) << Headings().join(" | ").toStdString();
    EXPECT_EQ(State().Invoices.Count(), 1u);
    EXPECT_EQ(Child<QLineEdit>(Iva(), "edF_Num")->text(), "00002/03");
    EXPECT_EQ(Child<QLineEdit>(Iva(), "edC_Cog")->text(), "");
    EXPECT_EQ(LineText(kColCode, 1), "");

    // Second invoice: a client and an article nobody has met yet, typed by hand, not printed.
    QTest::keyClicks(Child<QLineEdit>(Iva(), "edC_Nom"), "Luigi");
    QTest::keyClicks(Child<QLineEdit>(Iva(), "edC_Cog"), "Verdi");
    QTest::keyClicks(Child<QLineEdit>(Iva(), "edC_Ind"), "Corso Italia 5");
    QTest::keyClicks(Child<QLineEdit>(Iva(), "edC_Cit"), "10100 Torino TO");
    TypeIntoCell(kColVat, 1, "4");
    TypeIntoCell(kColQuantity, 1, "2");
    TypeIntoCell(kColCode, 1, "K2");
    TypeIntoCell(kColDescription, 1, "Nastro adesivo");
    TypeIntoCell(kColPrice, 1, "250");
    TypeIntoCell(kColVat, 2, "20");
    TypeIntoCell(kColQuantity, 2, "4");
    TypeIntoCell(kColDescription, 2, "Colla");
    TypeIntoCell(kColPrice, 2, "1.5");
    EXPECT_EQ(LineText(kColAmount, 1), "500.00");
    EXPECT_EQ(LineText(kColAmount, 2), "6.00");
    EXPECT_EQ(Child<QLineEdit>(Iva(), "edF_Tot")->text(), "527.20");  // 506 and VAT 20 + 1.20
    QTest::mouseClick(Child<QPushButton>(Iva(), "bbReg"), Qt::LeftButton);
    EXPECT_EQ(Headings(), QStringList{FromAnsi("La fattura non \xE8 stata stampata")});
    EXPECT_EQ(State().Invoices.Count(), 2u);
    EXPECT_EQ(Child<QLineEdit>(Iva(), "edF_Num")->text(), "00003/03");
    EXPECT_TRUE(Texts(Child<LookupListBox>(Iva(), "lstClienti")).contains("Verdi Luigi"));
    EXPECT_TRUE(Texts(Child<LookupListBox>(Iva(), "lstArtCod")).contains("K2"));
    EXPECT_TRUE(Texts(Child<LookupListBox>(Iva(), "lstArtCod")).contains("#004COL1.5"));

    // The summary knows both invoices.
    bool summarySeen = false;
    WhenModalMustClose(&m_program->Con(), [&] {
        summarySeen = true;
        SummaryState& summary = m_program->Con().Summary();
        EXPECT_EQ(summary.Filter(FilterKind::Number).Items(),
                  (std::vector<std::string>{"00001/03", "00002/03"}));
        EXPECT_EQ(summary.Filter(FilterKind::Client).Items(),
                  (std::vector<std::string>{"Rossi Mario", "Verdi Luigi"}));
        QTest::mouseClick(ListButton(&m_program->Con(), "bbFine"), Qt::LeftButton);
    });
    QTest::mouseClick(Child<QToolButton>(Iva(), "ssCon"), Qt::LeftButton);
    EXPECT_TRUE(summarySeen);

    // The hints go off: a setting to save.
    QTest::mouseClick(Child<QToolButton>(Iva(), "ssMsg"), Qt::LeftButton);
    EXPECT_FALSE(State().Settings.Messaggi);

    // Ctrl+X: Yes to the new clients and articles, then second thoughts in the exit panel.
    m_dialogs.calls.clear();
    bool cancelled = false;
    WhenModalMustClose(&Msg(), [&] {
        cancelled = true;
        EXPECT_EQ(Msg().windowTitle(), "Zenfa: Uscita");
        EXPECT_TRUE(Child<QWidget>(Msg(), "pnlEsc")->isVisible());
        QTest::mouseClick(Child<QPushButton>(Msg(), "bbAnnEsc"), Qt::LeftButton);
    });
    // With no window manager here, the test gives the invoice window its activation back.
    QApplication::setActiveWindow(&Iva());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Iva()));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(Headings(), (QStringList{"Nuovi clienti", "Nuovi articoli"}));
    EXPECT_EQ(m_dialogs.calls.size() == 2 ? m_dialogs.calls[1].buttons : QString(), "SN");
    EXPECT_TRUE(Iva().isVisible());
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("fatture.dat")));

    // The new entries now lead to the lines moved into the lists.
    PickClient("Verdi Luigi");
    EXPECT_EQ(Child<QLineEdit>(Iva(), "edC_Piv")->text(), "@VERLUI002");
    EXPECT_EQ(Child<QLineEdit>(Iva(), "edC_Ind")->text(), "Corso Italia 5");
    PickArticle(kColCode, 1, "#004COL1.5");
    EXPECT_EQ(LineText(kColDescription, 1), "Colla");
    EXPECT_EQ(LineText(kColAmount, 1), "1.50");

    // Leave again with the "X" button: nothing more to ask; save everything.
    m_dialogs.calls.clear();
    bool saved = false;
    WhenModalMustClose(&Msg(), [&] {
        saved = true;
        for (QCheckBox* box : {Child<QCheckBox>(Msg(), "cbS_I"), Child<QCheckBox>(Msg(), "cbS_F"),
                               Child<QCheckBox>(Msg(), "cbS_C"), Child<QCheckBox>(Msg(), "cbS_A")})
            EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
        EXPECT_EQ(Child<QPushButton>(Msg(), "bbEsci")->text(), "Esci e &SALVA");
        QTest::mouseClick(Child<QPushButton>(Msg(), "bbEsci"), Qt::LeftButton);
    });
    QTest::mouseClick(Child<QToolButton>(Iva(), "ssEsc"), Qt::LeftButton);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(m_dialogs.calls.empty()) << Headings().join(" | ").toStdString();
    EXPECT_EQ(m_endings, 1);
    EXPECT_TRUE(Iva().isVisible());  // only the exit panel ends the program

    // What the files hold: the marked article is dropped, the new lines come last.
    const std::vector<InvoiceRecord> expected = {
        ExpectedRecord(1, "00001/03", "Rossi Mario",
                       {{"V1", "3", "Viti inox"}, {"C7", "1", "Chiave inglese"}}, 18600),
        ExpectedRecord(2, "00002/03", "Verdi Luigi",
                       {{"K2", "2", "Nastro adesivo"}, {"", "4", "Colla"}}, 527.2),
    };
    EXPECT_EQ(FileBytes("fatture.dat"), std::string(BytesOfRecords(expected)));
    const std::string articles =
        Lines({kArticles[0], kArticles[1], kNewArticles[0], kNewArticles[1]});
    EXPECT_EQ(FileBytes("ARTICOLI.TXT"), articles);
    EXPECT_EQ(FileBytes("CLIENTI.TXT"), Lines({kClients[0], kClients[1], kNewClient}));
    EXPECT_EQ(FileBytes("ZENFA.INI"), ExpectedIni(DefaultSettings()));
    EXPECT_EQ(FileBytes("ALIQUOTE.TXT"), kRates);
    const std::string savedIni = FileBytes("ZENFA.INI");

    // Next morning, on the same folder.
    m_dialogs.calls.clear();
    Start();
    EXPECT_TRUE(m_dialogs.calls.empty()) << Headings().join(" | ").toStdString();
    ASSERT_EQ(State().Invoices.Count(), 2u);
    EXPECT_EQ(State().Invoices.Records(), InvoiceRecords(expected));
    EXPECT_EQ(Child<QLineEdit>(Iva(), "edF_Num")->text(), "00003/03");
    EXPECT_FALSE(State().Settings.Messaggi);
    EXPECT_FALSE(Child<QToolButton>(Iva(), "ssMsg")->isChecked());
    EXPECT_EQ(Texts(Child<LookupListBox>(Iva(), "lstClienti")),
              (QStringList{"Bianchi Anna", "Rossi Mario", "Verdi Luigi"}));
    EXPECT_EQ(Texts(Child<LookupListBox>(Iva(), "lstArtCod")),
              (QStringList{"#004COL1.5", "C7", "K2", "V1"}));
    EXPECT_EQ(Texts(Child<LookupListBox>(Iva(), "lstArtDes")),
              (QStringList{"Chiave inglese", "Colla", "Nastro adesivo", "Viti inox"}));
    PickClient("Verdi Luigi");
    EXPECT_EQ(Child<QLineEdit>(Iva(), "edC_Piv")->text(), "@VERLUI002");
    EXPECT_EQ(Child<QLineEdit>(Iva(), "edC_Cit")->text(), "10100 Torino TO");
    PickArticle(kColCode, 1, "K2");
    EXPECT_EQ(LineText(kColDescription, 1), "Nastro adesivo");
    EXPECT_EQ(LineText(kColAmount, 1), "250.00");

    // The information panel counts what was saved.
    bool infoSeen = false;
    WhenModalMustClose(&Msg(), [&] {
        infoSeen = true;
        EXPECT_EQ(Msg().windowTitle(), "Zenfa: Informazioni");
        EXPECT_EQ(Child<QLabel>(Msg(), "lblFat")->text(), "2");
        EXPECT_EQ(Child<QLabel>(Msg(), "lblArt")->text(), "4");
        EXPECT_EQ(Child<QLabel>(Msg(), "lblCli")->text(), "3");
        QTest::mouseClick(Child<QPushButton>(Msg(), "bbInfOK"), Qt::LeftButton);
    });
    QTest::mouseClick(Child<QToolButton>(Iva(), "ssInf"), Qt::LeftButton);
    EXPECT_TRUE(infoSeen);

    // Nothing changed since the start: the exit panel offers plain "&Esci" and writes nothing.
    bool exitSeen = false;
    WhenModalMustClose(&Msg(), [&] {
        exitSeen = true;
        for (QCheckBox* box : {Child<QCheckBox>(Msg(), "cbS_I"), Child<QCheckBox>(Msg(), "cbS_F"),
                               Child<QCheckBox>(Msg(), "cbS_C"), Child<QCheckBox>(Msg(), "cbS_A")})
            EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
        EXPECT_EQ(Child<QPushButton>(Msg(), "bbEsci")->text(), "&Esci");
        EXPECT_FALSE(Child<QPushButton>(Msg(), "bbSalva")->isEnabled());
        QTest::mouseClick(Child<QPushButton>(Msg(), "bbEsci"), Qt::LeftButton);
    });
    Iva().close();  // as the window manager's close asks it
    EXPECT_TRUE(exitSeen);
    EXPECT_EQ(m_endings, 1);
    EXPECT_EQ(FileBytes("fatture.dat"), std::string(BytesOfRecords(expected)));
    EXPECT_EQ(FileBytes("ZENFA.INI"), savedIni);
    EXPECT_EQ(FileBytes("ARTICOLI.TXT"), articles);
}

// Saving at midday without leaving, and later reading a list again that was changed outside:
// the work goes on with what the lists hold.
TEST_F(WorkingDay, SavingAndRereadingDuringTheDayCarriesOn) {
    Start();
    PickClient("Rossi Mario");
    TypeIntoCell(kColVat, 1, "4");
    TypeIntoCell(kColQuantity, 1, "2");
    TypeIntoCell(kColCode, 1, "K2");
    TypeIntoCell(kColDescription, 1, "Nastro adesivo");
    TypeIntoCell(kColPrice, 1, "250");
    QTest::mouseClick(Child<QPushButton>(Iva(), "bbReg"),
                      Qt::LeftButton);  // not printed: Yes, register all the same
    ASSERT_EQ(State().Invoices.Count(), 1u);

    m_dialogs.calls.clear();
    bool saved = false;
    WhenModalMustClose(&Msg(), [&] {
        saved = true;
        EXPECT_FALSE(Child<QCheckBox>(Msg(), "cbS_C")->isChecked());  // the client was known
        EXPECT_TRUE(Child<QCheckBox>(Msg(), "cbS_F")->isChecked());
        EXPECT_TRUE(Child<QCheckBox>(Msg(), "cbS_A")->isChecked());
        EXPECT_EQ(Child<QPushButton>(Msg(), "bbSalva")->text(), "Salva e NON uscire");
        QTest::mouseClick(Child<QPushButton>(Msg(), "bbSalva"), Qt::LeftButton);
    });
    QTest::mouseClick(Child<QToolButton>(Iva(), "ssEsc"), Qt::LeftButton);
    EXPECT_TRUE(saved);
    EXPECT_EQ(Headings(), QStringList{"Nuovi articoli"});
    EXPECT_EQ(m_endings, 0);
    const std::string article = R"("K2","Nastro adesivo","250","4","15-03-2024","0")";
    const std::vector<std::string> articles = {kArticles[0], kArticles[1], article};
    EXPECT_EQ(FileBytes("ARTICOLI.TXT"), Lines(articles));
    EXPECT_EQ(State().ArticleList, articles);
    EXPECT_FALSE(State().Unsaved.InvoicesChanged || State().Unsaved.ArticlesChanged);
    // The marked article left the list: its entry goes, and the others still lead to theirs.
    EXPECT_EQ(Texts(Child<LookupListBox>(Iva(), "lstArtCod")), (QStringList{"C7", "K2", "V1"}));
    PickArticle(kColCode, 1, "K2");
    EXPECT_EQ(LineText(kColDescription, 1), "Nastro adesivo");

    // Meanwhile the lists were changed outside; read them again, with nothing to save.
    const std::string nail = R"("N1","Chiodi","3","20","16-03-2024","0")";
    std::ofstream(m_folder + "ARTICOLI.TXT", std::ios::binary | std::ios::app) << nail << "\r\n";
    m_dir.Write("CLIENTI.TXT", Lines({kClients[1]}));
    m_dialogs.calls.clear();
    bool reread = false;
    WhenModalMustClose(&Msg(), [&] {
        reread = true;
        for (QCheckBox* box : {Child<QCheckBox>(Msg(), "cbR_A"), Child<QCheckBox>(Msg(), "cbR_C")})
            ClickBox(box);
        EXPECT_EQ(Child<QPushButton>(Msg(), "bbEsci")->text(), "&Esci");
        EXPECT_EQ(Child<QPushButton>(Msg(), "bbSalva")->text(), "&Rileggi");
        QTest::mouseClick(Child<QPushButton>(Msg(), "bbSalva"), Qt::LeftButton);
    });
    Iva().close();
    EXPECT_TRUE(reread);
    EXPECT_TRUE(m_dialogs.calls.empty()) << Headings().join(" | ").toStdString();
    EXPECT_EQ(Texts(Child<LookupListBox>(Iva(), "lstArtCod")),
              (QStringList{"C7", "K2", "N1", "V1"}));
    EXPECT_EQ(Texts(Child<LookupListBox>(Iva(), "lstClienti")), QStringList{"Bianchi Anna"});

    // The afternoon's invoice uses what was read and follows the first in number.
    PickClient("Bianchi Anna");
    EXPECT_EQ(Child<QLineEdit>(Iva(), "edC_Tit")->text(), "Dott.");
    PickArticle(kColDescription, 2, "Chiodi");
    EXPECT_EQ(LineText(kColAmount, 2), "3.00");
    EXPECT_EQ(Child<QLineEdit>(Iva(), "edF_Num")->text(), "00002/03");
    QTest::mouseClick(Child<QPushButton>(Iva(), "bbReg"), Qt::LeftButton);
    ASSERT_EQ(State().Invoices.Count(), 2u);

    bool left = false;
    WhenModalMustClose(&Msg(), [&] {
        left = true;
        EXPECT_TRUE(Child<QCheckBox>(Msg(), "cbS_F")->isChecked());
        for (QCheckBox* box : {Child<QCheckBox>(Msg(), "cbS_I"), Child<QCheckBox>(Msg(), "cbS_C"),
                               Child<QCheckBox>(Msg(), "cbS_A")})
            EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
        QTest::mouseClick(Child<QPushButton>(Msg(), "bbEsci"), Qt::LeftButton);
    });
    QTest::mouseClick(Child<QToolButton>(Iva(), "ssEsc"), Qt::LeftButton);
    EXPECT_TRUE(left);
    EXPECT_EQ(m_endings, 1);
    const std::vector<InvoiceRecord> expected = {
        ExpectedRecord(1, "00001/03", "Rossi Mario", {{"K2", "2", "Nastro adesivo"}}, 520),
        ExpectedRecord(2, "00002/03", "Bianchi Anna",
                       {{"K2", "1", "Nastro adesivo"}, {"N1", "1", "Chiodi"}}, 263.6),
    };
    EXPECT_EQ(FileBytes("fatture.dat"), std::string(BytesOfRecords(expected)));
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("ZENFA.INI")));
}

// The lines taken into the lists on leaving must survive a later visit to the list windows,
// even when those windows were opened before and still hold the lists as they were then.
TEST_F(WorkingDay, NewItemsTakenIntoTheListsSurviveTheListWindows) {
    Start();
    for (QToolButton* opener :
         {Child<QToolButton>(Iva(), "ssArt"), Child<QToolButton>(Iva(), "ssCli")}) {
        QDialog* window = opener == Child<QToolButton>(Iva(), "ssArt")
                              ? static_cast<QDialog*>(&m_program->Art())
                              : static_cast<QDialog*>(&m_program->Cli());
        WhenModalMustClose(window, [&] { QTest::mouseClick(ListButton(window, "bbAnn"), Qt::LeftButton); });
        QTest::mouseClick(opener, Qt::LeftButton);
    }

    QTest::keyClicks(Child<QLineEdit>(Iva(), "edC_Nom"), "Luigi");
    QTest::keyClicks(Child<QLineEdit>(Iva(), "edC_Cog"), "Verdi");
    TypeIntoCell(kColVat, 1, "4");
    TypeIntoCell(kColQuantity, 1, "2");
    TypeIntoCell(kColCode, 1, "K2");
    TypeIntoCell(kColDescription, 1, "Nastro adesivo");
    TypeIntoCell(kColPrice, 1, "250");
    QTest::mouseClick(Child<QPushButton>(Iva(), "bbReg"), Qt::LeftButton);
    ASSERT_EQ(State().Invoices.Count(), 1u);
    WhenModalMustClose(
        &Msg(), [&] { QTest::mouseClick(Child<QPushButton>(Msg(), "bbAnnEsc"), Qt::LeftButton); });
    QTest::mouseClick(Child<QToolButton>(Iva(), "ssEsc"),
                      Qt::LeftButton);  // Yes to both questions, then Annulla
    ASSERT_EQ(State().ArticleList.size(), kArticles.size() + 1);
    ASSERT_EQ(State().ClientList.size(), kClients.size() + 1);

    // A price and an address changed in the list windows, confirmed with OK.
    bool edited = false;
    WhenModalMustClose(&m_program->Art(), [&] {
        edited = EditListCell(m_program->Art(), 3, 1, "1600");
        QTest::mouseClick(ListButton(&m_program->Art(), "bbOk"), Qt::LeftButton);
    });
    QTest::mouseClick(Child<QToolButton>(Iva(), "ssArt"), Qt::LeftButton);
    EXPECT_TRUE(edited);
    edited = false;
    WhenModalMustClose(&m_program->Cli(), [&] {
        edited = EditListCell(m_program->Cli(), 6, 1, "Via Roma 2");
        QTest::mouseClick(ListButton(&m_program->Cli(), "bbOk"), Qt::LeftButton);
    });
    QTest::mouseClick(Child<QToolButton>(Iva(), "ssCli"), Qt::LeftButton);
    EXPECT_TRUE(edited);

    WhenModalMustClose(
        &Msg(), [&] { QTest::mouseClick(Child<QPushButton>(Msg(), "bbEsci"), Qt::LeftButton); });
    QTest::mouseClick(Child<QToolButton>(Iva(), "ssEsc"), Qt::LeftButton);
    ASSERT_EQ(m_endings, 1);
    const std::string articles = FileBytes("ARTICOLI.TXT");
    EXPECT_NE(articles.find(R"("V1","Viti inox","1600",)"), std::string::npos) << articles;
    EXPECT_NE(articles.find(R"("K2","Nastro adesivo","250","4","15-03-2024","0")"),
              std::string::npos)
        << articles;
    const std::string clients = FileBytes("CLIENTI.TXT");
    EXPECT_NE(clients.find(R"("Rossi","tel. 02 1234","Via Roma 2",)"), std::string::npos)
        << clients;
    EXPECT_NE(clients.find(R"("Luigi","Verdi",)"), std::string::npos) << clients;
}

}  // namespace
