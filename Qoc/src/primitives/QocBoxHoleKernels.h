#ifndef QOC_BOX_HOLE_KERNELS_H
#define QOC_BOX_HOLE_KERNELS_H

// The point, edge and circle tests that the box-hole pairs share. All work in the hole's
// frame: faces 0, 1, 2 are the planes x_a = +r_a, faces 3, 4, 5 the planes x_a = −r_a, and
// bit f of flags set means face f is removed. Contacts go through a cursor into the caller's
// fixed buffer and are dropped once it is full.

#include "QoTypes.h"
#include "QocContact.h"
#include "math/lsTransform.h"
#include "math/lsVec3.h"

/// Room of the pairs' scratch buffers.
enum { kBoxHoleScratch = 48 };

/// The next free contact of a fixed buffer and its end.
struct BoxHoleCursor {
    QocContact* next;
    QocContact* end;
    int count(const QocContact* start) const { return (int)(next - start); }
};

/// Appends one contact (models and internal data cleared) unless the buffer is full; false then.
bool BoxHoleAppend(BoxHoleCursor& cursor, const lsVec3& position, const lsVec3& normal, lsReal separation,
                   int surfaceIndex, int indexElement1, int indexElement2);

/// r_i > |p_i| and r_j > |p_j|.
bool InsideSquare(const lsVec3& p, const lsReal* r, int i, int j);
/// The wall contacts of the point p of a shape centred at c; pointsBData counts the present
/// walls whose plane p reaches or passes. Contacts keep p as position with surfaceIndex 1
/// (the caller moves them onto the wall by normal × separation). maxSep is not used.
void TestPointInBox(const lsVec3& c, const lsVec3& p, QoU32 flags, const lsReal* r, int& pointsBData,
                    BoxHoleCursor& cursor, lsReal maxSep, lsReal eps);
/// The segment p0p1 against the rim edges of the removed faces of axis k: contacts on the rim
/// edge, normal from the rim toward the segment, no deeper than maxSep − 1e-14.
void TestEdgeFace(const lsVec3& p0, const lsVec3& p1, const lsReal* r, int k, QoU32 flags, BoxHoleCursor& cursor,
                  lsReal maxSep, lsReal eps);
/// Closest points P0 of segment AB and P1 of segment CD, their parameters allowed eps0 and
/// eps1 past the ends; false for parallel segments or a parameter out of range.
bool FindEdgeEdgeClosestPoints(const lsVec3& A, const lsVec3& B, const lsVec3& C, const lsVec3& D, lsReal eps0,
                               lsReal eps1, lsVec3& P0, lsVec3& P1);

/// The cylinder's end circles (tBA places it in the hole frame, tAB is the inverse) against the
/// rim edges of the removed faces of axis k; fcount counts buffered contacts per face direction.
void TestCircleBoxEdges(const lsTransform& tBA, const lsTransform& tAB, lsReal rho, lsReal h, const lsReal* r,
                        QoU32 flags, int k, int parallel, lsReal eps, BoxHoleCursor& cursor, lsReal maxSep,
                        int fcount[6], const lsVec3& perp, const lsVec3& para);
/// The end circle of centre c crossing the side-wall plane x_ti = T below the open face's plane
/// x_oi = F, within 5 % of the wall's half extent L along li. Returns the contacts appended.
int TestCircleFace(const lsVec3& c, lsReal rho, const lsTransform& tBA, lsReal T, int ti, lsReal F, int oi, lsReal L,
                   int li, BoxHoleCursor& cursor, lsReal maxSep, lsReal eps);
/// The rim edge x_j = J, x_i = I along axis m clipped against the cylinder.
void TestEdgeCylinder(lsReal rho, lsReal h, const lsTransform& tAB, const lsTransform& tBA, const lsReal* r, int j,
                      lsReal J, int i, lsReal I, int m, lsReal eps, BoxHoleCursor& cursor);

#endif
