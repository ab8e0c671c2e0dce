#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The line format of ARTICOLI.TXT, CLIENTI.TXT and RUBRICA.TXT: every field in double
// quotes, fields joined by single commas, a whole line at most 255 characters.
inline constexpr std::size_t kMaxLineLength = 255;

inline constexpr int kArticleHigh = 5;  // six fields
inline constexpr int kClientHigh = 8;   // nine fields
inline constexpr int kAddressBookHigh = 9;

// Fields receives high + 1 texts whatever the outcome. True exactly when the line holds
// high + 1 fields (high commas counted outside the quotes).
bool SplitQuotedFields(std::string_view line, std::vector<std::string>& fields, int high);
// The same split as views into line, for readers that keep only some fields.
bool SplitQuotedFieldViews(std::string_view line, std::vector<std::string_view>& fields, int high);

// Builds the line from fields[0..high]; missing fields count as empty. A line that would pass
// 255 characters is made to fit by shortening its longest fields, so that it always splits
// back into high + 1 fields; any double quote inside a field is first replaced (see below),
// and any control character becomes a blank, so that no field can break or end the file.
std::string JoinQuotedFields(const std::vector<std::string>& fields, int high);

// Whether the line is exactly what JoinQuotedFields makes of the high + 1 fields it splits
// into: every field in quotes, no quote or control character inside one, single commas.
bool IsJoinedForm(std::string_view line, int high);

// The format has no escape, so a double quote inside a field would end the field when the
// line is read back and shift the fields after it. Such a quote is stored as the typographic
// closing quote of Windows-1252 instead; windows may use this while the user types.
inline constexpr char kQuoteReplacement = '\x94';
std::string ReplaceDoubleQuotes(std::string_view field);
