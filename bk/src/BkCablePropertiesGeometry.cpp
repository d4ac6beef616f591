// The segment geometries of a cable: their kind and radius, the spare capsules of composite
// segments, the material and the fluid settings.

#include "Bk/BkCable.h"
#include "Bk/BkCableProperties.h"
#include "Bk/BkCapsule.h"
#include "Bk/BkCompositeCollisionGeometry.h"
#include "Bk/BkFluidInteractionForces.h"
#include "Bk/BkMaterial.h"
#include "Bk/BkMaterialTable.h"
#include "Bk/BkMessage.h"
#include "Bk/BkPart.h"
#include "Bk/BkSphere.h"
#include "Bk/BkUniverse.h"

namespace Bk {

namespace {

// A segment geometry sits on the segment behind its part's origin.
BkTransform segmentPlacement(BkReal length)
{
    // The offset is half the length along negative z: a length of 2 puts the centre at z = -1.
    BkTransform tm;
    tm.setTranslation(0, 0, -length / 2);
    return tm;
}

// Gives null for a geometry without a shape or with a shape of another class, so callers can run
// it over mixed geometries and skip what does not match.
BkCapsule* capsuleOf(BkCollisionGeometry* cg)
{
    BkGeometry* shape = cg->getGeometry();
    return shape && shape->isOfExactClassType(BkCapsule::getStaticClassType()) ? static_cast<BkCapsule*>(shape)
                                                                               : nullptr;
}

// Drag goes in the first component alone and the force centre stays at the geometry's origin. Used
// for single capsules, new or spare; whole parts go through setFluidInteractionOnPart.
void setSegmentFluid(BkCollisionGeometry* cg, BkReal dragCoeff, BkReal scale)
{
    const BkReal center[3] = {0, 0, 0};
    const BkReal drag[3] = {dragCoeff, 0, 0};
    cg->setFluidInteractionForceFn(&BkAddCableSegmentFluidInteractionForce);
    cg->setFluidInteractionData(center, drag, scale, 0);
}

} // namespace

// An unchanged kind keeps the geometry objects and at most resizes their shapes; a changed kind
// goes through _changeGeometryKind. In both branches mRadius is stored first, because the resizing
// and creating code reads the member and takes no radius argument.
void BkCableProperties::setCableGeometryType(CableGeometryType type, BkReal radius)
{
    if (type == mCableGeomType) {
        if (radius != mRadius) {
            mRadius = radius;
            _resizeGeometries();
        }
    } else {
        mRadius = radius;
        // A kind outside the four is only stored.
        if (type >= kCableGeometryNone && type <= kCableGeometryCapsuleComposite)
            _changeGeometryKind(type);
    }
    // Still needed after _changeGeometryKind, which returns without storing the kind when it is
    // none and is not called for a kind outside the four.
    mCableGeomType = type;
    BkPart* first = _firstPart();
    if (!first)
        return;
    // Done after the geometry work, since a rebuild replaces the very object that carries the
    // disabled status.
    if (mCableGeomType != kCableGeometryNone && !first->getCollisionGeometries().empty())
        (*first->getCollisionGeometries().begin())
            ->setTemporaryDisabledStatus(BkCollisionGeometry::kTemporaryDisabledShortTerm);
    _applyFirstPartInertia();
}

// Picks the cheapest way from the old kind to the new one. Capsule to sphere swaps shapes inside
// the existing geometries, none to capsule only creates, and a change to or from composite
// rebuilds everything, because a composite is another class of geometry object and not just
// another shape.
void BkCableProperties::_changeGeometryKind(CableGeometryType type)
{
    // Read before mCableGeomType is overwritten below; the choice of route depends on it.
    const CableGeometryType old = mCableGeomType;
    const bool primitive = type == kCableGeometrySphere || type == kCableGeometryCapsule;
    const bool wasPrimitive = old == kCableGeometrySphere || old == kCableGeometryCapsule;
    if (type == kCableGeometryNone) {
        // Nothing is left to carry fluid settings, so this route ends here and the caller stores
        // the kind.
        _destroyGeometries();
        return;
    }
    // The new kind is stored first: the geometries are made for it, and the fluid settings
    // below apply to it (with the old kind none they would be refused).
    mCableGeomType = type;
    if (type == kCableGeometryCapsuleComposite || old == kCableGeometryCapsuleComposite) {
        _destroyGeometries();
        _createGeometries();
    } else if (primitive && wasPrimitive) {
        _replaceGeometries(type);
    } else {
        _createGeometries();
    }
    // Geometries made by _createGeometries for the parts have no fluid force yet, and the right
    // force function depends on the shape, so the stored settings are applied again to all segment
    // parts but the first.
    setFluidInteraction(mFluidInteractionEnabled, mDragCoeff, mBuoyancyForceScale);
}

// Applies mRadius to the shapes in place. The geometry objects, their materials and their fluid
// settings stay as they are.
void BkCableProperties::_resizeGeometries()
{
    switch (mCableGeomType) {
    case kCableGeometryCapsule:
        // Every capsule segment has its own shape, so all of them must be visited.
        _forEachAssemblyGeometry([this](BkCollisionGeometry* cg) {
            if (BkCapsule* capsule = capsuleOf(cg))
                capsule->setRadius(mRadius);
        });
        break;
    case kCableGeometryCapsuleComposite:
        _forEachAssemblyGeometry([this](BkCollisionGeometry* cg) {
            if (!cg->isOfExactClassType(BkCompositeCollisionGeometry::getStaticClassType()))
                return;
            // A composite may hold several capsules, and they all take the cable's radius.
            for (BkCollisionGeometry* child :
                 static_cast<BkCompositeCollisionGeometry*>(cg)->getCollisionGeometries()) {
                if (BkCapsule* capsule = capsuleOf(child))
                    capsule->setRadius(mRadius);
            }
        });
        // Spares belong to no part, so the loop above misses them. Without this,
        // getCompositeCapsuleGeometry would later hand out a capsule with the old radius.
        for (BkCollisionGeometry* spare : mCapsuleReserve) {
            if (BkCapsule* capsule = capsuleOf(spare))
                capsule->setRadius(mRadius);
        }
        break;
    case kCableGeometrySphere: {
        // Every sphere segment shares one shape.
        BkPart* p = _recordPart0();
        if (p && !p->getCollisionGeometries().empty()) {
            BkGeometry* shape = (*p->getCollisionGeometries().begin())->getGeometry();
            if (shape && shape->isOfExactClassType(BkSphere::getStaticClassType()))
                static_cast<BkSphere*>(shape)->setRadius(mRadius);
        }
        break;
    }
    default: break;
    }
}

// Empties the parts of the assembly and the spare list together, so that no spare of the old kind
// outlives a change of kind.
void BkCableProperties::_destroyGeometries()
{
    if (const BkAssembly::PartContainer* parts = _assemblyParts()) {
        for (BkPart* p : *parts)
            p->destroyCollisionGeometries();
    }
    // A spare sits in no composite, so this list is its owner and must delete it before the
    // pointers are cleared.
    for (BkCollisionGeometry* spare : mCapsuleReserve)
        delete spare;
    mCapsuleReserve.clear();
    // Contacts found with the destroyed geometries must not live on in the universe.
    if (mUniverse)
        mUniverse->resetContacts(true);
}

// Gives each part of the assembly one geometry of the kind in mCableGeomType. It adds without
// removing, so geometries of an earlier kind have to be destroyed first.
void BkCableProperties::_createGeometries()
{
    const BkAssembly::PartContainer* parts = _assemblyParts();
    if (!parts)
        return;
    // Culling is off for spheres; the two capsule kinds use it with index 1.
    mIntersectSub.setContactCulling(mCableGeomType == kCableGeometrySphere ? 0 : 1);
    if (mCableGeomType != kCableGeometrySphere)
        mIntersectSub.setContactCullingIndex(1);
    // Segments start at the minimum length, and the placement is worked out for that same length,
    // so the two must change together.
    const BkTransform placement = segmentPlacement(mSegmentLengthMin);
    // One sphere serves all parts, which is why _resizeGeometries can set the radius on a single
    // shape.
    BkSphere* sphere = mCableGeomType == kCableGeometrySphere ? new BkSphere(mRadius) : nullptr;
    for (BkPart* p : *parts) {
        BkCollisionGeometry* cg = nullptr;
        if (mCableGeomType == kCableGeometryCapsule) {
            cg = new BkCollisionGeometry(new BkCapsule(mRadius, mSegmentLengthMin), mMaterial.get(), placement);
        } else if (mCableGeomType == kCableGeometryCapsuleComposite) {
            BkCompositeCollisionGeometry* composite = new BkCompositeCollisionGeometry();
            composite->setRequestID(mCompositeRequestID, true);
            // The capsule may come from the reserve, so its placement is set here and not left to
            // the constructor.
            BkCollisionGeometry* capsule = getCompositeCapsuleGeometry(mSegmentLengthMin);
            capsule->setTransformRelative(placement);
            composite->addCollisionGeometry(capsule);
            composite->setMaterial(mMaterial.get());
            cg = composite;
        } else {
            // A sphere gets no placement and stays at the part's origin.
            cg = new BkCollisionGeometry(sphere, mMaterial.get());
        }
        // createPart leaves its parts static until they are used, so a static part's geometry
        // starts out disabled for the long term.
        if (p->getControl() == BkPart::kControlStatic)
            cg->setTemporaryDisabledStatus(BkCollisionGeometry::kTemporaryDisabledLongTerm);
        // The cable's own id marks the geometry as a segment of this cable.
        cg->setCollisionGeometryID(mInternalId);
        p->addCollisionGeometry(cg);
    }
    // The geometries hold their own references; a sphere given to no part goes now.
    if (sphere) {
        sphere->ref();
        sphere->unref();
    }
}

// Changes between sphere and capsule without touching the geometry objects, so their ids,
// materials and disabled status need no new setup.
void BkCableProperties::_replaceGeometries(CableGeometryType type)
{
    if (type == kCableGeometrySphere) {
        BkSphere* sphere = new BkSphere(mRadius);
        // This reference keeps the sphere alive during the loop. Dropping it afterwards leaves the
        // geometries as owners, or frees the sphere if there were none.
        sphere->ref();
        _forEachAssemblyGeometry([sphere](BkCollisionGeometry* cg) { cg->setGeometry(sphere); });
        sphere->unref();
        return;
    }
    mIntersectSub.setContactCulling(1);
    mIntersectSub.setContactCullingIndex(1);
    // Each geometry gets a capsule of its own, so that segments can differ in length.
    _forEachAssemblyGeometry(
        [this](BkCollisionGeometry* cg) { cg->setGeometry(new BkCapsule(mRadius, mSegmentLengthMin)); });
}

// Hands a capsule over to the caller, who puts it into a composite. capLen shapes a newly made
// capsule only; a spare comes back with the length and transform it already has, so the caller
// must set what it relies on.
BkCollisionGeometry* BkCableProperties::getCompositeCapsuleGeometry(BkReal capLen)
{
    if (!mCapsuleReserve.empty()) {
        BkCollisionGeometry* spare = mCapsuleReserve.back();
        mCapsuleReserve.pop_back();
        return spare;
    }
    BkCollisionGeometry* cg = new BkCollisionGeometry(new BkCapsule(mRadius, capLen), mMaterial.get());
    // Spares need no such step, since setFluidInteraction keeps the reserve up to date.
    if (mFluidInteractionEnabled)
        setSegmentFluid(cg, mDragCoeff, mBuoyancyForceScale);
    return cg;
}

void BkCableProperties::setCompositeRequestID(int id)
{
    if (id == mCompositeRequestID)
        return;
    // Stored for every kind, so that composites made later pick it up; existing geometries are
    // touched only if they are composites now.
    mCompositeRequestID = id;
    if (mCableGeomType == kCableGeometryCapsuleComposite)
        _forEachAssemblyGeometry([id](BkCollisionGeometry* cg) { cg->setRequestID(id, true); });
}

// --- material

void BkCableProperties::setMaterial(BkMaterial* m)
{
    // Kept even when there are no geometries, because those made later take their material from
    // here.
    mMaterial = m;
    if (mCableGeomType != kCableGeometryNone)
        _forEachAssemblyGeometry([m](BkCollisionGeometry* cg) { cg->setMaterial(m); });
}

void BkCableProperties::setMaterial(const char* name)
{
    // The name is looked up in the universe's table, so without a universe the call changes
    // nothing.
    if (mUniverse)
        setMaterial(mUniverse->getMaterialTable()->getMaterial(name));
}

// Falls back from the cable's own material to entry 0 of the universe's table, and then to an
// empty string, so the result is never a null literal. The name belongs to the material and should
// not be kept beyond it.
const char* BkCableProperties::getMaterial() const
{
    if (mMaterial)
        return mMaterial->getName();
    if (mUniverse && mUniverse->getMaterialTable()->getMaterial(0))
        return mUniverse->getMaterialTable()->getMaterial(0)->getName();
    return "";
}

// --- fluid

void BkCableProperties::setFluidInteractionOnPart(BkPart* p, bool enableFluidInteraction, const BkVector3& dragCoeff,
                                                  BkReal buoyancyForceScale, const BkVector3& center)
{
    // Switching off on a part without geometries is quietly accepted, as there is no force to
    // remove; switching on gives a warning.
    if (p->getCollisionGeometries().empty()) {
        if (enableFluidInteraction)
            BkWarning(0, "BkCableProperties::setFluidInteractionOnPart: Fluid interaction need collision "
                         "geometries\n.");
        return;
    }
    // Only the part's first geometry is handled, in line with the one geometry per segment that
    // this class creates.
    BkCollisionGeometry* cg = *p->getCollisionGeometries().begin();
    // Removing the force function is enough to stop the force; the drag and buoyancy data stay
    // behind unused.
    if (!enableFluidInteraction) {
        cg->setFluidInteractionForceFn(nullptr);
        return;
    }
    // The shape decides the force: the cable segment force for a capsule, the default one for a
    // sphere. A composite takes the default itself while its children get the segment force.
    BkGeometry* shape = cg->getGeometry();
    if (shape && shape->isOfExactClassType(BkCapsule::getStaticClassType())) {
        cg->setFluidInteractionForceFn(&BkAddCableSegmentFluidInteractionForce);
    } else if (shape && shape->isOfExactClassType(BkSphere::getStaticClassType())) {
        cg->setDefaultFluidInteractionForceFn();
    } else if (cg->isOfExactClassType(BkCompositeCollisionGeometry::getStaticClassType())) {
        BkCompositeCollisionGeometry* composite = static_cast<BkCompositeCollisionGeometry*>(cg);
        composite->setDefaultFluidInteractionForceFn();
        for (BkCollisionGeometry* child : composite->getCollisionGeometries())
            child->setFluidInteractionForceFn(&BkAddCableSegmentFluidInteractionForce);
    }
    cg->setFluidInteractionData(center.v, dragCoeff.v, buoyancyForceScale, 0);
}

void BkCableProperties::setFluidInteraction(bool enabled, BkReal dragCoeff, BkReal buoyancyScale)
{
    if (enabled) {
        // Refused before anything is stored, so the earlier settings survive the failed call.
        if (mCableGeomType == kCableGeometryNone) {
            BkWarning(0, "BkCableProperties::setFluidInteraction: enabling fluid interaction requires collision "
                         "geometries.\n");
            return;
        }
        mFluidInteractionEnabled = true;
        mDragCoeff = dragCoeff;
        mBuoyancyForceScale = buoyancyScale;
        if (dragCoeff <= 0 && buoyancyScale <= 0) {
            BkWarning(0, "BkCableProperties::setFluidInteraction: enabling fluid interaction requires positive drag "
                         "and buoyancy scale.\n");
            mFluidInteractionEnabled = false;
        }
    } else {
        // The coefficients are stored while switched off too, so setFluidInteractionEnabled(true)
        // can later bring them into force.
        mFluidInteractionEnabled = false;
        mDragCoeff = dragCoeff;
        mBuoyancyForceScale = buoyancyScale;
    }
    // The cable's first part is held at the drum or the attachment and feels no fluid.
    BkPart* first = _firstPart();
    const BkVector3 drag(dragCoeff, 0, 0), center(0, 0, 0);
    _forEachSegmentPart([=](BkPart* p) {
        if (p != first)
            setFluidInteractionOnPart(p, enabled, drag, buoyancyScale, center);
    });
    // Spares are reached through no part, and _applySegmentFluid reads the members, so this has to
    // follow the assignments above.
    for (BkCollisionGeometry* spare : mCapsuleReserve)
        _applySegmentFluid(spare);
}

void BkCableProperties::_applySegmentFluid(BkCollisionGeometry* cg) const
{
    if (mFluidInteractionEnabled)
        setSegmentFluid(cg, mDragCoeff, mBuoyancyForceScale);
    else
        cg->setFluidInteractionForceFn(nullptr);
}

// This and the two setters below change one setting and pass the stored values for the others, so
// all checks and updates stay in setFluidInteraction.
void BkCableProperties::setFluidInteractionEnabled(bool enabled)
{
    setFluidInteraction(enabled, mDragCoeff, mBuoyancyForceScale);
}

void BkCableProperties::setFluidInteractionDragCoeff(BkReal dragCoeff)
{
    setFluidInteraction(mFluidInteractionEnabled, dragCoeff, mBuoyancyForceScale);
}

void BkCableProperties::setFluidInteractionBuoyancyScale(BkReal buoyancyScale)
{
    setFluidInteraction(mFluidInteractionEnabled, mDragCoeff, buoyancyScale);
}

} // namespace Bk
