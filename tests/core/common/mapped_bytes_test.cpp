#include "core/common/mapped_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

std::string Text(const MappedBytes& b) {
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

void Append(MappedBytes& b, const std::string& text) {
    b.append(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Grown past many pages, trimmed, copied, moved and dropped back: the bytes stay as written
// and the room never falls below what is asked for.
TEST(MappedBytes, KeepsItsBytesThroughGrowingTrimmingCopyingAndMoving) {
    MappedBytes b;
    EXPECT_EQ(b.size(), 0u);
    EXPECT_EQ(b, MappedBytes());
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        const std::string piece = std::to_string(i) + ",";
        Append(b, piece);
        expected += piece;
    }
    b.append(3, 0);
    expected.append(3, '\0');
    ASSERT_EQ(Text(b), expected);
    ASSERT_GE(b.capacity(), b.size());

    b.TrimTo(100);
    EXPECT_EQ(Text(b), expected);
    EXPECT_GE(b.capacity(), b.size() + 100);
    EXPECT_LT(b.capacity(), b.size() + 100 + 65536);

    const MappedBytes copy = b;
    EXPECT_EQ(copy, b);
    b.drop_back(3);
    EXPECT_FALSE(copy == b);
    Append(b, "xyz");
    EXPECT_EQ(Text(b), expected.substr(0, expected.size() - 3) + "xyz");

    MappedBytes moved = std::move(b);
    EXPECT_EQ(b.size(), 0u);
    EXPECT_EQ(moved.size(), expected.size());
    MappedBytes assigned;
    Append(assigned, "old");
    assigned = copy;
    EXPECT_EQ(Text(assigned), expected);
    moved.TrimTo(0);
    moved.drop_back(moved.size());
    moved.TrimTo(0);
    EXPECT_EQ(moved.capacity(), 0u);
    Append(moved, "again");
    EXPECT_EQ(Text(moved), "again");
}

}  // namespace
