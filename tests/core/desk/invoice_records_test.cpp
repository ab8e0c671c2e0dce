#include "core/desk/invoice_records.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Records whose bytes are zero, noise, all set, or zero but at the very edges of the record
// and of its words: whatever a file holds must come back byte for byte.
std::vector<InvoiceRecord> AssortedRecords() {
    std::mt19937 noise(7);
    std::vector<InvoiceRecord> records;
    records.emplace_back();  // all zero
    InvoiceRecord::Bytes bytes{};
    for (auto& b : bytes) b = static_cast<std::uint8_t>(noise());
    records.emplace_back(bytes);
    bytes.fill(0xFF);
    records.emplace_back(bytes);
    bytes.fill(0);
    bytes.front() = 1;
    bytes.back() = 2;                   // in the last word, which is half a record's
    bytes[kInvoiceRecordSize - 3] = 3;  // the word before it
    records.emplace_back(bytes);
    InvoiceRecord typical;
    typical.SetSequence(12);
    typical.SetNumber("0000012");
    typical.SetClient("Bruno Mario");
    typical.SetLine(0, {"A109926", "4", "Tavolo verde con cassetto"});
    for (int slot = 1; slot < kInvoiceLineSlots; ++slot) typical.SetLine(slot, {});
    typical.SetInvoiceTotal(1234.5);
    typical.SetNetToPay(1234.5);
    records.push_back(typical);
    // Noise with zeros scattered through it, a few bytes or a few words long.
    for (int k = 0; k < 20; ++k) {
        for (auto& b : bytes) b = noise() % 3 == 0 ? static_cast<std::uint8_t>(noise()) : 0;
        records.emplace_back(bytes);
    }
    return records;
}

std::string ConcatenatedBytes(const std::vector<InvoiceRecord>& records) {
    std::string bytes;
    for (const InvoiceRecord& r : records)
        bytes.append(reinterpret_cast<const char*>(r.RawBytes().data()), kInvoiceRecordSize);
    return bytes;
}

TEST(InvoiceRecords, EveryRecordComesBackWithItsExactBytes) {
    const std::vector<InvoiceRecord> assorted = AssortedRecords();
    InvoiceRecords records;
    for (const InvoiceRecord& r : assorted) records.push_back(r);
    ASSERT_EQ(records.size(), assorted.size());
    for (std::size_t i = 0; i < assorted.size(); ++i) EXPECT_EQ(records[i], assorted[i]) << i;
    std::size_t i = 0;
    for (const InvoiceRecord& r : records) EXPECT_EQ(r, assorted[i++]);
    EXPECT_EQ(i, assorted.size());
    EXPECT_EQ(records.back(), assorted.back());

    // The same records appended from their file bytes are the same run.
    const std::string file = ConcatenatedBytes(assorted);
    InvoiceRecords fromFile;
    fromFile.reserve(assorted.size());
    fromFile.AppendFileBytes(reinterpret_cast<const std::uint8_t*>(file.data()), assorted.size());
    EXPECT_EQ(fromFile, records);
    EXPECT_EQ(fromFile.FileBytes(), file);
    EXPECT_EQ(InvoiceRecords(assorted), records);
}

TEST(InvoiceRecords, AnyStretchOfTheFileIsItsBytes) {
    const std::vector<InvoiceRecord> assorted = AssortedRecords();
    const InvoiceRecords records(assorted);
    const std::string file = ConcatenatedBytes(assorted);
    ASSERT_EQ(records.FileSize(), file.size());
    // Within one record, across a boundary, across several, the last byte.
    const std::pair<std::size_t, std::size_t> stretches[] = {
        {0, 1}, {5, 100}, {440, 4}, {441, 1000}, {0, file.size()}, {file.size() - 1, 1}, {7, 0}};
    for (const auto& [offset, length] : stretches) {
        std::string out(length, '?');
        records.CopyFileBytes(offset, length, reinterpret_cast<std::uint8_t*>(out.data()));
        EXPECT_EQ(out, file.substr(offset, length)) << offset << "+" << length;
    }
    // As the file a save writes, in pieces that reuse one room.
    const InvoiceRecordsFile contents(records);
    std::string room, written;
    while (written.size() < contents.Size()) {
        const std::string_view piece = contents.Piece(written.size(), 1000, room);
        ASSERT_FALSE(piece.empty());
        ASSERT_LE(piece.size(), 1000u);
        written += piece;
    }
    EXPECT_EQ(written, file);
}

// A scan reads one field of every record into one record: each time the field's bytes are the
// record's own, and the bytes outside its words are left as they were.
TEST(InvoiceRecords, APartReadIsTheRecordsOwnBytesThereAndNothingElse) {
    const std::vector<InvoiceRecord> assorted = AssortedRecords();
    const InvoiceRecords records(assorted);
    const std::pair<std::size_t, std::size_t> fields[] = {
        {4, 4}, {22, 31}, {424, 18}, {441, 1}, {0, kInvoiceRecordSize}, {3, 2}};
    for (const auto& [offset, length] : fields) {
        InvoiceRecord::Bytes marks;
        marks.fill(0xA5);
        InvoiceRecord into(marks);
        for (std::size_t i = 0; i < records.size(); ++i) {
            records.ReadPart(i, offset, length, into);
            const auto& got = into.RawBytes();
            const auto& want = assorted[i].RawBytes();
            const std::size_t first = offset / 4 * 4;
            const std::size_t end = std::min(kInvoiceRecordSize, (offset + length + 3) / 4 * 4);
            for (std::size_t b = 0; b < kInvoiceRecordSize; ++b)
                ASSERT_EQ(got[b], b >= first && b < end ? want[b] : 0xA5)
                    << "record " << i << " byte " << b << " field " << offset;
        }
    }
}

// A short string read in place is the record's own text, whatever its bytes: a text with four
// zero bytes in one word (not kept in one piece), a length byte larger than the room, an empty
// text, one that fills its room, and noise.
TEST(InvoiceRecords, AShortStringReadInPlaceIsTheRecordsText) {
    std::vector<InvoiceRecord> assorted = AssortedRecords();
    InvoiceRecord gaps;
    gaps.SetClient(std::string("Ro\0\0\0\0\0\0\0ssi", 13));
    gaps.SetLine(0, {"C", "1", std::string("a\0\0\0\0\0\0\0\0b", 10)});
    gaps.SetLine(1, {"C", "1", std::string(30, 'x')});
    assorted.push_back(gaps);
    InvoiceRecord::Bytes damaged{};
    damaged[invoice_layout::kClient] = 200;  // longer than its room
    for (std::size_t b = invoice_layout::kClient + 1; b < kInvoiceRecordSize; ++b) damaged[b] = 'z';
    assorted.emplace_back(damaged);
    const InvoiceRecords records(assorted);
    const std::size_t line = invoice_layout::kLines + invoice_layout::kLineDescription;
    const std::pair<std::size_t, std::size_t> fields[] = {
        {invoice_layout::kClient, invoice_layout::kClientCapacity},
        {line, invoice_layout::kLineDescriptionCapacity},
        {line + invoice_layout::kLineSize, invoice_layout::kLineDescriptionCapacity},
        {line + 6 * invoice_layout::kLineSize, invoice_layout::kLineDescriptionCapacity}};
    for (std::size_t i = 0; i < records.size(); ++i)
        for (const auto& [offset, capacity] : fields) {
            InvoiceRecord spill;
            const auto& bytes = assorted[i].RawBytes();
            const std::size_t length = std::min<std::size_t>(bytes[offset], capacity);
            const std::string want(reinterpret_cast<const char*>(bytes.data()) + offset + 1,
                                   length);
            EXPECT_EQ(records.ShortString(i, offset, capacity, spill), want)
                << "record " << i << " field " << offset;
        }
}

// Past one segment, and joined from runs read apart: the same records in the same order,
// whether the run is moved whole (it starts at a segment's end) or copied.
TEST(InvoiceRecords, RunsLongerThanASegmentAndJoinedRunsKeepEveryRecord) {
    const std::size_t seg = InvoiceRecords::kSegmentRecords;
    const auto numbered = [](std::size_t i) {
        InvoiceRecord r;
        r.SetSequence(static_cast<std::int32_t>(i));
        r.SetClient(std::to_string(i * 7919));
        return r;
    };
    InvoiceRecords whole;
    for (std::size_t i = 0; i < seg + 300; ++i) whole.push_back(numbered(i));
    for (const std::size_t i : {std::size_t{0}, seg - 1, seg, seg + 299})
        EXPECT_EQ(whole[i], numbered(i)) << i;

    for (const std::size_t cut : {seg, std::size_t{100}}) {
        InvoiceRecords first, second;
        first.reserve(cut);
        for (std::size_t i = 0; i < cut; ++i) first.push_back(numbered(i));
        for (std::size_t i = cut; i < seg + 300; ++i) second.push_back(numbered(i));
        first.Append(std::move(second));
        EXPECT_TRUE(second.empty());
        EXPECT_EQ(first.size(), whole.size()) << cut;
        EXPECT_TRUE(first == whole) << cut;
        first.push_back(numbered(seg + 300));
        EXPECT_EQ(first.back(), numbered(seg + 300)) << cut;
    }
}

TEST(InvoiceRecords, DifferentRecordsAreDifferentRunsAndAtIsChecked) {
    InvoiceRecord a, b;
    b.SetSequence(1);
    EXPECT_NE(InvoiceRecords({a, b}), InvoiceRecords({b, a}));
    EXPECT_NE(InvoiceRecords({a}), InvoiceRecords({a, a}));
    EXPECT_EQ(InvoiceRecords({a, b}), InvoiceRecords({a, b}));

    InvoiceRecords records{a, b};
    EXPECT_EQ(records.at(1), b);
    EXPECT_THROW(records.at(2), std::out_of_range);
    records.clear();
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(records.FileBytes(), "");
    EXPECT_THROW(records.at(0), std::out_of_range);
}

}  // namespace
