/*
 * Holds the fluid's defaults (density, velocity, gravity and the drag coefficients shared by all
 * fluids) and a fluid whose surface is a height field. Gravity is kept as a magnitude and a unit
 * up vector, and levels are heights along that vector. A fluid state owns one subscriber, by
 * default one that caps the force on a light body. The height-field fluid reads its geometry's
 * transform at each query, and reports the most negative double where it has no surface.
 */
#include "Bk/BkFluidState.h"

#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkHeightField.h"
#include "Bk/BkMessage.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"

#include <cmath>
#include <limits>

namespace Bk {

// The first two are single-precision values widened, as the coefficients were first tuned in floats.
BkReal BkFluidState::sSphereDragCoeff = static_cast<double>(0.4f);
BkReal BkFluidState::sCylinderDragCoeff = static_cast<double>(0.6f);
// Also the mesh drag coefficient on all three axes for a geometry without interaction data of its
// own.
BkReal BkFluidState::sFaceDragCoeff = 1.0;
BkReal BkFluidState::sFaceAddedMassCoeff = 2.0;
BkReal BkFluidState::sFaceDragMomentCoeff = 2.0;
BkReal BkFluidState::sFaceAddedMassMomentCoeff = 2.0;
BkVector3 BkFluidState::sBoxSubdivisionSideMaxLengthXYZ(1, 1, 1);
BkReal BkFluidState::sBoxTorqueDragScale = 2.0;
BkReal BkFluidState::sCylinderTorqueDragScale = 4.0;

// Limits the force to what accelerates the geometry's own part by cap. With mass 2, cap 10 and a
// force of 40, s is 0.5: the force becomes 20 and the torque a quarter. Without a part the mass
// counts as zero, so the force and its torque vanish. A torque whose force is within the cap
// passes unchanged.
bool BkFluidState::DefaultFluidStateSub::notifyFluidInteraction(BkCollisionGeometry* geometry, BkVector3& force,
                                                                BkVector3& torque, bool)
{
    const BkPart* part = geometry ? geometry->getPart() : nullptr;
    const BkReal m = part ? part->getMass() : 0.0;
    const BkReal cap = G * Gscale;
    const BkReal f2 = force.lengthSqr();
    // |F|²/m² > cap², written without the division so that a zero mass scales to zero.
    if (f2 > cap * cap * m * m) {
        const BkReal s = m > 0 ? cap / (std::sqrt(f2) / m) : 0.0;
        force *= s;
        torque *= s * s;
    }
    return true;
}

BkFluidState::BkFluidState()
    : mSubscriber(nullptr), mUpVector(0, 0, 1), mDefaultVelocity(0, 0, 0), mG(9.8), mUniverse(nullptr),
      mDefaultDensity(1000.0)
{
    // Relies on mSubscriber being null already, as setSubscriber deletes the one it finds.
    setSubscriber(new DefaultFluidStateSub);
}

BkFluidState::~BkFluidState() { delete mSubscriber; }

void BkFluidState::getVelocity(const double*, double* velocity) const
{
    velocity[0] = mDefaultVelocity[0];
    velocity[1] = mDefaultVelocity[1];
    velocity[2] = mDefaultVelocity[2];
}

BkReal BkFluidState::getTemperature(const double*) const { return 0.0; }

BkReal BkFluidState::getDensity(const double*) const { return mDefaultDensity; }

// Takes ownership, so the subscriber must come from new and must not be deleted elsewhere. Null is
// accepted and leaves the fluid without one.
void BkFluidState::setSubscriber(Subscriber* subscriber)
{
    // Handing in the held one again would delete it and keep a dangling pointer.
    if (subscriber == mSubscriber)
        return;
    delete mSubscriber;
    mSubscriber = subscriber;
}

void BkFluidState::setDefaultFluidStateSub() { setSubscriber(new DefaultFluidStateSub); }

// Splits the vector into size and direction: (0, -4, 0) gives mG 4 and up (0, 1, 0).
void BkFluidState::setGravity(const BkVector3& g)
{
    if (!std::isfinite(g[0]) || !std::isfinite(g[1]) || !std::isfinite(g[2])) {
        BkWarning(0, "BkFluidState::setGravity: the gravity (%g, %g, %g) is not finite; it is left unchanged.\n", g[0],
                  g[1], g[2]);
        return;
    }
    mG = g.length();
    // Too short a vector has no usable direction, and dividing by its length could blow up; up
    // falls back to z so that it stays a unit vector.
    if (mG < 1e-7) {
        mG = 0;
        mUpVector = BkVector3(0, 0, 1);
        return;
    }
    mUpVector = g * (-1.0 / mG);
}

void BkFluidState::setDefaultDensity(BkReal density)
{
    mDefaultDensity = density;
    // The density is stored first, so that both calls see the new value. The local pointer keeps
    // the universe at hand for the second call even if the removal changes mUniverse.
    if (BkUniverse* universe = mUniverse) {
        universe->removeFluidState(this);
        universe->addFluidState(this);
    }
}

// Each axis is judged alone: (2, 0, 3) over a held (1, 1, 1) leaves (2, 1, 3) and one warning. The
// value is static, so the change reaches every fluid state.
void BkFluidState::setBoxSubdivisionSideMaxLengthXYZ(const BkVector3& lengths)
{
    if (&lengths == &sBoxSubdivisionSideMaxLengthXYZ)
        return;
    for (int i = 0; i < 3; ++i) {
        // A zero or tiny length would make the cell count infinite or overflow it.
        if (std::isfinite(lengths[i]) && lengths[i] > 0)
            sBoxSubdivisionSideMaxLengthXYZ[i] = lengths[i];
        else
            BkWarning(0,
                      "BkFluidState::setBoxSubdivisionSideMaxLengthXYZ: the length %g of axis %d must be finite and "
                      "above 0; it is left at %g.\n",
                      lengths[i], i, sBoxSubdivisionSideMaxLengthXYZ[i]);
    }
}

// --- height-field fluid --------------------------------------------------------------------

namespace {

const double kLowest = -std::numeric_limits<double>::max();

} // namespace

// The geometry is kept by pointer and must outlive its use here. If it holds no height field,
// mHeightField stays null and the queries report no fluid.
BkHeightFieldFluidState::BkHeightFieldFluidState(BkCollisionGeometry* cg) : mCG(cg), mHeightField(nullptr)
{
    BkGeometry* shape = cg ? cg->getGeometry() : nullptr;
    const bool ok = shape && shape->isOfClassType(BkHeightField::getStaticClassType());
    BkAssert(ok, "BkHeightFieldFluidState::BkHeightFieldFluidState: the given collision geometry must contain a "
                 "BkHeightField.\n");
    if (ok)
        mHeightField = static_cast<BkHeightField*>(shape);
}

// Looks up the elevation under the position in the field's own frame, then measures that surface
// point along up: an elevation of 2 in an unturned field standing at height 10 gives 12 with up
// along z.
BkReal BkHeightFieldFluidState::getLevel(const double* position) const
{
    if (!mHeightField)
        return kLowest;
    const BkTransform& t = mCG->getTransformAbsolute();
    BkVector3 q = t.inverseTransform(BkVector3(position[0], position[1], position[2]));
    const BkReal z = mHeightField->getElevation(q[0], q[1], nullptr, std::numeric_limits<double>::max());
    // Outside the grid the height is the most negative double: nothing there is in the fluid.
    if (z == kLowest)
        return kLowest;
    q[2] = z;
    return getUpVector().dot(t.transform(q));
}

void BkHeightFieldFluidState::getMinMaxLevel(const double* boxMin, const double* boxMax, double* minLevel,
                                             double* maxLevel) const
{
    *minLevel = kLowest;
    *maxLevel = kLowest;
    // Both levels are already at the lowest value, so a caller comparing heights with them finds
    // its box above the fluid.
    if (!mHeightField)
        return;
    const BkTransform& t = mCG->getTransformAbsolute();
    const BkVector3 a = t.inverseTransform(BkVector3(boxMin[0], boxMin[1], boxMin[2]));
    const BkVector3 b = t.inverseTransform(BkVector3(boxMax[0], boxMax[1], boxMax[2]));
    // A turned field can swap the corners: half a turn about z takes x from 1 and 3 to -1 and -3,
    // so the bounds are sorted on each axis.
    const BkReal lo[2] = {a[0] < b[0] ? a[0] : b[0], a[1] < b[1] ? a[1] : b[1]};
    const BkReal hi[2] = {a[0] < b[0] ? b[0] : a[0], a[1] < b[1] ? b[1] : a[1]};
    mHeightField->getMinMaxElevation(lo, hi, minLevel, maxLevel);
    // A maximum still at the lowest value means no surface was found, and that marker must not go
    // through the transform.
    if (*maxLevel > kLowest) {
        const BkVector3& up = getUpVector();
        const BkReal lowLevel = up.dot(t.transform(BkVector3(a[0], a[1], *minLevel)));
        const BkReal highLevel = up.dot(t.transform(BkVector3(b[0], b[1], *maxLevel)));
        *minLevel = lowLevel;
        *maxLevel = highLevel;
    }
}

} // namespace Bk
