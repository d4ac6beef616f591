#include "mesh/CxTriangleMesh.h"

#include <stdint.h>
#include <string.h>

// Bentley and McIlroy's quicksort ("Engineering a sort function", 1993): three-way partitioning
// keeps runs of equal keys out of the recursion, the ninther makes bad pivots rare, and swaps
// move 8-byte words whenever the base and the element size allow.

namespace {

typedef int (*Compare)(const void*, const void*, const void*);

enum SwapMode { kOneWord, kWords, kBytes };

struct Sorter {
    size_t es;
    SwapMode mode;
    Compare cmp;
    void* user;

    int compare(const char* x, const char* y) const { return cmp(x, y, user); }

    // Exchanges n bytes at x and y (n a multiple of 8 unless bytes are swapped).
    void swapBytes(char* x, char* y, size_t n) const
    {
        if (mode == kBytes) {
            for (size_t i = 0; i < n; ++i) {
                const char t = x[i];
                x[i] = y[i];
                y[i] = t;
            }
            return;
        }
        uint64_t* u = reinterpret_cast<uint64_t*>(x);
        uint64_t* v = reinterpret_cast<uint64_t*>(y);
        for (size_t i = 0; i < n / 8; ++i) {
            const uint64_t t = u[i];
            u[i] = v[i];
            v[i] = t;
        }
    }
    void swap(char* x, char* y) const
    {
        if (mode == kOneWord) {
            uint64_t t;
            memcpy(&t, x, 8);
            memcpy(x, y, 8);
            memcpy(y, &t, 8);
            return;
        }
        swapBytes(x, y, es);
    }
    // The median of three; on a tie of the first and the last, the first.
    char* med3(char* x, char* y, char* z) const
    {
        if (compare(x, y) < 0)
            return compare(y, z) < 0 ? y : (compare(x, z) < 0 ? z : x);
        return compare(y, z) > 0 ? y : (compare(x, z) > 0 ? z : x);
    }

    void sort(char* a, size_t n) const;
};

void Sorter::sort(char* a, size_t n) const
{
    if (n < 7) {
        for (char* pm = a + es; pm < a + n * es; pm += es)
            for (char* pl = pm; pl > a && compare(pl - es, pl) > 0; pl -= es)
                swap(pl, pl - es);
        return;
    }
    char* pm = a + (n / 2) * es;
    if (n > 7) {
        char* pl = a;
        char* pn = a + (n - 1) * es;
        if (n > 40) {
            const size_t d = (n / 8) * es;
            pl = med3(pl, pl + d, pl + 2 * d);
            pm = med3(pm - d, pm, pm + d);
            pn = med3(pn - 2 * d, pn - d, pn);
        }
        pm = med3(pl, pm, pn);
    }
    swap(a, pm);
    // a holds the pivot; [a + es, pa) and (pd, end) collect the keys equal to it, [pa, pb) the
    // smaller and (pc, pd] the greater ones.
    char* pa = a + es;
    char* pb = pa;
    char* pc = a + (n - 1) * es;
    char* pd = pc;
    for (;;) {
        int r;
        while (pb <= pc && (r = compare(pb, a)) <= 0) {
            if (r == 0) {
                swap(pa, pb);
                pa += es;
            }
            pb += es;
        }
        while (pb <= pc && (r = compare(pc, a)) >= 0) {
            if (r == 0) {
                swap(pc, pd);
                pd -= es;
            }
            pc -= es;
        }
        if (pb > pc)
            break;
        swap(pb, pc);
        pb += es;
        pc -= es;
    }
    char* pn = a + n * es;
    size_t r = (size_t)(pa - a) < (size_t)(pb - pa) ? (size_t)(pa - a) : (size_t)(pb - pa);
    swapBytes(a, pb - r, r);
    r = (size_t)(pd - pc) < (size_t)(pn - pd) - es ? (size_t)(pd - pc) : (size_t)(pn - pd) - es;
    swapBytes(pb, pn - r, r);
    if ((r = (size_t)(pb - pa)) > es)
        sort(a, r / es);
    if ((r = (size_t)(pd - pc)) > es)
        sort(pn - r, r / es);
}

} // namespace

void zelqsort(char* a, size_t n, size_t es, int (*cmp)(const void*, const void*, const void*), void* userPointer)
{
    SwapMode mode = kWords;
    if ((uintptr_t)a % 8 != 0 || es % 8 != 0)
        mode = kBytes;
    else if (es == 8)
        mode = kOneWord;
    const Sorter s{es, mode, cmp, userPointer};
    s.sort(a, n);
}
