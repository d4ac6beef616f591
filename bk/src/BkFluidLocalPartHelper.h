#ifndef BK_FLUID_LOCAL_PART_HELPER_H
#define BK_FLUID_LOCAL_PART_HELPER_H

#include "Bk/BkVector3.h"

namespace Bk {

class BkCollisionGeometry;
class BkFluidState;
class BkPart;

/// The accumulator of one fluid force function call. Forces are summed with their torques
/// about the merge root's centre of mass; on leaving, the sum goes through the fluid's
/// subscriber and then to the merge root, under one lock, as geometries of one body may sit
/// in different threads' slices. A force or torque that is not finite is dropped with a
/// warning (once per fluid state).
class LocalPartHelper {
public:
    LocalPartHelper(BkCollisionGeometry* geometry, const BkFluidState* fluid);
    ~LocalPartHelper() { finish(); }
    LocalPartHelper(const LocalPartHelper&) = delete;
    LocalPartHelper& operator=(const LocalPartHelper&) = delete;

    void addForce(const BkVector3& force, const BkVector3& point)
    {
        mForce += force;
        mTorque += (point - mCOM).cross(force);
        empty = false;
    }
    /// A pure torque.
    void addTorque(const BkVector3& torque)
    {
        mTorque += torque;
        empty = false;
    }
    /// Forgets everything accumulated: nothing is applied on leaving.
    void drop()
    {
        mForce = BkVector3(0, 0, 0);
        mTorque = BkVector3(0, 0, 0);
        empty = true;
    }

    BkCollisionGeometry* mCg;
    BkPart* mPart; ///< the merge root
    const BkFluidState* mFluidState;
    BkVector3 mForce;
    BkVector3 mTorque; ///< about mCOM
    BkVector3 mCOM;    ///< the merge root's absolute centre of mass
    bool all_in;
    bool empty;

private:
    void finish();
};

} // namespace Bk

#endif
