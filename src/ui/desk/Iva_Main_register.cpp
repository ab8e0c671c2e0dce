// Numbering and registration of the invoice window.

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QTableView>

#include "core/desk/registration.h"
#include "core/einvoice/einvoice_file.h"
#include "core/session/program_state.h"
#include "core/session/registering.h"
#include "ui/common/qt_hourglass.h"
#include "ui/common/qt_text.h"
#include "ui/desk/Iva_Main.h"
#include "ui/dialogs/dialoghi.h"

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
    f.Kind = m_kind;
    if (m_kind == DocumentKind::CreditNote) f.Corrected = m_corrected;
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
    if (m_state.Unread.Invoices) {
        // fatture.dat or, when that was read, the side file of the documents.
        m_dialogs.Show(
            UnreadStoreRefusal(UnreadInvoiceFileName(m_state.Desk.DataFolder, m_state.Invoices)));
        return;
    }
    const InvoiceFields fields = CurrentInvoiceFields();
    if (!ConfirmCorrectedInvoice(fields)) return;
    const auto checkWith = [&](bool answered) {
        return CheckRegistration(m_state.Desk.InvoicePrinted, fields, *m_model,
                                 m_state.VatRateTable, answered);
    };
    RegistrationCheck check = checkWith(false);
    if (check.kind == RegistrationCheck::Kind::Ask) {
        if (m_dialogs.Show(check.dialog) == kDialogNo) return;
        check = checkWith(true);
    }
    if (check.kind == RegistrationCheck::Kind::Refuse) {
        m_dialogs.Show(check.dialog);
        if (check.focus == RegistrationCheck::Focus::ClientName) edC_Nom->setFocus();
        if (check.focus == RegistrationCheck::Focus::Date) meData->setFocus();
        return;
    }
    EInvoiceWriteResult eInvoice;
    if (!WriteElectronicInvoice(fields, eInvoice)) return;

    const HourglassCursor wait;
    const Registered registered = RegisterAndJournal(m_state, *m_model, fields, ArticleLookups(),
                                                     ClientLookups(), TodayDate());
    if (!registered.Journaled)
        m_dialogs.Show("Zenfa", "!", "O", "O",
                       QFile::decodeName(m_state.Journal.JournalPath().c_str()),
                       "Errore scrivendo il file.", "");
    // The invoice is registered: its electronic invoice takes its name.
    QString eInvoiceFile;
    if (eInvoice.outcome == EInvoiceWriteResult::Outcome::Written) {
        if (ConfirmEInvoiceFile(eInvoice))
            eInvoiceFile = QFile::decodeName(eInvoice.FileName.c_str());
        else
            m_dialogs.Show("Zenfa", "!", "O", "O", QFile::decodeName(eInvoice.FileName.c_str()),
                           "Errore scrivendo il file.", "");
    }
    ShowLookupLists();
    ClearInvoice();
    SetNextInvoiceNumber();
    if (!eInvoiceFile.isEmpty())
        hdrSts->SetSectionText(1, QString::fromLatin1(kEInvoiceStatusPrefix) + eInvoiceFile);
}

std::optional<Answer> TfrmIva::AskAddNewItems() {
    const std::optional<Answer> answer = ::AskAddNewItems(
        m_state, ArticleLookups(), ClientLookups(),
        [this](const DialogRequest& d) { return AnswerFromDialogResult(m_dialogs.Show(d)); });
    if (answer) {
        ShowLookupLists();
        m_state.Journal.KeepNewItems(m_state.NewArticleLines, m_state.NewClientLines);
    }
    return answer;
}
