#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Realistic: every client and article of the lists is distinct, as a business with that many
// holds them, and the invoices name them with a skewed frequency (a few clients and articles
// often, most rarely), one to seven lines, the numbering scheme changing twice over the years.
// Uniform: a few hundred names and descriptions repeated over the whole lists, every client
// and article as likely as any other, one numbering scheme.
enum class GeneratorMode { Realistic, Uniform };

struct GeneratorSizes {
    std::size_t Invoices = 100000;
    std::size_t Articles = 20000;
    std::size_t Clients = 20000;
    std::uint64_t Seed = 1;
    GeneratorMode Mode = GeneratorMode::Realistic;
};

// Writes ALIQUOTE.TXT, ARTICOLI.TXT, CLIENTI.TXT, fatture.dat and ZENFA.INI into folder
// (with its trailing separator). Italian-looking names with accented letters, prices, dates
// over several years, some lines marked for deletion.
bool GenerateDataFolder(const std::string& folder, const GeneratorSizes& sizes);
