#include "masterdata/Iva_Cli.h"

#include "desk/program_state.h"

TfrmCli::TfrmCli(ProgramState& state, QWidget* parent) : QDialog(parent), m_state(state) {}
