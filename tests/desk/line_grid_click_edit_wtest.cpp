#include <gtest/gtest.h>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "desk/Iva_Main.h"
#include "desk/program_state.h"
#include "support/dialog_recorder.h"
#include "support/temp_folder.h"

namespace {

// Clicking the cell that is already current opens its editor at once, so what is typed right
// after the click lands in the cell and no later editor replaces it.
TEST(LineGridClickEdit, KeysTypedRightAfterAClickOnTheCurrentCellStay) {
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
        int column;
        const char* typed;
    };
    for (const Case& c : {Case{0, "7"}, Case{2, "Vite"}, Case{3, "10.5"}}) {
        g->setFocus();
        const QModelIndex cell = g->model()->index(0, c.column);  // row 1
        g->setCurrentIndex(cell);
        const QPoint centre = g->visualRect(cell).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << c.column;
        QTest::keyClicks(editor, c.typed);
        // Past the double-click interval, when a delayed editor would have opened.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        EXPECT_EQ(QApplication::focusWidget(), editor) << c.column;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(cell.data().toString(), c.typed) << c.column;
    }
    // A click on a cell that was not current only selects it.
    const QModelIndex other = g->model()->index(2, 1);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, g->visualRect(other).center());
    EXPECT_EQ(g->currentIndex(), other);
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
}

}  // namespace
