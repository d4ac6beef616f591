/*
 * Calls the Qoc destroy functions with null and expects them to return harmlessly. Their argument
 * lists differ, so each call is wrapped in a lambda and stored beside the function's name in one
 * table. The whole table goes to a shared helper, which keeps the test free of repeated checks.
 */
#include "QocBox.h"
#include "QocBoxHole.h"
#include "QocCapsule.h"
#include "QocComposite.h"
#include "QocCone.h"
#include "QocConvexMesh.h"
#include "QocCylinder.h"
#include "QocCylinderHole.h"
#include "QocGeometry.h"
#include "QocModel.h"
#include "QocModelPair.h"
#include "QocPlane.h"
#include "QocRGHeightField.h"
#include "QocSpace.h"
#include "QocSphere.h"
#include "QocSphereHole.h"
#include "QocTriangleList.h"
#include "DestroyNullTable.h"

namespace {

TEST(QocDestroyNull, EveryDestroyAcceptsNull)
{
    // The lambdas capture nothing, so the table can be static. Nothing ties a name to the call
    // beside it, so both must be changed together. A destroy function is covered only once it has
    // a row here. The InPool forms take two arguments and get null for both.
    static const DestroyNullCase cases[] = {
        {"QocGeometryDestroy", [] { QocGeometryDestroy(nullptr); }},
        {"QocBoxDestroy", [] { QocBoxDestroy(nullptr); }},
        {"QocBoxHoleDestroy", [] { QocBoxHoleDestroy(nullptr); }},
        {"QocCapsuleDestroy", [] { QocCapsuleDestroy(nullptr); }},
        {"QocConeDestroy", [] { QocConeDestroy(nullptr); }},
        {"QocCylinderDestroy", [] { QocCylinderDestroy(nullptr); }},
        {"QocCylinderHoleDestroy", [] { QocCylinderHoleDestroy(nullptr); }},
        {"QocPlaneDestroy", [] { QocPlaneDestroy(nullptr); }},
        {"QocSphereDestroy", [] { QocSphereDestroy(nullptr); }},
        {"QocSphereHoleDestroy", [] { QocSphereHoleDestroy(nullptr); }},
        {"QocTriangleListDestroy", [] { QocTriangleListDestroy(nullptr); }},
        {"QocCompositeDestroy", [] { QocCompositeDestroy(nullptr); }},
        {"QocCompositeModelDestroy", [] { QocCompositeModelDestroy(nullptr); }},
        {"QocCompositeModelDestroyInPool", [] { QocCompositeModelDestroyInPool(nullptr, nullptr); }},
        {"QocModelDestroy", [] { QocModelDestroy(nullptr); }},
        {"QocModelDestroyInPool", [] { QocModelDestroyInPool(nullptr, nullptr); }},
        {"QocModelPairDestroy", [] { QocModelPairDestroy(nullptr); }},
        {"QocModelPairContainerDestroy", [] { QocModelPairContainerDestroy(nullptr); }},
        {"QocSpaceDestroy", [] { QocSpaceDestroy(nullptr); }},
        {"QocConvexMeshDestroy", [] { QocConvexMeshDestroy(nullptr); }},
        {"QocRGHeightFieldDestroy", [] { QocRGHeightFieldDestroy(nullptr); }},
    };
    expectEveryDestroyAcceptsNull(cases);
}

} // namespace
