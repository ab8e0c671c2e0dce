// Writes a Zenfa data folder of any size, the same for the same seed:
//   zenfa_generate [--uniform] FOLDER [INVOICES] [ARTICLES] [CLIENTS] [SEED] [--receipts]
// Defaults are the scale the program must stay instant at: 100 000 invoices, 20 000 articles
// and 20 000 clients. The folder is a real business's, every client and article distinct and
// named by the invoices with a skewed frequency; --uniform gives the older kind, a few hundred
// names and descriptions spread evenly over every list and invoice. --receipts: with the
// electronic invoice on and a receipt per invoice.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/data_generator.h"
#include "bench/receipts_generator.h"

int main(int argc, char** argv) {
    GeneratorSizes sizes;
    if (argc > 1 && std::string(argv[1]) == "--uniform") {
        sizes.Mode = GeneratorMode::Uniform;
        --argc;
        ++argv;
    }
    const bool receipts = argc > 1 && std::string(argv[argc - 1]) == "--receipts";
    if (receipts) --argc;
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: zenfa_generate [--uniform] FOLDER [INVOICES] [ARTICLES] [CLIENTS] "
                     "[SEED] [--receipts]\n");
        return 2;
    }
    if (argc > 2) sizes.Invoices = std::stoul(argv[2]);
    if (argc > 3) sizes.Articles = std::stoul(argv[3]);
    if (argc > 4) sizes.Clients = std::stoul(argv[4]);
    if (argc > 5) sizes.Seed = std::stoull(argv[5]);
    std::filesystem::create_directories(argv[1]);
    std::string folder = argv[1];
    if (folder.back() != '/') folder += '/';
    if (!GenerateDataFolder(folder, sizes) ||
        (receipts && !GenerateReceipts(folder, sizes.Invoices))) {
        std::fprintf(stderr, "could not write the data folder %s\n", folder.c_str());
        return 1;
    }
    std::printf("%s: %zu invoices, %zu articles, %zu clients (seed %llu, %s)\n", folder.c_str(),
                sizes.Invoices, sizes.Articles, sizes.Clients,
                static_cast<unsigned long long>(sizes.Seed),
                sizes.Mode == GeneratorMode::Uniform ? "uniform" : "realistic");
    return 0;
}
