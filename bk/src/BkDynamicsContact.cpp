/*
 * Gives a Qod contact record an object interface: callers see parts, vectors and materials, while
 * the data stays in the record that getRecord() returns. The sliding queries build on one another:
 * the tangential velocity at the contact point is reduced by the material's slide and compared
 * with the record's threshold, and that verdict decides whether integrated displacement is
 * reported. The threshold scale and the list of material views are shared by the whole process.
 */
#include "Bk/BkDynamicsContact.h"

#include "Bk/BkArray.h"
#include "Bk/BkContactMaterial.h"
#include "Bk/BkContactProperties.h"
#include "Bk/BkPart.h"
#include "QodBaseConstraint.h"
#include "QodBody.h"
#include "QodContact.h"

#include <math.h>

namespace Bk {

BkReal BkDynamicsContact::sSlidingVelocityThresholdScale = 0.1;
bool BkDynamicsContact::sForceContactMatching = false;

namespace {

// The response marks a contact that continues one of the previous step.
constexpr int kContactMatchedFlag = 4;

// The cast is unchecked, so the constraint passed in must be the head of a QodContact.
QodcContact& row(QodBaseConstraint* c) { return reinterpret_cast<QodContact*>(c)->bclContact; }
const QodcContact& row(const QodBaseConstraint* c) { return reinterpret_cast<const QodContact*>(c)->bclContact; }

// A missing body gives a null part and a null part gives a missing body, so either side of a
// contact may be empty.
BkPart* partOf(const QodBody* b) { return b ? b->mPart : nullptr; }
QodBody* bodyOf(const BkPart* p) { return p ? p->getQodBody() : nullptr; }

BkReal dot(const BkReal* a, const BkReal* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The tangential part of the velocity of body 0 relative to body 1 at the contact point.
void tangentialVelocity(const QodBaseConstraint* c, BkReal* vt)
{
    // Removes the normal component with v - (v.n)n, which holds only for a unit normal. With v =
    // (3, 0, 4) and n = (0, 0, 1), vn is 4 and vt is (3, 0, 0). A side without a body keeps zero
    // velocity and so counts as at rest.
    const QodcContact& k = row(c);
    BkReal v0[3] = {0, 0, 0};
    BkReal v1[3] = {0, 0, 0};
    if (const QodBody* b0 = c->head.body[0])
        QodBodyGetVelocityAtPoint(b0, k.cpos, v0);
    if (const QodBody* b1 = c->head.body[1])
        QodBodyGetVelocityAtPoint(b1, k.cpos, v1);
    BkReal v[3];
    for (int i = 0; i < 3; ++i)
        v[i] = v0[i] - v1[i];
    const BkReal vn = dot(v, k.normal);
    for (int i = 0; i < 3; ++i)
        vt[i] = v[i] - vn * k.normal[i];
}

// The process-wide views of contact materials, found by the material's address; they are
// never pruned while the process runs (a contact record reused by the pool finds its view).
class ContactPropertiesList {
public:
    ~ContactPropertiesList()
    {
        for (BkContactProperties* view : mViews)
            delete view;
    }
    BkContactProperties* viewOf(BkContactMaterial* material)
    {
        // Linear search by address; two materials with equal values still get separate views.
        for (BkContactProperties* view : mViews)
            if (view->getContactMaterial() == material)
                return view;
        BkContactProperties* view = new BkContactProperties(material);
        mViews.push_back(view);
        return view;
    }

private:
    BkArray<BkContactProperties*> mViews;
};

} // namespace

const IDVector& BkDynamicsContact::getIDVector()
{
    static const IDVector ids = BkBase::makeIDVector(kBkDynamicsContact_ID, &BkBase::getIDVector());
    return ids;
}

// --- bodies

void BkDynamicsContact::getPartPair(BkPart** p, BkPart** q) const
{
    *p = partOf(getRecord()->head.body[0]);
    *q = partOf(getRecord()->head.body[1]);
}

void BkDynamicsContact::getOriginalPartPair(BkPart** p, BkPart** q) const
{
    *p = partOf(row(getRecord()).originalBodies[0]);
    *q = partOf(row(getRecord()).originalBodies[1]);
}

void BkDynamicsContact::setPartPair(BkPart* p, BkPart* q)
{
    // The bodies are exchanged while the constraint is disabled, then it is enabled; a contact
    // that was disabled before the call therefore comes out enabled.
    QodConstraintDisable(getRecord());
    QodConstraintSetBodies(getRecord(), bodyOf(p), bodyOf(q));
    QodConstraintEnable(getRecord());
}

// --- geometry

void BkDynamicsContact::getPosition(BkReal* v) const
{
    QodContactGetPosition(const_cast<QodBaseConstraint*>(getRecord()), v);
}
void BkDynamicsContact::setPosition(const BkReal* v) { QodContactSetPosition(getRecord(), v[0], v[1], v[2]); }
void BkDynamicsContact::getNormal(BkReal* v) const
{
    QodContactGetNormal(const_cast<QodBaseConstraint*>(getRecord()), v);
}
void BkDynamicsContact::setNormal(const BkReal* v) { QodContactSetNormal(getRecord(), v[0], v[1], v[2]); }

BkReal BkDynamicsContact::getPenetration() const
{
    return QodContactGetPenetration(const_cast<QodBaseConstraint*>(getRecord()));
}

void BkDynamicsContact::setPenetration(BkReal penetration) { QodContactSetPenetration(getRecord(), penetration); }
BkReal BkDynamicsContact::getSurface() const
{
    return QodContactGetSurface(const_cast<QodBaseConstraint*>(getRecord()));
}
void BkDynamicsContact::setSurface(BkReal surface) { QodContactSetSurface(getRecord(), surface); }

void BkDynamicsContact::getPrimaryDirection(BkReal* v) const
{
    QodContactGetDirection(const_cast<QodBaseConstraint*>(getRecord()), v);
}

void BkDynamicsContact::setPrimaryDirection(const BkReal* v) { QodContactSetDirection(getRecord(), v[0], v[1], v[2]); }

void BkDynamicsContact::getSecondaryDirection(BkReal* v) const
{
    // Primary direction cross normal, scaled to unit length: d = (1, 0, 0) and n = (0, 0, 1) give
    // (0, -1, 0). When the two are parallel or one is zero, the scale becomes 0 and the result is
    // the zero vector instead of a division by zero.
    const QodcContact& k = row(getRecord());
    const BkReal* d = k.direction;
    const BkReal* n = k.normal;
    BkReal s[3] = {d[1] * n[2] - d[2] * n[1], d[2] * n[0] - d[0] * n[2], d[0] * n[1] - d[1] * n[0]};
    const BkReal length2 = dot(s, s);
    const BkReal scale = length2 > 0 ? 1.0 / sqrt(length2) : 0.0;
    for (int i = 0; i < 3; ++i)
        v[i] = s[i] * scale;
}

// --- state

bool BkDynamicsContact::enableContact(bool on)
{
    // The native calls are made only on a real change of state; the return value is read back from
    // the record, not echoed from the argument.
    if (on != isEnabled()) {
        if (on)
            QodConstraintEnable(getRecord());
        else
            QodConstraintDisable(getRecord());
    }
    return isEnabled();
}

bool BkDynamicsContact::isEnabled() const { return QodConstraintIsEnabled(getRecord()) != 0; }

void BkDynamicsContact::getForce(int i, BkReal* v) const
{
    QodConstraintGetForce(getRecord(), static_cast<unsigned>(i), v);
}

void BkDynamicsContact::getTorque(int i, BkReal* v) const
{
    QodConstraintGetTorque(getRecord(), static_cast<unsigned>(i), v);
}

BkContactMaterial* BkDynamicsContact::getContactMaterial() { return QodContactGetParams(getRecord()); }

const BkContactMaterial* BkDynamicsContact::getContactMaterial() const
{
    return QodContactGetParams(const_cast<QodBaseConstraint*>(getRecord()));
}

const char* BkDynamicsContact::getContactMaterialName() const { return row(getRecord()).contactMaterialName; }
void BkDynamicsContact::setWeakContact(bool weak) { QodContactSetWeakContact(getRecord(), weak ? 1 : 0); }

bool BkDynamicsContact::getWeakContact() const
{
    return QodContactGetWeakContact(const_cast<QodBaseConstraint*>(getRecord())) != 0;
}

void BkDynamicsContact::setGroupIndex(int index) { QodContactSetGroupIndex(getRecord(), index); }

int BkDynamicsContact::getGroupIndex() const
{
    return QodContactGetGroupIndex(const_cast<QodBaseConstraint*>(getRecord()));
}

bool BkDynamicsContact::getMatched() const { return (row(getRecord()).flags & kContactMatchedFlag) != 0; }

// --- sliding

void BkDynamicsContact::setSlidingVelocityThreshold(BkReal threshold)
{
    row(getRecord()).slidingVelocityThreshold = threshold;
}

BkReal BkDynamicsContact::getSlidingVelocityThreshold() const { return row(getRecord()).slidingVelocityThreshold; }

// Takes the larger threshold of the attached bodies, then its square root times the scale. With
// 0.04 and 0.01 and a scale of 0.1 the result is 0.2 * 0.1 = 0.02. With no body at all it is 0, so
// any non-zero sliding velocity counts as sliding.
void BkDynamicsContact::resetSlidingVelocityThreshold()
{
    BkReal a = 0;
    for (int i = 0; i < 2; ++i)
        if (const QodBody* b = getRecord()->head.body[i])
            a = fmax(a, QodBodyGetAutoDisableVelocityThreshold(b));
    row(getRecord()).slidingVelocityThreshold = sqrt(a) * sSlidingVelocityThresholdScale;
}

// Sliding is measured against the surface motion the material asks for, not against rest. With vt
// = (2, 0, 0), d1 = (1, 0, 0), a primary slide of 2 and no secondary slide, the result is zero and
// the contact does not count as sliding.
BkVector3 BkDynamicsContact::getSlidingVelocity() const
{
    BkReal vt[3];
    tangentialVelocity(getRecord(), vt);
    BkReal d1[3], d2[3];
    getPrimaryDirection(d1);
    getSecondaryDirection(d2);
    const BkMaterialBase& m = *getContactMaterial();
    const BkReal slide1 = m.getSlide(BkMaterialBase::kFrictionAxisLinearPrimary);
    const BkReal slide2 = m.getSlide(BkMaterialBase::kFrictionAxisLinearSecondary);
    return BkVector3(vt[0] - slide1 * d1[0] - slide2 * d2[0], vt[1] - slide1 * d1[1] - slide2 * d2[1],
                     vt[2] - slide1 * d1[2] - slide2 * d2[2]);
}

void BkDynamicsContact::getSlidingVelocity(BkReal& s1, BkReal& s2) const
{
    BkReal vt[3];
    tangentialVelocity(getRecord(), vt);
    BkReal d1[3], d2[3];
    getPrimaryDirection(d1);
    getSecondaryDirection(d2);
    const BkMaterialBase& m = *getContactMaterial();
    s1 = dot(vt, d1) - m.getSlide(BkMaterialBase::kFrictionAxisLinearPrimary);
    s2 = dot(vt, d2) - m.getSlide(BkMaterialBase::kFrictionAxisLinearSecondary);
}

bool BkDynamicsContact::getIsSliding() const
{
    const BkVector3 v = getSlidingVelocity();
    const BkReal threshold = getSlidingVelocityThreshold();
    // Comparing squares avoids a square root; a speed equal to the threshold is not sliding.
    return v[0] * v[0] + v[1] * v[1] + v[2] * v[2] > threshold * threshold;
}

bool BkDynamicsContact::getIntegratedDisplacement(BkReal& d1, BkReal& d2) const
{
    // The record's displacement is reported only for a contact that sticks, continues from the
    // previous step and has a material that integrates slip. Otherwise both outputs are set to 0,
    // so they are defined even when the result is false.
    if (!getIsSliding() && getMatched() && getContactMaterial()->getIntegratedSlipDisplacement()) {
        d1 = row(getRecord()).slip_displacement[0];
        d2 = row(getRecord()).slip_displacement[1];
        return true;
    }
    d1 = d2 = 0;
    return false;
}

// --- hooks

void BkDynamicsContact::applyFrictionDirectionSubscriber()
{
    // At most one callback runs: body 0 has precedence, and body 1 is asked only when body 0 is
    // missing or has no callback.
    QodBody* b0 = getRecord()->head.body[0];
    QodBody* b1 = getRecord()->head.body[1];
    if (b0 && b0->frictionDirectionCB)
        b0->frictionDirectionCB(b0, getRecord());
    else if (b1 && b1->frictionDirectionCB)
        b1->frictionDirectionCB(b1, getRecord());
}

void BkDynamicsContact::setForcePartKinematicResponse(BkPart* part)
{
    getRecord()->bclH.bodySeenAsKinematic = bodyOf(part);
}

BkPart* BkDynamicsContact::getForcePartKinematicResponse() const
{
    return partOf(getRecord()->bclH.bodySeenAsKinematic);
}

BkContactProperties* BkDynamicsContact::getContactProperties()
{
    // Contacts whose materials share an address share one view, and the static list owns it, so
    // callers must not delete it.
    static ContactPropertiesList sViews;
    return sViews.viewOf(getContactMaterial());
}

// --- process-wide settings

void BkDynamicsContact::setSlidingVelocityThresholdScale(BkReal scale)
{
    // Zero, negative and NaN values fail this test and leave the previous scale in place. A new
    // scale reaches a contact only when its threshold is reset again.
    if (scale > 0)
        sSlidingVelocityThresholdScale = scale;
}

} // namespace Bk
