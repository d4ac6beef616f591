#ifndef BK_GRASP_H
#define BK_GRASP_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkTransform.h"
#include "Bk/BkVector3.h"
#include "Bk/BkVector6.h"
#include "QoTypes.h"

#include <stddef.h>

namespace Bk {

class BkDynamicsContact;
class BkMaterial;
class BkPart;
class BkUniverse;

/// Rates how firmly a set of contacts holds a part. Each contact contributes four wrenches,
/// the edges of a four-sided pyramid approximating its friction cone (half-angle α, the edge
/// tangents taken from the world axes). The quality is the distance from the origin of wrench
/// space to the nearest facet of the six-dimensional convex hull of the wrenches (computed by
/// qhull), and 0 when the origin is not strictly inside it. The hull's facets also give the
/// directions in which the grasp is weakest.
///
/// Each wrench holds its force first. Its last three reals are the torque about the world
/// origin, force × point, or, when positions are translated (the default), the application
/// point itself: torques are then formed about the mean point only when the quality is
/// computed. qhull keeps no shared state here, but the computation must not run on one grasp
/// from two threads.
class BkGrasp {
public:
    /// One facet of a computed hull.
    struct GraspFacet {
        GraspFacet() : d(0.0) {}
        GraspFacet(QoReal distance, const BkVector6& normal) : d(distance), n(normal) {}
        GraspFacet(QoReal distance, const QoReal* normal) : d(distance), n(normal) {}

        QoReal d;    ///< distance of the origin from the facet's hyperplane, positive on the inner side
        BkVector6 n; ///< outward unit normal in wrench space
    };

    /// The friction coefficients come from universe's material table (it is not owned).
    explicit BkGrasp(BkUniverse* universe);
    ~BkGrasp() {}

    /// Adds the four cone-edge wrenches of one contact; grabbedPartIndex 1 reverses its normal
    /// (the grabbed part is the contact's second body).
    void addContact(const BkDynamicsContact* contact, int grabbedPartIndex, QoReal frictionAngle);
    /// addContact for every contact whose parts include grabbedPart; the others are skipped.
    void addContacts(const BkArray<BkDynamicsContact*>& contacts, BkPart* grabbedPart, QoReal frictionAngle);
    /// Adds four wrenches along the edges of the cone of half-angle frictionAngle about n, at p,
    /// with the tangent d1 (unit, perpendicular to n). An angle not within [0, π/2), not a number
    /// among them, becomes π/4. With friction torque simulated and a positive penetration, the
    /// edges are applied at points offset by the penetration across the contact.
    void addWrench(const BkVector3& n, const BkVector3& p, const BkVector3& d1, QoReal frictionAngle,
                   QoReal penetration);
    /// Adds one wrench of force n applied at p.
    void addWrench(const BkVector3& n, const BkVector3& p);

    const BkArray<BkVector6>& getWrenchList() const { return mWrenchList; }
    size_t getWrenchListSize() const { return mWrenchList.size(); }

    void setSimulateFrictionTorque(bool simulate) { mSimulateFrictionTorque = simulate; }
    bool getSimulateFrictionTorque() const { return mSimulateFrictionTorque; }
    void setTranslatePosition(bool translate) { mTranslatePosition = translate; }
    void setNormalizeWrenchTorque(bool normalize) { mNormalizeWrenchTorque = normalize; }
    /// Stored for a host that draws the grasp; nothing here reads them.
    void setDrawGrabSpace(bool draw, QoReal scale)
    {
        mDrawGrabSpace = draw;
        mDrawGrabSpaceScale = scale;
    }
    /// The mean application point of the last quality computation (with positions translated).
    void getTorqueSpaceOrigin(BkVector3& out) const { out = mPosition; }

    /// Half of asin(μ), μ the scaled-box coefficient of the primary linear friction axis of the
    /// contact material of the two material indices; not a number when μ exceeds 1. Another
    /// friction model (or no contact material) reports it and gives 0.
    QoReal getFrictionConeAngleFromContactProperties(size_t id0, size_t id1) const;
    QoReal getFrictionConeAngleFromContactProperties(const BkMaterial* m0, const BkMaterial* m1) const;

    /// Whether the forces can oppose each other: the widest angle between two forces plus the
    /// largest cone half-angle is at least π.
    bool testNormalCone() const;
    /// The grasp quality: 0 with three wrenches or fewer, a failed normal-cone test, a qhull
    /// failure or the origin outside the hull; 2 for a hull without facets; otherwise the
    /// distance of the origin from the nearest facet. The facets are kept (this computation's
    /// only) for getMinDistance and extractWeakFrame.
    QoReal computeGraspQuality();
    /// The smallest facet distance, or the largest double without facets.
    QoReal getMinDistance() const;
    /// Writes into tm's rotation rows the weakest torque and force directions and tells which
    /// row holds which (−1 for none). False, with tm the identity, without facets or when the
    /// weakest facet is not below half the largest distance.
    bool extractWeakFrame(BkTransform& tm, int& weakTorqueAxis, int& weakForceAxis0, int& weakForceAxis1);

    /// Replaces the application points of list (the last three reals) by the torques about
    /// their mean, written to pos; with normalizeWrenchTorque, divides the torques by the mean
    /// moment arm. Nothing for an empty list.
    static void translateWrenchPosition(BkArray<BkVector6>& list, BkVector3& pos, bool normalizeWrenchTorque);

    /// Starts a new grasp: no wrenches, no facets, no cone angle, the origin as torque origin.
    void clear();

private:
    bool mSimulateFrictionTorque;   ///< offset the cone edges by the penetration
    bool mTranslatePosition;        ///< store application points; torques about the mean point
    bool mNormalizeWrenchTorque;    ///< then divide torques by the mean moment arm
    BkVector3 mPosition;            ///< torque-space origin of the last computation
    BkArray<BkVector6> mWrenchList; ///< the wrenches in the order added
    BkArray<GraspFacet> mFacetList; ///< facets of the last computed hull
    QoReal mConeAngleMax;           ///< largest cone half-angle used so far
    bool mDrawGrabSpace;            ///< stored, not read
    QoReal mDrawGrabSpaceScale;     ///< stored, not read
    BkUniverse* mUniverse;          ///< gives the material table; not owned
};

} // namespace Bk

BK_API_END

#endif
