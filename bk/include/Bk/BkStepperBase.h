#ifndef BK_STEPPER_BASE_H
#define BK_STEPPER_BASE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkBase.h"
#include "Bk/BkClassID.h"
#include "Bk/BkReal.h"
#include "Bk/BkTimer.h"

namespace Bk {

/// The abstract base of everything the frame steps. A stepper has a priority
/// (lower runs first, 5 by default) and seven phases. The frame calls the public,
/// non-virtual phase operations; each one times the matching protected
/// implementation slot that a derived class provides and adds the wall-clock
/// seconds to the stepper's Timings. preUpdate() first zeroes the timings, so they
/// cover one frame step; a phase run several times within a step (cuts, recovery
/// substeps) accumulates.
class BkStepperBase : public BkBase {
public:
    /// Seconds spent in each phase during one frame step.
    struct Timings {
        Timings()
            : preUpdate(0), detectCollisions(0), advanceKinematics(0), solveDynamics(0), revertDynamics(0),
              advanceDynamics(0), postUpdate(0)
        {}

        /// Adds the other record field by field.
        Timings& operator+=(const Timings& other);
        Timings operator+(const Timings& other) const
        {
            Timings t(*this);
            return t += other;
        }
        /// Scales every field but preUpdate, which stays as it was.
        Timings& operator*=(double factor);
        Timings operator*(double factor) const
        {
            Timings t(*this);
            return t *= factor;
        }
        /// The sum of every field but preUpdate.
        double getTotal() const;

        double preUpdate;
        double detectCollisions;
        double advanceKinematics;
        double solveDynamics;
        double revertDynamics;
        double advanceDynamics;
        double postUpdate;
    };

    /// Priority 5, a stopped timer and zero timings.
    BkStepperBase() : BkStepperBase(5) {}
    explicit BkStepperBase(int priority) : mPriority(priority), mTimer(false) {}
    /// Does not remove the stepper from the frame: remove it first.
    ~BkStepperBase() override {}

    /// Whether the object is of the class with the given id or derives from it, and whether it is of exactly that
    /// class.
    bool isOfClassType(int inType) const override;
    bool isOfExactClassType(int inType) const override;
    static int getStaticClassType() { return kBkStepperBase_ID; }
    static const IDVector& getIDVector();

    /// Puts back the external forces of the step before a further cut or substep; does nothing by default.
    virtual void restoreExternalForcesForSubstepping() {}
    /// Prints the stepper's content; does nothing by default.
    virtual void printContent(const char* /*fileName*/) const {}

    /// The priority (lower runs first) and the seconds spent in each phase during the last frame step.
    int getPriority() const { return mPriority; }
    const Timings& getTimings() const { return mTimings; }

    /// The phases, in the order the frame calls them within a step.
    void preUpdate();
    void detectCollisions(BkReal dt);
    void advanceKinematics(BkReal dt);
    void solveDynamics(BkReal dt);
    void revertDynamics();
    void advanceDynamics(BkReal dt);
    void postUpdate();

protected:
    virtual void preUpdateImpl() = 0;
    virtual void detectCollisionsImpl(BkReal dt) = 0;
    virtual void advanceKinematicsImpl(BkReal dt) = 0;
    virtual void solveDynamicsImpl(BkReal dt) = 0;
    virtual void revertDynamicsImpl() = 0;
    virtual void advanceDynamicsImpl(BkReal dt) = 0;
    virtual void postUpdateImpl() = 0;

private:
    template <typename Slot> void timed(double& field, Slot slot);

    int mPriority;
    BkTimer mTimer;
    Timings mTimings;
};

} // namespace Bk

BK_API_END

#endif
