#include "Iva_Program.h"

#include "desk/Iva_Main.h"
#include "dialogs/Iva_Msg.h"
#include "dialogs/dialoghi.h"
#include "masterdata/Iva_Art.h"
#include "masterdata/Iva_Cli.h"
#include "settings/Iva_Opz.h"
#include "summary/Iva_Con.h"

ZenfaProgram::ZenfaProgram(const std::string& dataFolder) : m_state(std::make_unique<ProgramState>()) {
    m_state->Desk.DataFolder = dataFolder;
    if (!dataFolder.empty() && dataFolder.back() != '/') m_state->Desk.DataFolder += '/';
    m_iva = std::make_unique<TfrmIva>(*m_state);
    m_state->Windows.Iva = m_iva.get();
    m_dlg = std::make_unique<TfrmDlg>(*m_state, m_iva.get());
    m_state->Windows.Dlg = m_dlg.get();
    m_opz = std::make_unique<TfrmOpz>(*m_state, m_iva.get());
    m_state->Windows.Opz = m_opz.get();
    m_cli = std::make_unique<TfrmCli>(*m_state, m_iva.get());
    m_state->Windows.Cli = m_cli.get();
    m_art = std::make_unique<TfrmArt>(*m_state, m_iva.get());
    m_state->Windows.Art = m_art.get();
    m_msg = std::make_unique<TfrmMsg>(*m_state, m_iva.get());
    m_state->Windows.Msg = m_msg.get();
    m_con = std::make_unique<TfrmCon>(*m_state, m_iva.get());
    m_state->Windows.Con = m_con.get();
    WireWindows();
}

ZenfaProgram::~ZenfaProgram() {
    // Children of the invoice window: take them out before it goes, so nothing is freed twice.
    m_con.reset();
    m_msg.reset();
    m_art.reset();
    m_cli.reset();
    m_opz.reset();
    m_dlg.reset();
    m_iva.reset();
}

void ZenfaProgram::WireWindows() {
    // After the exit window reads a list again, its grid and the invoice window's lookups
    // show the new lines. The summary window installs its own hook for the invoices.
    m_state->Refresh.ArticleListReread = [this] {
        m_art->FillArticleGrid();
        m_iva->FillArticleLookup();
    };
    m_state->Refresh.ClientListReread = [this] {
        m_cli->FillClientGrid();
        m_iva->FillClientLookup();
    };
}

void ZenfaProgram::Show() { m_iva->show(); }
