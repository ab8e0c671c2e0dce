#include "core/desk/record_words.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace record_words {

namespace {

struct Mask {
    std::uint64_t Low = 0, High = 0;  // words 0-63, 64-110

    bool Kept(std::size_t w) const { return ((w < 64 ? Low >> w : High >> (w - 64)) & 1) != 0; }
};

std::size_t CountOnes(std::uint64_t v) {
    // Without a popcount instruction in the baseline, the library's would be a call.
    v = v - ((v >> 1) & 0x5555555555555555);
    v = (v & 0x3333333333333333) + ((v >> 2) & 0x3333333333333333);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0F;
    return static_cast<std::size_t>((v * 0x0101010101010101) >> 56);
}

// Kept words among words [0, w), w <= 64 + 64.
std::size_t KeptBelow(const Mask& mask, std::size_t w) {
    if (w <= 64)
        return w == 64 ? CountOnes(mask.Low) : CountOnes(mask.Low & ((std::uint64_t{1} << w) - 1));
    return CountOnes(mask.Low) + CountOnes(mask.High & ((std::uint64_t{1} << (w - 64)) - 1));
}

// Kept words held before word w in the compact form: the amounts' come first.
std::size_t KeptBefore(const Mask& mask, std::size_t w) {
    constexpr std::size_t kAmountsBit = kAmountsWord - 64;
    const std::uint64_t amounts = mask.High >> kAmountsBit;
    if (w >= kAmountsWord)
        return CountOnes(amounts & ((std::uint64_t{1} << (w - kAmountsWord)) - 1));
    return CountOnes(amounts) + KeptBelow(mask, w);
}

constexpr std::size_t BytesOfWord(std::size_t w) {
    return w < kWords - 1 ? 4 : kLastWordBytes;
}

}  // namespace

// Every word is written and the place moves on only past a kept one: no branch to
// mispredict on records whose words come and go at random.
std::uint8_t* Compact(const std::uint8_t* record, std::uint8_t* out) {
    Mask mask;
    std::uint8_t* word = out + kMaskBytes;
    const auto keep = [&](std::size_t w) {
        std::uint32_t v = 0;
        std::memcpy(&v, record + 4 * w, BytesOfWord(w));
        std::memcpy(word, &v, 4);
        const std::uint64_t kept = v != 0;
        word += 4 * kept;
        if (w < 64)
            mask.Low |= kept << w;
        else
            mask.High |= kept << (w - 64);
    };
    for (std::size_t w = kAmountsWord; w < kWords; ++w) keep(w);
    for (std::size_t w = 0; w < kAmountsWord; ++w) keep(w);
    std::memcpy(out, &mask, kMaskBytes);
    return word;
}

namespace {

// Words [first, end) of one group (both below kAmountsWord, or both at or above it), read
// from `word` on: each from the next kept place, kept or cleared by its bit, without a branch.
const std::uint8_t* ExpandRun(const Mask& mask, const std::uint8_t* word, std::size_t first,
                              std::size_t end, std::uint8_t* out) {
    for (std::size_t w = first; w < end; ++w) {
        const std::uint64_t bit = mask.Kept(w) ? 1 : 0;
        std::uint32_t v;
        std::memcpy(&v, word, 4);
        word += 4 * bit;
        v &= 0u - static_cast<std::uint32_t>(bit);
        std::memcpy(out + 4 * w, &v, BytesOfWord(w));
    }
    return word;
}

}  // namespace

void Expand(const std::uint8_t* at, std::uint8_t* out) {
    Mask mask;
    std::memcpy(&mask, at, kMaskBytes);
    const std::uint8_t* word = ExpandRun(mask, at + kMaskBytes, kAmountsWord, kWords, out);
    ExpandRun(mask, word, 0, kAmountsWord, out);
}

void ExpandExact(const std::uint8_t* at, std::uint8_t* out) {
    Mask mask;
    std::memcpy(&mask, at, kMaskBytes);
    const std::uint8_t* word = at + kMaskBytes;
    std::memset(out, 0, kInvoiceRecordSize);
    const auto copy = [&](std::uint64_t bits, std::size_t base) {
        for (std::uint64_t m = bits; m != 0; m &= m - 1) {
            const std::size_t w = base + static_cast<std::size_t>(std::countr_zero(m));
            std::memcpy(out + 4 * w, word, BytesOfWord(w));
            word += 4;
        }
    };
    copy(mask.High >> (kAmountsWord - 64), kAmountsWord);
    copy(mask.Low, 0);
    copy(mask.High & ((std::uint64_t{1} << (kAmountsWord - 64)) - 1), 64);
}

const std::uint8_t* KeptShortString(const std::uint8_t* at, std::size_t offset,
                                    std::size_t capacity, std::size_t& length) {
    Mask mask;
    std::memcpy(&mask, at, kMaskBytes);
    const std::size_t first = offset / 4;
    length = 0;
    if (!mask.Kept(first)) return nullptr;
    const std::uint8_t* place = at + kMaskBytes + 4 * KeptBefore(mask, first) + offset % 4;
    length = std::min<std::size_t>(*place, capacity);
    const std::size_t last = (offset + length) / 4;
    // In one piece only within one group of words.
    if (first < kAmountsWord && last >= kAmountsWord) return nullptr;
    for (std::size_t w = first + 1; w <= last; ++w)
        if (!mask.Kept(w)) return nullptr;
    return place;
}

void ExpandWords(const std::uint8_t* at, std::size_t first, std::size_t end, std::uint8_t* out) {
    Mask mask;
    std::memcpy(&mask, at, kMaskBytes);
    // Each group on its own: the kept words before the first one wanted are skipped by counting
    // them.
    const std::size_t low = std::min(end, kAmountsWord);
    if (first < low)
        ExpandRun(mask, at + kMaskBytes + 4 * KeptBefore(mask, first), first, low, out);
    const std::size_t high = std::max(first, kAmountsWord);
    if (high < end) ExpandRun(mask, at + kMaskBytes + 4 * KeptBefore(mask, high), high, end, out);
}

}  // namespace record_words
