#include "ui/program_start.h"

#include <QDateTime>
#include <QMessageBox>
#include <optional>
#include <vector>

#include "core/session/program_state.h"
#include "ui/dialogs/dialogs.h"
#include "ui/masterdata/qt_vat_rates_messages.h"

void ProgramStartTalk::OutOfMemory() {
    QMessageBox::critical(nullptr, "Zenfa", "Memoria insufficiente.");
}

bool ProgramStartTalk::VatRatesRead(const VatRatesReadResult& result) {
    return ShowVatRatesMessages(result);
}

int ProgramStartTalk::Show(const DialogRequest& request) {
    return m_dialogs.Show(request);
}

namespace {

// The messages of a read, kept to be shown later.
class HeldMessages final : public Dialogs {
  public:
    int Show(const DialogCall& call) override {
        m_calls.push_back(call);
        return 1;
    }
    using Dialogs::Show;
    const std::vector<DialogCall>& Calls() const { return m_calls; }

  private:
    std::vector<DialogCall> m_calls;
};

}  // namespace

void ProgramStartTalk::SettingsRead() {
    HeldMessages held;
    m_logo = ReadStartLogo(m_state.Settings, held);
    if (held.Calls().empty()) return;
    // A start that reads fatture.dat beside the window says its message before the logo's:
    // the store is put in place now.
    if (const std::optional<DialogRequest> message = PutStartupStore(m_state))
        m_dialogs.Show(*message);
    for (const DialogCall& call : held.Calls()) m_dialogs.Show(call);
}

std::string ProgramStartTalk::Now() {
    return QDateTime::currentDateTime().toString("yyyyMMdd_HHmmss").toStdString();
}
