#include "summary/qt_summary_grid_model.h"

#include "common/qt_text.h"
#include "summary/summary_filters.h"

SummaryGridModel::SummaryGridModel(SummaryGrid* grid, QObject* parent)
    : QAbstractTableModel(parent), m_grid(grid) {}

void SummaryGridModel::ResetShape() {
    beginResetModel();
    endResetModel();
}

int SummaryGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_grid->RowCount();
}

int SummaryGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_grid->ColCount();
}

QVariant SummaryGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int col = index.column(), row = index.row();
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return FromAnsi(m_grid->Cell(col, row));
        case Qt::BackgroundRole:
            if (IsFixed(col, row)) return m_fixedColor;
            return {};
        case Qt::TextAlignmentRole:
            if (IsFixed(col, row)) return QVariant::fromValue(Qt::AlignHCenter | Qt::AlignTop);
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

bool SummaryGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    m_grid->SetCell(index.column(), index.row(), ToAnsi(value.toString()));
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags SummaryGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    if (IsFixed(index.column(), index.row())) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}
