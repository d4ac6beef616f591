#ifndef TESTS_ALLOC_COUNT_H
#define TESTS_ALLOC_COUNT_H

// The counters of the allocation-counting program: while sCounting is set, every allocation
// through the memory table or the global operator new adds one to sAllocations.

#include <atomic>

extern std::atomic<bool> sCounting;
extern std::atomic<long> sAllocations;

#endif
