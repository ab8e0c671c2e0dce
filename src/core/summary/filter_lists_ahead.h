#pragma once

#include <memory>
#include <optional>

#include "core/summary/summary_filters.h"

// The store's filter lists made ahead, on a helper thread, so that the summary window's first
// opening and the choice of a kind find them made. The records it reads must not change while
// it runs: whoever changes them calls Finish first (InvoiceStore::BeforeChange).
class FilterListsAhead {
  public:
    // A thread that gives way runs only where the process's other threads leave it room. Without
    // a thread to be had nothing is made.
    FilterListsAhead(const InvoiceRecords& records, bool givesWay);
    ~FilterListsAhead();  // finishes
    FilterListsAhead(const FilterListsAhead&) = delete;
    FilterListsAhead& operator=(const FilterListsAhead&) = delete;

    // Waits for the lists to be made.
    void Finish();
    // The records were replaced: what is made is of no use any more.
    void Drop();
    // The lists, finished first; nothing when dropped, taken already, or not made.
    std::optional<MadeFilterLists> Take();

  private:
    struct Making;
    std::unique_ptr<Making> m_making;
};
