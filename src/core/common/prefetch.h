#pragma once

// Asks for the memory at p ahead of its use, a hint that changes nothing else. GCC drops a
// plain __builtin_prefetch whose address it loads under a branch; the empty statement that
// takes the address keeps it.
inline void PrefetchForReading(const void* p) {
    asm volatile("" : : "r"(p));
    __builtin_prefetch(p);
}
