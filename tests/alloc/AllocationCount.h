#ifndef TESTS_ALLOC_ALLOCATION_COUNT_H
#define TESTS_ALLOC_ALLOCATION_COUNT_H

// The allocation counter of the allocation tests: the program's replaced operator new and
// memory table count into it while counting is on.

#include <atomic>

namespace alloctest {

inline std::atomic<bool> sCounting(false);
inline std::atomic<long> sAllocations(0);

} // namespace alloctest

#endif
