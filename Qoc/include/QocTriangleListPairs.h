#ifndef QOC_TRIANGLE_LIST_PAIRS_H
#define QOC_TRIANGLE_LIST_PAIRS_H

#include "QocExport.h"
QOC_API_BEGIN

/// Spheres, boxes, cylinders and capsules against triangle lists: the list's generator
/// supplies the triangles near the shape (the near-sphere generator for the sphere, the box
/// generator for the others) into the result's scratch list, each triangle is tested with the
/// shared triangle kernels and the contacts are reduced into the result. Model 1 is the shape,
/// model 2 the list; the list a model holds is only read. None of these pairs has a registered
/// path-intersect or safe-time function.

#include "QoTypes.h"

struct QocModelPair;
struct QocIntersectResult;

/// The most contacts the sphere, cylinder and box pairs collect per test, read at every call
/// (400 at load). The collection buffer is per thread and grows to the largest value once;
/// contacts beyond it are dropped, and at or below 0 none is kept.
extern int gQocSphereTriListContactBufferSize;
extern int gQocCylinderTriListContactBufferSize;
extern int gQocBoxTriListContactBufferSize;
/// Defined beside them for the capsule pair, which writes into the result and does not read it
/// (400 at load).
extern int gQocCapsuleTriListContactBufferSize;

/// Sphere (model 1) against a triangle list: one contact per overlapping triangle, with the
/// triangle's normal where the sphere meets its face (none when the centre lies behind it),
/// indexElement1 −1 and indexElement2 the triangle's index. 1 when contacts were kept, or when
/// a triangle overlaps and the request wants no contacts; else 0.
int QocSphereTriangleListIntersect(QocModelPair* p, QocIntersectResult* result);
/// The sphere test over a step: the plain test when one sub-step covers the travel; otherwise
/// the triangles near the sphere's box are written into the list model 2 holds (so it must not
/// run beside other tests of that list), both element indices are the triangle's index, and it
/// returns 1 whenever a contact was found (with counts 0 for a request of no contacts). Not
/// registered.
int QocSphereTriangleListPathIntersect(QocModelPair* p, QocIntersectResult* result, QoReal timeStep);
/// Box (model 1) against a triangle list: 1 when contacts were written, or when a triangle
/// overlaps and the request wants no contacts; else 0.
int QocBoxTriangleListIntersect(QocModelPair* p, QocIntersectResult* result);
/// Cylinder (model 1) against a triangle list, the kernel run with a thousandth of the pair's
/// tolerance; the contacts of a triangle share its world normal, indexElement1 0 and
/// indexElement2 the triangle's index. Returns as the box pair does.
int QocCylinderTriangleListIntersect(QocModelPair* p, QocIntersectResult* result);
/// Capsule (model 1) against a triangle list, returning as the box pair does.
int QocCapsuleTriangleListIntersect(QocModelPair* p, QocIntersectResult* result);

QoBool QocSphereTriangleListRegisterInteraction();
QoBool QocBoxTriangleListRegisterInteraction();
QoBool QocCylinderTriangleListRegisterInteraction();
QoBool QocCapsuleTriangleListRegisterInteraction();

QOC_API_END

#endif
