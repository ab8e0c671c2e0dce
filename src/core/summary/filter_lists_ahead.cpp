#include "core/summary/filter_lists_ahead.h"

#include <sys/resource.h>
#include <unistd.h>

#include <exception>
#include <system_error>
#include <thread>

struct FilterListsAhead::Making {
    std::optional<MadeFilterLists> Lists;  // read once the thread is joined
    bool Dropped = false;
    std::thread Thread;
};

FilterListsAhead::FilterListsAhead(const InvoiceRecords& records, bool givesWay)
    : m_making(std::make_unique<Making>()) {
    try {
        m_making->Thread = std::thread([making = m_making.get(), &records, givesWay] {
            constexpr int kGivingWay = 10;
            if (givesWay) ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kGivingWay);
            try {
                SummaryState summary(&records);
                making->Lists = summary.TakeStoreLists();
            } catch (const std::exception&) {
                // Too little memory here: the summary makes its lists itself when shown.
                making->Lists.reset();
            }
        });
    } catch (const std::system_error&) {
    }
}

FilterListsAhead::~FilterListsAhead() {
    Finish();
}

void FilterListsAhead::Finish() {
    if (m_making->Thread.joinable()) m_making->Thread.join();
}

void FilterListsAhead::Drop() {
    Finish();
    m_making->Dropped = true;
    m_making->Lists.reset();
}

std::optional<MadeFilterLists> FilterListsAhead::Take() {
    Finish();
    if (m_making->Dropped) return std::nullopt;
    std::optional<MadeFilterLists> lists = std::move(m_making->Lists);
    m_making->Lists.reset();
    return lists;
}
