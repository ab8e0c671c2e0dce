#pragma once

#include <cstddef>

// Asks the system to back a large block, about to be written from its start to its end, with
// large pages: one page fault for every 2 MB instead of one for every 4 kB touched, which is
// most of the time a load of a large file into fresh memory takes. Only whole large pages
// inside the block are asked for, so no memory beyond it becomes resident; where the system
// has no such pages this does nothing.
void PrepareForFilling(void* data, std::size_t bytes);
