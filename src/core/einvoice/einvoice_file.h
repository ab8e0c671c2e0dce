#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/dialogs/dialog_request.h"
#include "core/einvoice/einvoice_document.h"

class InvoiceStore;

// The electronic invoice of a registration, written into the folder FatturePA of the data
// folder (made when missing). A file once there is never replaced: it may already have been
// sent. When the name of the invoice's progressive is taken, the next free progressive is.
//
// The file is written under a pending name (its name and kPendingEInvoiceSuffix) and takes its
// own name once the registration is on disk (ConfirmEInvoiceFile): a program ended between the
// two leaves no file for an invoice that was never registered, which the next registration of
// the same number would stand beside.
struct EInvoiceWriteResult {
    enum class Outcome { Written, Refused, WriteFailed };
    Outcome outcome = Outcome::Refused;
    std::string FileName;               // full name, as the file system has it
    std::vector<std::string> Problems;  // for Refused
};
inline constexpr std::string_view kPendingEInvoiceSuffix = ".pending";
EInvoiceWriteResult WriteEInvoiceFile(const std::string& dataFolder, const EInvoiceInput& input,
                                      const FatturaElettronicaSettings& seller);

// The registration of a Written file is on disk: the pending file takes its name. False when
// it could not (the name is then free of it, and the pending file stays).
bool ConfirmEInvoiceFile(const EInvoiceWriteResult& written);

// The pending files of the folder's FatturePA: files written for registrations that a
// program ending in between left unconfirmed.
std::vector<std::string> PendingEInvoiceFiles(const std::string& dataFolder);

// At start, once the store and the journal's invoices are known: a pending file left by a
// program that ended in between takes its name when the store holds its invoice (the same
// number and date), and goes when it does not. Names the files that could not take theirs.
std::vector<std::string> SettlePendingEInvoices(const std::string& dataFolder,
                                                const InvoiceStore& store);

// Makes a file that is not there yet, whole or not at all: the bytes are written and synced
// under a temporary name, which then takes the file's name only if nothing holds it.
enum class NewFileOutcome { Made, Taken, Failed };
NewFileOutcome WriteNewFile(const std::string& path, std::string_view bytes);

// After a refusal or a failed write: whether to register without the electronic invoice
// (Yes, 6) or not at all (No, 7, the default).
DialogRequest RegisterWithoutEInvoiceQuestion(const EInvoiceWriteResult& result);

// What the file leaves out that the paper has, said before the registration goes on.
DialogRequest EInvoiceNotesMessage(const std::vector<std::string>& notes);

// The status header's text after the file was written, before the file name.
inline constexpr const char* kEInvoiceStatusPrefix = "Fattura elettronica: ";
