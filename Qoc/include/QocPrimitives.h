#ifndef QOC_PRIMITIVES_H
#define QOC_PRIMITIVES_H

#include "QocExport.h"
QOC_API_BEGIN

/// Registration of the primitive and cavity kinds and of their pair and ray functions. The
/// kinds register their type operations first; the interaction registrars read each kind's
/// type id when they run. The collision layer's start calls, in this order:
/// QocPrimitivesRegisterTypes, the other kinds' types, QocTriangleListLineSegmentRegisterInteraction,
/// QocPrimitivesRegisterInteractions, QocHolesPrimitivesRegisterInteractions and
/// QocCapsulePrimitiveRegisterInteraction. Registration runs once, on one thread, before any
/// pair test.

#include "QoTypes.h"
#include "QocBox.h"
#include "QocBoxCapsulePairs.h"
#include "QocBoxHole.h"
#include "QocBoxHolePairs.h"
#include "QocCapsule.h"
#include "QocCone.h"
#include "QocConePairs.h"
#include "QocCylinder.h"
#include "QocCylinderHole.h"
#include "QocLineSegPrimitives.h"
#include "QocPlane.h"
#include "QocSphere.h"
#include "QocSphereHole.h"
#include "QocTriangleList.h"

/// The number of primitive kinds counted by the framework's users: 6.
int QocPrimitivesGetTypeCount();

/// Sphere, box and plane types; returns 1.
QoBool QocSphereBoxPlaneRegisterTypes();
/// QocSphereBoxPlaneRegisterTypes, then cylinder, cone, capsule, sphere hole, box hole, cylinder
/// hole and triangle list; returns 1.
QoBool QocPrimitivesRegisterTypes();
/// The sphere, box and plane pairs and rays; returns 1.
QoBool QocSphereBoxPlaneRegisterInteractions();
/// QocSphereBoxPlaneRegisterInteractions, then the cone, cylinder and triangle-list pairs and
/// the cylinder and cone rays; returns 1.
QoBool QocPrimitivesRegisterInteractions();
/// The pairs of objects inside sphere, box and cylinder holes; returns 1.
QoBool QocHolesPrimitivesRegisterInteractions();
/// The capsule type, its ray and its pairs; returns 1.
QoBool QocCapsulePrimitiveRegisterInteraction();

QOC_API_END

#endif
