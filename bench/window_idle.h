#pragma once

// What the window benchmarks share: the moment the program has answered an input, and the
// facts they write down for the script that starts them.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

namespace bench {

// Steady clock ticks are CLOCK_MONOTONIC on Linux: the starting script reads the same clock,
// so a time written here can be set against the moment it started or reaped the process.
inline long long MonotonicNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Calls done once the event loop has nothing left from what came before: a zero timer fires
// after the events already queued, the posted ones (layouts, repaints) are delivered, and the
// window server is asked for its answers (a window just mapped gets its expose and is painted
// only then), for three passes. Armed before an input that opens a modal window, it runs
// inside that window's own loop.
inline void WhenIdle(std::function<void()> done, int pass = 0) {
    QTimer::singleShot(0, qApp, [done = std::move(done), pass]() mutable {
        QCoreApplication::sendPostedEvents();
        if (pass == 1) {
            QGuiApplication::sync();
            QCoreApplication::sendPostedEvents();
        }
        if (pass < 2) {
            WhenIdle(std::move(done), pass + 1);
            return;
        }
        done();
    });
}

// A "Vm..." figure of the process's status, in kilobytes, 0 when unknown.
inline long StatusKilobytes(const char* key) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    const std::size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0) kb = std::strtol(line + n, nullptr, 10);
    std::fclose(f);
    return kb;
}

// The process's peak resident memory so far, in kilobytes (VmHWM), 0 when unknown.
inline long PeakResidentKilobytes() {
    return StatusKilobytes("VmHWM:");
}

// Its resident memory now (VmRSS).
inline long ResidentKilobytes() {
    return StatusKilobytes("VmRSS:");
}

// One "key value" line per fact, flushed at once: the process may end, or be killed for
// hanging, right after.
class ReportFile {
  public:
    explicit ReportFile(const char* path) : m_file(std::fopen(path, "w")) {}
    ~ReportFile() {
        if (m_file) std::fclose(m_file);
    }
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;
    bool Ok() const { return m_file != nullptr; }
    void Line(const std::string& key, const std::string& value) {
        if (!m_file) return;
        std::fprintf(m_file, "%s %s\n", key.c_str(), value.c_str());
        std::fflush(m_file);
    }

  private:
    std::FILE* m_file;
};

}  // namespace bench
