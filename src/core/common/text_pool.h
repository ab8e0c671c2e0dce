#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Many short texts end to end in one buffer, each known by its number: lists of many thousand
// names cost two allocations instead of one per text, and go away as fast.
class TextPool {
  public:
    std::size_t size() const { return m_ends.size(); }
    bool empty() const { return m_ends.empty(); }
    // The text numbered id (< size()); valid until the next Add or clear.
    std::string_view operator[](std::size_t id) const {
        const std::size_t begin = id == 0 ? 0 : m_ends[id - 1];
        return std::string_view(m_bytes).substr(begin, m_ends[id] - begin);
    }
    // Its number, the next one.
    std::size_t Add(std::string_view text) {
        m_bytes.append(text);
        m_ends.push_back(m_bytes.size());
        return m_ends.size() - 1;
    }
    void reserve(std::size_t texts, std::size_t bytes) {
        m_ends.reserve(texts);
        m_bytes.reserve(bytes);
    }
    void clear() {
        m_bytes.clear();
        m_ends.clear();
    }
    // Gives back the room a finished pool holds beyond its texts.
    void shrink_to_fit() {
        m_bytes.shrink_to_fit();
        m_ends.shrink_to_fit();
    }
    std::size_t Bytes() const { return m_bytes.size(); }
    std::vector<std::string_view> Views() const;

  private:
    std::string m_bytes;
    std::vector<std::size_t> m_ends;  // where each text ends in m_bytes
};
