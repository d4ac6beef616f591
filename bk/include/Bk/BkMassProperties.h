#ifndef BK_MASS_PROPERTIES_H
#define BK_MASS_PROPERTIES_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkReal.h"
#include "Bk/BkTransform.h"
#include "Bk/BkVector3.h"

namespace Bk {

class BkPart;

/// A body's mass distribution: a mass, a centre-of-mass (COM) frame and an inertia tensor
/// about the COM, all relative to a borrowed reference frame. A record made for a part
/// refers to the part's own transform and so follows the part as it moves; any other
/// record refers to one static identity transform. Records are added and subtracted with
/// the parallel-axis theorem, optionally through a transform, and their inertia can be
/// repaired so that it stays that of a rigid body.
///
/// The stored inertia is the full (mass-weighted) tensor about the COM, along the axes of
/// the reference frame. Only the translation of the COM transform enters the computations;
/// every operation that sets the COM position alone resets the COM rotation to identity.
/// A plain value: it allocates nothing, and a record bound to a part is valid only while
/// that part lives.
class BkMassProperties {
public:
    /// The smallest ratio of a principal moment to the largest one that the repair allows;
    /// 0.01 at load time.
    static BkReal sInertiaRatioLimit;

    /// Mass 0, identity COM transform, zero inertia, the static identity reference frame.
    BkMassProperties();
    /// The same, with the part's transform as reference frame.
    explicit BkMassProperties(BkPart* part);
    virtual ~BkMassProperties();

    /// The reference frame the record is expressed in.
    const BkTransform& getReferenceFrame() const { return *mReferenceFrame; }
    /// True exactly when the reference frame is the static identity object itself (a part
    /// standing at the origin does not count).
    bool getHasIdentityReferenceFrame() const;

    /// Copies mass, COM transform and inertia, not the reference frame. Copying a record
    /// into itself warns and changes nothing.
    void copy(const BkMassProperties& other);

    /// The mass, stored as given; 0 for a new record.
    void setMass(BkReal mass) { mMass = mass; }
    BkReal getMass() const { return mMass; }

    /// The nine entries, copied as they are (no symmetry enforced).
    void setInertiaTensorLocal(const double inertia[3][3]);
    void getInertiaTensorLocal(double inertia[3][3]) const;
    /// Direct access to the stored tensor.
    double (*getInertiaTensorLocal())[3] { return mInertia; }
    const double (*getInertiaTensorLocal() const)[3] { return mInertia; }
    /// Multiplies all nine entries by factor.
    void scaleInertiaTensor(BkReal factor);

    /// The COM transform becomes the identity rotation with this translation.
    void setCOMPositionLocal(const BkReal* position);
    void getCOMPositionLocal(BkReal* position) const;
    /// The COM transform becomes the sixteen values of m as they are.
    void setCOMTransformLocal(const double m[4][4]);
    const BkTransform& getCOMTransformLocal() const { return mCOMTransform; }

    /// Sets the COM from a world position: local = (world − T)·Rᵀ of the reference frame.
    void setCOMPositionAbsolute(const BkReal* world);
    /// The COM in world coordinates: local·R + T.
    void getCOMPositionAbsolute(BkReal* world) const;
    BkVector3 getCOMPositionAbsolute() const;
    /// The inertia about the COM along the world axes: Rᵀ·I·R.
    void getInertiaTensorAbsolute(double out[3][3]) const;

    /// Principal moments (on the diagonal of moments, residue included) and the principal
    /// frame in world coordinates, its translation the absolute COM. A tensor with equal
    /// diagonal entries is returned as it is, with the reference axes. The fourth column of
    /// frame keeps its values.
    void getOrthogonalInertiaTensor(double moments[3][3], double frame[4][4]) const;
    void getOrthogonalInertiaTensor(double moments[3][3], BkTransform* frame) const;

    /// Combines other, placed into this record's reference frame by transform. Combining a
    /// record with itself warns and changes nothing.
    void addMassProperties(const BkMassProperties& other, const BkTransform& transform);
    void subtractMassProperties(const BkMassProperties& other, const BkTransform& transform);
    /// Combines other carried through world space into this record's frame; when either
    /// record has the static identity frame both are taken to share one frame.
    BkMassProperties& operator+=(const BkMassProperties& other);
    BkMassProperties& operator-=(const BkMassProperties& other);

    /// Stores ratio as the inertia ratio limit when 0 < ratio < 1; ignores any other value.
    static void setInertiaRatioLimit(BkReal ratio);
    /// Raises principal moments below the ratio limit and enforces the triangle rule, in
    /// place; true when the tensor was changed.
    static bool makeValidInertiaTensor(double inertia[3][3]);
    /// The same on the record's own inertia.
    bool makeValidInertiaTensor() { return makeValidInertiaTensor(mInertia); }

private:
    // Adds other (or subtracts it) by the parallel-axis theorem; tm, when not null, maps
    // other's frame into this record's reference frame.
    void _combineInertiaTensors(const BkMassProperties& other, bool subtract, const BkTransform* tm);
    void _combineThroughFrames(const BkMassProperties& other, bool subtract);

    const BkTransform* mReferenceFrame; ///< borrowed: the static identity or a part's transform
    BkReal mMass;                       ///< the mass
    BkTransform mCOMTransform;          ///< COM frame relative to the reference frame
    double mInertia[3][3];              ///< inertia about the COM along the reference axes
};

} // namespace Bk

BK_API_END

#endif
