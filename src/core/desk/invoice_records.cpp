#include "core/desk/invoice_records.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <vector>

#include <unistd.h>

#include "core/desk/record_words.h"

using namespace record_words;

namespace {

// Zeros after each segment's last record, which making it whole may read.
constexpr std::size_t kSlack = kReadAhead;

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
    Expand(CompactAt(i), record.m_bytes.data());
    return record;
}

void InvoiceRecords::ReadPart(std::size_t i, std::size_t offset, std::size_t length,
                              InvoiceRecord& into) const {
    if (offset >= kInvoiceRecordSize || length == 0) return;
    ExpandWords(CompactAt(i), offset / 4, std::min(kWords, (offset + length + 3) / 4),
                into.m_bytes.data());
}

std::string_view InvoiceRecords::ShortString(std::size_t i, std::size_t offset,
                                             std::size_t capacity, InvoiceRecord& spill) const {
    std::size_t length = 0;
    if (const std::uint8_t* place = KeptShortString(CompactAt(i), offset, capacity, length))
        return std::string_view(reinterpret_cast<const char*>(place) + 1, length);
    if (length == 0) return {};
    ReadPart(i, offset, length + 1, spill);
    return spill.ShortStringView(offset, capacity);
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
        const std::size_t room = std::min(m_roomAhead, kSegmentRecords);
        m_roomAhead -= room;
        ReserveIn(fresh, room);
        fresh.Words.append(kSlack, 0);
    }
    Segment& s = m_segments.back();
    s.Starts.push_back(static_cast<std::uint32_t>(s.Words.size() - kSlack));
    s.Words.drop_back(kSlack);
    s.Words.append(compact, static_cast<std::size_t>(end - compact));
    s.Words.append(kSlack, 0);
    ++m_size;
}

void InvoiceRecords::push_back(const InvoiceRecord& record) {
    AppendOne(record.RawBytes().data());
}

void InvoiceRecords::AppendFileBytes(const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) AppendOne(bytes + i * kInvoiceRecordSize);
}

void InvoiceRecords::Append(InvoiceRecords&& run) {
    if (m_size % kSegmentRecords == 0) {
        m_segments.insert(m_segments.end(), std::make_move_iterator(run.m_segments.begin()),
                          std::make_move_iterator(run.m_segments.end()));
        m_size += run.m_size;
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
        inLast = std::min(count, kSegmentRecords - last.Starts.size());
        ReserveIn(last, inLast);
    }
    m_roomAhead = std::max(m_roomAhead, count - inLast);
}

void InvoiceRecords::TrimReserve(std::size_t room) {
    for (std::size_t i = 0; i < m_segments.size(); ++i) {
        Segment& s = m_segments[i];
        const bool last = i + 1 == m_segments.size();
        const std::size_t records = last ? std::min(room, kSegmentRecords - s.Starts.size()) : 0;
        s.Words.TrimTo(records * kMostCompact);
    }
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
        // The stretch's last record is made whole without reading past it.
        const auto expand = n == length ? ExpandExact : Expand;
        if (n == kInvoiceRecordSize) {
            expand(CompactAt(i), out);
        } else {
            std::uint8_t whole[kInvoiceRecordSize];
            expand(CompactAt(i), whole);
            std::memcpy(out, whole + from, n);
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
    length = std::min({length, kMostAtOnce, Size() - std::min(offset, Size())});
    if (room.size() < length) room.resize(length);
    m_records.CopyFileBytes(offset, length, reinterpret_cast<std::uint8_t*>(room.data()));
    return std::string_view(room.data(), length);
}

bool AppendRecordsFromFile(int fd, std::uint64_t offset, std::uint64_t bytes,
                           InvoiceRecords& records) {
    constexpr std::uint64_t kRecordsPerRead = 512;  // about 220 kB, stays in the cache
    std::vector<std::uint8_t> block(std::min(bytes / kInvoiceRecordSize, kRecordsPerRead) *
                                    kInvoiceRecordSize);
    std::size_t filled = 0;  // bytes in block
    while (bytes >= kInvoiceRecordSize) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(block.size() - filled, bytes));
        const ssize_t n = ::pread(fd, block.data() + filled, want, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        offset += static_cast<std::uint64_t>(n);
        bytes -= static_cast<std::uint64_t>(n);
        filled += static_cast<std::size_t>(n);
        const std::size_t whole = filled / kInvoiceRecordSize;
        records.AppendFileBytes(block.data(), whole);
        filled -= whole * kInvoiceRecordSize;
        std::copy_n(block.data() + whole * kInvoiceRecordSize, filled, block.data());
    }
    return true;
}
