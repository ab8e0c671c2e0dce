#include "masterdata/Iva_Art.h"

#include "desk/program_state.h"

TfrmArt::TfrmArt(ProgramState& state, QWidget* parent) : QDialog(parent), m_state(state) {}
