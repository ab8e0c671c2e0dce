#pragma once

#include <cstddef>
#include <cstdint>

// Bytes in pages of their own, taken from the system and given back to it whole: a large
// buffer made and dropped again and again (a store read anew) leaves no memory behind in the
// allocator, room reserved and never written takes none, and growing or trimming the room
// moves no bytes.
class MappedBytes {
  public:
    MappedBytes() = default;
    ~MappedBytes();
    MappedBytes(const MappedBytes& other);
    MappedBytes& operator=(const MappedBytes& other);
    MappedBytes(MappedBytes&& other) noexcept;
    MappedBytes& operator=(MappedBytes&& other) noexcept;

    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }
    std::uint8_t* data() { return m_data; }
    const std::uint8_t* data() const { return m_data; }

    // Room for at least n bytes; std::bad_alloc when the system has none.
    void reserve(std::size_t n);
    void append(const std::uint8_t* bytes, std::size_t n);
    void append(std::size_t n, std::uint8_t value);
    // The last n bytes go (n <= size()).
    void drop_back(std::size_t n) { m_size -= n; }
    // Room for `room` bytes beyond the size, no more.
    void TrimTo(std::size_t room);

    bool operator==(const MappedBytes& other) const;

  private:
    void Release();

    std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;  // whole pages
};
