#include "masterdata/quoted_fields.h"

#include <algorithm>

#include "common/ansi_text.h"

namespace {

// Removes everything up to and including the first occurrence of c; false when there is none.
bool DropThrough(std::string_view& s, char c) {
    const std::size_t at = s.find(c);
    if (at == std::string_view::npos) return false;
    s.remove_prefix(at + 1);
    return true;
}

}  // namespace

bool SplitQuotedFieldViews(std::string_view line, std::vector<std::string_view>& fields, int high) {
    if (high < 0) {
        fields.clear();
        return false;
    }
    fields.assign(static_cast<std::size_t>(high) + 1, std::string_view());
    std::string_view s = line.substr(0, kMaxLineLength);
    int commas = 0;
    for (int j = 0; j <= high; ++j) {
        std::string_view& field = fields[static_cast<std::size_t>(j)];
        if (!s.empty() && s.front() == '"') {
            s.remove_prefix(1);
            const std::size_t close = s.find('"');
            if (close != std::string_view::npos) {
                field = s.substr(0, close);
                s.remove_prefix(close + 1);
            }
            // An unclosed quote gives an empty field; its text is skipped up to the comma.
        } else {
            field = s.substr(0, s.find(','));
        }
        if (DropThrough(s, ',')) ++commas;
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
            if (i < fields.size())
                for (const char c : fields[i])
                    line += c == '"' ? kQuoteReplacement : IsControlCharacter(c) ? ' ' : c;
            line += '"';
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
