/*
 * Registers the primitive kinds and their pair tests with the framework, in groups a program can
 * choose from. Types must come before interactions: the sphere-hole pair registrations, for
 * example, read the kinds' current type ids when called, and an unregistered kind still has -1.
 * The larger groups build on the sphere, box and plane groups. Cavity pairs and capsule pairs are
 * in neither general interaction group and need their own calls.
 */
#include "QocPrimitives.h"
#include "QocCylinderPairs.h"

#include "QocHolePairs.h"
#include "QocSpherePairs.h"
#include "QocTriangleListPairs.h"

int QocPrimitivesGetTypeCount() { return 6; }

// The smallest set of kinds, enough for the interactions among sphere, box and plane.
QoBool QocSphereBoxPlaneRegisterTypes()
{
    QocSphereRegisterType();
    QocBoxRegisterType();
    QocPlaneRegisterType();
    return 1;
}

// Includes the cavities and the capsule, although QocPrimitivesRegisterInteractions adds no pairs
// for them.
QoBool QocPrimitivesRegisterTypes()
{
    QocSphereBoxPlaneRegisterTypes();
    QocCylinderRegisterType();
    QocConeRegisterType();
    QocCapsuleRegisterType();
    QocSphereHoleRegisterType();
    QocBoxHoleRegisterType();
    QocCylinderHoleRegisterType();
    QocTriangleListRegisterType();
    return 1;
}

QoBool QocSphereBoxPlaneRegisterInteractions()
{
    QocSphereSphereRegisterInteraction();
    QocBoxBoxRegisterInteraction();
    QocBoxPlaneRegisterInteraction();
    QocBoxSphereRegisterInteraction();
    QocSpherePlaneRegisterInteraction();
    QocBoxLineSegmentRegisterInteraction();
    QocSphereLineSegmentRegisterInteraction();
    QocPlaneLineSegmentRegisterInteraction();
    return 1;
}

QoBool QocPrimitivesRegisterInteractions()
{
    QocSphereBoxPlaneRegisterInteractions();
    QocConePlaneRegisterInteraction();
    QocConeSphereRegisterInteraction();
    QocConeBoxRegisterInteraction();
    QocConeConeRegisterInteraction();
    QocConeLineSegmentRegisterInteraction();
    QocBoxCylinderRegisterInteraction();
    QocCylinderPlaneRegisterInteraction();
    QocCylinderSphereRegisterInteraction();
    QocCylinderCylinderRegisterInteraction();
    QocCylinderLineSegmentRegisterInteraction();
    QocConeCylinderRegisterInteraction();
    QocSphereTriangleListRegisterInteraction();
    QocBoxTriangleListRegisterInteraction();
    QocCylinderTriangleListRegisterInteraction();
    return 1;
}

// Requires the cavity kinds and the solids they are paired with to be registered already, since
// nothing here registers a type. In the sphere-hole pairs the hole's id is passed first, matching
// tests that read the hole from model 1 and the solid from model 2.
QoBool QocHolesPrimitivesRegisterInteractions()
{
    QocSphereHoleCapsuleRegisterInteraction();
    QocSphereHoleSphereRegisterInteraction();
    QocSphereHoleBoxRegisterInteraction();
    QocSphereHoleCylinderRegisterInteraction();
    QocBoxHoleSphereRegisterInteraction();
    QocBoxHoleBoxRegisterInteraction();
    QocBoxHoleCylinderRegisterInteraction();
    QocBoxHoleCapsuleRegisterInteraction();
    QocCylinderHoleSphereRegisterInteraction();
    QocCylinderHoleBoxRegisterInteraction();
    QocCylinderHoleCapsuleRegisterInteraction();
    QocCylinderHoleCylinderRegisterInteraction();
    return 1;
}

QoBool QocCapsulePrimitiveRegisterInteraction()
{
    // Registering the capsule here gives it an id before its pairs are added, even after only the
    // sphere, box and plane types were registered. The cylinder and triangle-list kinds it is
    // paired with are not registered here.
    QocCapsuleRegisterType();
    QocCapsuleLineSegmentRegisterInteraction();
    QocCapsulePlaneRegisterInteraction();
    QocCapsuleSphereRegisterInteraction();
    QocBoxCapsuleRegisterInteraction();
    QocCylinderCapsuleRegisterInteraction();
    QocCapsuleCapsuleRegisterInteraction();
    QocCapsuleTriangleListRegisterInteraction();
    return 1;
}
