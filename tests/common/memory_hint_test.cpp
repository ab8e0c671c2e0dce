#include "common/memory_hint.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

// The hint may only prepare pages: whatever a block already holds, and the bytes around it,
// stay as they were, for blocks that start and end anywhere in a page.
TEST(PrepareForFilling, LeavesEveryByteAsItWas) {
    const std::size_t sizes[] = {0, 1, 4095, 4096, 3 * 4096 + 17, 300 * 1024};
    const std::size_t offsets[] = {0, 1, 100, 4095};
    for (std::size_t size : sizes)
        for (std::size_t offset : offsets) {
            std::vector<unsigned char> buffer(size + offset + 8192);
            for (std::size_t i = 0; i < buffer.size(); ++i)
                buffer[i] = static_cast<unsigned char>(i * 7 + 3);
            PrepareForFilling(buffer.data() + offset, size);
            std::size_t changed = 0;
            for (std::size_t i = 0; i < buffer.size(); ++i)
                if (buffer[i] != static_cast<unsigned char>(i * 7 + 3)) ++changed;
            EXPECT_EQ(changed, 0u) << "size " << size << " offset " << offset;
        }
}
