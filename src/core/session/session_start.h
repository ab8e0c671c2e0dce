#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/dialogs/dialog_request.h"
#include "core/session/startup_load.h"

struct ProgramState;
struct VatRatesReadResult;

// What the start asks of the program between its reads. Every read and every decision is the
// engine's; how a message is shown, and what the clock says, is the program's.
class StartTalk {
  public:
    // Even the invoice's blocks of memory cannot be had: the start ends.
    virtual void OutOfMemory() = 0;
    // ALIQUOTE.TXT's messages, shown in order; false when the start cannot go on.
    virtual bool VatRatesRead(const VatRatesReadResult& result) = 0;
    // A message or a question; the answer (6 SI, 7 NO, 1 OK, 2 Annulla).
    virtual int Show(const DialogRequest& request) = 0;
    // The settings are known and their message said: the program's own reads that follow from
    // them (the logo) come here, before the lists' messages.
    virtual void SettingsRead() {}
    // The time now, yyyyMMdd_HHmmss, for the name of a file of invoices set apart.
    virtual std::string Now() = 0;

  protected:
    ~StartTalk() = default;
};

enum class StartOutcome {
    Started,
    OutOfMemory,  // "Memoria insufficiente."
    NoVatRates,   // ALIQUOTE.TXT missing, unreadable or without a valid rate
};

// The program's start, before any window exists: every data file is read and every message
// said, in this order: memory, ALIQUOTE.TXT, fatture.dat, the journals (and their question),
// the pending electronic invoices, ZENFA.INI, the clients with their electronic-invoice
// addresses, the articles. fatture.dat, the longest read, is read on another core while the
// settings and the lists are read here; their messages wait for their turn.
//
// With StoreMayWait, where nothing of that order depends on it (no journal in the folder, no
// pending electronic invoice, ZENFA.INI read), fatture.dat and the lists are instead left to
// ProgramState::Startup: read once the invoice window is shown and put in place, with their
// messages in the same order, by PutStartupStore and PutStartupLists before the first input.
enum class StartReads { AllNow, StoreMayWait };
StartOutcome StartSession(ProgramState& state, StartTalk& talk,
                          StartReads reads = StartReads::AllNow);

// What such a start left: the store (its message, if any; nothing once taken), and the lists
// the load read, with their messages in order.
std::optional<DialogRequest> PutStartupStore(ProgramState& state);
std::vector<DialogRequest> PutStartupLists(ProgramState& state, StartupLoad::Lists& lists);

// The steps of the start, each also on its own (a window's test makes only the reads its
// window needs).

// The invoice desk's part, up to the pending electronic invoices; `meanwhile` runs here while
// fatture.dat is read on another core. The data folder must be set.
StartOutcome OpenDesk(ProgramState& state, StartTalk& talk,
                      const std::function<void()>& meanwhile = {});
// ZENFA.INI, once for the whole run; the message of a file there that could not be read.
std::optional<DialogRequest> ReadStartSettings(ProgramState& state);
// CLIENTI.TXT and DESTINATARI.TXT, and ARTICOLI.TXT; each list starts empty. The messages, in
// order.
std::vector<DialogRequest> ReadStartClients(ProgramState& state);
std::vector<DialogRequest> ReadStartArticles(ProgramState& state);
