#ifndef QOC_BOX_TRIANGLE_H
#define QOC_BOX_TRIANGLE_H
/// The box against one triangle with neighbour data. The box is centred at the origin with its
/// edges along the axes and half extents inR; the triangle is given in that frame. The normal
/// points from the triangle to the box and a negative separation is a penetration.
///
/// The point, separation and tag cursors advance in step; room is how many entries the caller's
/// arrays still hold. Emitting stops when the room is full: the first points are kept.
#include "QoTypes.h"
#include "math/CxTriangleNE.h"
#include "math/lsReal.h"
#include "math/lsVec3.h"

/// Room the triangle-list and mesh callers give the box and cylinder kernels.
constexpr int kQocTriangleKernelRoom = 18;

/// The three cursors of a point generator and the end of their room.
struct QocTriPointCursor {
    lsVec3*& pos;
    lsReal*& sep;
    int*& tag;
    const lsVec3* end;

    bool full() const { return pos >= end; }
    /// Emits one point when there is room; false when full.
    bool emit(const lsVec3& p, lsReal s, int t)
    {
        if (full())
            return false;
        *pos++ = p;
        *sep++ = s;
        *tag++ = t;
        return true;
    }
};

/// One call's outputs of the box or cylinder kernel: room for its points, separations and tags,
/// the cursors it advances, and its separation, normal, plane offset and dims.
struct QocTriKernelOutput {
    lsVec3 points[kQocTriangleKernelRoom];
    lsReal seps[kQocTriangleKernelRoom];
    int tags[kQocTriangleKernelRoom];
    lsVec3* pEnd = points;
    lsReal* sEnd = seps;
    int* tEnd = tags;
    lsReal sep = 0.0;
    lsReal pn = 0.0;
    lsVec3 n;
    QoI16 dims = 0;

    QocTriKernelOutput() = default;
    // The cursors point into the record's own arrays.
    QocTriKernelOutput(const QocTriKernelOutput&) = delete;
    QocTriKernelOutput& operator=(const QocTriKernelOutput&) = delete;
    /// The points emitted.
    int count() const { return (int)(pEnd - points); }
};

/// The search along orig + t·disp, t in (tIn, tOut), for the point whose depth, −depth(p)·
/// 0.9999f, is lowest (below 0): at most 16 probes, the step reversed and halved after each
/// probe that does not improve once something was found, 5 reversals at most. depth(p, t')
/// returns whether it measured, with t' the exit parameter of the measuring clip times len.
/// The point found is emitted with tag 1; needs room for one.
template <class Depth>
void QocSearchDeepestOnEdge(QocTriPointCursor& out, const lsVec3& orig, const lsVec3& disp, lsReal tIn, lsReal tOut,
                            lsReal len, Depth depth)
{
    const lsReal almost1 = 0.9998999834060669, inset = 1e-7;
    if (out.full())
        return;
    *out.sep = 0.0;
    bool found = false;
    lsReal t = tIn + inset, step = (tOut - tIn) * 0.25;
    int reversals = 0;
    for (int probe = 0; probe < 16 && reversals < 5; ++probe) {
        const lsVec3 p = orig + disp * t;
        lsReal td;
        if (depth(p, td) && td > 0.0 && -td * len * almost1 < *out.sep) {
            *out.pos = p;
            *out.sep = -td * len * almost1;
            found = true;
        } else if (found) {
            step = -0.5 * step;
            ++reversals;
        }
        t += step;
        if (t < tIn + inset)
            t = tIn + inset;
        if (t > tOut - inset)
            t = tOut - inset;
    }
    if (found) {
        ++out.pos;
        ++out.sep;
        *out.tag++ = 1;
    }
}

/// True when at least one contact point was emitted. outSep is the separation along the chosen
/// axis, outN the unit contact normal, outPN the contact-plane offset, outDims the dimension
/// code (the box first); inEps is the contact tolerance.
bool OverlapOBBTri(lsReal& outSep, lsVec3& outN, lsReal& outPN, lsVec3*& outPos, lsReal*& outSeparations,
                   QoI16& outDims, lsReal inEps, const lsReal* inR, const CxTriangleNE& inTri, int*& surfaceIndex,
                   int room);
/// Emits the contact points for the normal outN and the separation maxSeparation; PN is the
/// offset the face points subtract from p·outN. Returns the number emitted.
int BoxTriIntersect(lsVec3*& outList, lsReal*& outSeparations, const lsReal* inRBox, const CxTriangleNE& inTri,
                    lsReal maxSeparation, const lsVec3& outN, int*& surfaceIndex, lsReal PN, int room);
/// The points of the edge orig + t·disp, t in [minT, maxT], inside the box: its entry (tag −1),
/// its exit (tag 0) and, where their depth cannot be measured, the deepest point found by a
/// search (tag 1). maxSeparation is not used.
void AddBoxEndSegmentPoints(QocTriPointCursor& out, lsReal maxSeparation, const lsVec3& orig, const lsVec3& disp,
                            const lsVec3& invDisp, const lsReal* inR, lsReal minT, lsReal maxT, const lsVec3& outN);
/// The points where the four box edges along axis i0 pierce the triangle (tag −1); axb holds
/// V0 × V1, V1 × V2, V2 × V0 and inTriD = n·V0. Requires n[i0] ≠ 0.
void AddTriBoxSegmentPoints(QocTriPointCursor& out, const lsReal* inRBox, int i0, int i1, int i2,
                            const CxTriangleNE& inTri, const lsVec3* axb, lsReal inTriD, const lsVec3& outN, lsReal PN);

#endif
