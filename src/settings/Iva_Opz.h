#pragma once

#include <QDialog>

struct ProgramState;

// The options window: logo, firm heading, numbering and currency, VAT rates, print options.
class TfrmOpz : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOpz(ProgramState& state, QWidget* parent = nullptr);

    // Bits of the areas the invoice window must refresh after OK.
    int ChangedAreas = 0;

private:
    ProgramState& m_state;
};
