#include "desk/record_words.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace record_words {

namespace {

struct Mask {
    std::uint64_t Low = 0, High = 0;  // words 0-63, 64-110
};

}  // namespace

// Every word is written and the place moves on only past a kept one: no branch to
// mispredict on records whose words come and go at random.
std::uint8_t* Compact(const std::uint8_t* record, std::uint8_t* out) {
    Mask mask;
    std::uint8_t* word = out + kMaskBytes;
    const auto keep = [&word](std::uint32_t v) {
        std::memcpy(word, &v, 4);
        const std::uint64_t kept = v != 0;
        word += 4 * kept;
        return kept;
    };
    std::uint32_t v;
    for (std::size_t w = 0; w < 64; ++w) {
        std::memcpy(&v, record + 4 * w, 4);
        mask.Low |= keep(v) << w;
    }
    for (std::size_t w = 64; w < kWords - 1; ++w) {
        std::memcpy(&v, record + 4 * w, 4);
        mask.High |= keep(v) << (w - 64);
    }
    v = 0;
    std::memcpy(&v, record + 4 * (kWords - 1), kLastWordBytes);
    mask.High |= keep(v) << (kWords - 1 - 64);
    std::memcpy(out, &mask, kMaskBytes);
    return word;
}

// Each word is read from the next kept place and kept or cleared by its bit, without a branch.
void Expand(const std::uint8_t* at, std::uint8_t* out) {
    Mask mask;
    std::memcpy(&mask, at, kMaskBytes);
    const std::uint8_t* word = at + kMaskBytes;
    const auto next = [&word](std::uint64_t bit) {
        std::uint32_t v;
        std::memcpy(&v, word, 4);
        word += 4 * bit;
        return v & (0u - static_cast<std::uint32_t>(bit));
    };
    std::uint32_t v;
    for (std::size_t w = 0; w < 64; ++w) {
        v = next((mask.Low >> w) & 1);
        std::memcpy(out + 4 * w, &v, 4);
    }
    for (std::size_t w = 64; w < kWords - 1; ++w) {
        v = next((mask.High >> (w - 64)) & 1);
        std::memcpy(out + 4 * w, &v, 4);
    }
    v = next((mask.High >> (kWords - 1 - 64)) & 1);
    std::memcpy(out + 4 * (kWords - 1), &v, kLastWordBytes);
}

void ExpandExact(const std::uint8_t* at, std::uint8_t* out) {
    Mask mask;
    std::memcpy(&mask, at, kMaskBytes);
    const std::uint8_t* word = at + kMaskBytes;
    std::memset(out, 0, kInvoiceRecordSize);
    for (std::uint64_t m = mask.Low; m != 0; m &= m - 1) {
        std::memcpy(out + 4 * static_cast<std::size_t>(std::countr_zero(m)), word, 4);
        word += 4;
    }
    for (std::uint64_t m = mask.High; m != 0; m &= m - 1) {
        const std::size_t w = 64 + static_cast<std::size_t>(std::countr_zero(m));
        std::memcpy(out + 4 * w, word, w < kWords - 1 ? 4 : kLastWordBytes);
        word += 4;
    }
}

namespace {

std::size_t CountOnes(std::uint64_t v) {
    // Without a popcount instruction in the baseline, the library's would be a call.
    v = v - ((v >> 1) & 0x5555555555555555);
    v = (v & 0x3333333333333333) + ((v >> 2) & 0x3333333333333333);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0F;
    return static_cast<std::size_t>((v * 0x0101010101010101) >> 56);
}

}  // namespace

const std::uint8_t* KeptShortString(const std::uint8_t* at, std::size_t offset,
                                    std::size_t capacity, std::size_t& length) {
    Mask mask;
    std::memcpy(&mask, at, kMaskBytes);
    const auto kept = [&mask](std::size_t w) {
        return ((w < 64 ? mask.Low >> w : mask.High >> (w - 64)) & 1) != 0;
    };
    const std::size_t first = offset / 4;
    length = 0;
    if (!kept(first)) return nullptr;
    const std::size_t before =
        first >= 64
            ? CountOnes(mask.Low) + CountOnes(mask.High & ((std::uint64_t{1} << (first - 64)) - 1))
            : CountOnes(mask.Low & ((std::uint64_t{1} << first) - 1));
    const std::uint8_t* place = at + kMaskBytes + 4 * before + offset % 4;
    length = std::min<std::size_t>(*place, capacity);
    for (std::size_t w = first + 1; w <= (offset + length) / 4; ++w)
        if (!kept(w)) return nullptr;
    return place;
}

void ExpandWords(const std::uint8_t* at, std::size_t first, std::size_t end, std::uint8_t* out) {
    Mask mask;
    std::memcpy(&mask, at, kMaskBytes);
    // The kept words before `first` are skipped by counting them.
    const std::size_t skipped =
        first >= 64
            ? CountOnes(mask.Low) + CountOnes(mask.High & ((std::uint64_t{1} << (first - 64)) - 1))
            : CountOnes(mask.Low & ((std::uint64_t{1} << first) - 1));
    const std::uint8_t* word = at + kMaskBytes + 4 * skipped;
    for (std::size_t w = first; w < end; ++w) {
        const std::uint64_t bit = (w < 64 ? mask.Low >> w : mask.High >> (w - 64)) & 1;
        std::uint32_t v;
        std::memcpy(&v, word, 4);
        word += 4 * bit;
        v &= 0u - static_cast<std::uint32_t>(bit);
        if (w < kWords - 1)
            std::memcpy(out + 4 * w, &v, 4);
        else
            std::memcpy(out + 4 * w, &v, kLastWordBytes);
    }
}

}  // namespace record_words
