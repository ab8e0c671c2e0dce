#include "desk/invoice_records.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <stdexcept>


namespace {

// A record as 111 words of 4 bytes, the last one two bytes of the record and two of zeros.
constexpr std::size_t kWords = (kInvoiceRecordSize + 3) / 4;
constexpr std::size_t kLastWordBytes = kInvoiceRecordSize - 4 * (kWords - 1);
constexpr std::size_t kMaskBytes = 16;  // one bit for each word: two 64-bit halves
static_assert(kWords > 64 && kWords <= kMaskBytes * 8);
constexpr std::size_t kMostCompact = kMaskBytes + 4 * kWords;  // a record with no zero word
// Zeros after the last record: a whole record is read one word ahead of what it keeps.
constexpr std::size_t kSlack = 4;

struct Mask {
    std::uint64_t Low = 0, High = 0;  // words 0-63, 64-110
};

// The compact form of the record at `record` into `out` (room for kMostCompact bytes);
// returns its end. Every word is written and the place moves on only past a kept one: no
// branch to mispredict on records whose words come and go at random.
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

// The whole record whose compact form starts at `at` into `out`, every byte written: each
// word is read from the next kept place and kept or cleared by its bit, without a branch.
// The reads go one word past the record's own, which the following record or the slack holds.
void ExpandAll(const std::uint8_t* at, std::uint8_t* out) {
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

std::size_t CountOnes(std::uint64_t v) {
    // Without a popcount instruction in the baseline, the library's would be a call.
    v = v - ((v >> 1) & 0x5555555555555555);
    v = (v & 0x3333333333333333) + ((v >> 2) & 0x3333333333333333);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0F;
    return static_cast<std::size_t>((v * 0x0101010101010101) >> 56);
}

// Words [first, end) of that record into `out`, written whole as ExpandAll writes them; the
// other bytes of `out` stay as they are.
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

}  // namespace

InvoiceRecords::InvoiceRecords(std::initializer_list<InvoiceRecord> records) {
    reserve(records.size());
    for (const InvoiceRecord& r : records) push_back(r);
}

InvoiceRecords::InvoiceRecords(const std::vector<InvoiceRecord>& records) {
    reserve(records.size());
    for (const InvoiceRecord& r : records) push_back(r);
}

InvoiceRecord InvoiceRecords::operator[](std::size_t i) const {
    InvoiceRecord record(InvoiceRecord::Unfilled{});
    ExpandAll(CompactAt(i), record.m_bytes.data());
    return record;
}

void InvoiceRecords::ReadPart(std::size_t i, std::size_t offset, std::size_t length,
                              InvoiceRecord& into) const {
    if (offset >= kInvoiceRecordSize || length == 0) return;
    // Rounds outwards to whole words: offset 22 with length 31, the client field, gives words 5 up
    // to but not including 14, bytes 20 to 55.
    ExpandWords(CompactAt(i), offset / 4, std::min(kWords, (offset + length + 3) / 4),
                into.m_bytes.data());
}

InvoiceRecord InvoiceRecords::at(std::size_t i) const {
    if (i >= size()) throw std::out_of_range("InvoiceRecords::at");
    return (*this)[i];
}

namespace {

// Room in a segment for `count` more records however little they shrink. Memory that is never
// written is never taken, so a load reserves for the records its file holds, once; in
// ordinary pages, as a large one would hold up to 2 MB beyond a segment's last record.
template <typename Segment>
void ReserveIn(Segment& s, std::size_t count) {
    // A fresh segment has no words yet and gets its slack after this call, so the slack is counted
    // here; an older segment's size already includes it.
    const std::size_t words = std::max(s.Words.size(), kSlack) + count * kMostCompact;
    if (words > s.Words.capacity()) s.Words.reserve(words);
    s.Starts.reserve(s.Starts.size() + count);
}

}  // namespace

void InvoiceRecords::AppendOne(const std::uint8_t* record) {
    std::uint8_t compact[kMostCompact];
    const std::uint8_t* const end = Compact(record, compact);
    if (m_segments.empty() || m_segments.back().Starts.size() == kSegmentRecords) {
        // Appending stays amortised constant time: a segment grows, and is never copied
        // once it is full.
        Segment& fresh = m_segments.emplace_back();
        // Takes this segment's share of the room promised by reserve: of 20000 records, 16384 now
        // and 3616 left for the next segment.
        const std::size_t room = std::min(m_roomAhead, kSegmentRecords);
        m_roomAhead -= room;
        ReserveIn(fresh, room);
        fresh.Words.assign(kSlack, 0);
    }
    Segment& s = m_segments.back();
    s.Starts.push_back(static_cast<std::uint32_t>(s.Words.size() - kSlack));
    // Goes in front of the slack, which moves up and stays last. The start noted above is the old
    // end of the records, so it must be taken before this insert.
    s.Words.insert(s.Words.end() - kSlack, static_cast<const std::uint8_t*>(compact), end);
    ++m_size;
}

void InvoiceRecords::push_back(const InvoiceRecord& record) {
    AppendOne(record.RawBytes().data());
}

void InvoiceRecords::AppendFileBytes(const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) AppendOne(bytes + i * kInvoiceRecordSize);
}

void InvoiceRecords::Append(InvoiceRecords&& run) {
    // Also true for an empty run. Elsewhere, moving segments in would leave a partly filled one in
    // the middle and break the index arithmetic, so the records are appended singly.
    if (m_size % kSegmentRecords == 0) {
        m_segments.insert(m_segments.end(), std::make_move_iterator(run.m_segments.begin()),
                          std::make_move_iterator(run.m_segments.end()));
        m_size += run.m_size;
        // The run's last segment is now the last one here, so its remaining reservation replaces
        // ours.
        m_roomAhead = run.m_roomAhead;
    } else {
        for (std::size_t i = 0; i < run.size(); ++i) push_back(run[i]);
    }
    run.clear();
}

void InvoiceRecords::reserve(std::size_t count) {
    std::size_t inLast = 0;
    if (!m_segments.empty()) {
        Segment& last = m_segments.back();
        // With 16000 records in the last segment, reserve(1000) makes room for 384 there and only
        // remembers 616 for segments AppendOne opens later.
        inLast = std::min(count, kSegmentRecords - last.Starts.size());
        ReserveIn(last, inLast);
    }
    m_roomAhead = std::max(m_roomAhead, count - inLast);
}

void InvoiceRecords::clear() {
    m_segments.clear();
    m_size = 0;
    m_roomAhead = 0;
}

void InvoiceRecords::CopyFileBytes(std::size_t offset, std::size_t length,
                                   std::uint8_t* out) const {
    for (std::size_t i = offset / kInvoiceRecordSize; length > 0; ++i) {
        const std::size_t from = offset - i * kInvoiceRecordSize;
        const std::size_t n = std::min(length, kInvoiceRecordSize - from);
        if (n == kInvoiceRecordSize) {
            ExpandAll(CompactAt(i), out);
        } else {
            const InvoiceRecord record = (*this)[i];
            std::memcpy(out, record.RawBytes().data() + from, n);
        }
        out += n;
        offset += n;
        length -= n;
    }
}

std::string InvoiceRecords::FileBytes() const {
    std::string bytes(FileSize(), '\0');
    if (!bytes.empty())
        CopyFileBytes(0, bytes.size(), reinterpret_cast<std::uint8_t*>(bytes.data()));
    return bytes;
}

std::string_view InvoiceRecordsFile::Piece(std::size_t offset, std::size_t length,
                                           std::string& room) const {
    // Made in small pieces, so a save of any size needs only a little memory beside the store.
    constexpr std::size_t kMostAtOnce = std::size_t{256} << 10;
    // The inner min keeps the unsigned subtraction from wrapping when offset is past the end; the
    // length is then 0. A file of 442000 bytes comes as 262144 and then 179856.
    length = std::min({length, kMostAtOnce, Size() - std::min(offset, Size())});
    if (room.size() < length) room.resize(length);
    m_records.CopyFileBytes(offset, length, reinterpret_cast<std::uint8_t*>(room.data()));
    // The view points into room, so it holds only until the next call that reuses room.
    return std::string_view(room.data(), length);
}
