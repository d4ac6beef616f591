/*
 * Runs the phases of a simulation step and times each of them. Every public phase method hands its
 * Impl counterpart as a lambda to timed(), which adds the elapsed interval to that phase's field
 * of mTimings. preUpdate() clears the record first, so it has to open a step; the later phases
 * only accumulate. All phases share the one stopwatch mTimer.
 */
#include "Bk/BkStepperBase.h"

namespace Bk {

BkStepperBase::Timings& BkStepperBase::Timings::operator+=(const Timings& other)
{
    // Adding a record to itself leaves it as it is, rather than doubling it.
    if (&other == this) {
        return *this;
    }
    const Timings& o = other;
    preUpdate += o.preUpdate;
    detectCollisions += o.detectCollisions;
    advanceKinematics += o.advanceKinematics;
    solveDynamics += o.solveDynamics;
    revertDynamics += o.revertDynamics;
    advanceDynamics += o.advanceDynamics;
    postUpdate += o.postUpdate;
    return *this;
}

BkStepperBase::Timings& BkStepperBase::Timings::operator*=(double factor)
{
    detectCollisions *= factor;
    advanceKinematics *= factor;
    solveDynamics *= factor;
    revertDynamics *= factor;
    advanceDynamics *= factor;
    postUpdate *= factor;
    return *this;
}

double BkStepperBase::Timings::getTotal() const
{
    return detectCollisions + advanceKinematics + solveDynamics + revertDynamics + advanceDynamics + postUpdate;
}

const IDVector& BkStepperBase::getIDVector()
{
    // Built on the first call, which fetches BkBase's vector at that moment, so the two do not
    // depend on the order in which files are initialised.
    static const IDVector ids = makeIDVector(kBkStepperBase_ID, &BkBase::getIDVector());
    return ids;
}

bool BkStepperBase::isOfExactClassType(int inType) const { return inType == kBkStepperBase_ID; }

bool BkStepperBase::isOfClassType(int inType) const { return containsClassID(getIDVector(), inType); }

// Every phase runs its slot between a start and a stop of the stepper's stopwatch
// and adds the interval to its own field.
template <typename Slot> void BkStepperBase::timed(double& field, Slot slot)
{
    mTimer.start();
    slot();
    // Adding rather than assigning keeps the time of a phase that runs more than once in a step:
    // calls of 2 and 3 units leave 5.
    field += mTimer.stop();
}

void BkStepperBase::preUpdate()
{
    // Cleared before timed() runs, since clearing afterwards would wipe the interval just
    // measured.
    mTimings = Timings();
    timed(mTimings.preUpdate, [this] { preUpdateImpl(); });
}

void BkStepperBase::detectCollisions(BkReal dt)
{
    timed(mTimings.detectCollisions, [this, dt] { detectCollisionsImpl(dt); });
}

void BkStepperBase::advanceKinematics(BkReal dt)
{
    timed(mTimings.advanceKinematics, [this, dt] { advanceKinematicsImpl(dt); });
}

void BkStepperBase::solveDynamics(BkReal dt)
{
    timed(mTimings.solveDynamics, [this, dt] { solveDynamicsImpl(dt); });
}

void BkStepperBase::revertDynamics()
{
    timed(mTimings.revertDynamics, [this] { revertDynamicsImpl(); });
}

void BkStepperBase::advanceDynamics(BkReal dt)
{
    timed(mTimings.advanceDynamics, [this, dt] { advanceDynamicsImpl(dt); });
}

void BkStepperBase::postUpdate()
{
    timed(mTimings.postUpdate, [this] { postUpdateImpl(); });
}

} // namespace Bk
