#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>

#include "desk/program_state.h"
#include "masterdata/Iva_Art.h"
#include "masterdata/Iva_Cli.h"
#include "support/dialog_recorder.h"
#include "support/temp_folder.h"

namespace {

QMenu* GridMenu(ListGridWindow& window, const QString& title) {
    for (QMenu* menu : window.findChildren<QMenu*>())
        if (!menu->actions().isEmpty() && menu->actions().first()->text() == title) return menu;
    return nullptr;
}

}  // namespace

// The right button brings up the grid's menu over every part of the grid: the column titles,
// the row numbers and the cells.
TEST(GridMenu, ComesUpOverTheFixedCellsAndTheCells) {
    enum class Part { Titles, Numbers, Cells };
    const struct {
        const char* name;
        Part part;
    } parts[] = {{"column titles", Part::Titles}, {"row numbers", Part::Numbers},
                 {"cells", Part::Cells}};
    const TempFolder folder;
    ProgramState state;
    state.Desk.DataFolder = folder.Folder();
    const DialogRecorder dialogs;
    TfrmCli cli(state);
    TfrmArt art(state);
    for (ListGridWindow* window : {static_cast<ListGridWindow*>(&art),
                                   static_cast<ListGridWindow*>(&cli)}) {
        const QString title = window == &art ? "Menu ARTICOLI" : "Menu CLIENTI";
        SCOPED_TRACE(title.toStdString());
        window->show();
        QMenu* menu = GridMenu(*window, title);
        ASSERT_NE(menu, nullptr);
        for (const auto& p : parts) {
            SCOPED_TRACE(p.name);
            QTableView* view = window->GridView();
            QWidget* target = p.part == Part::Titles    ? view->horizontalHeader()->viewport()
                              : p.part == Part::Numbers ? view->verticalHeader()->viewport()
                                                        : view->viewport();
            const QPoint at(4, 4);
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
            QApplication::sendEvent(target, &event);
            EXPECT_TRUE(menu->isVisible());
            menu->hide();
        }
        window->hide();
    }
    EXPECT_TRUE(dialogs.calls.empty());
}
