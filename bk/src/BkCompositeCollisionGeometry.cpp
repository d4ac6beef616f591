/*
 * Makes a group of collision geometries act as one, backed by a single composite model whose solid
 * and hole lists mirror the children. Adding a child takes it from its former parent, part or
 * universe, files its model here and gives it the composite's static and fast-moving flags;
 * removing it undoes the link and leaves the child to the caller. Setters and transform updates
 * are passed down to the children, and so through nested composites. A state carries the states of
 * the children, while a clone is built from a state plus clones of the children. Children still
 * held at destruction are deleted.
 */
#include "Bk/BkCompositeCollisionGeometry.h"

#include "Bk/BkCollisionPairRequest.h"
#include "Bk/BkFluidInteractionForces.h"
#include "Bk/BkMessage.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"
#include "QocComposite.h"
#include "QocModel.h"

#include <float.h>
#include <math.h>

namespace Bk {

namespace {

// The cast is unchecked, so the model must be one made by QocCompositeModelCreate.
QocComposite* compositeOf(QocModel* model) { return reinterpret_cast<QocComposite*>(model->mGeometry); }

// Calls on the children skip null entries.
template <typename F> void forEachChild(const BkCompositeCollisionGeometry::CollisionGeometryContainer& children, F f)
{
    for (BkCollisionGeometry* child : children) {
        if (child)
            f(child);
    }
}

} // namespace

BkCompositeCollisionGeometry::BkCompositeCollisionGeometry()
{
    // The model can be null, so attachChildModel and detachChildModel test it before use.
    mQocModelID = QocCompositeModelCreate();
    if (mQocModelID)
        mQocModelID->mCollisionGeometry = this;
    updateReferenceFrame();
    setRequestID(BkCollisionPairRequest::kDefaultRequestComposite, true);
}

BkCompositeCollisionGeometry::~BkCompositeCollisionGeometry()
{
    // Goes first, because a child leaving the composite edits the model's lists through
    // detachChildModel and needs the model alive.
    destroyCollisionGeometries();
    detachFromOwners();
    // The composite model goes with its composite geometry; the children are gone already.
    destroyModel();
}

BkCompositeCollisionGeometryState::~BkCompositeCollisionGeometryState()
{
    // The state owns its child states, which createStateImpl collected.
    for (BkCollisionGeometryState* child : mChildStates)
        delete child;
}

// --- the children --------------------------------------------------------------------------

bool BkCompositeCollisionGeometry::isAncestorOf(const BkCollisionGeometry* geometry) const
{
    if (!geometry || geometry == this)
        return false;
    // Climbs the parent links from the geometry. With A holding B and B holding C, A is found as
    // an ancestor of C on the second step.
    for (const BkCompositeCollisionGeometry* p = geometry->getParent(); p; p = p->getParent()) {
        if (p == this)
            return true;
    }
    return false;
}

void BkCompositeCollisionGeometry::attachChildModel(BkCollisionGeometry* child)
{
    QocModel* m = child->getQocModel();
    if (!m || !mQocModelID)
        return;
    // The child is filed by what isHole() says at this moment.
    QocComposite* c = compositeOf(mQocModelID);
    (child->isHole() ? c->m_holes : c->m_models).push_back(m);
    QocCompositeGeometryRebuild(mQocModelID->mGeometry);
}

void BkCompositeCollisionGeometry::detachChildModel(BkCollisionGeometry* child)
{
    QocModel* m = child->getQocModel();
    if (!m || !mQocModelID)
        return;
    QocComposite* c = compositeOf(mQocModelID);
    // Both lists are searched, so removal does not depend on the child's present hole flag.
    c->m_models.eraseAll(m);
    c->m_holes.eraseAll(m);
    QocCompositeGeometryRebuild(mQocModelID->mGeometry);
}

bool BkCompositeCollisionGeometry::addCollisionGeometry(BkCollisionGeometry* geometry)
{
    if (!geometry)
        return false;
    // Refuses a loop: if A holds B, adding A to B would make the parent walk in isAncestorOf and
    // the calls passed down to children run without end. The class test guards the cast.
    if (geometry == this || (geometry->isOfClassType(getStaticClassType()) &&
                             static_cast<BkCompositeCollisionGeometry*>(geometry)->isAncestorOf(this))) {
        BkWarning(0, "BkCompositeCollisionGeometry::addCollisionGeometry: Cannot add the specified collision geometry, "
                     "because it is our ancestor.\n");
        return false;
    }
    // A duplicate stops here with nothing changed. Past this point the geometry is new to this
    // composite, so the parent it is taken from below is another one.
    if (!mCollisionGeometries.insert(geometry).second)
        return false;

    if (BkCompositeCollisionGeometry* parent = geometry->getParent())
        parent->removeCollisionGeometry(geometry);
    if (BkPart* part = geometry->getPart())
        part->removeCollisionGeometry(geometry);
    if (BkUniverse* universe = geometry->getUniverse())
        universe->removeCollisionGeometry(geometry);

    geometry->setParent(this);
    attachChildModel(geometry);
    geometry->updateBodyProperties();
    // The child's own flags are overwritten by the composite's and are not kept for later.
    geometry->setStatic(isStatic());
    geometry->setFastMoving(isFastMoving());
    updateMassPropertiesPart();
    return true;
}

BkCollisionGeometry* BkCompositeCollisionGeometry::removeCollisionGeometry(BkCollisionGeometry* geometry)
{
    // On success the caller owns the returned geometry. Null, or a geometry that is not a direct
    // child, gives nullptr and changes nothing.
    if (!geometry || !mCollisionGeometries.erase(geometry))
        return nullptr;
    geometry->setParent(nullptr);
    detachChildModel(geometry);
    // Free again, it no longer reads the velocities of the composite's body.
    geometry->updateBodyProperties();
    // The flags go to false, whatever they were before the child joined.
    geometry->setStatic(false);
    geometry->setFastMoving(false);
    updateMassPropertiesPart();
    return geometry;
}

bool BkCompositeCollisionGeometry::destroyCollisionGeometry(BkCollisionGeometry* geometry)
{
    // Null counts as destroyed, while a geometry that is not a direct child is neither removed nor
    // deleted.
    if (!geometry)
        return true;
    if (removeCollisionGeometry(geometry) != geometry)
        return false;
    delete geometry;
    return true;
}

void BkCompositeCollisionGeometry::destroyCollisionGeometries()
{
    // Each child's destructor takes it out of the composite, so the walk is over a copy.
    const CollisionGeometryContainer copy(mCollisionGeometries);
    for (BkCollisionGeometry* child : copy)
        delete child;
}

// --- overridden slots ----------------------------------------------------------------------

void BkCompositeCollisionGeometry::setMaterial(BkMaterial* material)
{
    // Nothing is stored for the composite itself, so a child added later does not receive this
    // material.
    forEachChild(mCollisionGeometries, [&](BkCollisionGeometry* child) { child->setMaterial(material); });
}

void BkCompositeCollisionGeometry::registerMaterial(BkUniverse* universe)
{
    forEachChild(mCollisionGeometries, [&](BkCollisionGeometry* child) { child->registerMaterial(universe); });
}

void BkCompositeCollisionGeometry::setRelativeDensity(BkReal density)
{
    forEachChild(mCollisionGeometries, [&](BkCollisionGeometry* child) { child->setRelativeDensity(density); });
}

void BkCompositeCollisionGeometry::getCOM(BkReal* com) const { com[0] = com[1] = com[2] = 0; }

BkVector3 BkCompositeCollisionGeometry::getExtremePoint(const BkVector3& direction) const
{
    BkVector3 best(0, 0, 0);
    // Starting below every finite value lets the first child win even with a negative dot product.
    // With direction (1, 0, 0) and child points at x = 2 and x = 5 the second is returned. Ties
    // keep the earlier child, and an empty composite gives the zero vector.
    BkReal bestDot = -INFINITY;
    for (BkCollisionGeometry* child : mCollisionGeometries) {
        if (!child)
            continue;
        const BkVector3 p = child->getExtremePoint(direction);
        const BkReal d = p.dot(direction);
        if (d > bestDot) {
            bestDot = d;
            best = p;
        }
    }
    return best;
}

void BkCompositeCollisionGeometry::updateAbsoluteTransform()
{
    // The composite's own transform is renewed first, for children whose transform builds on it.
    BkCollisionGeometry::updateAbsoluteTransform();
    forEachChild(mCollisionGeometries, [&](BkCollisionGeometry* child) { child->updateAbsoluteTransform(); });
}

bool BkCompositeCollisionGeometry::setDefaultFluidInteractionForceFn()
{
    setFluidInteractionForceFn(BkAddCompositeFluidInteractionForce);
    forEachChild(mCollisionGeometries, [&](BkCollisionGeometry* child) { child->setDefaultFluidInteractionForceFn(); });
    return true;
}

void BkCompositeCollisionGeometry::setFluidInteractionData(const BkReal* buoyancyCenterOffset, const BkReal* drag,
                                                           BkReal buoyancyForceScale, BkReal magnus)
{
    forEachChild(mCollisionGeometries, [&](BkCollisionGeometry* child) {
        child->setFluidInteractionData(buoyancyCenterOffset, drag, buoyancyForceScale, magnus);
    });
}

void BkCompositeCollisionGeometry::setFluidInteractionData(const FluidInteractionData& data)
{
    forEachChild(mCollisionGeometries, [&](BkCollisionGeometry* child) { child->setFluidInteractionData(data); });
}

void BkCompositeCollisionGeometry::setGeometry(BkGeometry*)
{
    BkWarning(0, "BkCompositeCollisionGeometry: composites don't have geometries. Ignoring.\n");
}

void BkCompositeCollisionGeometry::setStatic(bool isStatic)
{
    BkCollisionGeometry::setStatic(isStatic);
    forEachChild(mCollisionGeometries, [&](BkCollisionGeometry* child) { child->setStatic(isStatic); });
}

void BkCompositeCollisionGeometry::setFastMoving(bool fastMoving)
{
    BkCollisionGeometry::setFastMoving(fastMoving);
    forEachChild(mCollisionGeometries, [&](BkCollisionGeometry* child) { child->setFastMoving(fastMoving); });
}

void BkCompositeCollisionGeometry::updateReferenceFrame()
{
    BkCollisionGeometry::updateReferenceFrame();
    forEachChild(mCollisionGeometries, [&](BkCollisionGeometry* child) { child->updateReferenceFrame(); });
}

// --- states and clones ---------------------------------------------------------------------

BkCollisionGeometryState* BkCompositeCollisionGeometry::createStateImpl()
{
    BkCompositeCollisionGeometryState* state = new BkCompositeCollisionGeometryState();
    for (BkCollisionGeometry* child : mCollisionGeometries) {
        if (child)
            state->mChildStates.push_back(child->createState());
    }
    return state;
}

void BkCompositeCollisionGeometry::restoreStateImpl(BkCollisionGeometryState* state)
{
    BkCompositeCollisionGeometryState* composite = dynamic_cast<BkCompositeCollisionGeometryState*>(state);
    if (!composite)
        return;
    // Children that left the composite, or are gone, keep what they have now.
    for (BkCollisionGeometryState* child : composite->mChildStates) {
        BkCollisionGeometry* g = child ? child->mInstance.get() : nullptr;
        if (g && g->getParent() == this)
            child->restore();
    }
}

BkCollisionGeometry* BkCompositeCollisionGeometry::clone(bool iAlsoCloneGeometry)
{
    BkCompositeCollisionGeometry* copy = new BkCompositeCollisionGeometry();
    BkCollisionGeometryState* state = createState();
    // The state was taken from this composite, so it is pointed at the copy before the restore.
    // Its child states still name the original children, whose parent is not the copy, and
    // restoreStateImpl passes over them.
    state->mInstance = copy;
    copy->restoreState(state);
    delete state;
    // Children are cloned after the restore, so addCollisionGeometry gives them the flags the copy
    // has by then.
    for (BkCollisionGeometry* child : mCollisionGeometries) {
        if (child)
            copy->addCollisionGeometry(child->clone(iAlsoCloneGeometry));
    }
    return copy;
}

} // namespace Bk
