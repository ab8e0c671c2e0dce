#pragma once

#include <QDialog>

struct ProgramState;

class TfrmArt : public QDialog {
    Q_OBJECT
public:
    explicit TfrmArt(ProgramState& state, QWidget* parent = nullptr);

private:
    ProgramState& m_state;
};
