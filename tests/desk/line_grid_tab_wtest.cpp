#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "desk/Iva_Main.h"
#include "desk/program_state.h"
#include "support/dialog_recorder.h"
#include "support/temp_folder.h"

namespace {

// The lines grid is one stop of the window's tab order: Tab and Shift+Tab leave it for the
// next or the previous field whether or not a cell is being edited, and what was typed stays.
TEST(LineGridTab, TabLeavesTheGridEvenWhileACellIsEdited) {
    DialogRecorder dialogs;
    TempFolder dir;
    dir.Write("ALIQUOTE.TXT", "20\r\n");
    ProgramState state;
    state.Desk.DataFolder = dir.Folder();
    TfrmIva frm(state);
    frm.show();
    QApplication::setActiveWindow(&frm);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
    QTableView* g = frm.sgDes;

    struct Case {
        bool editing;
        Qt::KeyboardModifiers modifiers;
        QWidget* next;
    };
    for (const Case& c :
         {Case{true, Qt::NoModifier, frm.edF_Acc}, Case{true, Qt::ShiftModifier, frm.edC_Piv},
          Case{false, Qt::NoModifier, frm.edF_Acc}, Case{false, Qt::ShiftModifier, frm.edC_Piv}}) {
        g->setFocus();
        const QModelIndex price = g->model()->index(1, 3);  // row 2, "Prezzo"
        g->setCurrentIndex(price);
        if (c.editing) {
            QTest::keyClicks(g, "1");  // opens the cell's editor, which takes the rest
            ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
            QTest::keyClicks(QApplication::focusWidget(), "2");
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, c.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), c.next) << c.editing << " " << c.modifiers;
        EXPECT_EQ(g->currentIndex(), price);
        EXPECT_EQ(price.data().toString(), "12");
    }
}

}  // namespace
