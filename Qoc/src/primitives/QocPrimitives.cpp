#include "QocPrimitives.h"
#include "QocCylinderPairs.h"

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
    QocBoxCylinderRegisterInteraction();
    QocCylinderCylinderRegisterInteraction();
    QocCylinderLineSegmentRegisterInteraction();
    return 1;
}

QoBool QocHolesPrimitivesRegisterInteractions() { return 1; }

QoBool QocCapsulePrimitiveRegisterInteraction()
{
    QocCapsuleRegisterType();
    QocCapsuleLineSegmentRegisterInteraction();
    QocCapsulePlaneRegisterInteraction();
    QocCapsuleSphereRegisterInteraction();
    QocBoxCapsuleRegisterInteraction();
    QocCapsuleCapsuleRegisterInteraction();
    QocCylinderCapsuleRegisterInteraction();
    return 1;
}
