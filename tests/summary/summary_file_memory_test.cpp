#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../hardening/child_process.h"
#include "summary/summary_file.h"

namespace fs = std::filesystem;

namespace {

constexpr rlim_t kAddressSpace = rlim_t{2} << 30;              // what the child may map
constexpr std::uintmax_t kFileSize = std::uintmax_t{8} << 30;  // a sparse file, no disk used

// The exit codes of the child.
constexpr int kFailed = 0, kOtherOutcome = 1, kRecordsLeft = 2, kThrew = 3;

TEST(SummaryFileMemory, AFileLargerThanMemoryIsAReadError) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer maps its own shadow memory beyond any limit";
#endif
    const fs::path dir =
        fs::temp_directory_path() / ("zenfa_summary_memory_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "grande.fci").string();
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    fs::resize_file(path, kFileSize);

    const int code = RunInChild([&] {
        const rlimit limit{kAddressSpace, kAddressSpace};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) return kChildCannotSetUp;
        try {
            std::vector<InvoiceRecord> records(2);
            if (ReadSummaryFile(path, records) != SummaryReadOutcome::Failed) return kOtherOutcome;
            return records.empty() ? kFailed : kRecordsLeft;
        } catch (...) {
            return kThrew;  // in the program nothing would catch it: the program would end
        }
    });
    fs::remove_all(dir);
    if (code == kChildCannotSetUp) GTEST_SKIP() << "no address-space limit here";
    EXPECT_EQ(code, kFailed);
}

}  // namespace
