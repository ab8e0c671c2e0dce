#pragma once

#include <QDialog>
#include <QHeaderView>
#include <memory>
#include <string>
#include <vector>

#include "core/common/key_chord.h"
#include "core/masterdata/list_grid.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class ListGridCellsModel;
class QTableView;
class Dialogs;
struct ProgramState;
struct WindowContext;

// The fixed row and column of a list grid, drawn as its fixed cells: button face, the text
// centred one pixel below the top, row numbers bold and coloured by their record's mark.
class FixedCellHeader : public QHeaderView {
    Q_OBJECT
  public:
    FixedCellHeader(Qt::Orientation orientation, std::shared_ptr<const ListGrid> grid,
                    QWidget* parent = nullptr);

  signals:
    // The left button was released over a row number (the grid row).
    void numberReleased(int row);

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    std::shared_ptr<const ListGrid> m_grid;
};

// What the articles and clients windows share: a list grid with its status line, the command
// panel, the popup menu with its sort items and the copy, and OK / Annulla.
class ListGridWindow : public QDialog {
    Q_OBJECT
  public:
    struct SortItem {
        const char* name;  // the menu item's object name, "miCod"
        const char* caption;
        int tag;  // the grid column it sorts by
        Qt::Key letter;
    };

    ~ListGridWindow() override;

    ListGrid& Grid() {
        EnsureGridFilled();
        return m_grid;
    }
    QTableView* GridView() const { return m_view; }
    QString StatusSection(int section) const;
    QAction* SortAction(int tag) const;

    // Grid from list and back, for the OK button and for whoever reread the list file.
    // Before the window is first shown the fill waits for that showing (or for Grid()):
    // a long list would otherwise cost the program's start-up for a window nobody has opened.
    void FillGrid();
    void StoreGrid();

    // The grid cell (column and row of the whole grid, fixed ones counted) made current.
    void SelectCell(int col, int row);

    // What the last OK did to the list: nothing, its own lines put in another order (line j
    // of the list came from line MovedFrom()[j]), or anything else.
    enum class OkChange { None, Reordered, Replaced };
    OkChange LastChange() const { return m_lastChange; }
    const std::vector<std::size_t>& MovedFrom() const { return m_movedFrom; }

  protected:
    ListGridWindow(const WindowContext& context, ListGridLayout layout, const QString& caption,
                   const QString& menuTitle, const std::vector<SortItem>& sortItems,
                   int commandPanelWidth, QSize clientSize, QWidget* parent);

    virtual std::vector<std::string>& List() = 0;
    virtual void MarkListChanged() = 0;
    virtual void AfterStore() {}
    // Runs on every resize of the grid, also while the window is still being made.
    virtual void LayoutColumns() {}

    // Column widths from sample texts in the grid's font.
    int SampleWidth(const char* sample) const;
    // After the core changed the row count behind the view.
    void RefreshShape();
    std::string Today() const;
    void SetColumnWidth(int col, int width);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

    ProgramState& m_state;
    Dialogs& m_dialogs;
    QString m_caption;
    QFrame* pnlCmd = nullptr;
    QFrame* pnlLeft = nullptr;
    QPushButton* sbCod = nullptr;

  private:
    void BuildGrid();
    void BuildCommandPanel(int width);
    void BuildMenu(const QString& title, const std::vector<SortItem>& items);

    void FormShow();
    void EnsureGridFilled();
    void FillGridNow();
    void bbOkClick();
    void bbAnnClick();
    void sbCodClick();
    void sbAggClick();
    void sbEliClick();
    void miCodClick(QAction* item);
    void miCopClick();
    void sgSelectCell(int col, int row);
    void sgSetEditText(int col, int row);
    void sgMouseUp(int row);

    void SelectLastRow();
    // The window's own keys, released: the Alt letters of the sort items and Ctrl+Ins.
    bool RunKeyUp(const QKeyEvent* event);
    void NoteKeyDown(const QKeyEvent* event);  // for RunKeyUp's Ctrl+Ins
    bool IsWindowKeyPress(const QKeyEvent* key) const;
    bool GridKeyPress(const QKeyEvent* key, bool inEditor);
    // Each part of the grid's own events; true when the event was used.
    bool GridViewEvent(QEvent* event);
    bool GridCellsEvent(QEvent* event);
    bool CellEditorEvent(QEvent* event);
    bool CornerEvent(QWidget* corner, QEvent* event);
    void ShowStatus(int section, const QString& text);
    void RefreshTexts();

    // Shared with the model and the headers that show it, which go after this window's
    // members, with its children.
    std::shared_ptr<ListGrid> m_gridOwner;
    ListGrid& m_grid;
    ListGridCellsModel* m_model = nullptr;
    QTableView* m_view = nullptr;
    QWidget* hdrSts = nullptr;
    QLabel* m_status[3] = {};
    QMenu* m_popup = nullptr;
    std::vector<std::pair<QAction*, SortItem>> m_sortItems;
    QAction* miCop = nullptr;
    KeyChord m_pressedKey;
    int m_checkedSort = -1;  // the tag of the checked sort item
    bool m_firstShow = true;
    bool m_gridPending = false;  // FillGrid asked for before the first showing
    OkChange m_lastChange = OkChange::None;
    std::vector<std::size_t> m_movedFrom;
};
