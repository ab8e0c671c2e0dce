#include "ui/summary/Iva_Con.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/common/atomic_file.h"
#include "core/session/program_state.h"
#include "support/dialog_recorder.h"
#include "support/recording_device.h"
#include "support/summary_test_records.h"
#include "support/temp_folder.h"
#include "support/window_context.h"
#include "ui/common/qt_text.h"
#include "ui/dialogs/dialoghi.h"
#include "ui/print/qt_printer_device.h"

namespace {

constexpr int kYes = 6;
constexpr int kNo = 7;

class SummaryWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_state.Desk.DataFolder = m_dir.Folder();
        auto device = std::make_unique<RecordingDevice>();
        m_device = device.get();
        m_printer.Use(std::move(device));
    }
    void TearDown() override { m_con.reset(); }

    void AddStoreInvoices(int n) {
        for (int i = 1; i <= n; ++i)
            m_state.Invoices.Append(
                MakeRecord(static_cast<int>(m_state.Invoices.Count()) + 1, "F" + std::to_string(i),
                           "0" + std::to_string(i % 10) + "-04-2024",
                           "Cliente " + std::to_string(i), {{"1", "Carta"}}, 10.0 * i));
    }
    TfrmCon& Open() {
        m_con = std::make_unique<TfrmCon>(WindowContext{m_state, m_dialogs, m_printer});
        m_con->ChooseSummaryFile = [this](bool saving, const QString& proposed) {
            m_proposed.push_back(proposed);
            m_saving.push_back(saving);
            return m_chosen;
        };
        m_con->ShowPlainMessage = [this](const QString& t) { m_plain.push_back(t); };
        m_con->show();
        return *m_con;
    }
    template <class W>
    W* Get(const char* name) {
        W* w = m_con->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString Cell(int col, int row) {
        return Get<QTableView>("sgCon")->model()->index(row, col).data().toString();
    }
    int GridRows() { return Get<QTableView>("sgCon")->model()->rowCount(); }
    std::vector<QString> Status() {
        std::vector<QString> s;
        for (int i = 0; i < 5; ++i) s.push_back(m_con->StatusSection(i));
        return s;
    }
    void Filter(const char* from, int fromIndex, const char* to = nullptr, int toIndex = -1) {
        Get<QComboBox>(from)->setCurrentIndex(fromIndex);
        if (to) Get<QComboBox>(to)->setCurrentIndex(toIndex);
        Get<QToolButton>("sbFiltra")->click();
    }
    std::string FilePath(const char* name) { return m_dir.Path(name); }
    void ChooseAndClick(const char* button, const char* name) {
        m_chosen = FromAnsi(FilePath(name));
        Get<QToolButton>(button)->click();
    }

    DialogRecorder m_dialogs{1};
    TempFolder m_dir;
    ProgramState m_state;
    ProgramPrinter m_printer{m_state.Desk.DataFolder};
    std::unique_ptr<TfrmCon> m_con;
    RecordingDevice* m_device = nullptr;
    QString m_chosen;
    std::vector<QString> m_proposed;
    std::vector<bool> m_saving;
    std::vector<QString> m_plain;
};

}  // namespace

TEST_F(SummaryWindowTest, StartsWithEverythingThatNeedsAListDisabled) {
    TfrmCon& con = Open();
    EXPECT_EQ(con.windowTitle(), "Zenfa: Riepilogo");
    EXPECT_EQ(Status(), (std::vector<QString>{"fatture.dat", "0 fatture", "Totali 0", "Acconti 0",
                                              "Netti 0"}));
    for (const char* name : {"sbFiltra", "sbSalva", "sbReset"})
        EXPECT_FALSE(Get<QToolButton>(name)->isEnabled()) << name;
    EXPECT_FALSE(Get<QPushButton>("bbStampa")->isEnabled());
    EXPECT_FALSE(Get<QGroupBox>("gbTipo")->isEnabled());  // nothing to filter
    EXPECT_TRUE(Get<QRadioButton>("rbFat")->isChecked());
    const char* headers[] = {"Numero",   "Fattura", "Data",    "Cliente",
                             "Articolo", "Totale",  "Acconto", "Netto"};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(Cell(c, 0), headers[c]);

    struct Hint {
        const char* name;
        const char* text;
    } hints[] = {{"bbStampa", "Stampi il riepilogo"},
                 {"sbFiltra", "Effettui il filtro"},
                 {"pnlCbs", "Imposti l'intervallo per il filtro"},
                 {"gbTipo", "Imposti il tipo di filtro"},
                 {"cbAgg", "Aggiungi le fatture filtrate a quelle in elenco"},
                 {"sbApri", "Leggi un file riepilogo da disco"},
                 {"sbSalva", "Salvi il riepilogo in un file"},
                 {"sbReset", "Reimposti il file principale"}};
    for (const Hint& h : hints) EXPECT_EQ(Get<QWidget>(h.name)->toolTip(), h.text) << h.name;
}

TEST_F(SummaryWindowTest, KindsShowTheirPanelAndFiltraFollowsTheFromList) {
    AddStoreInvoices(3);
    Open();
    EXPECT_TRUE(Get<QGroupBox>("gbTipo")->isEnabled());
    EXPECT_EQ(Get<QComboBox>("cmbF_D")->count(), 3);
    EXPECT_EQ(Get<QComboBox>("cmbF_D")->currentIndex(), -1);
    const char* panels[] = {"pnlFat", "pnlDat", "pnlCli", "pnlArt"};
    const char* radios[] = {"rbFat", "rbDat", "rbCli", "rbArt"};
    const char* fromLists[] = {"cmbF_D", "cmbD_Dal", "cmbC_Da", "cmbA_Da"};
    for (int k = 0; k < 4; ++k) {
        Get<QRadioButton>(radios[k])->click();
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(Get<QWidget>(panels[p])->isVisible(), p == k) << k << p;
        EXPECT_FALSE(Get<QToolButton>("sbFiltra")->isEnabled()) << k;
        Get<QComboBox>(fromLists[k])->setCurrentIndex(0);
        EXPECT_TRUE(Get<QToolButton>("sbFiltra")->isEnabled()) << k;
    }
    EXPECT_FALSE(Get<QComboBox>("cmbA_Da")->isEditable());
}

TEST_F(SummaryWindowTest, FiltraFillsGridStatusAndButtons) {
    AddStoreInvoices(5);
    Open();
    Filter("cmbF_D", 2, "cmbF_A", 4);
    EXPECT_EQ(GridRows(), 4);
    EXPECT_EQ(Cell(1, 1), "F3");
    EXPECT_EQ(Cell(1, 3), "F5");
    EXPECT_EQ(Status()[1], "3 fatture");
    EXPECT_EQ(Status()[2], "Totali 120.00");
    EXPECT_TRUE(Get<QPushButton>("bbStampa")->isEnabled());
    EXPECT_TRUE(Get<QToolButton>("sbSalva")->isEnabled());

    // Adding the same invoice again keeps one row of it.
    Get<QCheckBox>("cbAgg")->setChecked(true);
    Filter("cmbF_D", 3, "cmbF_A", -1);
    EXPECT_EQ(GridRows(), 4);
    EXPECT_EQ(Status()[1], "3 fatture");

    // A cell edited on screen changes the grid only.
    QAbstractItemModel* model = Get<QTableView>("sgCon")->model();
    EXPECT_TRUE(model->setData(model->index(1, 3), "Altro", Qt::EditRole));
    EXPECT_EQ(Cell(3, 1), "Altro");
    EXPECT_EQ(m_con->Summary().Entry(0).Client(), "Cliente 3");
    EXPECT_EQ(Status()[2], "Totali 120.00");
    EXPECT_FALSE(model->flags(model->index(0, 3)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model->flags(model->index(1, 0)) & Qt::ItemIsEditable);
}

TEST_F(SummaryWindowTest, RegistrationFeedsTheFiltersOnlyWhileTheStoreIsTheSource) {
    AddStoreInvoices(2);
    Open();
    // The lists of the kinds seen, made before the registration.
    for (const char* kind : {"rbCli", "rbArt", "rbFat"}) Get<QRadioButton>(kind)->click();
    m_state.Invoices.Append(MakeRecord(3, "N3", "09-09-2024", "Nuovo", {{"1", "Gomma"}}, 1));
    m_con->AddInvoiceToFilters(m_state.Invoices.At(2));
    EXPECT_EQ(Get<QComboBox>("cmbF_D")->count(), 3);
    EXPECT_EQ(Get<QComboBox>("cmbF_D")->itemText(2), "N3");
    EXPECT_EQ(Get<QComboBox>("cmbC_A")->findText("Nuovo"), 2);  // sorted: after Cliente 1, 2
    EXPECT_EQ(Get<QComboBox>("cmbA_Da")->findText("Gomma"), 1);

    m_dir.Write("uno.fci",
              std::string(reinterpret_cast<const char*>(m_state.Invoices.At(0).RawBytes().data()),
                          kInvoiceRecordSize));
    ChooseAndClick("sbApri", "uno.fci");
    ASSERT_EQ(Status()[0], "uno.fci");
    m_state.Invoices.Append(MakeRecord(4, "N4", "10-09-2024", "Altro", {{"1", "Righello"}}, 1));
    m_con->AddInvoiceToFilters(m_state.Invoices.At(3));
    EXPECT_EQ(Get<QComboBox>("cmbF_D")->count(), 1);
    EXPECT_EQ(Get<QComboBox>("cmbC_Da")->findText("Altro"), -1);
}

TEST_F(SummaryWindowTest, StoreReadAgainRefillsTheFilters) {
    AddStoreInvoices(3);
    Open();
    Filter("cmbF_D", 0, "cmbF_A", 2);
    ASSERT_EQ(GridRows(), 4);
    m_state.Invoices.Replace({MakeRecord(1, "R1", "01-01-2025", "Nuovo", {}, 5)});
    ASSERT_EQ(m_state.Events.Count(), 1u);
    m_state.Events.InvoicesReread();
    EXPECT_EQ(Get<QComboBox>("cmbF_D")->count(), 1);
    EXPECT_EQ(Get<QComboBox>("cmbF_D")->itemText(0), "R1");
    EXPECT_EQ(GridRows(), 1);  // the rows named records that are gone
    EXPECT_EQ(Status()[1], "0 fatture");
    EXPECT_FALSE(Get<QPushButton>("bbStampa")->isEnabled());
    m_con.reset();
    EXPECT_EQ(m_state.Events.Count(), 0u);
    m_state.Events.InvoicesReread();  // tells nobody
}

TEST_F(SummaryWindowTest, OpeningFiles) {
    AddStoreInvoices(3);
    Open();
    const std::string three = [&] {
        std::string b;
        for (const InvoiceRecord& r : m_state.Invoices)
            b.append(reinterpret_cast<const char*>(r.RawBytes().data()), kInvoiceRecordSize);
        return b;
    }();

    // A TXT is refused before the file is touched.
    m_dir.Write("elenco.txt", three);
    ChooseAndClick("sbApri", "elenco.txt");
    ASSERT_EQ(m_dialogs.calls.size(), 1u);
    EXPECT_EQ(m_dialogs.calls[0].caption, "Zenfa: Riepilogo");
    EXPECT_EQ(m_dialogs.calls[0].icons, "!");
    EXPECT_EQ(m_dialogs.calls[0].buttons, "O");
    EXPECT_EQ(m_dialogs.calls[0].heading, FromAnsi(FilePath("elenco.txt")));
    EXPECT_EQ(m_dialogs.calls[0].message, "Errore leggendo il file.");
    EXPECT_EQ(Status()[0], "fatture.dat");
    EXPECT_FALSE(Get<QToolButton>("sbReset")->isEnabled());

    // An empty file: an empty selection from that file.
    m_dir.Write("Vuoto.FCI", "");
    ChooseAndClick("sbApri", "Vuoto.FCI");
    EXPECT_EQ(Status(), (std::vector<QString>{"vuoto.fci", "0 fatture", "Totali 0.00",
                                              "Acconti 0.00", "Netti 0.00"}));
    EXPECT_FALSE(Get<QToolButton>("sbSalva")->isEnabled());
    EXPECT_FALSE(Get<QPushButton>("bbStampa")->isEnabled());
    EXPECT_TRUE(Get<QToolButton>("sbReset")->isEnabled());
    EXPECT_EQ(m_proposed.back(), "");  // a refused name is not offered again

    // 443 bytes: one invoice, the odd byte ignored without a message.
    m_dir.Write("uno.fci", three.substr(0, 443));
    ChooseAndClick("sbApri", "uno.fci");
    EXPECT_EQ(Status()[1], "1 fattura");
    EXPECT_EQ(Cell(1, 1), "F1");
    EXPECT_EQ(m_dialogs.calls.size(), 1u);
    // The next dialog offers the file as it is named on disk.
    EXPECT_EQ(m_proposed.back(), FromAnsi(FilePath("Vuoto.FCI")));

    // The same file twice: the same selection, nothing left of the first reading.
    m_dir.Write("tre.fci", three);
    for (int i = 0; i < 2; ++i) {
        ChooseAndClick("sbApri", "tre.fci");
        EXPECT_EQ(GridRows(), 4);
        EXPECT_EQ(Status()[1], "3 fatture");
        EXPECT_EQ(m_con->Summary().LoadedSummary().size(), 3u);
        EXPECT_EQ(Get<QComboBox>("cmbF_D")->count(), 3);
    }
    EXPECT_FALSE(Get<QCheckBox>("cbAgg")->isChecked());

    // A file that has gone: nothing changes.
    m_chosen = FromAnsi(FilePath("sparito.fci"));
    Get<QToolButton>("sbApri")->click();
    EXPECT_EQ(Status()[0], "tre.fci");
    EXPECT_EQ(GridRows(), 4);

    // Cancelling changes nothing either.
    m_chosen.clear();
    Get<QToolButton>("sbApri")->click();
    EXPECT_EQ(Status()[0], "tre.fci");
    EXPECT_EQ(m_dialogs.calls.size(), 1u);
}

TEST_F(SummaryWindowTest, SavingFiles) {
    AddStoreInvoices(4);
    Open();
    Filter("cmbF_D", 1, "cmbF_A", 3);

    ChooseAndClick("sbSalva", "scelta.txt");
    ASSERT_EQ(m_dialogs.calls.size(), 1u);
    EXPECT_EQ(m_dialogs.calls[0].caption, "Zenfa: Riepilogo");
    EXPECT_EQ(m_dialogs.calls[0].heading, "Estensione non standard.");
    EXPECT_EQ(m_dialogs.calls[0].message, "");
    EXPECT_FALSE(std::filesystem::exists(FilePath("scelta.txt")));
    EXPECT_TRUE(m_saving.back());

    // A new name without extension gets .FCI and is written.
    ChooseAndClick("sbSalva", "nuovo");
    EXPECT_EQ(std::filesystem::file_size(FilePath("nuovo.FCI")), 1326u);
    EXPECT_EQ(m_dialogs.calls.size(), 1u);
    EXPECT_EQ(m_con->Summary().SummaryFileName(), FilePath("nuovo.FCI"));
    EXPECT_EQ(Status()[0], "fatture.dat");  // saving does not refresh the status

    // Reopened: the same rows and sums.
    const std::vector<QString> before = Status();
    std::vector<QString> rows;
    for (int r = 1; r < 4; ++r) rows.push_back(Cell(1, r));
    ChooseAndClick("sbApri", "nuovo.FCI");
    EXPECT_EQ(m_proposed.back(), FromAnsi(FilePath("nuovo.FCI")));
    for (int r = 1; r < 4; ++r) EXPECT_EQ(Cell(1, r), rows[r - 1]);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(Status()[i], before[i]);

    // A folder that does not exist: the write error.
    ChooseAndClick("sbSalva", "manca/x.fci");
    ASSERT_EQ(m_dialogs.calls.size(), 2u);
    EXPECT_EQ(m_dialogs.calls[1].caption, "Zenfa");
    EXPECT_EQ(m_dialogs.calls[1].message, "Errore scrivendo il file.");
    EXPECT_EQ(m_dialogs.calls[1].heading, FromAnsi(FilePath("manca/x.fci")));
}

TEST_F(SummaryWindowTest, ResetGoesBackToTheStore) {
    Open();
    Get<QToolButton>("sbReset")->setEnabled(true);
    Get<QToolButton>("sbReset")->click();
    EXPECT_EQ(GridRows(), 1);
    EXPECT_FALSE(Get<QToolButton>("sbFiltra")->isEnabled());
    EXPECT_FALSE(Get<QToolButton>("sbReset")->isEnabled());
    EXPECT_EQ(Status()[1], "0 fatture");

    m_con.reset();
    AddStoreInvoices(4);
    Open();
    m_dir.Write("a.fci",
              std::string(reinterpret_cast<const char*>(m_state.Invoices.At(0).RawBytes().data()),
                          kInvoiceRecordSize));
    ChooseAndClick("sbApri", "a.fci");
    Get<QRadioButton>("rbCli")->click();
    Get<QCheckBox>("cbAgg")->setChecked(true);
    Get<QToolButton>("sbReset")->click();
    EXPECT_TRUE(Get<QRadioButton>("rbFat")->isChecked());
    EXPECT_TRUE(Get<QWidget>("pnlFat")->isVisible());
    EXPECT_FALSE(Get<QCheckBox>("cbAgg")->isChecked());
    EXPECT_EQ(Get<QComboBox>("cmbF_D")->count(), 4);
    EXPECT_EQ(Get<QComboBox>("cmbF_D")->currentIndex(), 3);
    EXPECT_TRUE(Get<QToolButton>("sbFiltra")->isEnabled());
    EXPECT_EQ(GridRows(), 2);
    EXPECT_EQ(Cell(1, 1), "F4");
    EXPECT_EQ(Status()[0], "fatture.dat");
    EXPECT_FALSE(Get<QToolButton>("sbReset")->isEnabled());
}

TEST_F(SummaryWindowTest, EscWhilePrintingAsksAndAbortsOnYes) {
    for (int answer : {kYes, kNo}) {
        m_con.reset();
        m_dialogs.calls.clear();
        m_state.Invoices.Replace({});
        AddStoreInvoices(50);
        Open();
        Filter("cmbF_D", 0, "cmbF_A", 49);
        m_dialogs.answer = answer;
        const int discarded = m_device->documentsDiscarded;
        const int sent = m_device->documentsSent;
        m_device->caps = {3396, 1577, 300, 300};  // two landscape pages of 40 lines
        QString captionDuringRun;
        m_device->onEvents = [this, &captionDuringRun] {
            if (!m_device->Printing() || !captionDuringRun.isEmpty()) return;
            captionDuringRun = m_con->windowTitle();
            QWidget* target = m_con->focusWidget() ? m_con->focusWidget() : m_con.get();
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(target, &esc);
        };
        Get<QPushButton>("bbStampa")->click();
        EXPECT_EQ(captionDuringRun, "in Stampa... Premi <Esc> per Interrompere");
        ASSERT_EQ(m_dialogs.calls.size(), 1u);
        EXPECT_EQ(m_dialogs.calls[0].caption, "Zenfa");
        EXPECT_EQ(m_dialogs.calls[0].icons, "?");
        EXPECT_EQ(m_dialogs.calls[0].buttons, "SN");
        EXPECT_EQ(m_dialogs.calls[0].focusButton, "N");
        EXPECT_EQ(m_dialogs.calls[0].heading, "Interrompere la Stampa..");
        EXPECT_EQ(m_device->documentsDiscarded - discarded, answer == kYes ? 1 : 0);
        EXPECT_EQ(m_device->documentsSent - sent, answer == kYes ? 0 : 1);
        EXPECT_EQ(m_con->windowTitle(), "Zenfa: Riepilogo");
        EXPECT_TRUE(m_con->isVisible());
        EXPECT_TRUE(Get<QPushButton>("bbStampa")->isEnabled());
    }
}

TEST_F(SummaryWindowTest, PrinterErrorAndCutTextsGoToPlainMessages) {
    AddStoreInvoices(2);
    Open();
    Filter("cmbF_D", 0);
    m_device->refuseToStart = true;
    Get<QPushButton>("bbStampa")->click();
    EXPECT_EQ(m_plain, std::vector<QString>{"Errore Stampante"});

    m_plain.clear();
    m_device->refuseToStart = false;
    QAbstractItemModel* model = Get<QTableView>("sgCon")->model();
    model->setData(model->index(1, 3), QString(90, 'W'), Qt::EditRole);
    Get<QPushButton>("bbStampa")->click();
    EXPECT_EQ(m_plain, std::vector<QString>{"Tagliato del testo eccedente la larghezza"});
    EXPECT_EQ(m_device->documentsSent, 1);
}

TEST_F(SummaryWindowTest, ColumnsShareTheGridWidth) {
    Open();
    for (int width : {700, 950}) {
        m_con->resize(width, 400);
        QApplication::processEvents();
        QTableView* grid = Get<QTableView>("sgCon");
        const SummaryColumnWidths w = SummaryGridColumnWidths(grid->viewport()->width());
        EXPECT_EQ(grid->columnWidth(0), w.First) << width;
        for (int c = 1; c < 8; ++c) EXPECT_EQ(grid->columnWidth(c), w.Other) << width;
        EXPECT_LE(w.First + 7 * w.Other + 7, grid->viewport()->width());
    }
}

TEST_F(SummaryWindowTest, RealReportGoesToAPdfInTheDataFolder) {
    m_printer.Use(
        std::make_unique<QtPrinterDevice>(m_state.Desk.DataFolder, QtPrinterDevice::Output::Pdf));
    m_device = nullptr;
    QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");  // as start-up does
    AddStoreInvoices(70);
    Open();
    Filter("cmbF_D", 0, "cmbF_A", 69);
    Get<QPushButton>("bbStampa")->click();
    EXPECT_TRUE(m_plain.empty());

    const QString pdf = QString::fromStdString(m_dir.Path("Riepilogo fatture.pdf"));
    ASSERT_TRUE(QFile::exists(pdf));
    ASSERT_EQ(m_dialogs.calls.size(), 1u);
    EXPECT_EQ(m_dialogs.calls[0].heading, "Fine stampa");
    EXPECT_EQ(m_dialogs.calls[0].message, pdf);

    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* expected : {"Riepilogo fatture (Fattura): dalla F1", "alla F70", "Pag. 1 di 2",
                                 "Pag. 2 di 2", "Segue a Pag. 2", "Numero", "Articolo", "Netto",
                                 "Cliente 69", "Carta.. (1)", "24'850.00", "Lit.", "70"})
        EXPECT_TRUE(text.contains(expected)) << expected;
    EXPECT_EQ(text.count("\f"), 2);  // two pages
    // Kept on request, to be looked at.
    if (const char* keep = std::getenv("ZENFA_KEEP_PDF"))
        QFile::copy(pdf, QString::fromLocal8Bit(keep));
}
