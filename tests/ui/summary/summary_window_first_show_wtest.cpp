#include "ui/summary/Iva_Con.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QRadioButton>
#include <QStringList>
#include <QToolButton>

#include "core/session/program_state.h"
#include "support/dialog_recorder.h"
#include "support/summary_test_records.h"
#include "support/window_context.h"
#include "ui/dialogs/dialoghi.h"

// The summary window fills a filter list when its kind is first shown. Invoices registered or a
// store read again before then must show exactly as they would have otherwise.

namespace {

QStringList Items(const TfrmCon& con, const char* name) {
    QStringList items;
    const auto* combo = con.findChild<QComboBox*>(name);
    if (!combo) return {"no combo " + QString(name)};
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

// The items of a list as the user sees them: its kind chosen first.
QStringList ShownItems(const TfrmCon& con, const char* kind, const char* name) {
    auto* button = con.findChild<QRadioButton*>(kind);
    if (!button) return {"no button " + QString(kind)};
    button->click();
    return Items(con, name);
}

class SummaryFirstShowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_state.Invoices.Append(MakeRecord(1, "F1", "01-04-2024", "Rossi", {{"1", "Carta"}}, 1));
        m_state.Invoices.Append(MakeRecord(2, "F2", "02-04-2024", "Bianchi", {{"1", "Penne"}}, 1));
    }

    void Register(const InvoiceRecord& r, TfrmCon& con) {
        m_state.Invoices.Append(r);
        con.AddInvoiceToFilters(m_state.Invoices.Records().back());
    }

    DialogRecorder m_dialogs;
    ProgramState m_state;
    ProgramPrinter m_printer{m_state.Desk.DataFolder};
};

}  // namespace

TEST_F(SummaryFirstShowTest, RegistrationsBeforeTheFirstShowingAreListedOnce) {
    TfrmCon con(WindowContext{m_state, m_dialogs, m_printer});
    Register(MakeRecord(3, "F3", "01-04-2024", "ROSSI", {{"1", "carta"}, {"2", "Vite"}}, 1), con);
    con.show();
    for (const char* side : {"cmbF_D", "cmbF_A"})
        EXPECT_EQ(Items(con, side), (QStringList{"F1", "F2", "F3"})) << side;
    EXPECT_EQ(ShownItems(con, "rbDat", "cmbD_Dal"), (QStringList{"01-04-2024", "02-04-2024"}));
    EXPECT_EQ(ShownItems(con, "rbCli", "cmbC_Da"), (QStringList{"Bianchi", "Rossi"}));
    EXPECT_EQ(ShownItems(con, "rbArt", "cmbA_A"), (QStringList{"Carta", "Penne", "Vite"}));

    // Once shown, a registration is added at once.
    Register(MakeRecord(4, "F4", "03-04-2024", "Verdi", {{"1", "Dado"}}, 1), con);
    EXPECT_EQ(Items(con, "cmbF_D"), (QStringList{"F1", "F2", "F3", "F4"}));
    EXPECT_EQ(Items(con, "cmbC_A"), (QStringList{"Bianchi", "Rossi", "Verdi"}));
    EXPECT_FALSE(con.findChild<QToolButton*>("sbFiltra")->isEnabled());  // nothing chosen yet
}

TEST_F(SummaryFirstShowTest, AStoreReadAgainBeforeTheFirstShowingIsWhatShows) {
    TfrmCon con(WindowContext{m_state, m_dialogs, m_printer});
    InvoiceRecords reread = {
        MakeRecord(1, "R1", "09-09-2023", "Neri", {{"1", "Colla"}}, 1)};
    m_state.Invoices.Replace(reread);
    m_state.Events.InvoicesReread();
    con.show();
    EXPECT_EQ(Items(con, "cmbF_D"), QStringList{"R1"});
    EXPECT_EQ(ShownItems(con, "rbCli", "cmbC_Da"), QStringList{"Neri"});
    EXPECT_EQ(ShownItems(con, "rbArt", "cmbA_Da"), QStringList{"Colla"});
}
