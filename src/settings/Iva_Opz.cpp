#include "settings/Iva_Opz.h"

#include "desk/program_state.h"

TfrmOpz::TfrmOpz(ProgramState& state, QWidget* parent) : QDialog(parent), m_state(state) {
    setWindowTitle(QStringLiteral("Zenfa: Impostazioni"));
}
