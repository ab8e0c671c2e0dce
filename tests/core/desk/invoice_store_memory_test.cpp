#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/desk/invoice_store.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// What the child may map beyond what it has: less than the file's records take even in the
// store's compact form (16 bytes for each of these zero records).
constexpr rlim_t kRoom = rlim_t{1} << 28;
constexpr std::uintmax_t kFileSize = std::uintmax_t{16} << 30;  // sparse: no disk used

// The exit codes of the child.
constexpr int kReported = 0, kNotReported = 1, kStoreLost = 2, kThrew = 3;

TEST(InvoiceStoreMemory, AFileLargerThanMemoryIsAReadErrorAndTheStoreIsKept) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer maps its own shadow memory beyond any limit";
#endif
    const TempFolder dir;
    ASSERT_TRUE(MakeSparseFile(dir.Path("fatture.dat"), kFileSize));

    const int code = RunInChild([&] {
        if (!LimitAddressSpace(kRoom, kFileSize)) return kChildCannotSetUp;
        try {
            InvoiceStore store;
            store.Append(InvoiceRecord{});
            bool changed = true;
            const InvoiceFileResult r = LoadInvoiceStore(dir.Folder(), store, changed);
            if (r.ok || r.message != "Errore leggendo il file.") return kNotReported;
            if (store.Count() != 1 || !changed) return kStoreLost;
            return kReported;
        } catch (...) {
            return kThrew;  // in the program nothing would catch it: the program would end
        }
    });
    if (code == kChildCannotSetUp) GTEST_SKIP() << "no address-space limit here";
    EXPECT_EQ(code, kReported);
}

}  // namespace
