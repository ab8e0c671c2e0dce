#include "core/masterdata/quoted_fields.h"

#include <cstdint>
#include <cstring>

#include <algorithm>

#include "core/common/ansi_text.h"

bool SplitQuotedFieldViews(std::string_view line, std::vector<std::string_view>& fields, int high) {
    if (high < 0) {
        fields.clear();
        return false;
    }
    fields.assign(static_cast<std::size_t>(high) + 1, std::string_view());
    // Plain scans: the fields are short, and a library search per quote and comma costs more
    // than the bytes it looks at.
    const std::string_view s = line.substr(0, kMaxLineLength);
    const std::size_t end = s.size();
    std::size_t at = 0;
    int commas = 0;
    for (int j = 0; j <= high; ++j) {
        std::string_view& field = fields[static_cast<std::size_t>(j)];
        if (at < end && s[at] == '"') {
            std::size_t close = at + 1;
            while (close < end && s[close] != '"') ++close;
            if (close < end) {
                field = s.substr(at + 1, close - at - 1);
                at = close + 1;
            } else {
                at += 1;  // an unclosed quote: an empty field, its text skipped up to the comma
            }
        } else {
            std::size_t comma = at;
            while (comma < end && s[comma] != ',') ++comma;
            field = s.substr(at, comma - at);
        }
        // Past the next comma; without one the rest stays for the fields still to come.
        std::size_t comma = at;
        while (comma < end && s[comma] != ',') ++comma;
        if (comma < end) {
            at = comma + 1;
            ++commas;
        }
    }
    return commas == high;
}

bool SplitQuotedFields(std::string_view line, std::vector<std::string>& fields, int high) {
    thread_local std::vector<std::string_view> views;
    const bool ok = SplitQuotedFieldViews(line, views, high);
    // Assigned in place: a caller splitting line after line keeps the fields' buffers instead
    // of allocating them again for every line.
    fields.resize(views.size());
    for (std::size_t j = 0; j < views.size(); ++j) fields[j].assign(views[j]);
    return ok;
}

bool IsJoinedForm(std::string_view line, int high) {
    if (high < 0 || line.size() > kMaxLineLength) return false;
    std::size_t at = 0;
    for (int j = 0; j <= high; ++j) {
        if (j > 0) {
            if (at >= line.size() || line[at] != ',') return false;
            ++at;
        }
        if (at >= line.size() || line[at] != '"') return false;
        for (++at; at < line.size() && line[at] != '"'; ++at)
            if (IsControlCharacter(line[at])) return false;
        if (at >= line.size()) return false;
        ++at;  // the closing quote
    }
    return at == line.size();
}

std::string ReplaceDoubleQuotes(std::string_view field) {
    std::string out(field);
    std::replace(out.begin(), out.end(), '"', kQuoteReplacement);
    return out;
}

namespace {

std::string JoinFields(const std::vector<std::string>& fields) {
    std::string r;
    for (const std::string& f : fields) {
        r += '"';
        r += f;
        r += "\",";
    }
    if (!r.empty()) r.pop_back();
    return r;
}

// Shortens the longest field, one character at a time, until the line fits.
void ShortenLongestFields(std::vector<std::string>& fields, std::size_t excess) {
    while (excess > 0) {
        std::string* longest = nullptr;
        for (std::string& f : fields)  // the last of equally long fields, usually free text
            if (!longest || f.size() >= longest->size()) longest = &f;
        if (!longest || longest->empty()) return;
        longest->pop_back();
        --excess;
    }
}

// A double quote or a control character anywhere in the text. Eight bytes at a time: a
// byte-by-byte test was most of the time it takes to store a long list.
bool NeedsMending(std::string_view text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
    // Whether any byte of the word is below n (n at most 128), or equal to c.
    const auto anyBelow = [](std::uint64_t v, std::uint64_t n) {
        return ((v - n * kOnes) & ~v & kHighs) != 0;
    };
    const auto anyEqual = [&anyBelow](std::uint64_t v, std::uint64_t c) {
        return anyBelow(v ^ (c * kOnes), 1);
    };
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t v;
        std::memcpy(&v, text.data() + at, 8);
        if (anyBelow(v, 32) || anyEqual(v, 127) || anyEqual(v, '"')) return true;
    }
    for (; at < text.size(); ++at) {
        const auto u = static_cast<unsigned char>(text[at]);
        if (u < 32 || u == 127 || u == '"') return true;
    }
    return false;
}

}  // namespace

std::string JoinQuotedFields(const std::vector<std::string>& fields, int high) {
    if (high < 0) return {};
    const std::size_t count = static_cast<std::size_t>(high) + 1;
    // Straight into the line, as the longer way below would make it: most lines fit.
    std::string line;
    std::size_t length = 3 * count - 1;
    for (std::size_t i = 0; i < count && i < fields.size(); ++i) length += fields[i].size();
    if (length <= kMaxLineLength) {
        line.reserve(length);
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) line += ',';
            line += '"';
            if (i < fields.size()) line += fields[i];
            line += '"';
        }
        // Quotes and control characters are rare: the fields are copied whole and then mended,
        // each only when it holds one (a test over all its bytes, without a branch per byte).
        std::size_t at = 1;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t size = i < fields.size() ? fields[i].size() : 0;
            if (size == 0 || !NeedsMending(fields[i])) {
                at += size + 3;
                continue;
            }
            for (std::size_t k = at; k < at + size; ++k) {
                const char c = line[k];
                if (c == '"')
                    line[k] = kQuoteReplacement;
                else if (IsControlCharacter(c))
                    line[k] = ' ';
            }
            at += size + 3;
        }
        return line;
    }
    std::vector<std::string> parts(static_cast<std::size_t>(high) + 1);
    for (std::size_t i = 0; i < parts.size() && i < fields.size(); ++i)
        parts[i] = BlankControlCharacters(ReplaceDoubleQuotes(fields[i]));
    line = JoinFields(parts);
    if (line.size() <= kMaxLineLength) return line;
    // Cutting the line at the bound would lose the date and the deletion mark at its end, and
    // the record would no longer read back; the longest texts give up their ends instead.
    ShortenLongestFields(parts, line.size() - kMaxLineLength);
    line = JoinFields(parts);
    if (line.size() > kMaxLineLength) line.resize(kMaxLineLength);  // only with absurd field counts
    return line;
}
