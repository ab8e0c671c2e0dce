#include "summary/Iva_Con.h"

#include "desk/program_state.h"

TfrmCon::TfrmCon(ProgramState& state, QWidget* parent) : QDialog(parent), m_state(state) {
    setWindowTitle(QStringLiteral("Consuntivo"));
}
