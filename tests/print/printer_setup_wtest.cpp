/*
 * Drives the printer set-up dialog through its own widgets and reads the result back with
 * Choice(). The first two tests build it on invented printer lists, so no installed printer
 * matters; the last opens it from the options window and looks at the printer device of the
 * program state afterwards. A dialog opened that way blocks its caller, so the test queues the
 * clicks before opening it.
 */
#include "print/qt_printer_setup.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "desk/program_state.h"
#include "print/qt_printer_device.h"
#include "settings/Iva_Opz.h"
#include "support/temp_folder.h"

namespace {

const QPageSize kA4(QPageSize::A4), kA5(QPageSize::A5), kLetter(QPageSize::Letter);

// Name, papers, default paper. The two printers share only A4 and differ in their default, so a
// switch between them can show both a paper that is kept and one that is dropped.
std::vector<PrinterEntry> TwoPrinters() {
    return {{"Ufficio", {kA4, kA5}, kA4}, {"Magazzino", {kLetter, kA4}, kLetter}};
}

QStringList Papers(const PrinterSetupDialog& d) {
    QStringList names;
    for (int i = 0; i < d.cbCarta->count(); ++i) names << d.cbCarta->itemText(i);
    return names;
}

TEST(PrinterSetup, ShowsPrinterPaperAndOrientationTogetherAndConfirmsWithOk) {
    PrinterSetupDialog d(TwoPrinters(), {"Magazzino", kA4, PageOrientation::Landscape});
    EXPECT_EQ(d.windowTitle(), "Imposta stampante");
    EXPECT_EQ(d.cbStampante->currentText(), "Magazzino");
    EXPECT_EQ(Papers(d), QStringList({kLetter.name(), kA4.name()}));
    EXPECT_EQ(d.cbCarta->currentText(), kA4.name());
    EXPECT_TRUE(d.rbOrizzontale->isChecked());
    EXPECT_EQ(d.bbOk->text(), "OK");
    EXPECT_TRUE(d.bbOk->isDefault());
    EXPECT_EQ(d.bbAnn->text(), "Annulla");

    // Another printer offers its own papers, keeping the chosen one where it takes it too.
    d.cbStampante->setCurrentIndex(0);
    EXPECT_EQ(Papers(d), QStringList({kA4.name(), kA5.name()}));
    EXPECT_EQ(d.cbCarta->currentText(), kA4.name());
    d.cbCarta->setCurrentIndex(1);
    d.cbStampante->setCurrentIndex(1);
    EXPECT_EQ(d.cbCarta->currentText(), kLetter.name()) << "A5 is not taken: the default";

    // Ufficio does not take Letter, so A5, its row 1, has to be picked again before Choice() is
    // read.
    d.cbStampante->setCurrentIndex(0);
    d.cbCarta->setCurrentIndex(1);
    d.rbVerticale->click();
    const PrinterChoice choice = d.Choice();
    EXPECT_EQ(choice.Printer, "Ufficio");
    // isEquivalentTo compares the size alone and ignores the name a page size carries.
    EXPECT_TRUE(choice.Paper.isEquivalentTo(kA5));
    EXPECT_EQ(choice.Orientation, PageOrientation::Portrait);
}

TEST(PrinterSetup, NoChoiceYetIsTheDefaultPrinterAndItsPaper) {
    PrinterSetupDialog d(TwoPrinters(), {});
    EXPECT_EQ(d.cbStampante->currentText(), "Ufficio");
    EXPECT_EQ(d.cbCarta->currentText(), kA4.name());
    EXPECT_TRUE(d.rbVerticale->isChecked());

    // Without printers the jobs become A4 PDFs: nothing to choose but the orientation.
    PrinterSetupDialog none({}, {});
    EXPECT_FALSE(none.cbStampante->isEnabled());
    EXPECT_FALSE(none.cbCarta->isEnabled());
    EXPECT_EQ(none.cbCarta->currentText(), kA4.name());
    none.rbOrizzontale->click();
    EXPECT_EQ(none.Choice().Printer, "");
    // The A4 in the box is only shown: the choice holds an invalid paper, which tells "nothing
    // chosen" from a chosen A4.
    EXPECT_FALSE(none.Choice().Paper.isValid());
    EXPECT_EQ(none.Choice().Orientation, PageOrientation::Landscape);
}

// "Imposta..." in the options window hands what OK confirmed to the program's printer, and
// what Annulla closed to nobody.
TEST(PrinterSetup, OptionsWindowKeepsTheChoiceForLaterJobs) {
    TempFolder dir;
    ProgramState state;
    state.Desk.DataFolder = dir.Folder();
    TfrmOpz opz(state);
    // A cast to a reference throws on a device of another type, so the test fails here and not on
    // a null pointer later.
    auto& device = dynamic_cast<QtPrinterDevice&>(ProgramPrinter(state));
    // Annulla goes first, while the device is still Portrait. After OK it would be Landscape
    // already, and a cancelled Landscape could not be told from a confirmed one.
    for (const char* button : {"Annulla", "OK"}) {
        // click() on sbImp returns only when the dialog is closed, so this is queued first and
        // runs in the dialog's own event loop.
        QTimer::singleShot(0, [button] {
            auto* d = qobject_cast<PrinterSetupDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            d->rbOrizzontale->click();
            (QString(button) == "OK" ? d->bbOk : d->bbAnn)->click();
        });
        opz.sbImp->click();
        EXPECT_EQ(device.Orientation(),
                  QString(button) == "OK" ? PageOrientation::Landscape : PageOrientation::Portrait)
            << button;
    }
}

}  // namespace
