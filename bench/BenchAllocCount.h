#ifndef BENCH_ALLOC_COUNT_H
#define BENCH_ALLOC_COUNT_H

// Counts the allocations made through the library's memory table while a CountAllocations
// lives, for benchmarks that report allocations per call or per step beside their times.

#include "QoMemoryAPI.h"

#include <atomic>

namespace benchalloc {

inline std::atomic<long> sAllocs(0);
inline QoMemoryAPIStruct sSaved;
inline void* countCreate(size_t n) { return ++sAllocs, sSaved.create(n); }
inline void* countZeroed(size_t n) { return ++sAllocs, sSaved.createZeroed(n); }
inline void* countAligned(size_t n, size_t a) { return ++sAllocs, sSaved.createAligned(n, a); }
inline void* countResize(void* p, size_t n) { return ++sAllocs, sSaved.resize(p, n); }

} // namespace benchalloc

struct CountAllocations {
    CountAllocations()
    {
        benchalloc::sSaved = QoMemoryAPI;
        QoMemoryAPI.create = benchalloc::countCreate;
        QoMemoryAPI.createZeroed = benchalloc::countZeroed;
        QoMemoryAPI.createAligned = benchalloc::countAligned;
        QoMemoryAPI.resize = benchalloc::countResize;
        benchalloc::sAllocs = 0;
    }
    ~CountAllocations() { QoMemoryAPI = benchalloc::sSaved; }
    long count() const { return benchalloc::sAllocs.load(); }
};

#endif
