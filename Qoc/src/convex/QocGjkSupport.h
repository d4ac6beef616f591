#ifndef QOC_GJK_SUPPORT_H
#define QOC_GJK_SUPPORT_H

// GJK over the geometry types' maximum-point functions: whether two collision models overlap,
// and on request their squared distance and witness points, for any kinds that have a support
// function (cones among them). Each call starts afresh from the support points along the line
// between the two models' origins; nothing is kept between calls. Johnson's sub-algorithm and
// its subset tables serve the polyhedron GJK too.

#include "QoTypes.h"
#include "QocGeometry.h"
#include "QocModel.h"
#include "math/lsTransform.h"
#include "math/lsVec3.h"

typedef int CxSupportFnCoherenceDataPointer;

/// The simplex of one run: points in use (1 to 4) and their barycentric weights.
struct SimplexPrim {
    int npts;
    QoReal lambdas[4];
    CxSupportFnCoherenceDataPointer lastBest1; ///< carried, not used by this variant
    CxSupportFnCoherenceDataPointer lastBest2;
};

/// The simplex's world support points of body 1 and body 2.
struct SimplexPrimCoords {
    lsVec3 coords1[4];
    lsVec3 coords2[4];
    QoReal error; ///< 1e-8 when the run ended with four points
};

/// The witness points of this thread's last run. Nothing in the library reads them; they are
/// kept per thread so that pair tests on different workers do not race on them.
extern thread_local QoVector3 QocGjkPt1;
extern thread_local QoVector3 QocGjkPt2;

// The subsets of the four simplex slots, numbered by bit mask (bit i set: slot i is a member).
// Entries past a subset's members are 0.
extern const int cardinality[16];     ///< members of each subset
extern const int max_element[16];     ///< highest member, −1 for the empty set
extern const int elements[16][4];     ///< members in increasing order
extern const int non_elements[16][4]; ///< slots not in the subset, in increasing order
extern const int successor[16][4];    ///< the subset plus non_elements[s][k]
extern const int predecessor[16][4];  ///< the subset minus elements[s][k]

/// Johnson's sub-algorithm over the n points y: the subset of least norm whose affine hull
/// holds the point of the hull of y nearest the origin. Returns the subset's mask with the
/// members' weights in lambdas (in member order), or 0 when no subset qualifies.
int GjkSubAlgorithm(const lsVec3* y, int n, QoReal lambdas[4]);

/// True when the two models overlap at their current transforms (or the run gave up), false
/// when a separating direction is found. The simplex argument is ignored; p1 and p2, when not
/// null, receive the witness points.
bool GjkSupDisjoint(QocModel* m1, QocModel* m2, SimplexPrim* simplex, lsVec3* p1, lsVec3* p2);
/// As GjkSupDisjoint; the start direction is dir with useDir, else m2's origin minus m1's
/// (written into dir); dir receives the last search direction and dist2, when given, the
/// squared distance (without it the run stops at the first separating direction).
bool GjkSupDistance(QocModel* m1, QocModel* m2, lsVec3* dir, bool useDir, lsVec3* p1, lsVec3* p2, QoReal* dist2);
/// The loop over a prepared simplex: 1 overlapping, 0 separated; dir, p1 and dist2 may be null.
int GjkLoopSupDisjoint(const QocGeometry* g1, const QocGeometry* g2, const lsTransform* t1, const lsTransform* t2,
                       lsVec3* dir, lsVec3* p1, lsVec3* p2, SimplexPrim* simplex, SimplexPrimCoords* coords,
                       QoReal* dist2);
/// The start direction and the start support points, s1 of m1 along it and s2 of m2 against it.
void FindInitialPair(QocModel* m1, QocModel* m2, lsVec3* dir, bool useDir, lsVec3* s1, lsVec3* s2);
/// Every slot below npts gets s1 and s2; the transforms are not used.
void SimplexPrimCoordsInit(SimplexPrimCoords* coords, const SimplexPrim* simplex, const lsVec3& s1, const lsVec3& s2,
                           const lsTransform* t1, const lsTransform* t2);

#endif
