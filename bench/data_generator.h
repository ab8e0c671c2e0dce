#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct GeneratorSizes {
    std::size_t Invoices = 100000;
    std::size_t Articles = 20000;
    std::size_t Clients = 20000;
    std::uint64_t Seed = 1;
};

// Writes ALIQUOTE.TXT, ARTICOLI.TXT, CLIENTI.TXT, fatture.dat and ZENFA.INI into folder
// (with its trailing separator). Italian-looking names with accented letters, prices, dates
// over several years, some lines marked for deletion, some codes empty.
bool GenerateDataFolder(const std::string& folder, const GeneratorSizes& sizes);
