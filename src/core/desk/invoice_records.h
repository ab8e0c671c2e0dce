#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "core/common/atomic_file.h"
#include "core/common/mapped_bytes.h"
#include "core/common/prefetch.h"
#include "core/desk/invoice_record.h"

// A run of invoice records, in order, as the store and an opened summary hold them. Most of a
// record's 442 bytes are zeros: the empty line slots and the unused room of its short texts.
// Each record is therefore kept as the 4-byte words of it that are not zero, behind a mask of
// which words they are, about half of its size; reading one gives back its exact bytes,
// whatever they are, so a run saved to a file is the file it was read from.
class InvoiceRecords {
  public:
    InvoiceRecords() = default;
    InvoiceRecords(std::initializer_list<InvoiceRecord> records);
    explicit InvoiceRecords(const std::vector<InvoiceRecord>& records);

    // Records are kept in segments of this many, so that runs read side by side are joined
    // without a copy (Append of a run).
    static constexpr std::size_t kSegmentRecords = std::size_t{1} << 14;

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // The record at i, made whole (i < size()).
    InvoiceRecord operator[](std::size_t i) const;
    // The bytes [offset, offset + length) of record i (and the rest of the 4-byte words they
    // lie in) into `into`, whose other bytes stay as they are: a scan that reads a field of
    // every record reads it into one record, and makes none whole.
    void ReadPart(std::size_t i, std::size_t offset, std::size_t length, InvoiceRecord& into) const;
    // The short string of record i at offset (its length byte there, room for capacity bytes
    // after it): in place in the run's memory when its bytes are kept in one piece, as they
    // are unless the text holds four zero bytes in a row, else read into spill. Valid until
    // the run changes or spill is used again.
    std::string_view ShortString(std::size_t i, std::size_t offset, std::size_t capacity,
                                 InvoiceRecord& spill) const;
    // The same, or std::out_of_range.
    InvoiceRecord at(std::size_t i) const;
    InvoiceRecord back() const { return (*this)[size() - 1]; }

    void push_back(const InvoiceRecord& record);
    // Appends `count` records from their file bytes (count * kInvoiceRecordSize at bytes).
    void AppendFileBytes(const std::uint8_t* bytes, std::size_t count);
    // Appends the records of `run`, moved without a copy when this run ends at a segment's
    // end (its size a multiple of kSegmentRecords).
    void Append(InvoiceRecords&& run);
    // Room for `count` records however little they shrink. Memory that is never written is
    // never taken, so a load reserves for the records its file holds, once.
    void reserve(std::size_t count);
    // Gives back the room reserved beyond the records held, but for `room` more records in
    // the last segment: a load that is made again and again then takes what its records need.
    void TrimReserve(std::size_t room);
    void clear();

    // The file bytes of the run [offset, offset + length), which must lie within FileSize(),
    // written to out. Nothing of the records after the stretch is read, so records appended
    // meanwhile into reserved room (reserve) do not disturb it.
    std::size_t FileSize() const { return size() * kInvoiceRecordSize; }
    void CopyFileBytes(std::size_t offset, std::size_t length, std::uint8_t* out) const;
    std::string FileBytes() const;

    // Asks for the start of record i's memory (its mask, its amounts and its first words)
    // ahead of a scan that reaches it soon; the rest follows in order.
    void Prefetch(std::size_t i) const {
        if (i < size()) PrefetchForReading(CompactAt(i));
    }
    // The same records; their compact forms are equal exactly when their bytes are.
    bool operator==(const InvoiceRecords& other) const {
        return m_size == other.m_size && m_segments == other.m_segments;
    }

    // Reads the records in order, each made whole when it is reached.
    class const_iterator {
      public:
        using iterator_category = std::input_iterator_tag;
        using value_type = InvoiceRecord;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = InvoiceRecord;

        const_iterator() = default;
        InvoiceRecord operator*() const { return (*m_records)[m_pos]; }
        const_iterator& operator++() {
            ++m_pos;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++m_pos;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_pos == other.m_pos; }

      private:
        friend class InvoiceRecords;
        const_iterator(const InvoiceRecords* records, std::size_t pos)
            : m_records(records), m_pos(pos) {}
        const InvoiceRecords* m_records = nullptr;
        std::size_t m_pos = 0;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

  private:
    struct Segment {
        MappedBytes Words;                  // each record: its mask, then its kept words
        std::vector<std::uint32_t> Starts;  // where each record begins in Words
        bool operator==(const Segment&) const = default;
    };

    void AppendOne(const std::uint8_t* record);
    const std::uint8_t* CompactAt(std::size_t i) const {
        const Segment& s = m_segments[i / kSegmentRecords];
        return s.Words.data() + s.Starts[i % kSegmentRecords];
    }

    std::vector<Segment> m_segments;  // all but the last hold kSegmentRecords records
    std::size_t m_size = 0;
    std::size_t m_roomAhead = 0;  // records reserved beyond the last segment
};

// Appends to `records` the whole records among `bytes` bytes of the open file `fd` from
// `offset` on, read with positioned reads a block at a time; a piece shorter than a record at
// the end is not one. False on a read error, the records read before it kept; a file that
// ends sooner simply gives fewer (the largest `bytes` reads to the file's end).
bool AppendRecordsFromFile(int fd, std::uint64_t offset, std::uint64_t bytes,
                           InvoiceRecords& records);

// A run of records as the file that holds them, for a save: made a piece at a time, so no
// whole copy of the file is ever in memory. It is the records the run held when this was
// made; records appended later into reserved room are not part of it and do not disturb it.
class InvoiceRecordsFile final : public FileContents {
  public:
    explicit InvoiceRecordsFile(const InvoiceRecords& records)
        : m_records(records), m_size(records.FileSize()) {}
    std::size_t Size() const override { return m_size; }
    std::string_view Piece(std::size_t offset, std::size_t length,
                           std::string& room) const override;

  private:
    const InvoiceRecords& m_records;
    std::size_t m_size;
};
