#include "core/desk/lookups.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>

#include "core/common/alphabetical_order.h"
#include "core/common/ansi_text.h"
#include "core/common/number_format.h"
#include "core/common/side_by_side.h"
#include "core/desk/invoice_model.h"
#include "core/masterdata/quoted_fields.h"

namespace {

// Field positions in a list line.
constexpr std::size_t kArticleCode = 0, kArticleDescription = 1, kArticlePrice = 2,
                      kArticleRate = 3;
constexpr std::size_t kClientCode = 0, kClientTitle = 1, kClientName = 2, kClientSurname = 3,
                      kClientAddress = 5, kClientTown = 6;

void RedirectNewEntries(std::vector<LookupEntry>& entries, std::size_t firstIndex) {
    for (LookupEntry& e : entries) {
        if (!e.IsNew) continue;
        e.Index += firstIndex;
        e.IsNew = false;
    }
}

// Entries of the list lead to where their lines went. The texts are those of the same lines,
// so their order stays but among identical texts, which a fill puts in the order it met them:
// the list's lines in their new order, then the new ones. The ranks of the entries in that
// order are returned.
std::vector<std::uint64_t> FollowMovedLines(std::vector<LookupEntry>& entries,
                                            const std::vector<std::size_t>& movedFrom) {
    std::vector<std::size_t> movedTo(movedFrom.size());
    for (std::size_t to = 0; to < movedFrom.size(); ++to) movedTo[movedFrom[to]] = to;
    std::vector<std::uint64_t> rank(entries.size());
    for (std::size_t id = 0; id < entries.size(); ++id) {
        LookupEntry& e = entries[id];
        if (!e.IsNew && e.Index < movedTo.size()) e.Index = movedTo[e.Index];
        rank[id] = (std::uint64_t{e.IsNew} << 63) | e.Index;
    }
    return rank;
}

}  // namespace

void LookupList::Clear() {
    m_texts = {};
    m_entries = {};
    m_order = {};
}

void LookupList::Assign(TextPool texts, std::vector<std::size_t> entries) {
    m_texts = std::move(texts);
    m_entries = std::move(entries);
    m_order = AlphabeticalOrder(m_texts.Views());
}

LookupItem LookupList::Item(std::size_t position) const {
    if (position >= Count()) throw std::out_of_range("LookupList::Item");
    const std::uint32_t text = m_order[position];
    return {m_texts[text], m_entries[text]};
}

void LookupList::OrderIdenticalTexts(const std::vector<std::uint64_t>& rank) {
    const auto before = [&](std::uint32_t a, std::uint32_t b) {
        return rank[m_entries[a]] < rank[m_entries[b]];
    };
    for (std::size_t first = 0; first < Count();) {
        std::size_t end = first + 1;
        while (end < Count() && TextAt(end) == TextAt(first)) ++end;
        if (end - first > 1)
            std::stable_sort(m_order.begin() + static_cast<std::ptrdiff_t>(first),
                             m_order.begin() + static_cast<std::ptrdiff_t>(end), before);
        first = end;
    }
}

std::size_t LookupList::Insert(std::string_view text, std::size_t entry) {
    // After every text that does not come after it: identical ones included.
    std::size_t low = 0, high = Count();
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (CompareAlphabetically(text, TextAt(mid)) < 0)
            high = mid;
        else
            low = mid + 1;
    }
    m_order.insert(m_order.begin() + static_cast<std::ptrdiff_t>(low),
                   static_cast<std::uint32_t>(m_texts.Add(text)));
    m_entries.push_back(entry);
    return low;
}

bool LookupList::Contains(std::string_view text) const {
    // The texts equal to it ignoring case are among those that sort with it.
    std::size_t low = 0, high = Count();
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (CompareIgnoringCaseAndAccents(TextAt(mid), text) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    for (std::size_t at = low; at < Count() && CompareIgnoringCaseAndAccents(TextAt(at), text) == 0;
         ++at)
        if (EqualIgnoringCase1252(TextAt(at), text)) return true;
    return false;
}

std::string LookupProblemHeading(std::size_t lineNumber) {
    return "Errore nel file.\r\rRiga: " + std::to_string(lineNumber);
}

std::vector<LookupFillProblem> ArticleLookup::Fill(
    const std::vector<std::string>& articleList, const std::vector<std::string>& newArticleLines) {
    std::vector<LookupFillProblem> problems;
    // The old texts go first, so the new ones can take their memory.
    m_entries.clear();
    m_codes.Clear();
    m_descriptions.Clear();
    const std::size_t lines = articleList.size() + newArticleLines.size();
    TextPool codes, descriptions;
    codes.reserve(lines, lines * 8);
    descriptions.reserve(lines, lines * 24);
    m_entries.reserve(lines);
    std::vector<std::string_view> fields;  // only two of the six are kept
    auto addLines = [&](const std::vector<std::string>& list, bool isNew) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!SplitQuotedFieldViews(list[i], fields, kArticleHigh)) {
                // New lines are made by registration and always decode; only the list's are
                // the user's to hear about.
                if (!isNew) problems.push_back({i + 1, list[i]});
                continue;
            }
            m_entries.push_back({i, isNew});
            codes.Add(fields[kArticleCode]);
            descriptions.Add(fields[kArticleDescription]);
        }
    };
    addLines(articleList, false);
    addLines(newArticleLines, true);
    m_undecoded = problems.size();
    // Both entries of an article lead to its LookupEntry, which is the article's number.
    std::vector<std::size_t> ids(m_entries.size());
    for (std::size_t id = 0; id < ids.size(); ++id) ids[id] = id;
    std::vector<std::size_t> sameIds = ids;
    // The two orders share nothing: made side by side.
    RunSideBySide([&] { m_codes.Assign(std::move(codes), std::move(ids)); },
                  [&] { m_descriptions.Assign(std::move(descriptions), std::move(sameIds)); });
    return problems;
}

ArticleLookup::Positions ArticleLookup::AddNew(std::string_view code, std::string_view description,
                                               std::size_t newIndex) {
    const std::size_t id = m_entries.size();
    m_entries.push_back({newIndex, true});
    Positions p;
    p.Code = m_codes.Insert(code, id);
    p.Description = m_descriptions.Insert(description, id);
    return p;
}

void ArticleLookup::AddNewLines(const std::vector<std::string>& newArticleLines) {
    std::vector<std::string_view> fields;
    for (std::size_t k = 0; k < newArticleLines.size(); ++k)
        if (SplitQuotedFieldViews(newArticleLines[k], fields, kArticleHigh))
            AddNew(fields[kArticleCode], fields[kArticleDescription], k);
}

void ArticleLookup::MoveNewEntriesToList(std::size_t firstIndex) {
    RedirectNewEntries(m_entries, firstIndex);
}

void ArticleLookup::FollowReorderedList(const std::vector<std::size_t>& movedFrom) {
    const std::vector<std::uint64_t> rank = FollowMovedLines(m_entries, movedFrom);
    m_codes.OrderIdenticalTexts(rank);
    m_descriptions.OrderIdenticalTexts(rank);
}

std::vector<LookupFillProblem> ClientLookup::Fill(const std::vector<std::string>& clientList,
                                                  const std::vector<std::string>& newClientLines) {
    std::vector<LookupFillProblem> problems;
    m_entries.clear();
    m_names.Clear();
    const std::size_t lines = clientList.size() + newClientLines.size();
    TextPool names;
    names.reserve(lines, lines * 24);
    m_entries.reserve(lines);
    std::vector<std::string_view> fields;  // only the surname and the name are kept
    std::string display;
    auto addLines = [&](const std::vector<std::string>& list, bool isNew) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!SplitQuotedFieldViews(list[i], fields, kClientHigh)) {
                if (!isNew) problems.push_back({i + 1, list[i]});
                continue;
            }
            m_entries.push_back({i, isNew});
            display.assign(fields[kClientSurname]).append(" ").append(fields[kClientName]);
            names.Add(display);
        }
    };
    addLines(clientList, false);
    addLines(newClientLines, true);
    m_undecoded = problems.size();
    std::vector<std::size_t> ids(m_entries.size());
    for (std::size_t id = 0; id < ids.size(); ++id) ids[id] = id;
    m_names.Assign(std::move(names), std::move(ids));
    return problems;
}

void ClientLookup::AddNewLines(const std::vector<std::string>& newClientLines) {
    std::vector<std::string_view> fields;
    for (std::size_t k = 0; k < newClientLines.size(); ++k)
        if (SplitQuotedFieldViews(newClientLines[k], fields, kClientHigh))
            AddNew(ClientDisplayText(fields[kClientSurname], fields[kClientName]), k);
}

std::size_t ClientLookup::AddNew(std::string_view display, std::size_t newIndex) {
    const std::size_t id = m_entries.size();
    m_entries.push_back({newIndex, true});
    return m_names.Insert(display, id);
}

void ClientLookup::MoveNewEntriesToList(std::size_t firstIndex) {
    RedirectNewEntries(m_entries, firstIndex);
}

void ClientLookup::FollowReorderedList(const std::vector<std::size_t>& movedFrom) {
    m_names.OrderIdenticalTexts(FollowMovedLines(m_entries, movedFrom));
}

std::string ClientDisplayText(std::string_view surname, std::string_view name) {
    std::string display(surname);
    display += ' ';
    display += name;
    return display;
}


void PickArticle(InvoiceModel& model, int row, std::string_view articleLine) {
    std::vector<std::string> fields;
    SplitQuotedFields(articleLine, fields, kArticleHigh);  // the fill already checked this line
    TextGrid& lines = model.Lines();
    lines.SetCell(kColCode, row, fields[kArticleCode]);
    lines.SetCell(kColDescription, row, fields[kArticleDescription]);
    lines.SetCell(kColPrice, row, fields[kArticlePrice]);
    lines.SetCell(kColVat, row, fields[kArticleRate]);
    if (!ParseNumber(lines.Cell(kColQuantity, row))) lines.SetCell(kColQuantity, row, "1");
    model.ReadLineNumbers(row);
    model.RecalcLine(row);
}

ClientPick PickClient(std::string_view clientLine) {
    std::vector<std::string> fields;
    SplitQuotedFields(clientLine, fields, kClientHigh);
    ClientPick pick;
    pick.Code = fields[kClientCode];
    if (!fields[kClientTitle].empty()) pick.Title = fields[kClientTitle];
    pick.Name = fields[kClientName];
    pick.Surname = fields[kClientSurname];
    pick.Address = fields[kClientAddress];
    pick.Town = fields[kClientTown];
    return pick;
}
