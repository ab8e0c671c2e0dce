#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../hardening/child_process.h"
#include "summary/summary_file.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr rlim_t kRoom = rlim_t{1} << 30;  // what the child may map beyond what it has
constexpr std::uintmax_t kFileSize = std::uintmax_t{16} << 30;  // sparse: no disk used

// The address space the process has mapped now, from the kernel's count of its pages.
rlim_t MappedBytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (f) {
        if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
}

// The files the process has open.
int OpenDescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// The exit codes of the child.
constexpr int kFailed = 0, kOtherOutcome = 1, kRecordsLeft = 2, kThrew = 3, kLeftOpen = 4;

TEST(SummaryFileMemory, AFileLargerThanMemoryIsAReadErrorAndIsClosed) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer maps its own shadow memory beyond any limit";
#endif
    const TempFolder dir;
    const std::string path = dir.Path("grande.fci");
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    fs::resize_file(path, kFileSize);

    const int code = RunInChild([&] {
        const rlim_t mapped = MappedBytes();
        if (mapped == 0 || mapped + kRoom >= kFileSize) return kChildCannotSetUp;
        const rlimit limit{mapped + kRoom, mapped + kRoom};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) return kChildCannotSetUp;
        try {
            std::vector<InvoiceRecord> records(2);
            const int openBefore = OpenDescriptors();
            if (ReadSummaryFile(path, records) != SummaryReadOutcome::Failed) return kOtherOutcome;
            if (OpenDescriptors() != openBefore) return kLeftOpen;
            return records.empty() ? kFailed : kRecordsLeft;
        } catch (...) {
            return kThrew;  // in the program nothing would catch it: the program would end
        }
    });
    if (code == kChildCannotSetUp) GTEST_SKIP() << "no address-space limit here";
    EXPECT_EQ(code, kFailed);
}

}  // namespace
