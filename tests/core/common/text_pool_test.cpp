#include "core/common/text_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/common/alphabetical_order.h"
#include "core/common/ansi_text.h"

namespace {

TEST(TextPool, GivesBackEveryTextByItsNumber) {
    const std::vector<std::string> texts = {"", "vite", std::string("a\0b", 3), "", "\xE8\xE9"};
    TextPool pool;
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(pool.Add(texts[i]), i);
    ASSERT_EQ(pool.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(pool[i], texts[i]) << i;
    EXPECT_EQ(pool.Bytes(), 9u);
    pool.clear();
    EXPECT_TRUE(pool.empty());
}

// Texts that tie on their first eight key bytes (one run), some repeated, some a prefix of
// another with zero bytes after it, among texts placed by their first bytes alone: the order is
// CompareAlphabetically's, identical texts in the order they came.
TEST(AlphabeticalOrder, IsTheComparisonsOrderWithIdenticalTextsAsTheyCame) {
    const std::string heads[] = {"ROSSI MARIO",
                                 "rossi mario",
                                 "Rossi Maria",
                                 "ROSSI MA",
                                 std::string("AB\0", 3),
                                 "AB",
                                 "ab",
                                 "\xC6tna",
                                 "AEtna",
                                 "Zeta",
                                 "",
                                 "\xDF"
                                 "e",
                                 "SSe"};
    std::mt19937 random(3);
    std::vector<std::string> texts;
    for (int i = 0; i < 4000; ++i) {
        std::string text = heads[random() % std::size(heads)];
        if (random() % 3 == 0) text += static_cast<char>('a' + random() % 3);
        texts.push_back(text);
    }
    // A long run of one text, as a list that repeats its descriptions holds.
    texts.insert(texts.end(), 500, "CARTA A4 80G");
    std::vector<std::string_view> views(texts.begin(), texts.end());
    std::vector<std::uint32_t> expected(texts.size());
    for (std::uint32_t i = 0; i < expected.size(); ++i) expected[i] = i;
    std::stable_sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
        return CompareAlphabetically(texts[a], texts[b]) < 0;
    });
    EXPECT_EQ(AlphabeticalOrder(views), expected);
    EXPECT_TRUE(AlphabeticalOrder({}).empty());
}

}  // namespace
