#include "common/side_by_side.h"

#include <exception>
#include <system_error>
#include <thread>

void RunSideBySide(const std::function<void()>& beside, const std::function<void()>& here) {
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
