#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/common/dates.h"
#include "core/summary/filter_lists_ahead.h"
#include "core/summary/summary_filters.h"
#include "support/summary_test_records.h"

// The store's filter lists are made on first use. Whatever happens before that use (invoices
// registered, the store read again), the lists must come out as if they had been made at
// once and kept up since.

namespace {

using Texts = std::vector<std::string>;

InvoiceRecord WithDay(InvoiceRecord r, std::int32_t day) {
    r.SetDayNumber(day);
    return r;
}

// Dates repeated and damaged (every out-of-range day number reads as the same empty text),
// clients in two letter cases and missing, articles repeated, and a line after the first
// empty description that does not count.
InvoiceRecords MixedStore() {
    InvoiceRecord gap = MakeRecord(4, "F4", "02-03-2024", "NERI", {{"1", "Carta"}}, 1);
    gap.SetLine(2, InvoiceLine{"X", "1", "Dopo il vuoto"});
    return {
        MakeRecord(1, "F1", "01-03-2024", "Neri", {{"1", "penne"}, {"2", "Carta"}}, 1),
        WithDay(MakeRecord(2, "F2", "01-03-2024", "", {{"1", "carta"}}, 1), 0),
        MakeRecord(3, "F3", "01-03-2024", "Bianchi", {{"1", "Zeta"}}, 1),
        WithDay(MakeRecord(5, "F5", "01-03-2024", "neri", {}, 1), 5000000),
        gap,
        WithDay(MakeRecord(6, "F6", "01-03-2024", "Bianchi", {{"1", "PENNE"}}, 1), -3),
    };
}

struct Lists {
    Texts numbers, dates, clients, articles;
    bool operator==(const Lists&) const = default;
};

Lists ListsOf(SummaryState& s) {
    return {s.Filter(FilterKind::Number).Items(), s.Filter(FilterKind::Date).Items(),
            s.Filter(FilterKind::Client).Items(), s.Filter(FilterKind::Article).Items()};
}

}  // namespace

TEST(SummaryFilterLists, MadeOnFirstUseAsIfMadeAtOnce) {
    ASSERT_EQ(DayNumberToText(0), "");
    ASSERT_EQ(DayNumberToText(5000000), "");
    ASSERT_EQ(DayNumberToText(-3), "");
    const Lists expected{{"F1", "F2", "F3", "F5", "F4", "F6"},
                         {"01-03-2024", "", "02-03-2024"},
                         {"Bianchi", "Neri"},
                         {"Carta", "penne", "Zeta"}};

    InvoiceRecords store = MixedStore();
    SummaryState untouched(&store);
    EXPECT_TRUE(untouched.FilterListsPending());
    EXPECT_EQ(ListsOf(untouched), expected);
    EXPECT_FALSE(untouched.FilterListsPending());
}

TEST(SummaryFilterLists, InvoicesRegisteredBeforeFirstUseAreOfferedOnce) {
    InvoiceRecords store = MixedStore();
    store.reserve(store.size() + 2);  // registration appends while the summary holds the store
    SummaryState later(&store);
    SummaryState early(&store);
    SummaryState partly(&store);
    for (int k = 0; k < kFilterKindCount; ++k)  // made before the registrations
        (void)early.Filter(static_cast<FilterKind>(k));
    (void)partly.Filter(FilterKind::Client);  // one kind made, the others when asked for
    EXPECT_TRUE(partly.FilterListPending(FilterKind::Article));
    EXPECT_FALSE(partly.FilterListPending(FilterKind::Client));

    for (const InvoiceRecord& r :
         {MakeRecord(7, "F7", "03-03-2024", "Verdi", {{"1", "carta"}, {"1", "Righello"}}, 1),
          MakeRecord(8, "F8", "01-03-2024", "VERDI", {{"1", "righello"}}, 1)}) {
        store.push_back(r);
        later.AddInvoiceToFilters(store.back());
        early.AddInvoiceToFilters(store.back());
        partly.AddInvoiceToFilters(store.back());
    }
    const Lists expected{{"F1", "F2", "F3", "F5", "F4", "F6", "F7", "F8"},
                         {"01-03-2024", "", "02-03-2024", "03-03-2024"},
                         {"Bianchi", "Neri", "Verdi"},
                         {"Carta", "penne", "Righello", "Zeta"}};
    EXPECT_EQ(ListsOf(later), expected);
    EXPECT_EQ(ListsOf(early), expected);
    EXPECT_EQ(ListsOf(partly), expected);
}

TEST(SummaryFilterLists, AStoreReadAgainIsListedAfreshOnNextUse) {
    InvoiceRecords store = MixedStore();
    SummaryState s(&store);
    s.Filter(FilterKind::Client).SelectFrom(1);
    store = {MakeRecord(1, "G1", "05-05-2025", "Rossi", {{"1", "Vite"}}, 1)};
    s.StoreReplaced();
    EXPECT_EQ(ListsOf(s), (Lists{{"G1"}, {"05-05-2025"}, {"Rossi"}, {"Vite"}}));
    EXPECT_EQ(s.Filter(FilterKind::Client).From(), -1);

    store.clear();
    s.StoreReplaced();
    EXPECT_EQ(ListsOf(s), Lists{});
}

TEST(SummaryFilterLists, AccentedTextsSortWithTheirBaseLetterAndAreOfferedOnceInAnyCase) {
    InvoiceRecords store = {
        MakeRecord(1, "F1", "01-03-2024", "Zeta", {{"1", "Zucchero"}, {"1", "CART\xC0"}}, 1),
        MakeRecord(2, "F2", "01-03-2024", "\xC8rba", {{"1", "cart\xE0"}, {"1", "\xE0ncora"}}, 1),
        MakeRecord(3, "F3", "01-03-2024", "Erba", {{"1", "Ancora"}}, 1),
    };
    SummaryState fromStore(&store);
    const Lists made = ListsOf(fromStore);
    EXPECT_EQ(made.clients, (Texts{"Erba", "\xC8rba", "Zeta"}));
    EXPECT_EQ(made.articles, (Texts{"Ancora", "\xE0ncora", "CART\xC0", "Zucchero"}));

    // One by one, as registration offers them, the lists come out the same.
    InvoiceRecords growing;
    growing.reserve(store.size());
    SummaryState registered(&growing);
    (void)registered.Filter(FilterKind::Number);
    for (const InvoiceRecord& r : store) {
        growing.push_back(r);
        registered.AddInvoiceToFilters(growing.back());
    }
    EXPECT_EQ(ListsOf(registered), made);
}

// A store large enough to be read by several threads at once: the lists must still be those of
// one pass in store order, each text in the case it was first met in, dates in the order first
// met, and registrations after it must find the texts already offered.
TEST(SummaryFilterLists, ALargeStoreIsListedAsOnePassInOrder) {
    constexpr int kCount = 90000;
    const std::int32_t firstDay = DateTextToDayNumber("01-01-2020");
    InvoiceRecords store;
    store.reserve(kCount + 1);
    for (int i = 0; i < kCount; ++i) {
        // New days only in the first two thirds, in order; the last third repeats them.
        const int dayIndex = i < 60000 ? i / 100 : (kCount - 1 - i) / 50;
        std::string client = "Bianchi";
        if (i == 70000) client = "rossi";
        if (i == 40000) client = "Rossi";  // met first
        if (i == 85000) client = "ROSSI";
        if (i == 89999) client = "Verdi";  // met first, at the very end
        const std::string article = i == 15000 ? "CARTA" : i == 50000 ? "carta" : "Penne";
        store.push_back(WithDay(MakeRecord(i + 1, "N" + std::to_string(i), "", client,
                                           {{"1", "Vite"}, {"1", article}}, 1),
                                firstDay + dayIndex));
    }
    SummaryState s(&store);
    const Lists made = ListsOf(s);

    ASSERT_EQ(made.numbers.size(), static_cast<std::size_t>(kCount));
    for (int i : {0, 29999, 30000, 59999, 60000, kCount - 1})
        EXPECT_EQ(made.numbers[static_cast<std::size_t>(i)], "N" + std::to_string(i)) << i;
    Texts dates;
    for (int d = 0; d < 600; ++d) dates.push_back(DayNumberToText(firstDay + d));
    EXPECT_EQ(made.dates, dates);
    EXPECT_EQ(made.clients, (Texts{"Bianchi", "Rossi", "Verdi"}));
    EXPECT_EQ(made.articles, (Texts{"CARTA", "Penne", "Vite"}));

    store.push_back(
        WithDay(MakeRecord(kCount + 1, "N+", "", "VERDI", {{"1", "penne"}}, 1), firstDay + 599));
    s.AddInvoiceToFilters(store.back());
    const Lists after = ListsOf(s);
    EXPECT_EQ(after.dates, made.dates);
    EXPECT_EQ(after.clients, made.clients);
    EXPECT_EQ(after.articles, made.articles);
    EXPECT_EQ(after.numbers.back(), "N+");
}

// Lists made of the store elsewhere (on a helper thread, before the summary exists), then taken
// over by the summary after invoices were registered: the same lists as made at once, whatever
// the summary did before; a store read again in between drops them.
TEST(SummaryFilterLists, ListsMadeAheadAndTakenOverAreTheListsMadeAtOnce) {
    InvoiceRecords store = MixedStore();
    store.reserve(store.size() + 2);
    std::optional<MadeFilterLists> made;
    {
        FilterListsAhead ahead(store, false);
        ahead.Finish();
        made = ahead.Take();
        EXPECT_FALSE(ahead.Take());  // once
    }
    ASSERT_TRUE(made);
    for (const InvoiceRecord& r :
         {MakeRecord(7, "F7", "03-03-2024", "Verdi", {{"1", "carta"}, {"1", "Righello"}}, 1),
          MakeRecord(8, "F8", "01-03-2024", "VERDI", {{"1", "righello"}}, 1)})
        store.push_back(r);
    SummaryState adopting(&store);
    adopting.AdoptStoreLists(std::move(*made));
    EXPECT_FALSE(adopting.FilterListPending(FilterKind::Article));
    SummaryState atOnce(&store);
    EXPECT_EQ(ListsOf(adopting), ListsOf(atOnce));
    EXPECT_EQ(ListsOf(adopting).clients, (Texts{"Bianchi", "Neri", "Verdi"}));

    // A summary that made a list already keeps its own, and lists of more records than its
    // store holds are not its store's.
    SummaryState early(&store);
    (void)early.Filter(FilterKind::Client);
    SummaryState source(&store);
    early.AdoptStoreLists(source.TakeStoreLists());
    EXPECT_TRUE(early.FilterListPending(FilterKind::Date));
    EXPECT_EQ(ListsOf(early), ListsOf(atOnce));
    InvoiceRecords shorter = {MakeRecord(1, "G1", "05-05-2025", "Rossi", {{"1", "Vite"}}, 1)};
    SummaryState other(&shorter);
    SummaryState longer(&store);
    other.AdoptStoreLists(longer.TakeStoreLists());
    EXPECT_EQ(ListsOf(other), (Lists{{"G1"}, {"05-05-2025"}, {"Rossi"}, {"Vite"}}));

    FilterListsAhead dropped(store, false);
    dropped.Drop();
    EXPECT_FALSE(dropped.Take());
}
