#include "core/common/real48.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kFractionBits = 39;
constexpr int kExponentBias = 129;

// Splits |v| into the Real48 exponent byte and the 40-bit significand (with its leading one),
// rounded to nearest, ties to even. exponent < 1 means too small, > 255 too large.
struct Split {
    int exponent;
    std::uint64_t significand;  // in [2^39, 2^40)
};

Split SplitMagnitude(double magnitude) {
    int binaryExponent = 0;
    const double mantissa = std::frexp(magnitude, &binaryExponent);  // [0.5, 1)
    // magnitude = (2 * mantissa) * 2^(binaryExponent - 1), with 2 * mantissa in [1, 2).
    double scaled = std::nearbyint(std::ldexp(mantissa * 2.0, kFractionBits));
    int exponent = binaryExponent - 1 + kExponentBias;
    auto significand = static_cast<std::uint64_t>(scaled);
    if (significand == (std::uint64_t{1} << (kFractionBits + 1))) {
        significand >>= 1;
        ++exponent;
    }
    return {exponent, significand};
}

}  // namespace

double Real48Max() {
    return std::ldexp(2.0 - std::ldexp(1.0, -kFractionBits), 255 - kExponentBias);
}

bool FitsReal48(double v) {
    if (!std::isfinite(v)) return false;
    if (v == 0.0) return true;
    return SplitMagnitude(std::fabs(v)).exponent <= 255;
}

double RoundToReal48(double v) {
    // A finite double, taken apart as bits: the sums of the summary's status line round
    // hundreds of thousands of amounts, and the library's frexp and ldexp are calls each.
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const auto doubleExponent = static_cast<int>((bits >> 52) & 0x7FF);
    if (doubleExponent != 0 && doubleExponent != 0x7FF) {
        constexpr int kDroppedBits = 52 - kFractionBits;  // 13
        std::uint64_t significand =
            (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
        const std::uint64_t dropped = significand & ((std::uint64_t{1} << kDroppedBits) - 1);
        const std::uint64_t half = std::uint64_t{1} << (kDroppedBits - 1);
        significand >>= kDroppedBits;
        // To nearest, ties to even, as nearbyint does.
        if (dropped > half || (dropped == half && (significand & 1))) ++significand;
        int exponent = doubleExponent - 1023 + kExponentBias;
        if (significand == (std::uint64_t{1} << (kFractionBits + 1))) {
            significand >>= 1;
            ++exponent;
        }
        const bool negative = (bits >> 63) != 0;
        if (exponent < 1) return 0.0;
        if (exponent > 255) return negative ? -Real48Max() : Real48Max();
        const std::uint64_t rounded =
            (bits & (std::uint64_t{1} << 63)) |
            (static_cast<std::uint64_t>(exponent - kExponentBias + 1023) << 52) |
            ((significand & ((std::uint64_t{1} << kFractionBits) - 1)) << kDroppedBits);
        double r;
        std::memcpy(&r, &rounded, sizeof r);
        return r;
    }
    if (std::isnan(v) || v == 0.0) return 0.0;
    const bool negative = std::signbit(v);
    if (std::isinf(v)) return negative ? -Real48Max() : Real48Max();
    const Split s = SplitMagnitude(std::fabs(v));
    if (s.exponent < 1) return 0.0;
    if (s.exponent > 255) return negative ? -Real48Max() : Real48Max();
    const double magnitude =
        std::ldexp(static_cast<double>(s.significand), s.exponent - kExponentBias - kFractionBits);
    return negative ? -magnitude : magnitude;
}

Real48Bytes EncodeReal48(double v) {
    Real48Bytes bytes{};
    const double r = RoundToReal48(v);
    if (r == 0.0) return bytes;
    const Split s = SplitMagnitude(std::fabs(r));
    std::uint64_t field = s.significand - (std::uint64_t{1} << kFractionBits);
    if (std::signbit(r)) field |= std::uint64_t{1} << kFractionBits;
    bytes[0] = static_cast<std::uint8_t>(s.exponent);
    for (int i = 1; i <= 5; ++i) {
        bytes[i] = static_cast<std::uint8_t>(field & 0xFF);
        field >>= 8;
    }
    return bytes;
}

double DecodeReal48(const std::uint8_t* bytes) {
    const int exponent = bytes[0];
    if (exponent == 0) return 0.0;
    std::uint64_t field = 0;
    for (int i = 5; i >= 1; --i) field = (field << 8) | bytes[i];
    const bool negative = (field >> kFractionBits) & 1;
    const std::uint64_t fraction = field & ((std::uint64_t{1} << kFractionBits) - 1);
    // Every Real48 is a normal double: its bits are put together directly.
    const std::uint64_t bits = (std::uint64_t{negative} << 63) |
                               (static_cast<std::uint64_t>(exponent - kExponentBias + 1023) << 52) |
                               (fraction << (52 - kFractionBits));
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
