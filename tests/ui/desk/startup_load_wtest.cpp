// A start reads the store and the lists beside the invoice window, which is shown without
// them: they are put in place, with their messages in order, before the first input is
// handled, and a program ended before that ends cleanly.

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <filesystem>

#include "core/desk/invoice_record.h"
#include "core/masterdata/quoted_fields.h"
#include "core/summary/filter_lists_ahead.h"
#include "support/child.h"
#include "support/dialog_recorder.h"
#include "support/temp_folder.h"
#include "ui/Iva_Program.h"
#include "ui/desk/Iva_Main.h"
#include "ui/desk/qt_lookup_list_box.h"
#include "ui/summary/Iva_Con.h"

namespace {

std::string Records(int count) {
    std::string bytes;
    for (int i = 1; i <= count; ++i) {
        InvoiceRecord r;
        r.SetSequence(i);
        r.SetNumber(std::to_string(i));
        r.SetClient(i % 7 == 0 ? "Bianchi Anna " + std::to_string(i % 1000) : "Rossi Mario");
        r.SetLine(0, {"C", "1", "Vite " + std::to_string(i % 3000)});
        bytes.append(reinterpret_cast<const char*>(r.RawBytes().data()), kInvoiceRecordSize);
    }
    return bytes;
}

void WriteFolder(const TempFolder& dir) {
    dir.Write("ALIQUOTE.TXT", "22\r\n");
    dir.Write("fatture.dat", Records(3000));
    dir.Write("ARTICOLI.TXT",
              JoinQuotedFields({"V1", "Vite", "1", "22", "01-01-2020", "0"}, kArticleHigh) +
                  "\r\nrotta\r\n");
    dir.Write("CLIENTI.TXT",
              "guasta\r\n" +
                  JoinQuotedFields({"", "Sig.", "Mario", "Rossi", "", "", "", "01-01-2020", "0"},
                                   kClientHigh) +
                  "\r\n");
}

// The invoice window as a user finds it, reached without the program's own ways in, which
// would put the reads in place first.
TfrmIva* ShownInvoiceWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* iva = qobject_cast<TfrmIva*>(w); iva && iva->isVisible()) return iva;
    return nullptr;
}

TEST(StartupLoadWindow, TheFirstInputFindsTheReadsInPlaceTheirMessagesShownFirst) {
    const TempFolder dir;
    WriteFolder(dir);
    DialogRecorder dialogs;
    ZenfaProgram program(dir.Folder(), &dialogs);
    program.Show();
    TfrmIva* iva = ShownInvoiceWindow();
    ASSERT_NE(iva, nullptr);
    // The number proposed counts the invoices fatture.dat holds, read or not yet.
    auto* number = Child<QLineEdit>(iva, "edF_Num");
    auto* name = Child<QLineEdit>(iva, "edC_Nom");
    EXPECT_TRUE(number->text().startsWith("03001")) << number->text().toStdString();

    QTest::keyClick(name, Qt::Key_A);
    ASSERT_EQ(dialogs.calls.size(), 2u);
    EXPECT_EQ(dialogs.calls[0].message, "rotta");  // the articles' line first, as at a start
    EXPECT_EQ(dialogs.calls[1].message, "guasta");
    // The key goes on once they are seen, and the next one finds nothing left to wait for.
    EXPECT_EQ(name->text(), "a");
    QTest::keyClick(name, Qt::Key_B);
    EXPECT_EQ(name->text(), "ab");
    EXPECT_EQ(dialogs.calls.size(), 2u);
    EXPECT_EQ(Child<LookupListBox>(iva, "lstArtCod")->count(), 1);
    EXPECT_EQ(Child<LookupListBox>(iva, "lstClienti")->count(), 1);
    EXPECT_EQ(program.State().Invoices.Count(), 3000u);
    EXPECT_EQ(program.State().ArticleList.size(), 2u);
}

// Ended at once, once its window is up, or while the reads are under way (a store that takes
// a while to read), the program puts nothing in place on windows going away: taking a shown
// window down sends it a close request.
TEST(StartupLoadWindow, AProgramEndedBeforeItsReadsArePutInPlaceEndsCleanly) {
    const TempFolder dir;
    WriteFolder(dir);
    dir.Write("fatture.dat", Records(150000));
    DialogRecorder dialogs;
    for (int waitMs : {-1, 0, 1, 5}) {
        ZenfaProgram program(dir.Folder(), &dialogs);
        program.Show();
        if (waitMs >= 0) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(ShownInvoiceWindow()));
            QTest::qWait(waitMs);
        }
    }
    EXPECT_LE(dialogs.calls.size(), 8u);  // at most the two lines' messages at each start
}

// A large store's filter lists, made beside the invoice window once the store is in place, are
// what the summary window shows at its first opening, invoices registered meanwhile included.
TEST(StartupLoadWindow, FilterListsMadeAheadAreTheSummarysOwn) {
    const TempFolder dir;
    WriteFolder(dir);
    dir.Write("fatture.dat", Records(60000));
    DialogRecorder dialogs;
    ZenfaProgram program(dir.Folder(), &dialogs);
    program.Show();
    ProgramState& state = program.State();
    ASSERT_NE(state.FilterListsMade, nullptr);
    InvoiceRecord later;
    later.SetSequence(60001);
    later.SetClient("Zeta Ultimo");
    later.SetLine(0, {"C", "1", "Nuova"});
    state.Invoices.Append(later);  // waits for the lists being made

    SummaryState& shown = program.Con().Summary();
    EXPECT_EQ(state.FilterListsMade, nullptr);
    EXPECT_FALSE(shown.FilterListPending(FilterKind::Client));
    SummaryState atOnce(&state.Invoices.Records());
    for (const FilterKind kind : {FilterKind::Date, FilterKind::Client, FilterKind::Article})
        EXPECT_EQ(shown.Filter(kind).Items(), atOnce.Filter(kind).Items())
            << static_cast<int>(kind);
    EXPECT_EQ(shown.Filter(FilterKind::Client).Items().back(), "Zeta Ultimo");
}

// A logo that cannot be read is said after fatture.dat, as at a start that reads everything
// at once: the store is put in place before the logo's message, the lists still after it.
TEST(StartupLoadWindow, ALogoMessageComesAfterTheStoresOwn) {
    const TempFolder dir;
    WriteFolder(dir);
    std::filesystem::remove(dir.Path("fatture.dat"));
    std::filesystem::create_directory(dir.Path("fatture.dat"));
    dir.Write("ZENFA.INI", "[Logo]\r\nImmagine=1\r\nFile=" + dir.Path("manca.png") + "\r\n");
    DialogRecorder dialogs;
    ZenfaProgram program(dir.Folder(), &dialogs);
    ASSERT_EQ(dialogs.calls.size(), 2u);
    EXPECT_EQ(dialogs.calls[0].message, "Errore leggendo il file.");
    EXPECT_TRUE(dialogs.calls[0].heading.endsWith("fatture.dat"));
    EXPECT_EQ(dialogs.calls[1].message, "Non trovo il file");
    program.Show();
    program.State();
    ASSERT_EQ(dialogs.calls.size(), 4u);
    EXPECT_EQ(dialogs.calls[2].message, "rotta");
    EXPECT_EQ(dialogs.calls[3].message, "guasta");
}

}  // namespace
