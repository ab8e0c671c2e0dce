#pragma once

#include <cstddef>

// Asks the system to give a large block, about to be written from its start to its end, all
// its pages at once: one call instead of a page fault for every 4 kB touched, which is most
// of the time a load of a large file into fresh memory takes. Only whole pages inside the
// block are touched; where the system has no such request this does nothing.
void PrepareForFilling(void* data, std::size_t bytes);

// Gives every block from 128 kB up a mapping of its own, handed back to the system when it is
// freed. Left to itself glibc raises that bound to the largest block freed so far (a file read
// whole, a list replaced), and from then on such blocks, once freed, stay in the heap: the
// program would keep for good the memory of its busiest moment. Call once, at start.
void KeepLargeBlocksApart();
