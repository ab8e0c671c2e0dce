#include "core/common/mapped_bytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace {

std::size_t WholePages(std::size_t n) {
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return (n + page - 1) / page * page;
}

}  // namespace

MappedBytes::~MappedBytes() {
    Release();
}

MappedBytes::MappedBytes(const MappedBytes& other) {
    append(other.data(), other.size());
}

MappedBytes& MappedBytes::operator=(const MappedBytes& other) {
    if (this != &other) {
        m_size = 0;
        append(other.data(), other.size());
    }
    return *this;
}

MappedBytes::MappedBytes(MappedBytes&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)) {}

MappedBytes& MappedBytes::operator=(MappedBytes&& other) noexcept {
    if (this != &other) {
        Release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

void MappedBytes::Release() {
    if (m_data) ::munmap(m_data, m_capacity);
    m_data = nullptr;
    m_size = m_capacity = 0;
}

void MappedBytes::reserve(std::size_t n) {
    if (n <= m_capacity) return;
    const std::size_t pages = WholePages(n);
    void* place =
        m_data ? ::mremap(m_data, m_capacity, pages, MREMAP_MAYMOVE)
               : ::mmap(nullptr, pages, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (place == MAP_FAILED) throw std::bad_alloc();
    m_data = static_cast<std::uint8_t*>(place);
    m_capacity = pages;
}

void MappedBytes::append(const std::uint8_t* bytes, std::size_t n) {
    if (n == 0) return;
    // Grown by doubling: appending stays amortised constant time.
    if (m_size + n > m_capacity) reserve(std::max(m_size + n, 2 * m_capacity));
    std::memcpy(m_data + m_size, bytes, n);
    m_size += n;
}

void MappedBytes::append(std::size_t n, std::uint8_t value) {
    if (n == 0) return;
    if (m_size + n > m_capacity) reserve(std::max(m_size + n, 2 * m_capacity));
    std::memset(m_data + m_size, value, n);
    m_size += n;
}

void MappedBytes::TrimTo(std::size_t room) {
    const std::size_t pages = WholePages(m_size + room);
    if (!m_data || pages >= m_capacity) return;
    if (pages == 0) {
        Release();
        return;
    }
    // Shrinking keeps the mapping where it is; the pages past its new end go back.
    if (::mremap(m_data, m_capacity, pages, 0) != MAP_FAILED) m_capacity = pages;
}

bool MappedBytes::operator==(const MappedBytes& other) const {
    return m_size == other.m_size &&
           (m_size == 0 || std::memcmp(m_data, other.m_data, m_size) == 0);
}
