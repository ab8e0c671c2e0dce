#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/desk/lookups.h"
#include "core/masterdata/quoted_fields.h"

// Filling the lookup lists from the article and client lists. The time per line has to stay
// nearly flat from 2 000 to 20 000 lines (a list re-sorted at every insertion would not).

namespace {

std::string RandomWord(std::mt19937& rng, int length) {
    std::uniform_int_distribution<int> letter('a', 'z');
    std::string word(static_cast<std::size_t>(length), 'a');
    for (char& c : word) c = static_cast<char>(letter(rng));
    word[0] = static_cast<char>(word[0] - 'a' + 'A');
    return word;
}

std::vector<std::string> ArticleLines(int count) {
    std::mt19937 rng(1999);
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        lines.push_back(JoinQuotedFields(
            {"C" + std::to_string(rng() % 1000000), RandomWord(rng, 12) + " " + RandomWord(rng, 8),
             std::to_string(rng() % 100000), "20", "05-06-1999", "0"},
            kArticleHigh));
    return lines;
}

std::vector<std::string> ClientLines(int count) {
    std::mt19937 rng(2001);
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        lines.push_back(JoinQuotedFields({"", "Sig.", RandomWord(rng, 7), RandomWord(rng, 9), "",
                                          "Via Roma 1", "00100 Roma RM", "05-06-1999", "0"},
                                         kClientHigh));
    return lines;
}

void PerLine(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["per_line"] = benchmark::Counter(
        static_cast<double>(state.range(0)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FillArticleLookup(benchmark::State& state) {
    const std::vector<std::string> lines = ArticleLines(static_cast<int>(state.range(0)));
    ArticleLookup lookup;
    for (auto _ : state) {
        auto problems = lookup.Fill(lines);
        benchmark::DoNotOptimize(problems);
        // The order is made by the fill: its first item is there at once.
        benchmark::DoNotOptimize(lookup.Codes().Item(0).Text.data());
        benchmark::DoNotOptimize(lookup.Descriptions().Item(0).Text.data());
    }
    PerLine(state);
}

void BM_FillClientLookup(benchmark::State& state) {
    const std::vector<std::string> lines = ClientLines(static_cast<int>(state.range(0)));
    ClientLookup lookup;
    for (auto _ : state) {
        auto problems = lookup.Fill(lines);
        benchmark::DoNotOptimize(problems);
        benchmark::DoNotOptimize(lookup.Names().Item(0).Text.data());
    }
    PerLine(state);
}

}  // namespace

BENCHMARK(BM_FillArticleLookup)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillClientLookup)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
