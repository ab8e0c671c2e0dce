#pragma once

#include <QDialog>

struct ProgramState;

class TfrmCli : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCli(ProgramState& state, QWidget* parent = nullptr);

private:
    ProgramState& m_state;
};
