#include "core/desk/record_words.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

namespace {

using namespace record_words;

// Making a record whole, with or without reading past it, gives its bytes back, for records whose
// zero words fall anywhere: none, all, at random, in the last half-word.
TEST(RecordWords, EveryWayOfMakingARecordWholeGivesItsBytes) {
    std::mt19937 noise(11);
    std::vector<std::array<std::uint8_t, kInvoiceRecordSize>> records(40);
    for (std::size_t k = 0; k < records.size(); ++k)
        for (std::size_t b = 0; b < kInvoiceRecordSize; ++b)
            records[k][b] =
                k == 0   ? 0
                : k == 1 ? 0xFF
                         : (noise() % (k % 5 + 1) == 0 ? static_cast<std::uint8_t>(noise()) : 0);
    records[2].fill(0);
    records[2][kInvoiceRecordSize - 1] = 9;

    for (const auto& record : records) {
        // The compact form, then the zeros a run of them ends with.
        std::vector<std::uint8_t> compact(kMostCompact + kReadAhead, 0);
        const std::uint8_t* end = Compact(record.data(), compact.data());
        ASSERT_LE(end - compact.data(), static_cast<std::ptrdiff_t>(kMostCompact));

        std::array<std::uint8_t, kInvoiceRecordSize> whole{};
        Expand(compact.data(), whole.data());
        EXPECT_EQ(whole, record);
        // Read with nothing after the compact form: the next bytes marked, not zeros.
        const std::vector<std::uint8_t> alone(static_cast<const std::uint8_t*>(compact.data()),
                                              end);
        std::array<std::uint8_t, kInvoiceRecordSize> exact;
        exact.fill(0xA5);
        ExpandExact(alone.data(), exact.data());
        EXPECT_EQ(exact, record);
    }
}

}  // namespace
