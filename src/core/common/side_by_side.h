#pragma once

#include <cstddef>
#include <functional>

// The cores this process may run on (at least 1): a process pinned to one core gains nothing
// from a helper thread, it only pays for making it.
unsigned UsableCores();

// Runs `beside` on a helper thread and `here` on the calling thread, and returns when both
// are done: for two pieces of work that share nothing. On one usable core, or without a thread
// to be had, both run here, `beside` first. An exception from either is passed on once both
// have ended.
void RunSideBySide(const std::function<void()>& beside, const std::function<void()>& here);

// Splits [0, count) into up to `most` runs of about the same length, no more than there are
// usable cores, and calls part(begin, end) for each, the first on the calling thread and the
// others on helper threads, and returns when all are done: for work on items that share
// nothing. Runs no thread can be had for are done here. An exception from any run is passed on
// once all have ended.
void RunInParts(std::size_t count, unsigned most,
                const std::function<void(std::size_t begin, std::size_t end)>& part);
