#pragma once

#include <cstddef>

// Asks the system to give a large block, about to be written from its start to its end, all
// its pages at once: one call instead of a page fault for every 4 kB touched, which is most
// of the time a load of a large file into fresh memory takes. Only whole pages inside the
// block are touched; where the system has no such request this does nothing.
void PrepareForFilling(void* data, std::size_t bytes);
