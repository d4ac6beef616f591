#ifndef BK_FLUID_STATE_H
#define BK_FLUID_STATE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkBase.h"
#include "Bk/BkReal.h"
#include "Bk/BkVector3.h"

namespace Bk {

class BkCollisionGeometry;
class BkHeightField;
class BkTriangleMeshUVGrid;
class BkUniverse;

/// One body of fluid as the fluid forces see it: where its free surface lies, how fast it
/// flows, how dense it is and which way is up. Levels are heights along the up vector: a
/// point p is in the fluid where up·p is below getLevel(p). The host derives its own fluid
/// and answers the two level queries. The queries and the subscriber are called from the
/// fluid updater's worker threads, several at once: they must only read.
///
/// The static coefficients are the defaults of geometries without fluid-interaction data of
/// their own; they are read without a lock, so change them only between steps.
class BkFluidState : public BkBase {
public:
    /// Sees, and may change or veto, every accumulated fluid force before it reaches a part.
    class Subscriber {
    public:
        /// force is the total world force, torque the torque about the receiving part's centre
        /// of mass; allIn tells that the shape was found entirely below the surface. Both may be
        /// changed in place; false drops them.
        virtual bool notifyFluidInteraction(BkCollisionGeometry* geometry, BkVector3& force, BkVector3& torque,
                                            bool allIn) = 0;
        virtual ~Subscriber() {}
    };

    /// Caps the acceleration a fluid force may give the geometry's own part at Gscale·G: a
    /// larger force is scaled by s and its torque by s². A part without mass gets nothing.
    class DefaultFluidStateSub : public Subscriber {
    public:
        DefaultFluidStateSub() : Gscale(20.0), G(9.8) {}
        bool notifyFluidInteraction(BkCollisionGeometry* geometry, BkVector3& force, BkVector3& torque,
                                    bool allIn) override;

        BkReal Gscale; ///< the cap in multiples of G
        BkReal G;      ///< fixed at construction; the state's gravity does not change it
    };

    /// Up (0, 0, 1), gravity 9.8, density 1000, no velocity, the default subscriber.
    BkFluidState();
    /// Deletes the subscriber.
    ~BkFluidState() override;

    const char* getClassName() const override { return "BkFluidState"; }

    /// The level of the surface above or below the world point.
    virtual BkReal getLevel(const double* position) const = 0;
    /// The lowest and highest level over the world box; the maximum stays at the most negative
    /// double when no surface lies over it.
    virtual void getMinMaxLevel(const double* boxMin, const double* boxMax, double* minLevel,
                                double* maxLevel) const = 0;
    /// The fluid's velocity at the point; the default velocity here.
    virtual void getVelocity(const double* position, double* velocity) const;
    virtual BkReal getTemperature(const double* position) const;
    /// The density at the point; the default density here.
    virtual BkReal getDensity(const double* position) const;

    /// Deletes the current subscriber and keeps the new one (null: forces are applied as they
    /// are). Handing in the subscriber already held changes nothing.
    void setSubscriber(Subscriber* subscriber);
    Subscriber* getSubscriber() const { return mSubscriber; }
    /// Installs a new default subscriber.
    void setDefaultFluidStateSub();

    /// Up becomes the unit vector opposite to g and the magnitude its length; a length below
    /// 1e-7 gives magnitude 0 and up (0, 0, 1). A vector that is not finite is refused with a
    /// warning.
    void setGravity(const BkVector3& g);
    void setGravity(BkReal x, BkReal y, BkReal z) { setGravity(BkVector3(x, y, z)); }
    BkVector3 getGravity() const { return mUpVector * -mG; }
    BkReal getGravityMagnitude() const { return mG; }
    const BkVector3& getUpVector() const { return mUpVector; }

    void setDefaultVelocity(const BkVector3& v) { mDefaultVelocity = v; }
    const BkVector3& getDefaultVelocity() const { return mDefaultVelocity; }
    /// In a universe, the state is removed and added again to keep the density order.
    void setDefaultDensity(BkReal density);
    BkReal getDefaultDensity() const { return mDefaultDensity; }

    /// The universe the state belongs to, or null; written by the universe's addFluidState
    /// and removeFluidState.
    BkUniverse* getUniverse() const { return mUniverse; }
    void setUniverse(BkUniverse* universe) { mUniverse = universe; }

    static BkReal getDefaultSphereDragCoefficient() { return sSphereDragCoeff; }
    static void setDefaultSphereDragCoefficient(BkReal c) { sSphereDragCoeff = c; }
    static BkReal getDefaultCylinderDragCoefficient() { return sCylinderDragCoeff; }
    static void setDefaultCylinderDragCoefficient(BkReal c) { sCylinderDragCoeff = c; }
    static BkReal getDefaultFaceDragCoefficient() { return sFaceDragCoeff; }
    static void setDefaultFaceDragCoefficient(BkReal c) { sFaceDragCoeff = c; }
    static BkReal getDefaultFaceAddedMassCoefficient() { return sFaceAddedMassCoeff; }
    static void setDefaultFaceAddedMassCoefficient(BkReal c) { sFaceAddedMassCoeff = c; }
    static BkReal getDefaultFaceDragMomentCoefficient() { return sFaceDragMomentCoeff; }
    static void setDefaultFaceDragMomentCoefficient(BkReal c) { sFaceDragMomentCoeff = c; }
    static BkReal getDefaultFaceAddedMassMomentCoefficient() { return sFaceAddedMassMomentCoeff; }
    static void setDefaultFaceAddedMassMomentCoefficient(BkReal c) { sFaceAddedMassMomentCoeff = c; }
    /// The largest box-cell edge per box axis. A component that is not finite and above 0 is
    /// refused with a warning and the old value kept.
    static void setBoxSubdivisionSideMaxLengthXYZ(const BkVector3& lengths);
    static const BkVector3& getBoxSubdivisionSideMaxLengthXYZ() { return sBoxSubdivisionSideMaxLengthXYZ; }

    static BkReal sSphereDragCoeff;                   ///< sphere drag
    static BkReal sCylinderDragCoeff;                 ///< cylinder side drag
    static BkReal sFaceDragCoeff;                     ///< flat-face drag
    static BkReal sFaceAddedMassCoeff;                ///< box added mass
    static BkReal sFaceDragMomentCoeff;               ///< box drag moment
    static BkReal sFaceAddedMassMomentCoeff;          ///< box added-mass moment
    static BkVector3 sBoxSubdivisionSideMaxLengthXYZ; ///< largest box-cell edge per axis
    static BkReal sBoxTorqueDragScale;                ///< box face-quarter lever scale
    static BkReal sCylinderTorqueDragScale;           ///< cylinder cap-quarter lever scale

private:
    Subscriber* mSubscriber;    ///< owned
    BkVector3 mUpVector;        ///< unit, opposite to gravity
    BkVector3 mDefaultVelocity; ///< answered by getVelocity
    BkReal mG;                  ///< gravity magnitude for buoyancy
    BkUniverse* mUniverse;      ///< borrowed, or null
    BkReal mDefaultDensity;     ///< answered by getDensity; the updater's sort key
};

/// A fluid whose surface is the height field of a collision geometry. A missing or wrong
/// surface is reported at construction; such a state answers the most negative double for
/// every level, so nothing is in it.
class BkHeightFieldFluidState : public BkFluidState {
public:
    explicit BkHeightFieldFluidState(BkCollisionGeometry* cg);

    /// The up component of the grid point under the position, taken through the geometry's frame.
    BkReal getLevel(const double* position) const override;
    void getMinMaxLevel(const double* boxMin, const double* boxMax, double* minLevel, double* maxLevel) const override;
    BkCollisionGeometry* getCollisionGeometry() const { return mCG; }

private:
    BkCollisionGeometry* mCG;    ///< borrowed
    BkHeightField* mHeightField; ///< the geometry's shape, or null
};

} // namespace Bk

BK_API_END

#endif
