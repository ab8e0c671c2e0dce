#pragma once

#include <functional>

// Runs `beside` on a helper thread and `here` on the calling thread, and returns when both
// are done: for two pieces of work that share nothing. Without a thread to be had, both run
// here, `beside` first. An exception from either is passed on once both have ended.
void RunSideBySide(const std::function<void()>& beside, const std::function<void()>& here);
