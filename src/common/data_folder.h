#pragma once

#include <string>
#include <string_view>

// The folder of the executable with its trailing separator, so that a data file name is the
// folder followed by the fixed name.
std::string DataFolderFromExecutablePath(std::string_view executablePath);

inline constexpr const char* kArticlesFileName = "ARTICOLI.TXT";
inline constexpr const char* kClientsFileName = "CLIENTI.TXT";
inline constexpr const char* kVatRatesFileName = "ALIQUOTE.TXT";
inline constexpr const char* kInvoiceStoreFileName = "fatture.dat";
inline constexpr const char* kSettingsFileName = "ZENFA.INI";
inline constexpr const char* kRecipientsFileName = "DESTINATARI.TXT";
inline constexpr const char* kEInvoiceFolderName = "FatturePA";
