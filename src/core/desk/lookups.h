#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/text_pool.h"

class InvoiceModel;

// The object attached to each entry of the lookup lists: which line the entry stands for.
// The index is as wide as the lists can grow.
struct LookupEntry {
    std::size_t Index = 0;  // position of the line in its list
    bool IsNew = false;  // false: ArticleList / ClientList; true: NewArticleLines / NewClientLines
    bool operator==(const LookupEntry&) const = default;
};
using TIndice = LookupEntry;

// One entry of a list box: its text and the position of its LookupEntry in the owner's table
// (both entries of one article share one LookupEntry). The text lives in its list.
struct LookupItem {
    std::string_view Text;
    std::size_t Entry = 0;
};

// The texts of one list box, kept in alphabetical order (CompareAlphabetically: an accented
// letter with its base letter, case ignored, then plain bytes); identical texts are allowed
// and keep the order in which they came. The texts lie end to end in one pool.
class LookupList {
  public:
    void Clear();
    // texts[i] with entries[i]. Sorts once, so filling from n lines costs n log n, and at
    // once: the first registration or opening of a list then finds the order made.
    void Assign(TextPool texts, std::vector<std::size_t> entries);
    // Returns the position the text took: after every identical text already there.
    std::size_t Insert(std::string_view text, std::size_t entry);

    std::size_t Count() const { return m_order.size(); }
    // position < Count(), else std::out_of_range.
    LookupItem Item(std::size_t position) const;
    // Identical texts put in the order of rank[entry] (the order in which a fill would have
    // met them), each run of them on its own.
    void OrderIdenticalTexts(const std::vector<std::uint64_t>& rank);
    bool Contains(std::string_view text) const;  // letter case ignored (EqualIgnoringCase1252)

  private:
    std::string_view TextAt(std::size_t position) const { return m_texts[m_order[position]]; }

    TextPool m_texts;                    // in the order they came
    std::vector<std::size_t> m_entries;  // by text
    std::vector<std::uint32_t> m_order;  // by position: the text there
};

// A list-file line that did not decode while a list was filled.
struct LookupFillProblem {
    std::size_t LineNumber = 0;  // 1-based
    std::string Line;
};
// The dialog heading for it: caption "Zenfa", icon "!", button "O", the line as message.
std::string LookupProblemHeading(std::size_t lineNumber);

// What lstArtCod and lstArtDes show, and the entries behind them.
class ArticleLookup {
  public:
    // Every line of the list counts, marked for deletion or not; lines that do not decode
    // into six fields are left out and returned. The articles first met at registration and
    // not yet in the list keep their entries, so that they can still be picked and are not
    // collected a second time.
    std::vector<LookupFillProblem> Fill(const std::vector<std::string>& articleList,
                                        const std::vector<std::string>& newArticleLines = {});

    struct Positions {
        std::size_t Code = 0;
        std::size_t Description = 0;
    };
    // The lines of newArticleLines that decode, as Fill would have added them after the list's:
    // for a lookup filled from the list alone.
    void AddNewLines(const std::vector<std::string>& newArticleLines);

    // An article first met at registration, at NewArticleLines[newIndex].
    Positions AddNew(std::string_view code, std::string_view description, std::size_t newIndex);

    // NewArticleLines were appended to the ArticleList starting at firstIndex and emptied:
    // the entries that led there now lead to the appended lines.
    void MoveNewEntriesToList(std::size_t firstIndex);
    // The ArticleList took its own lines in another order: line i is now where movedFrom says
    // it came from i (the list's line movedFrom[j] went to j). The lookup is then the one a
    // fill of the list gives, without reading the lines again.
    void FollowReorderedList(const std::vector<std::size_t>& movedFrom);
    // Lines of the list that did not decode at the last fill.
    std::size_t UndecodedAtFill() const { return m_undecoded; }

    const LookupList& Codes() const { return m_codes; }
    const LookupList& Descriptions() const { return m_descriptions; }
    const LookupEntry& Entry(std::size_t id) const { return m_entries.at(id); }

  private:
    std::vector<LookupEntry> m_entries;
    LookupList m_codes;
    LookupList m_descriptions;
    std::size_t m_undecoded = 0;
};

// What lstClienti shows: surname, one blank, first name.
class ClientLookup {
  public:
    // As for articles, the clients first met at registration keep their entries.
    std::vector<LookupFillProblem> Fill(const std::vector<std::string>& clientList,
                                        const std::vector<std::string>& newClientLines = {});
    void AddNewLines(const std::vector<std::string>& newClientLines);
    std::size_t AddNew(std::string_view display, std::size_t newIndex);
    void MoveNewEntriesToList(std::size_t firstIndex);
    void FollowReorderedList(const std::vector<std::size_t>& movedFrom);
    std::size_t UndecodedAtFill() const { return m_undecoded; }

    const LookupList& Names() const { return m_names; }
    const LookupEntry& Entry(std::size_t id) const { return m_entries.at(id); }

  private:
    std::vector<LookupEntry> m_entries;
    LookupList m_names;
    std::size_t m_undecoded = 0;
};

// surname + " " + first name, as lstClienti shows a client.
std::string ClientDisplayText(std::string_view surname, std::string_view name);


// Copies an article line into a row of the invoice: code, description, price and rate; a
// quantity that is not a number becomes "1"; then the row's numbers are read and its amount
// recomputed. This is not a cell edit.
void PickArticle(InvoiceModel& model, int row, std::string_view articleLine);

// What a picked client puts into the client fields. No title when the line's title is empty:
// the title shown stays.
struct ClientPick {
    std::string Code;                  // edC_Piv
    std::optional<std::string> Title;  // edC_Tit
    std::string Name;                  // edC_Nom
    std::string Surname;               // edC_Cog
    std::string Address;               // edC_Ind
    std::string Town;                  // edC_Cit
};
ClientPick PickClient(std::string_view clientLine);
