#include "convex/CnvQhull.h"

#include "QoMemoryAPI.h"

#include <math.h>
#include <setjmp.h>
#include <string.h>

#include <libqhull_r/poly_r.h>

qhT* cnvQhullCreateContext(FILE* errfile)
{
    qhT* qh = static_cast<qhT*>(QoMemoryAPI.create(sizeof(qhT)));
    if (qh) {
        qh_zero(qh, errfile);
    }
    return qh;
}

void cnvQhullEndContext(qhT* qh, CnvQhullLeftovers* leftovers)
{
    if (!qh) {
        return;
    }
    CnvQhullLeftovers left;
    memset(&left, 0, sizeof left);
    qh_freeqhull(qh, qh_ALL);
    int maxLong = 0;
    int bufferBytes = 0;
    qh_memtotal(qh, &left.longBytes, &left.longPieces, &left.shortBytes, &left.shortPieces, &maxLong, &bufferBytes);
    // Without this call the allocator's buffers and size tables stay behind with every context.
    qh_memfreeshort(qh, &left.freedLongPieces, &left.freedLongBytes);
    QoMemoryAPI.destroy(qh);
    if (leftovers) {
        *leftovers = left;
    }
}

QoBool cnvQhullVertexNeighbours(qhT* qh)
{
    // Only plain data lives in this frame, so qhull's longjmp out of an error skips nothing.
    volatile QoBool done = 0;
    qh->NOerrexit = False;
    if (!setjmp(qh->errexit)) {
        qh_vertexneighbors(qh);
        done = 1;
    }
    qh->NOerrexit = True;
    return done;
}

QoBool cnvQhullPointsUsable(long count, int dimension, const double* points)
{
    if (count <= 0 || !points) {
        return 0;
    }
    const long n = count * dimension;
    for (long i = 0; i < n; ++i) {
        if (!isfinite(points[i])) {
            return 0;
        }
    }
    return 1;
}
