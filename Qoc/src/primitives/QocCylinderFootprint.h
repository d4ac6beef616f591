#ifndef QOC_CYLINDER_FOOTPRINT_H
#define QOC_CYLINDER_FOOTPRINT_H

/// The contact footprint of two cylinders (or a cylinder and a capsule's cylindrical part) and
/// the rim-to-rim objective of their separating-axis test, in cylinder 1's frame.

#include "QoTypes.h"
#include "math/lsReal.h"
#include "math/lsTransform.h"
#include "math/lsVec3.h"

/// The rim-to-rim objective of two end-face circles: C1, C2 the face centres, disp = C2 − C1,
/// X1, Y1 and X2, Y2 the cylinders' x and y axes, all in one frame. A new record is all zeros.
struct IxCylinderCylinderData {
    lsReal dispDotX1 = 0.0;
    lsReal dispDotY1 = 0.0;
    lsReal dispDotX2 = 0.0;
    lsReal dispDotY2 = 0.0;
    lsReal X1DotX2 = 0.0;
    lsReal X1DotY2 = 0.0;
    lsReal Y1DotX2 = 0.0;
    lsReal Y1DotY2 = 0.0;
    lsReal cylR1 = 0.0;
    lsReal cylR2 = 0.0;

    /// (|P2 − P1|² − |disp|² − R1² − R2²)/2 for the rim points at the angles theta[0], theta[1].
    lsReal EndCapMin(const lsReal* theta);
    /// The gradient of EndCapMin with respect to the two angles.
    void EndCapMinGrad(lsReal* grad, const lsReal* theta);
};

/// The tag of an end of a side line: the plane tag when the line's own end lies inside the
/// other solid (atStart), −2 when it leaves through a flat end the other solid does not have
/// (cap and hit kind 1), else the cylinder tag.
int GetSwitchIndex(bool atStart, int hitKind, bool cap, int planeTag, int cylTag);

/// Unit directions perp and para perpendicular to a cylinder's unit axis: para ⟂ axis and n
/// (or disp when n is along the axis, or a coordinate axis when both are), perp = para × axis.
void CylPerpAndPara(lsVec3& perp, lsVec3& para, const lsVec3& axis, const lsVec3& n, const lsVec3& disp);

/// Clips the six segments of each cylinder against the other solid and appends the points, in
/// cylinder 1's frame, with one tag each in SurfaceIndex; cylinder 2's points come first. At
/// most 24 points. cap1/cap2 mark a cylinder as a capsule's middle, whose flat ends are absent.
void CylCylIntersect(lsVec3*& outList, const lsTransform& tAB, const lsReal& inR1, const lsReal& inHH1,
                     const lsVec3& perp1, const lsVec3& para1, bool doCyl1, const lsReal& inR2, const lsReal& inHH2,
                     const lsVec3& perp2, const lsVec3& para2, bool doCyl2, int* SurfaceIndex, bool cap1, bool cap2);

/// Which candidate axis of the cylinder separating-axis test holds the largest separation;
/// the rim pairs are 4·j + i (i cylinder 1's rim, j cylinder 2's, 0 the end at −H).
enum {
    kCylCylPoint1Side2 = 2,
    kCylCylAxis2 = 3,
    kCylCylRim2Side1 = 6,
    kCylCylSide1Point2 = 8,
    kCylCylRim1Side2 = 9,
    kCylCylSides = 10,
    kCylCylAxis1 = 12,
    kCylCylNone = 15
};

/// The closest points of rim i of cylinder 1 and rim j of cylinder 2 (placed by tAB) by
/// conjugate gradients from the angles (0, 0): the unit direction between them, their midpoint
/// and the two cylinders' extents along that direction.
void CylRimToRim(lsVec3& outN, lsVec3& outP, lsReal& outExtent1, lsReal& outExtent2, lsReal R1, lsReal H1, int i,
                 lsReal R2, lsReal H2, int j, const lsTransform& tAB);

/// The separating-axis test of two cylinders in cylinder 1's frame (cylinder 2 placed by
/// inT12). Always writes outSep (the largest separation) and outPN (cylinder 2's supporting
/// plane along the normal); when no axis separates by more than inEps, writes the normal
/// (from cylinder 2 toward cylinder 1) and dims and appends the footprint points and their
/// tags (at most 24). True when at least one point was appended.
bool OverlapCylCyl(lsReal& outSep, lsVec3& outN, lsReal& outPN, lsVec3*& outPos, int* SurfaceIndex, QoI16& outDims,
                   const lsReal& inEps, const lsReal& inR1, const lsReal& inHH1, const lsReal& inR2,
                   const lsReal& inHH2, const lsTransform& inT12);
/// OverlapCylCyl with cylinder 2 a capsule's middle: its axis only rejects, and crossings of
/// its (absent) flat ends are dropped or tagged −2.
bool SubOverlapCylCap(lsReal& outSep, lsVec3& outN, lsReal& outPN, lsVec3*& outPos, int* SurfaceIndex, QoI16& outDims,
                      const lsReal& inEps, const lsReal& inR1, const lsReal& inHH1, const lsReal& inR2,
                      const lsReal& inHH2, const lsTransform& inT12);

/// The cylinder-capsule test in the cylinder's frame: per-entry separations, normals (from the
/// capsule toward the cylinder), points, footprint tags (0, −1 or −2) and capsule parts (−1,
/// 1 the end spheres, 0 the middle). Returns the number of entries written (at most 26).
int OverlapCylCap(lsReal* outSep, lsVec3* outN, lsVec3* outPos, int* SurfaceIndex, QoI16& outDims, const lsReal& inEps,
                  const lsReal& inRCyl, const lsReal& inHHCyl, const lsReal& inRCap, const lsReal& inHHCap,
                  const lsTransform& inT12, int* tag);

#endif
