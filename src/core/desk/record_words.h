#pragma once

#include <cstddef>
#include <cstdint>

#include "core/desk/invoice_record.h"

// The compact form of one invoice record that InvoiceRecords keeps: a mask of 111 bits, one
// for each 4-byte word of the record (the last word is two bytes of the record and two of
// zeros), then the words whose bits are set, the words that are not zero: first those of the
// three amounts at the record's end, then the others in order. The amounts then lie by the
// mask, so that the sums of many records read one piece of memory of each.
namespace record_words {

inline constexpr std::size_t kWords = (kInvoiceRecordSize + 3) / 4;
inline constexpr std::size_t kLastWordBytes = kInvoiceRecordSize - 4 * (kWords - 1);
inline constexpr std::size_t kMaskBytes = 16;  // two 64-bit halves: words 0-63, 64-110
static_assert(kWords > 64 && kWords <= kMaskBytes * 8);
// The first word of the amounts, which the compact form holds first.
inline constexpr std::size_t kAmountsWord = invoice_layout::kInvoiceTotal / 4;
static_assert(invoice_layout::kInvoiceTotal % 4 == 0 && kAmountsWord > 64);
// The longest compact form: a record with no zero word.
inline constexpr std::size_t kMostCompact = kMaskBytes + 4 * kWords;
// Making a record whole reads up to this many bytes past the end of its compact form, so a
// run of them is followed by as many zeros.
inline constexpr std::size_t kReadAhead = 4;

// The compact form of the record at `record` into `out` (room for kMostCompact bytes);
// returns its end.
std::uint8_t* Compact(const std::uint8_t* record, std::uint8_t* out);

// The whole record whose compact form starts at `at` into `out` (kInvoiceRecordSize bytes,
// every one written).
void Expand(const std::uint8_t* at, std::uint8_t* out);

// The same, reading nothing past the record's own compact form: a run being appended to
// meanwhile holds bytes there that another thread writes.
void ExpandExact(const std::uint8_t* at, std::uint8_t* out);

// The short string whose length byte is the record's byte `offset` (room for capacity bytes
// after it), where it lies in the compact form at `at`: its length byte's place, and the
// length (clamped to capacity) in `length`. Null when a word it touches is left out: a length
// byte in such a word is 0 (length 0 then), else the text holds a zero word and is not in one
// piece.
const std::uint8_t* KeptShortString(const std::uint8_t* at, std::size_t offset,
                                    std::size_t capacity, std::size_t& length);

// Only words [first, end) of that record into `out`, whose other bytes stay as they are.
void ExpandWords(const std::uint8_t* at, std::size_t first, std::size_t end, std::uint8_t* out);

}  // namespace record_words
