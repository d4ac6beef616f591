#include "QocPrimitives.h"
#include "QocCylinderPairs.h"

#include "QocHolePairs.h"
#include "QocTriangleListPairs.h"

int QocPrimitivesGetTypeCount() { return 6; }

QoBool QocSphereBoxPlaneRegisterTypes()
{
    QocSphereRegisterType();
    QocBoxRegisterType();
    QocPlaneRegisterType();
    return 1;
}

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

// Each pair registrar goes in the place of its pair in these lists as the pair is built.

QoBool QocSphereBoxPlaneRegisterInteractions()
{
    QocBoxBoxRegisterInteraction();
    QocBoxPlaneRegisterInteraction();
    QocBoxSphereRegisterInteraction();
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
    QocCylinderCylinderRegisterInteraction();
    QocCylinderLineSegmentRegisterInteraction();
    QocConeCylinderRegisterInteraction();
    QocBoxTriangleListRegisterInteraction();
    return 1;
}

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
