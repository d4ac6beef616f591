/*
 * Wraps one shape of the collision layer and keeps what belongs to it: cached volume and centre of
 * mass, a material for each tag, and the collision geometries that own it. The shape handle starts
 * null, so the queries test it and leave their outputs alone or return a fixed answer. Mass
 * properties are computed on first request, and updateOwners passes changes on to the owners.
 */
#include "Bk/BkGeometry.h"

#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkCollisionPairRequest.h"
#include "Bk/BkHeightField.h"
#include "Bk/BkLevelSet.h"
#include "Bk/BkMaterialTable.h"
#include "Bk/BkMessage.h"
#include "Bk/BkTriangleMeshBVTree.h"
#include "Bk/BkTriangleMeshUVGrid.h"
#include "Bk/BkUniverse.h"
#include "QoFile.h"
#include "QocGeometry.h"

namespace Bk {

// A volume of -1 marks one that has not been computed. The count taken on collision detection here
// is given back in the destructor.
BkGeometry::BkGeometry() : mQocGeometryID(nullptr), mMassPropertiesComputed(false), mVolume(-1.0), mCOM(0, 0, 0)
{
    BkCollisionDetection_INCREF();
}

BkGeometry::~BkGeometry()
{
    // The shape is destroyed while this object still holds its count on collision detection, which
    // is released only afterwards.
    QocGeometryDestroy(mQocGeometryID);
    mQocGeometryID = nullptr;
    BkCollisionDetection_DECREF();
    mOwners.clear();
    mMaterialMap.clear();
}

void BkGeometry::computeSmallestEnclosing(const BkArray<BkVector3>&, BkTransform*, eSmallestEnclosingLockedAxes, bool)
{
    BkWarning(0, "BkGeometry::computeSmallestEnclosing: not implemented.\n");
}

void BkGeometry::computeSmallestEnclosing(const BkVector3*, size_t, BkTransform*, eSmallestEnclosingLockedAxes, bool)
{
    BkWarning(0, "BkGeometry::computeSmallestEnclosing: not implemented.\n");
}

// The dynamic casts also catch classes derived from the four non-convex kinds. Everything else,
// null included, gets the convex request.
int BkGeometry::getDefaultRequestID(const BkGeometry* g)
{
    if (!g) {
        return BkCollisionPairRequest::kDefaultRequestConvex;
    }
    if (dynamic_cast<const BkTriangleMeshBVTree*>(g) || dynamic_cast<const BkTriangleMeshUVGrid*>(g) ||
        dynamic_cast<const BkHeightField*>(g) || dynamic_cast<const BkLevelSet*>(g)) {
        return BkCollisionPairRequest::kDefaultRequestNonConvex;
    }
    return BkCollisionPairRequest::kDefaultRequestConvex;
}

void BkGeometry::getBoundingBox(const QoMatrix4 tm, BkReal* minCorner, BkReal* maxCorner) const
{
    // Without a shape both corners keep whatever the caller had in them.
    if (!mQocGeometryID) {
        return;
    }
    QoReal bounds[6];
    QocGeometryGetAABB(mQocGeometryID, tm, minCorner, maxCorner, bounds);
}

void BkGeometry::getBoundingSphere(BkReal* center, BkReal* radius) const
{
    if (mQocGeometryID) {
        QocGeometryGetBSphere(mQocGeometryID, center, radius);
    }
}

BkReal BkGeometry::getBoundingSphereRadius() const
{
    if (!mQocGeometryID) {
        // A negative radius tells the caller that there is no shape.
        return -1.0;
    }
    QoReal center[3];
    QoReal radius = -1.0;
    QocGeometryGetBSphere(mQocGeometryID, center, &radius);
    return radius;
}

void BkGeometry::getExtremePoint(const QoMatrix4 tm, const BkReal* inDir, BkReal* outPoint) const
{
    if (mQocGeometryID) {
        QocGeometryMaximumPoint(mQocGeometryID, tm, inDir, outPoint);
    }
}

bool BkGeometry::isHole() const
{
    if (!mQocGeometryID) {
        return false;
    }
    const int id = mQocGeometryID->mID;
    return id == kQocGeometrySphereHole || id == kQocGeometryBoxHole || id == kQocGeometryCylinderHole;
}

// The first call computes and later ones reuse the result. After a failure the flag stays false,
// so the next call tries and warns again, and the value returned is the one already stored, -1 at
// the start.
BkReal BkGeometry::getVolume()
{
    if (!mMassPropertiesComputed) {
        _computeMassProperties();
    }
    return mVolume;
}

const BkVector3& BkGeometry::getCOM()
{
    if (!mMassPropertiesComputed) {
        _computeMassProperties();
    }
    return mCOM;
}

// Drops the earlier materials and gives each slot the same default. A size of zero or less leaves
// the map empty, after which setMaterial refuses every tag.
const BkGeometry::MaterialPointerArray& BkGeometry::createMaterialMap(int size, BkMaterial* iDefaultMaterial)
{
    // Held across the release of the slots, which may hold the last references to it.
    const BkSmartPtr<BkMaterial> material(iDefaultMaterial);
    mMaterialMap.clear();
    if (size > 0) {
        mMaterialMap.resize(static_cast<size_t>(size), material);
    }
    return mMaterialMap;
}

bool BkGeometry::setMaterial(int iTag, BkMaterial* iMaterial)
{
    if (iTag < 0 || static_cast<size_t>(iTag) >= mMaterialMap.size()) {
        return false;
    }
    // In a universe the slot takes the universe's own material of that name.
    BkMaterial* material = iMaterial;
    // Only the first owner is asked for its universe; with no owner, or an owner outside a
    // universe, the given material is stored as it is.
    if (!mOwners.empty() && mOwners[0]) {
        if (BkUniverse* universe = mOwners[0]->getUniverse()) {
            material = universe->getMaterialTable()->registerMaterial(iMaterial);
        }
    }
    BkSmartPtr<BkMaterial>& slot = mMaterialMap[static_cast<size_t>(iTag)];
    if (slot.get() != material) {
        slot = material;
    }
    return true;
}

void BkGeometry::registerMaterials(BkUniverse* universe)
{
    if (!universe) {
        return;
    }
    BkMaterialTable* table = universe->getMaterialTable();
    for (size_t i = 0; i < mMaterialMap.size(); ++i) {
        // The table may answer with a different object from the one passed in, so its answer is
        // stored back in the slot.
        mMaterialMap[i] = table->registerMaterial(mMaterialMap[i].get());
    }
}

bool BkGeometry::hasOwner(BkCollisionGeometry* owner) const
{
    for (BkCollisionGeometry* o : mOwners) {
        if (o == owner) {
            return true;
        }
    }
    return false;
}

void BkGeometry::updateOwners()
{
    // Every owner's mass first, then every owner's place in the space.
    for (size_t i = 0; i < mOwners.size(); ++i) {
        mOwners[i]->updateMassPropertiesPart();
    }
    for (size_t i = 0; i < mOwners.size(); ++i) {
        mOwners[i]->updateSpaceProperties();
    }
}

void BkGeometry::addFileSearchPath(const char* path) { QoFileSearchPathAdd(path); }

void BkGeometry::_computeMassProperties()
{
    // The flag takes the outcome itself, so a failed attempt is not cached.
    mMassPropertiesComputed = _computeMassPropertiesImplementation();
    if (!mMassPropertiesComputed) {
        BkWarning(0,
                  "BkGeometry::_computeMassProperties: an error occurred while trying to compute mass properties.\n");
    }
}

bool BkGeometry::_computeMassPropertiesImplementation()
{
    if (!mQocGeometryID) {
        return false;
    }
    // The same matrix goes in as the identity and comes back as the mass frame, whose translation
    // is the centre of mass. The inertia is filled by the call but not kept.
    BkTransform frame = BkTransform::kIdentity;
    QoReal inertia[3][3];
    QocGeometryGetMassProperties(mQocGeometryID, frame.m, inertia, &mVolume);
    // The collision layer's answer is not checked: every kind reports its volume.
    mCOM = frame.getTranslation();
    return true;
}

} // namespace Bk
