#include "core/session/startup_load.h"

#include <sys/resource.h>
#include <unistd.h>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "core/common/side_by_side.h"
#include "core/session/list_loading.h"

struct StartupLoad::Shared {
    std::mutex Lock;
    std::condition_variable Changed;
    bool StoreReady = false;
    bool ListsReady = false;
    InvoiceStoreFile Store;
    Lists Read;
    std::exception_ptr Failure;
    std::thread Thread;

    void Run(const std::string& folder, bool withStore, const std::function<void()>& done) {
        const auto publish = [this](bool Shared::*ready, auto put) {
            {
                const std::lock_guard<std::mutex> hold(Lock);
                put();
                this->*ready = true;
            }
            Changed.notify_all();
        };
        try {
            // Reading the store and making the lookups share nothing: side by side where
            // there are cores for both.
            RunSideBySide(
                [&] {
                    if (!withStore) return;
                    InvoiceStoreFile store = ReadInvoiceStoreFile(folder);
                    publish(&Shared::StoreReady, [&] { Store = std::move(store); });
                },
                [&] {
                    Lists lists = ReadStartupLists(folder);
                    publish(&Shared::ListsReady, [&] { Read = std::move(lists); });
                });
        } catch (...) {
            publish(&Shared::ListsReady, [&] {
                Failure = std::current_exception();
                StoreReady = true;
            });
        }
        if (done) done();
    }

    void WaitFor(const bool Shared::*ready) {
        std::unique_lock<std::mutex> hold(Lock);
        Changed.wait(hold, [&] { return this->*ready; });
        if (Failure) std::rethrow_exception(Failure);
    }
};

StartupLoad::StartupLoad(std::string dataFolder)
    : m_dataFolder(std::move(dataFolder)),
      m_expectedInvoices(InvoicesInStoreFile(m_dataFolder)),
      m_shared(std::make_unique<Shared>()) {}

StartupLoad::~StartupLoad() {
    WaitForEnd();
}

void StartupLoad::WaitForEnd() {
    if (m_shared->Thread.joinable()) m_shared->Thread.join();
}

void StartupLoad::Begin(std::function<void()> done, bool givesWay) {
    if (m_begun || m_listsTaken) return;
    try {
        m_shared->Thread =
            std::thread([shared = m_shared.get(), folder = m_dataFolder, withStore = !m_storeTaken,
                         done = std::move(done), givesWay] {
                // A lower priority for this thread alone: on Linux a thread has its own.
                constexpr int kGivingWay = 10;
                if (givesWay)
                    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kGivingWay);
                shared->Run(folder, withStore, done);
            });
        m_begun = true;
    } catch (const std::system_error&) {
        // No thread to be had: the takes read in place.
    }
}

bool StartupLoad::Begun() const {
    return m_begun;
}

InvoiceStoreFile StartupLoad::TakeStore() {
    if (m_storeTaken) return {};
    m_storeTaken = true;
    if (!Begun()) return ReadInvoiceStoreFile(m_dataFolder);
    m_shared->WaitFor(&Shared::StoreReady);
    return std::move(m_shared->Store);
}

StartupLoad::Lists StartupLoad::TakeLists() {
    if (m_listsTaken) return {};
    m_listsTaken = true;
    if (!Begun()) return ReadStartupLists(m_dataFolder);
    m_shared->WaitFor(&Shared::ListsReady);
    // Its last step, the call that it is done, ends before whoever took the lists goes on.
    WaitForEnd();
    return std::move(m_shared->Read);
}

StartupLoad::Lists ReadStartupLists(const std::string& dataFolder) {
    StartupLoad::Lists lists;
    lists.Clients = ReadClientListFile(dataFolder);
    lists.Recipients = ReadRecipientListFile(dataFolder);
    lists.Articles = ReadArticleListFile(dataFolder);
    // The lookups show what the lists will hold: a file not read leaves its list empty.
    const std::vector<std::string> none;
    const auto linesOf = [&none](const ListFileRead& read) -> const std::vector<std::string>& {
        return read.Found && !read.Unread ? read.Lines : none;
    };
    RunSideBySide(
        [&] { lists.ClientProblems = lists.ClientLookups.Fill(linesOf(lists.Clients)); },
        [&] { lists.ArticleProblems = lists.ArticleLookups.Fill(linesOf(lists.Articles)); });
    return lists;
}
