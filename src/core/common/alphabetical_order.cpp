#include "core/common/alphabetical_order.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "core/common/ansi_text.h"

namespace {

// A text by the first eight bytes of its key, zeros after a shorter one, read as one number,
// and the eight after them: names that share their first eight letters mostly differ there.
struct Keyed {
    std::uint64_t Head;
    std::uint64_t Next;
    std::uint32_t Text;
};

std::uint64_t KeyBytes(std::string_view key, std::size_t from) {
    std::uint64_t bytes = 0;
    for (std::size_t b = from; b < from + 8; ++b)
        bytes = (bytes << 8) | (b < key.size() ? static_cast<unsigned char>(key[b]) : 0u);
    return bytes;
}

// Stable, a byte of the heads at a time from the lowest; a byte every head shares moves nothing
// and is passed over.
void SortByHeads(std::vector<Keyed>& items) {
    std::vector<Keyed> spare(items.size());
    for (int shift = 0; shift < 64; shift += 8) {
        std::array<std::size_t, 257> start{};
        for (const Keyed& k : items) ++start[((k.Head >> shift) & 0xFF) + 1];
        if (std::any_of(start.begin() + 1, start.end(),
                        [&items](std::size_t c) { return c == items.size(); }))
            continue;
        for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
        for (const Keyed& k : items) spare[start[(k.Head >> shift) & 0xFF]++] = k;
        items.swap(spare);
    }
}

}  // namespace

std::vector<std::uint32_t> AlphabeticalOrder(const std::vector<std::string_view>& texts) {
    const std::size_t n = texts.size();
    std::string keys;
    std::size_t bytes = 0;
    for (const std::string_view text : texts) bytes += text.size();
    keys.reserve(bytes + bytes / 16);
    std::vector<std::size_t> keyEnds(n);
    std::vector<Keyed> items(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t begin = keys.size();
        AppendAlphabeticalKey(keys, texts[i]);
        keyEnds[i] = keys.size();
        const std::string_view key = std::string_view(keys).substr(begin);
        items[i] = {KeyBytes(key, 0), KeyBytes(key, 8), static_cast<std::uint32_t>(i)};
    }
    SortByHeads(items);

    const std::string_view allKeys = keys;
    const auto keyOf = [&allKeys, &keyEnds](std::uint32_t text) {
        const std::size_t begin = text == 0 ? 0 : keyEnds[text - 1];
        return allKeys.substr(begin, keyEnds[text] - begin);
    };
    // Texts whose heads are equal: by their whole keys, then their bytes, then where they came.
    // Keys equal in their first sixteen bytes are not always equal there: a shorter key ends in
    // zeros, and a key may hold a zero.
    const auto before = [&texts, &keyOf](const Keyed& a, const Keyed& b) {
        if (a.Next != b.Next) return a.Next < b.Next;
        if (const int byKey = keyOf(a.Text).compare(keyOf(b.Text))) return byKey < 0;
        if (const int byBytes = texts[a.Text].compare(texts[b.Text])) return byBytes < 0;
        return a.Text < b.Text;
    };
    for (std::size_t first = 0; first < n;) {
        std::size_t end = first + 1;
        while (end < n && items[end].Head == items[first].Head) ++end;
        // A run of one text repeated, as lists hold them, is in its order already.
        const std::string_view text = texts[items[first].Text];
        const bool repeated = std::all_of(items.begin() + first + 1, items.begin() + end,
                                          [&](const Keyed& k) { return texts[k.Text] == text; });
        if (!repeated) std::sort(items.begin() + first, items.begin() + end, before);
        first = end;
    }

    std::vector<std::uint32_t> order(n);
    for (std::size_t k = 0; k < n; ++k) order[k] = items[k].Text;
    return order;
}
