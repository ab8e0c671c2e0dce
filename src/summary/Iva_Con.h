#pragma once

#include <QDialog>

struct ProgramState;

// The summary window: filters over the stored invoices, the summary grid, its files and its
// printed report.
class TfrmCon : public QDialog {
    Q_OBJECT
public:
    TfrmCon(ProgramState& state, QWidget* parent = nullptr);

private:
    ProgramState& m_state;
};
