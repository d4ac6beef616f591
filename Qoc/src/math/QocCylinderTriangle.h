#ifndef QOC_CYLINDER_TRIANGLE_H
#define QOC_CYLINDER_TRIANGLE_H
/// Cylinder-against-triangle contact kernels in the cylinder's frame: centre at the origin,
/// axis along z, caps at z = ±hh, radius rad. tc places the cylinder in the caller's frame;
/// contacts are written there. c is a cursor to the next free contact, maxContacts the
/// capacity and cIndex the running count: a kernel writes nothing once cIndex ≥ maxContacts.
/// Normals point from the triangle towards the cylinder; a negative separation penetrates.
#include "QoTypes.h"
#include "QocContact.h"
#include "math/lsReal.h"
#include "math/lsTransform.h"
#include "math/lsVec3.h"
#include "math/CxTriangleNE.h"
#include "math/QocBoxTriangle.h"

/// The segment A–B against the cylinder: a contact at the point of the segment nearest the
/// axis when the axis lies within rad of it, inside the axis' length and on the negative side
/// of nn (outside the triangle across this edge). Leaves by the nearer cap or the side; with
/// triN given, a normal against it gives no contact. Sets surfaceIndex 1, indexElement1 0.
QoBool overlapEdgeCylZ(const lsVec3& A, const lsVec3& B, const lsVec3& nn, lsReal hh, lsReal rad, const lsTransform* tc,
                       QocContact** c, int maxContacts, int& cIndex, const lsVec3* triN);

/// Whether v's projection on the triangle's plane lies in the closed triangle, with nn the three
/// edge normals; info[k] = −(d'·nn[k]) with d' the projection of v − V_k into the plane.
QoBool vertexProjInTrianglePlaneLocal(const lsVec3& v, const CxTriangleNE& inTri, lsVec3* nn, QoReal* info);
/// The same test with the edge normals n × e_k.
QoBool vertexProjInTrianglePlane2(const lsVec3& v, const CxTriangleNE& tri);
/// A triangle vertex A inside the cylinder: leaves by the side or the nearer cap, whichever is
/// shorter; with triN given, a normal against it gives no contact.
QoBool overlapVertexCylZ(const lsVec3& A, lsReal hh, lsReal rad, lsTransform* tc, QocContact** c, int maxContacts,
                         int& cIndex, const lsVec3* triN);
/// A cylinder point v less than rc below the triangle's face: a contact at its foot on the plane
/// with the triangle normal. hh is not used.
void addPointSurfaceContact(const lsVec3& v, QoReal hh, QoReal rc, lsTransform* tc, const CxTriangleNE& tri,
                            QocContact** c, int maxContacts, int& cIndex);
/// The crossing of a triangle edge with a cap plane nearest the axis, inside the rim.
QoBool overlapCircleTri3(QoReal hh, QoReal rc, lsTransform* tc, const CxTriangleNE& tri, QocContact** c,
                         int maxContacts, int& cIndex);
/// Contacts where triangle edges cross the top cap's plane near the rim.
QoBool overlapCircleTri(QoReal hh, QoReal rc, QoReal* info, lsVec3* nn, lsTransform* tc, const CxTriangleNE& tri,
                        QocContact** c, int maxContacts, int& cIndex);
/// Replaces the contact's normal by triN (turned to the caller's frame) when their dot product
/// is below forceTriangleNormalTol.
void checkNormalTolerance(QocContact* c, lsTransform* tc, const lsVec3& triN, QoReal forceTriangleNormalTol);
/// The cylinder (radius rc, half height hh) against the triangle in its frame: rim points on
/// the face, the axis on the face (with terrainN given), vertices, cap crossings, then edges.
/// True when a contact was added, and also when both deepest rim points project inside the
/// triangle even if nothing could be written. eps is not used.
bool IxCylinderTriangle(const CxTriangleNE& tri, const lsReal& rc, const lsReal& hh, lsTransform* tc, QocContact* c,
                        int maxContacts, int& cIndex, lsReal eps, lsReal forceTriangleNormalTol,
                        const lsVec3* terrainN);
/// The cylinder (axis z, radius inRCyl, half height inHHCyl, at the origin) against the triangle
/// in its frame: true when at least one point was emitted. The normal is chosen among the
/// triangle's, the axis and the edges' horizontal normals; maxEdgeCosForEdgeContact is the
/// cosine above which an edge counts as flat, and with cullContactAtFlatEdge set an edge that
/// raised the separation there gives no edge points. outPN is the contact-plane offset.
/// Emitting stops when room points were emitted.
bool OverlapCylTri(lsReal& outSep, lsVec3& outN, lsReal& outPN, lsVec3*& outPos, QoI16& outDims, lsReal inEps,
                   lsReal inRCyl, lsReal inHHCyl, const CxTriangleNE& inTri, lsReal maxEdgeCosForEdgeContact,
                   int cullContactAtFlatEdge, lsReal*& outSeparations, int*& surfaceIndex, int room);
/// The points where the end-disc diameters along e0 and the four side lines through ±R·e0 and
/// ±R·e1 pierce the triangle, each emitted (tag 1) only when its separation is negative.
void AddTriCylSegmentPoints(QocTriPointCursor& out, lsReal inRCyl, lsReal inHHCyl, const lsVec3& e0, const lsVec3& e1,
                            const CxTriangleNE& inTri, const lsVec3* axb, lsReal inTriD, lsReal maxSeparation,
                            const lsVec3& outN);
/// The deepest point of the edge orig + t·disp, t in [minT, maxT], inside the cylinder (tag 1);
/// nothing when the edge misses or lies wholly inside. maxSeparation is not used.
void AddCylEndSegmentPoints(QocTriPointCursor& out, const lsVec3& orig, const lsVec3& disp, lsReal inR, lsReal inHH,
                            lsReal minT, lsReal maxT, lsReal maxSeparation, const lsVec3& outN);
/// The depth of pos measured against outN: max(−tOut·(HH + R), maxSeparation) when the line
/// pos − s·outN·(HH + R), s in [−1, 1], meets the cylinder with tOut > 0, else 0.
lsReal CylSeparationAtPos(const lsVec3& pos, const lsVec3& outN, lsReal maxSeparation, lsReal inHHCyl, lsReal inRCyl);

#endif
