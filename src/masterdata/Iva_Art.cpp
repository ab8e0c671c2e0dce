#include "masterdata/Iva_Art.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

#include "common/qt_text.h"
#include "desk/program_state.h"
#include "dialogs/dialoghi.h"
#include "masterdata/Iva_Cli.h"
#include "masterdata/list_files.h"

namespace {

const std::vector<ListGridWindow::SortItem> kSortItems = {
    {"miCod", "&Codice", 1, Qt::Key_C},
    {"miDes", "&Descrizione", 2, Qt::Key_D},
    {"miPre", "&Prezzo", 3, Qt::Key_P},
};

constexpr int kCommandPanelWidth = 99;

}  // namespace

TfrmArt::TfrmArt(ProgramState& state, QWidget* parent)
    : ListGridWindow(state, ArticleGridLayout(), "Zenfa: Articoli", "Menu ARTICOLI", kSortItems,
                     kCommandPanelWidth, QSize(499, 334), parent) {
    setObjectName("frmArt");
    m_state.Windows.Art = this;
    GridView()->setObjectName("sgArt");
    m_state.ArticleList.clear();
    // A start that reads the lists beside it puts them here later (TfrmIva::TakeStartupLoad).
    if (!m_state.Startup)
        for (const ListFileMessage& m : LoadArticleList(m_state))
            ShowDialog(FromAnsi(m.Caption), "!", "O", "O", FromAnsi(m.Heading),
                       FromAnsi(m.Message), "");
    FillArticleGrid();
    // The clients window, made just before, holds the hints both windows share.
    if (const TfrmCli* clients = m_state.Windows.Cli) {
        GridView()->setToolTip(clients->GridView()->toolTip());
        for (const char* name : {"sbCod", "sbAgg", "sbEli"}) {
            const auto* from = clients->findChild<QPushButton*>(name);
            auto* to = findChild<QPushButton*>(name);
            if (from && to) to->setToolTip(from->toolTip());
        }
    }
    SetArticleColumns();
}

TfrmArt::~TfrmArt() {
    if (m_state.Windows.Art == this) m_state.Windows.Art = nullptr;
}

std::vector<std::string>& TfrmArt::List() {
    return m_state.ArticleList;
}

void TfrmArt::MarkListChanged() {
    m_state.Unsaved.ArticlesChanged = true;
}

void TfrmArt::SetArticleColumns() {
    QTableView* view = GridView();
    if (!view) return;
    const int number = SampleWidth("9 999 999");
    const int code = SampleWidth("99 999 999");
    const int price = SampleWidth("999 999 999");
    const int rate = SampleWidth("99 999 999");
    SetColumnWidth(0, number);
    SetColumnWidth(1, code);
    SetColumnWidth(3, price);
    SetColumnWidth(4, rate);
    // The grid's client width: the fixed column and the data area, without the scroll bar.
    const QScrollBar* scroll = view->verticalScrollBar();
    const int client =
        view->width() - 2 * view->frameWidth() - (scroll->isVisible() ? scroll->width() : 0);
    SetColumnWidth(2, std::max(client - number - code - price - rate - 4, 0));
}
