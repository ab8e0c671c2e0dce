#include <QApplication>

#include "desk/Iva_Main.h"
#include "desk/program_state.h"
#include "dialogs/Iva_Msg.h"
#include "dialogs/dialoghi.h"
#include "masterdata/Iva_Art.h"
#include "masterdata/Iva_Cli.h"
#include "settings/Iva_Opz.h"
#include "summary/Iva_Con.h"

// The windows are made one after the other, each complete before the next, because each one's
// creation loads what the later ones read (rates and invoices, then settings, then the lists).
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Zenfa");
    QApplication::setApplicationDisplayName("Zenfa");

    ProgramState state;
    TfrmIva frmIva(state);
    TfrmDlg frmDlg(state, &frmIva);
    TfrmOpz frmOpz(state, &frmIva);
    TfrmCli frmCli(state, &frmIva);
    TfrmArt frmArt(state, &frmIva);
    TfrmMsg frmMsg(state, &frmIva);
    TfrmCon frmCon(state, &frmIva);
    state.Windows.Dlg = &frmDlg;
    state.Windows.Opz = &frmOpz;
    state.Windows.Cli = &frmCli;
    state.Windows.Art = &frmArt;
    state.Windows.Msg = &frmMsg;
    state.Windows.Con = &frmCon;

    frmIva.show();
    app.exec();
    return 0;
}
