/*
 * Rates a grasp by how far the origin lies inside the convex hull of its contact wrenches in six
 * dimensions. Each contact becomes four forces along the edges of its friction cone, which are
 * gathered in mWrenchList. computeGraspQuality builds the hull with qhull and leaves its facets in
 * mFacetList, so it has to run before getMinDistance and extractWeakFrame can answer. clear
 * empties both lists for the next grasp.
 */
#include "Bk/BkGrasp.h"

#include "Bk/BkContactMaterial.h"
#include "Bk/BkDynamicsContact.h"
#include "Bk/BkMaterial.h"
#include "Bk/BkMaterialTable.h"
#include "Bk/BkMessage.h"
#include "Bk/BkUniverse.h"
#include "convex/CnvQhull.h"

#include <float.h>
#include <math.h>
#include <stdio.h>

namespace Bk {

namespace {

const QoReal kHalfPi = 1.5707963267948966;
const QoReal kPi = 3.141592653589793;

// A facet normal may lack its force or its torque part (a pure-torque weakest facet, say): a
// zero direction leaves the row as it was, so that the rows can still be made orthonormal.
void setRow(BkTransform& tm, int row, const BkVector3& v)
{
    if (!(v.norm() > 1e-14)) {
        return;
    }
    for (int c = 0; c < 3; ++c) {
        tm(row, c) = v[c];
    }
}

BkVector3 row(const BkTransform& tm, int r) { return tm.axis(r); }

} // namespace

BkGrasp::BkGrasp(BkUniverse* universe)
    : mSimulateFrictionTorque(true), mTranslatePosition(true), mNormalizeWrenchTorque(false), mPosition(0.0, 0.0, 0.0),
      mConeAngleMax(0.0), mDrawGrabSpace(false), mDrawGrabSpaceScale(1.0), mUniverse(universe)
{}

void BkGrasp::addContact(const BkDynamicsContact* contact, int grabbedPartIndex, QoReal frictionAngle)
{
    const QoReal penetration = contact->getPenetration();
    BkVector3 n, p;
    contact->getNormal(&n[0]);
    contact->getPosition(&p[0]);
    // The normal is reversed when the grabbed part is the second of the pair, so that all normals
    // in the list refer to the grabbed part in the same sense.
    if (grabbedPartIndex == 1) {
        n = n * -1.0;
    }
    // A tangent perpendicular to n from the world axes: the larger of the two projections keeps
    // the division away from zero.
    BkVector3 d1;
    if (fabs(n[0]) + fabs(n[2]) > fabs(n[1])) {
        const QoReal len = sqrt(n[0] * n[0] + n[2] * n[2]);
        d1.set(n[2] / len, 0.0, -n[0] / len);
    } else {
        const QoReal len = sqrt(n[1] * n[1] + n[2] * n[2]);
        d1.set(0.0, -n[2] / len, n[1] / len);
    }
    addWrench(n, p, d1, frictionAngle, penetration);
}

void BkGrasp::addContacts(const BkArray<BkDynamicsContact*>& contacts, BkPart* grabbedPart, QoReal frictionAngle)
{
    for (const BkDynamicsContact* contact : contacts) {
        BkPart* first = nullptr;
        BkPart* second = nullptr;
        contact->getPartPair(&first, &second);
        if (grabbedPart == second) {
            addContact(contact, 1, frictionAngle);
        } else if (grabbedPart == first) {
            addContact(contact, 0, frictionAngle);
        }
    }
}

void BkGrasp::addWrench(const BkVector3& n, const BkVector3& p, const BkVector3& d1, QoReal frictionAngle,
                        QoReal penetration)
{
    // Written so that an angle that is not a number (a friction coefficient above 1 has no
    // arcsine) also takes π/4, the limit of asin(μ)/2 at μ = 1.
    QoReal alpha = frictionAngle;
    QoReal sinA, cosA;
    if (!(alpha >= 0.0 && alpha < kHalfPi)) {
        alpha = 0.25 * kPi;
        sinA = 0.7071067811865475;
        cosA = 0.7071067811865476;
    } else {
        sinA = sin(alpha);
        cosA = cos(alpha);
    }
    if (alpha > mConeAngleMax) {
        mConeAngleMax = alpha;
    }
    BkVector3 d2;
    d2.setCross(d1, n);
    // Scaling by the cosine here and the sine below gives each edge force unit length when n and
    // d1 are perpendicular unit vectors; testNormalCone needs that to read dot products as
    // cosines.
    const BkVector3 normal = n * cosA;
    const BkVector3 forces[4] = {normal + d1 * sinA, normal - d1 * sinA, normal + d2 * sinA, normal - d2 * sinA};
    // The penetration serves as the arm of a friction torque. A force tilted along ±d1 acts at a
    // point moved along ±d2, and the reverse, so one pair twists about the normal one way and the
    // other pair the opposite way.
    const bool offset = mSimulateFrictionTorque && penetration > 0.0;
    const BkVector3 points[4] = {offset ? p + d2 * penetration : p, offset ? p - d2 * penetration : p,
                                 offset ? p + d1 * penetration : p, offset ? p - d1 * penetration : p};
    for (int i = 0; i < 4; ++i) {
        addWrench(forces[i], points[i]);
    }
}

void BkGrasp::addWrench(const BkVector3& n, const BkVector3& p)
{
    // With mTranslatePosition set the second half of the entry is still the position, and the
    // torque waits until translateWrenchPosition knows the centre; otherwise the torque about the
    // origin is stored at once. The flag must therefore stay the same while the list holds
    // entries.
    if (mTranslatePosition) {
        mWrenchList.push_back(BkVector6(n, p));
    } else {
        BkVector3 torque;
        torque.setCross(n, p);
        mWrenchList.push_back(BkVector6(n, torque));
    }
}

QoReal BkGrasp::getFrictionConeAngleFromContactProperties(size_t id0, size_t id1) const
{
    const BkContactMaterial* material =
        mUniverse ? mUniverse->getMaterialTable()->getContactMaterial(static_cast<int>(id0), static_cast<int>(id1))
                  : nullptr;
    if (material && material->getFrictionModel(BkMaterialBase::kFrictionAxisLinearPrimary) ==
                        BkMaterialBase::kFrictionModelScaledBox) {
        // A coefficient of 0.5 gives asin(0.5) / 2, about 0.262 radians. A coefficient above 1
        // gives NaN, which addWrench replaces by π/4.
        return asin(material->getFrictionCoefficient(BkMaterialBase::kFrictionAxisLinearPrimary)) * 0.5;
    }
    BkInfo(0, "getFrictionConeAngleFromContactProperties: contact property should be set to "
              "kFrictionModelScaledBox for a valid friction cone angle.\n");
    return 0.0;
}

QoReal BkGrasp::getFrictionConeAngleFromContactProperties(const BkMaterial* m0, const BkMaterial* m1) const
{
    const int id0 = m0 ? m0->getIndex() : 0;
    const int id1 = m1 ? m1->getIndex() : 0;
    return getFrictionConeAngleFromContactProperties(static_cast<size_t>(id0), static_cast<size_t>(id1));
}

// A cheap test run before the hull is built: the widest angle between any two forces, plus the
// largest cone angle, must reach π. Parallel forces with a small cone fail at once, two opposed
// forces pass. The cost grows with the square of the number of wrenches.
bool BkGrasp::testNormalCone() const
{
    QoReal smallest = 1.0;
    const size_t count = mWrenchList.size();
    for (size_t i = 0; i < count; ++i) {
        const BkVector3 fi = mWrenchList[i].getVector0();
        for (size_t j = i + 1; j < count; ++j) {
            const QoReal dot = fi.dot(mWrenchList[j].getVector0());
            if (dot < smallest) {
                smallest = dot;
            }
        }
    }
    QoReal angle;
    // The limits near ±1 keep rounding from handing acos a value outside its range.
    if (smallest >= 0.9999999) {
        angle = 0.0;
    } else if (smallest <= -0.9999999) {
        angle = kPi;
    } else {
        angle = acos(smallest);
    }
    return angle + mConeAngleMax >= kPi;
}

// Expects positions in the second halves and replaces them by torques about their mean, returned
// in pos. A second run on the same list would take the torques for positions, which is why
// computeGraspQuality works on a copy.
void BkGrasp::translateWrenchPosition(BkArray<BkVector6>& list, BkVector3& pos, bool normalizeWrenchTorque)
{
    const size_t count = list.size();
    if (count == 0) {
        return;
    }
    BkVector3 sum(0.0, 0.0, 0.0);
    for (const BkVector6& w : list) {
        sum += w.getVector1();
    }
    pos = sum * (1.0 / static_cast<QoReal>(count));
    QoReal armSum = 0.0;
    for (BkVector6& w : list) {
        const BkVector3 r = w.getVector1() - pos;
        armSum += r.norm();
        BkVector3 torque;
        torque.setCross(w.getVector0(), r);
        w = BkVector6(w.getVector0(), torque);
    }
    if (normalizeWrenchTorque && armSum > 1e-14) {
        // Brings the mean arm to 1: arms of 2 and 4 give 2 / 6, so they count as 2/3 and 4/3.
        // Wrenches that all act at one point have no arm to divide by and are left alone.
        const QoReal scale = static_cast<QoReal>(count) / armSum;
        for (BkVector6& w : list) {
            for (int k = 3; k < 6; ++k) {
                w[k] *= scale;
            }
        }
    }
}

QoReal BkGrasp::computeGraspQuality()
{
    // Each computation describes one hull: the readers of the facets see the last one only.
    mFacetList.clear();
    if (mWrenchList.size() <= 3 || !testNormalCone()) {
        return 0.0;
    }
    BkArray<BkVector6> points = mWrenchList;
    if (mTranslatePosition) {
        translateWrenchPosition(points, mPosition, mNormalizeWrenchTorque);
    }
    const int count = static_cast<int>(points.size());
    if (!cnvQhullPointsUsable(count, 6, points[0].v)) {
        return 0.0;
    }
    qhT* qh = cnvQhullCreateContext(stderr);
    if (!qh) {
        return 0.0;
    }
    char options[] = "qhull Qs";
    const int code = qh_new_qhull(qh, 6, count, points[0].v, False, options, nullptr, stderr);
    QoReal quality = 0.0;
    // Only a successful run leaves facets to read: any other code (5 is qhull's internal
    // error) means a failed state.
    if (code == 0) {
        quality = 2.0;
        // The list of qhull ends in a sentinel facet without a successor, which the test of next
        // leaves out. The facets have to be read before the context is ended below.
        for (facetT* facet = qh->facet_list; facet && facet->next; facet = facet->next) {
            // Facet normals point outwards, so a negative offset means the origin is inside that
            // facet. Offsets −0.3 and −0.1 give a quality of 0.1; one offset of zero or more sets
            // it to 0, and no later facet can raise it again.
            if (facet->offset >= 0.0) {
                quality = 0.0;
            } else if (-facet->offset < quality) {
                quality = -facet->offset;
            }
            mFacetList.push_back(GraspFacet(-facet->offset, facet->normal));
        }
    }
    CnvQhullLeftovers left;
    cnvQhullEndContext(qh, &left);
    if (left.longBytes) {
        BkWarning(0,
                  "qhull internal warning (BkGrasp::computeGraspQuality, #1): did not free %d bytes of QoI32 memory "
                  "(%d pieces)\n",
                  left.longBytes, left.longPieces);
    }
    if (left.shortBytes) {
        BkWarning(0,
                  "qhull internal warning (BkGrasp::computeGraspQuality, #1): did not free %d bytes of QoI16 memory "
                  "(%d pieces)\n",
                  left.shortBytes, left.shortPieces);
    }
    return quality;
}

// Gives DBL_MAX when there are no facets. Unlike the quality it may be negative, because a facet
// with the origin outside keeps its sign.
QoReal BkGrasp::getMinDistance() const
{
    QoReal smallest = DBL_MAX;
    for (const GraspFacet& f : mFacetList) {
        if (f.d < smallest) {
            smallest = f.d;
        }
    }
    return smallest;
}

// Answers false, with the identity and all indices at −1, when there are no facets or the smallest
// distance is at least half the largest. Otherwise the rows of tm take the weak torque and force
// directions, and the indices say which row holds which; weakForceAxis1 stays −1 without a second
// weak facet.
bool BkGrasp::extractWeakFrame(BkTransform& tm, int& weakTorqueAxis, int& weakForceAxis0, int& weakForceAxis1)
{
    tm = BkTransform::kIdentity;
    weakTorqueAxis = weakForceAxis0 = weakForceAxis1 = -1;
    if (mFacetList.size() == 0) {
        return false;
    }
    const GraspFacet* weakest = &mFacetList[0];
    QoReal dmax = mFacetList[0].d;
    for (const GraspFacet& f : mFacetList) {
        if (f.d < weakest->d) {
            weakest = &f;
        }
        if (f.d > dmax) {
            dmax = f.d;
        }
    }
    if (!(weakest->d / dmax < 0.5)) {
        return false;
    }
    const BkVector3 t = weakest->n.getVector1();
    const BkVector3 w = weakest->n.getVector0();
    weakTorqueAxis = 0;
    setRow(tm, 0, t);
    // A force nearly along the torque axis takes its row: both indices are then 0.
    weakForceAxis0 = fabs(w.dot(t)) < 0.7 ? 1 : 0;
    setRow(tm, weakForceAxis0, w);
    // The weakest facet whose force turns away from w gives the second weak force direction.
    const GraspFacet* second = nullptr;
    for (const GraspFacet& f : mFacetList) {
        if (f.n.getVector0().dot(w) < 0.7 && (!second || f.d < second->d)) {
            second = &f;
        }
    }
    if (second && second->d / dmax < 0.5) {
        weakForceAxis1 = weakForceAxis0 + 1;
        setRow(tm, weakForceAxis1, second->n.getVector0());
        // setRow stores directions as they come, neither unit length nor perpendicular, so the
        // frame has to be made orthonormal before it is handed out.
        tm.makeOrthonormal(0);
        return true;
    }
    BkVector3 third;
    third.setCross(row(tm, 0), row(tm, 1));
    setRow(tm, 2, third);
    tm.makeOrthonormal(0);
    return true;
}

void BkGrasp::clear()
{
    mWrenchList.clear();
    mFacetList.clear();
    // The cone angle only grows while contacts are added, so it must be reset with the list; a
    // wide cone left from an earlier grasp would let testNormalCone pass too easily.
    mConeAngleMax = 0.0;
    mPosition.set(0.0, 0.0, 0.0);
}

} // namespace Bk
