#include "core/common/side_by_side.h"

#include <sched.h>

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

unsigned UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

void RunSideBySide(const std::function<void()>& beside, const std::function<void()>& here) {
    if (UsableCores() < 2) {
        beside();
        here();
        return;
    }
    std::exception_ptr besideFailed;
    std::thread helper;
    try {
        helper = std::thread([&beside, &besideFailed] {
            try {
                beside();
            } catch (...) {
                besideFailed = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        beside();
        here();
        return;
    }
    std::exception_ptr hereFailed;
    try {
        here();
    } catch (...) {
        hereFailed = std::current_exception();
    }
    helper.join();
    if (hereFailed) std::rethrow_exception(hereFailed);
    if (besideFailed) std::rethrow_exception(besideFailed);
}

void RunInParts(std::size_t count, unsigned most,
                const std::function<void(std::size_t begin, std::size_t end)>& part) {
    const std::size_t parts =
        std::max<std::size_t>(1, std::min<std::size_t>({most, count, UsableCores()}));
    std::vector<std::exception_ptr> failed(parts);
    const auto run = [&](std::size_t i) {
        try {
            part(count * i / parts, count * (i + 1) / parts);
        } catch (...) {
            failed[i] = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(parts);
    std::size_t started = 1;
    try {
        for (; started < parts; ++started) helpers.emplace_back(run, started);
    } catch (const std::system_error&) {
        // Fewer threads to be had: their runs are done here, after the first.
    }
    run(0);
    for (std::size_t i = started; i < parts; ++i) run(i);
    for (std::thread& t : helpers) t.join();
    for (const std::exception_ptr& e : failed)
        if (e) std::rethrow_exception(e);
}
