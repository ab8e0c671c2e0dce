#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/desk/invoice_store.h"
#include "core/desk/lookups.h"
#include "core/masterdata/list_files.h"

// What a start reads that the invoice window can be shown without: fatture.dat, the articles,
// clients and recipients lists, and the lookups made from the two lists. It is read on one
// helper thread, begun when the caller says (at once where the process has cores to spare, once
// the window is drawn where it has one), and taken, once and whole, by whatever needs it first;
// the store alone can be taken before the rest. What Take hands over is what reading the same
// files in place, one after the other, gives.
class StartupLoad {
  public:
    struct Lists {
        ListFileRead Articles, Clients, Recipients;
        // Filled from the two lists alone: lines first met at registration come later.
        ArticleLookup ArticleLookups;
        ClientLookup ClientLookups;
        std::vector<LookupFillProblem> ArticleProblems, ClientProblems;
    };

    explicit StartupLoad(std::string dataFolder);
    ~StartupLoad();  // waits for the helper thread
    StartupLoad(const StartupLoad&) = delete;
    StartupLoad& operator=(const StartupLoad&) = delete;

    // Starts the helper thread; done, when given, is called on it once everything is read.
    // A thread that gives way runs only where the process's other threads leave it room: on a
    // single core, so that it never holds up the window. Without a thread to be had nothing
    // starts, and the takes read in place. Once.
    void Begin(std::function<void()> done = {}, bool givesWay = false);
    bool Begun() const;
    // Waits for the helper thread, if any, to end; what it read can still be taken.
    void WaitForEnd();

    // The whole records fatture.dat held when this was made: what the store will count unless
    // the read fails or the file changes meanwhile.
    std::size_t ExpectedInvoices() const { return m_expectedInvoices; }

    // Each part, waited for, or read here when nothing was begun. Once each, in either order.
    InvoiceStoreFile TakeStore();
    Lists TakeLists();
    bool StoreTaken() const { return m_storeTaken; }
    bool ListsTaken() const { return m_listsTaken; }

  private:
    struct Shared;

    std::string m_dataFolder;
    std::size_t m_expectedInvoices;
    bool m_storeTaken = false;
    bool m_listsTaken = false;
    bool m_begun = false;
    std::unique_ptr<Shared> m_shared;
};

// The lists and lookups of a start read in place, as the helper thread would.
StartupLoad::Lists ReadStartupLists(const std::string& dataFolder);
