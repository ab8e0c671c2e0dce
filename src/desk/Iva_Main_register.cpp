// Numbering and registration of the invoice window.

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QTableView>

#include "common/qt_hourglass.h"
#include "common/qt_text.h"
#include "desk/Iva_Main.h"
#include "desk/program_state.h"
#include "desk/registration.h"
#include "dialogs/dialoghi.h"
#include "einvoice/einvoice_file.h"
#include "masterdata/Iva_Art.h"
#include "masterdata/Iva_Cli.h"
#include "summary/Iva_Con.h"

CivilDate TfrmIva::TodayDate() const {
    if (Today) return Today();
    const QDate d = QDate::currentDate();
    return CivilDate{d.year(), d.month(), d.day()};
}

InvoiceFields TfrmIva::CurrentInvoiceFields() const {
    InvoiceFields f;
    f.Number = ToAnsi(edF_Num->text());
    f.Date = ToAnsi(DateText());
    f.Title = ToAnsi(edC_Tit->text());
    f.Name = ToAnsi(edC_Nom->text());
    f.Surname = ToAnsi(edC_Cog->text());
    f.Address = ToAnsi(edC_Ind->text());
    f.Town = ToAnsi(edC_Cit->text());
    f.VatCode = ToAnsi(edC_Piv->text());
    return f;
}

void TfrmIva::SetNextInvoiceNumber() {
    InvoiceFields f = CurrentInvoiceFields();
    ::SetNextInvoiceNumber(f, m_state.Settings.Numerazione, m_state.Settings.Separatore,
                           InvoicesToNumberFrom(), TodayDate());
    edF_Num->setText(FromAnsi(f.Number));
    SetDateText(FromAnsi(f.Date));
}

void TfrmIva::ProposeNextNumber() {
    InvoiceFields f = CurrentInvoiceFields();
    ::SetNextInvoiceNumber(f, m_state.Settings.Numerazione, m_state.Settings.Separatore,
                           InvoicesToNumberFrom(), TodayDate());
    edF_Num->setText(FromAnsi(f.Number));
}

void TfrmIva::bbRegClick() {
    const InvoiceFields fields = CurrentInvoiceFields();
    const double total = m_model->Totals().InvoiceTotal;
    RegistrationCheck check = CheckRegistration(m_state.Desk.InvoicePrinted, fields, total, false);
    if (check.kind == RegistrationCheck::Kind::Ask) {
        if (ShowDialog(check.dialog) == kDialogNo) return;
        check = CheckRegistration(m_state.Desk.InvoicePrinted, fields, total, true);
    }
    if (check.kind == RegistrationCheck::Kind::Refuse) {
        ShowDialog(check.dialog);
        if (check.focus == RegistrationCheck::Focus::ClientName) edC_Nom->setFocus();
        if (check.focus == RegistrationCheck::Focus::Date) meData->setFocus();
        return;
    }
    QString eInvoiceFile;
    if (!WriteElectronicInvoice(fields, eInvoiceFile)) return;

    const HourglassCursor wait;
    const InvoiceRecord record =
        RegisterInvoice(m_state, *m_model, fields, ArticleLookups, ClientLookups, TodayDate());
    // On disk before the window answers: what follows may be a crash or a kill.
    if (!m_state.Journal.Register(record, m_state.NewArticleLines, m_state.NewClientLines))
        ShowDialog("Zenfa", "!", "O", "O",
                   QFile::decodeName(m_state.Journal.JournalPath().c_str()),
                   "Errore scrivendo il file.", "");
    ShowLookupLists();
    // The summary window's filters learn the invoice while they work on the store.
    if (TfrmCon* con = m_state.Windows.Con) con->AddInvoiceToFilters(record);
    ClearInvoice();
    SetNextInvoiceNumber();
    if (!eInvoiceFile.isEmpty())
        hdrSts->SetSectionText(1, QString::fromLatin1(kEInvoiceStatusPrefix) + eInvoiceFile);
}

std::optional<Answer> TfrmIva::AskAddNewItems() {
    const bool newArticles = !m_state.NewArticleLines.empty();
    const bool newClients = !m_state.NewClientLines.empty();
    const std::optional<Answer> answer = ::AskAddNewItems(
        m_state, ArticleLookups, ClientLookups,
        [](const DialogRequest& d) { return AnswerFromDialogResult(ShowDialog(d)); });
    if (answer) {
        ShowLookupLists();
        m_state.Journal.KeepNewItems(m_state.NewArticleLines, m_state.NewClientLines);
    }
    // The list windows keep the grid they last filled, and their OK stores the grid back into
    // the list: lines just taken into a list must be in its grid, or that OK would drop them.
    if (newArticles && m_state.NewArticleLines.empty())
        if (TfrmArt* art = m_state.Windows.Art) art->FillArticleGrid();
    if (newClients && m_state.NewClientLines.empty())
        if (TfrmCli* cli = m_state.Windows.Cli) cli->FillClientGrid();
    return answer;
}
