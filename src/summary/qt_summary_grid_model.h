#pragma once

#include <QAbstractTableModel>
#include <QColor>

class SummaryGrid;

// sgCon's cells as a table model over the summary grid: the view asks only for the cells it
// shows, so a selection of a million invoices is shown without formatting the rest. The
// header row and the first column are fixed: button-face, centred at the top, not editable;
// the other cells take edits.
class SummaryGridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // grid must outlive the model.
    explicit SummaryGridModel(SummaryGrid* grid, QObject* parent = nullptr);

    static bool IsFixed(int col, int row) { return row < 1 || col < 1; }
    void SetFixedColor(QColor c) { m_fixedColor = c; }

    // After the core changed the rows behind the model's back.
    void ResetShape();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    SummaryGrid* m_grid;
    QColor m_fixedColor{0xC0, 0xC0, 0xC0};
};
