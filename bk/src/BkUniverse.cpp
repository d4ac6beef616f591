#include "Bk/BkUniverse.h"

#include "Bk/BkCollisionPairRequest.h"
#include "QocComposite.h"
#include "QocContact.h"
#include "QocConvexMesh.h"
#include "QocFramework.h"
#include "QocModel.h"
#include "QocPrimitiveDistance.h"
#include "QocPrimitives.h"
#include "QocRGHeightField.h"
#include "QocRequest.h"
#include "QocTriangleMesh.h"

namespace Bk {

namespace {

// The collision layer's process-wide start: references held by universes, collision
// geometries and geometry shapes, the default request it made, and the tolerance it starts
// with. Like the registries it fills, it is used on one thread only.
int sCollisionDetectionRefCount = 0;
BkCollisionPairRequest* sDefaultCollisionPairRequest = nullptr;
BkReal sDefaultContactTolerance = 0.001;

// The minimum cosine of the degeneracy threshold, a single-precision 0.99.
const BkReal kDefaultDegeneracyMinCosine = static_cast<BkReal>(0.99f);

void startCollisionLayer()
{
    QocDefaultInit();

    QocPrimitivesRegisterTypes();
    QocTriangleMeshRegisterType();
    QocConvexMeshRegisterType();
    QocRGHeightFieldRegisterType();

    // Later registrations of a pair replace earlier ones, so the order is part of the result.
    QocTriangleMeshConvexMeshRegisterInteraction();
    QocCompositeRegisterType();
    QocCompositeGenericRegisterInteractions();
    QocTriangleListLineSegmentRegisterInteraction();
    QocPrimitivesRegisterInteractions();
    QocHolesPrimitivesRegisterInteractions();
    QocCapsulePrimitiveRegisterInteraction();
    QocRGHeightFieldPrimitivesRegisterInteractions();
    QocTriangleMeshTriangleMeshRegisterInteraction();
    QocConvexMeshTriangleListRegisterInteraction();
    QocConvexMeshPrimitivesRegisterInteractions();
    QocTriangleMeshPrimitivesRegisterInteractions();
    QocTriangleMeshTriangleListRegisterInteraction();
    QocTriangleMeshRGHeightFieldRegisterInteraction();
    QocTriangleMeshCapsuleRegisterInteraction();
    QocCapsuleConvexMeshRegisterInteraction();
    QocConvexMeshRGHeightFieldRegisterInteraction();

    QocTriangleMeshPrimitiveRegisterApproximateDistance();
    QocTriangleMeshPrimitiveRegisterDistance();
    QocTriangleMeshTriangleMeshRegisterApproximateDistance();
    QocTriangleMeshTriangleMeshRegisterDistance();
    QocPrimitiveRGHeightFieldRegisterDistance();
    QocPrimitivePrimitiveRegisterApproximateDistance();
    QocPrimitivePrimitiveRegisterDistance();
    QocCompositeGenericRegisterDistance();

    QocModelSetDefaultContactTolerance(sDefaultContactTolerance);
    QocSetContactDegeneracyThreshold(sDefaultContactTolerance, kDefaultDegeneracyMinCosine);

    sDefaultCollisionPairRequest = new BkCollisionPairRequest();
    QocRequestInit(sDefaultCollisionPairRequest->getQocRequest());
    QocSetDefaultRequestPtr(sDefaultCollisionPairRequest->getQocRequest());
    sDefaultCollisionPairRequest->setFaceNormalsFirst(true);
}

} // namespace

void BkCollisionDetection_INCREF()
{
    if (sCollisionDetectionRefCount == 0)
        startCollisionLayer();
    ++sCollisionDetectionRefCount;
}

void BkCollisionDetection_DECREF()
{
    --sCollisionDetectionRefCount;
    if (sCollisionDetectionRefCount == 0) {
        delete sDefaultCollisionPairRequest;
        sDefaultCollisionPairRequest = nullptr;
        QocTerm();
    }
}

BkCollisionPairRequest* BkUniverse::getDefaultCollisionPairRequest() { return sDefaultCollisionPairRequest; }

BkReal BkUniverse::getDefaultContactTolerance() { return sDefaultContactTolerance; }

void BkUniverse::setDefaultContactTolerance(BkReal newSize)
{
    sDefaultContactTolerance = newSize;
    if (sCollisionDetectionRefCount > 0) {
        QocModelSetDefaultContactTolerance(sDefaultContactTolerance);
        BkReal minCosine = 0;
        QocGetContactDegeneracyThreshold(nullptr, &minCosine);
        QocSetContactDegeneracyThreshold(newSize, minCosine);
    }
}

const IDVector& BkUniverse::getIDVector()
{
    static const IDVector ids = makeIDVector(kBkUniverse_ID, &BkStepperBase::getIDVector());
    return ids;
}

bool BkUniverse::isOfExactClassType(int inType) const { return inType == kBkUniverse_ID; }

bool BkUniverse::isOfClassType(int inType) const { return containsClassID(getIDVector(), inType); }

} // namespace Bk
