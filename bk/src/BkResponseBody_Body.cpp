#include "Bk/BkBridge.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkContactMaterial.h"
#include "Bk/BkDynamicsContact.h"
#include "Bk/BkResponses.h"
#include "QocContact.h"
#include "QocModelPair.h"
#include "QodBaseConstraint.h"
#include "QodBody.h"
#include "QodContact.h"
#include "QodWorld.h"
#include "math/lsVec3.h"

#include <math.h>
#include <string.h>

bool QoVector3Equals(const QoReal* b, const QoReal* c, QoReal eps)
{
    return fabs(b[0] - c[0]) < eps && fabs(b[1] - c[1]) < eps && fabs(b[2] - c[2]) < eps;
}

namespace Bk {

namespace {

typedef BkMaterialBase Mat;

// Contacts of the previous step that a new contact may continue.
const int kPreviousContactMaxCount = 99;

QodBody* rootOf(QocModelID m)
{
    QodBody* b = static_cast<QodBody*>(m ? m->mBody : nullptr);
    if (b && b->rootParent)
        b = b->rootParent;
    return b;
}

inline bool isDynamic(const QodBody* b) { return b && b->stateFlags == 0; }

// p in the body's frame (rows 0 to 2 of its transform are its axes); p itself without a body.
void toBodyFrame(const QodBody* b, const QoReal* p, QoReal* out)
{
    if (!b) {
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
        return;
    }
    const QoReal d[3] = {p[0] - b->bodyTM[3][0], p[1] - b->bodyTM[3][1], p[2] - b->bodyTM[3][2]};
    for (int r = 0; r < 3; ++r)
        out[r] = b->bodyTM[r][0] * d[0] + b->bodyTM[r][1] * d[1] + b->bodyTM[r][2] * d[2];
}

// The entry's position moved on by the body's velocity over the step equals p.
bool predicted(const QodContactCarry& e, const QodBody* body, const QoReal* p, QoReal dt, QoReal eps)
{
    if (!body)
        return false;
    QoReal v[3];
    QodBodyGetLinearVelocity(body, v);
    const QoReal q[3] = {e.cpos[0] + dt * v[0], e.cpos[1] + dt * v[1], e.cpos[2] + dt * v[2]};
    return QoVector3Equals(q, p, eps);
}

bool needsMatching(const BkContactMaterial& cm)
{
    if (BkDynamicsContact::getForceContactMatching() || cm.getIntegratedSlipDisplacement())
        return true;
    for (int a = 0; a < Mat::kFrictionAxisCount; ++a)
        if (cm.model[a] == Mat::kFrictionModelScaledBoxFast)
            return true;
    return false;
}

void destroyFrom(QodContactID c, bool wake)
{
    while (c != QodContactInvalidID) {
        const QodContactID next = QodContactGetNext(c);
        if (wake)
            QodConstraintEnableBodiesIfMoving(c);
        QodConstraintDisable(c);
        QodContactDestroy(c);
        c = next;
    }
}

// The dynamic masses of the pair, found on first need.
struct Masses {
    const QodBody* b1;
    const QodBody* b2;
    bool known;
    QoReal low, high;

    void find()
    {
        if (known)
            return;
        known = true;
        low = high = 0;
        bool any = false;
        for (const QodBody* b : {b1, b2}) {
            if (!isDynamic(b))
                continue;
            if (!any || b->mass < low)
                low = b->mass;
            if (!any || b->mass > high)
                high = b->mass;
            any = true;
        }
    }
};

// The pair's contacts of the last step, read before their records are refilled; each
// continues at most one new contact.
struct PreviousContacts {
    QodContactCarry entries[kPreviousContactMaxCount];
    bool matched[kPreviousContactMaxCount];
    int count = 0;

    explicit PreviousContacts(QodContactID list)
    {
        for (QodContactID c = list; c != QodContactInvalidID && count < kPreviousContactMaxCount;
             c = QodContactGetNext(c)) {
            QodContactGetCarry(c, &entries[count]);
            matched[count++] = false;
        }
    }

    // The first unmatched contact at p in either body's frame, or predicted there by either
    // of its bodies' velocity over the step; null for none.
    const QodContactCarry* match(const QodBody* b1, const QodBody* b2, const QoReal* p, QoReal dt, QoReal eps)
    {
        if (count == 0)
            return nullptr;
        QoReal l1[3], l2[3];
        toBodyFrame(b1, p, l1);
        toBodyFrame(b2, p, l2);
        for (int i = 0; i < count; ++i) {
            const QodContactCarry& e = entries[i];
            if (matched[i])
                continue;
            const QodBody* e0 = QodConstraintGetBody(e.record, 0);
            const QodBody* e1 = QodConstraintGetBody(e.record, 1);
            if (QoVector3Equals(e.posRel0, l1, eps) || QoVector3Equals(e.posRel1, l2, eps) ||
                predicted(e, e0, p, dt, eps) || predicted(e, e1, p, dt, eps)) {
                matched[i] = true;
                return &e;
            }
        }
        return nullptr;
    }
};

// Walks the result's contact groups alongside its contacts: each group holds its count of
// consecutive contacts and gives them its index and surface.
struct GroupWalk {
    const QocIntersectResult* result;
    int index = -1;
    QoReal surface = 1;
    uint64_t taken = 0;

    void next()
    {
        if (result->groupCount <= 0)
            return;
        while (index + 1 < result->groupCount && (index < 0 || taken >= result->groupResult[index].contactCount)) {
            ++index;
            taken = 0;
        }
        surface = result->groupResult[index].surface;
        ++taken;
    }
};

// What every contact of one pair shares in a step.
struct PairState {
    QodWorld* world;
    QoReal dt;
    QocModelID m1, m2;
    QodBody* b1;
    QodBody* b2;
    const BkCollisionGeometry* cg1;
    const BkCollisionGeometry* cg2;
    QoReal eps;
    QoReal slidingThreshold;
};

// The larger sleep threshold of the two bodies, scaled to a sliding speed.
QoReal slidingThresholdOf(const QodBody* b1, const QodBody* b2)
{
    const QoReal t1 = b1 ? b1->autoDisableParams.vel_thresh : 0;
    const QoReal t2 = b2 ? b2->autoDisableParams.vel_thresh : 0;
    return sqrt(t1 > t2 ? t1 : t2) * BkDynamicsContact::getSlidingVelocityThresholdScale();
}

// The next record of the pair's list, made and linked after last when the list has no
// more; its bodies set to the pair's. QodContactInvalidID when the world has no record left.
QodContactID takeRecord(const PairState& s, QocModelPair* pair, QodContactID last, QodContactID record, bool* isNew)
{
    *isNew = record == QodContactInvalidID;
    if (*isNew) {
        record = QodContactCreate(s.world);
        if (record == QodContactInvalidID)
            return record;
        if (last == QodContactInvalidID)
            pair->responseData = record;
        else
            QodContactInsertAfter(last, record);
        QodContactSetBodies(record, s.b1, s.b2);
        QodConstraintEnableBodiesIfMoving(record);
    } else if (QodConstraintGetBody(record, 0) != s.b1 || QodConstraintGetBody(record, 1) != s.b2) {
        QodConstraintDisable(record);
        QodContactSetBodies(record, s.b1, s.b2);
        QodConstraintEnableBodiesIfMoving(record);
    }
    return record;
}

// The record's geometry, group and material from this step's contact.
void fillRecord(QodContactID record, const QocContact& contact, const QoReal* p, const GroupWalk& group,
                const BkContactMaterial* cm)
{
    QodConstraintEnable(record);
    QodContactSetNormal(record, contact.normal[0], contact.normal[1], contact.normal[2]);
    QodContactSetPosition(record, p[0], p[1], p[2]);
    QodContactSetPenetration(record, -contact.separation);
    QodContactSetSurface(record, group.surface);
    QodContactSetWeakContact(record, 0);
    QodContactSetGroupIndex(record, group.index);
    if (cm)
        QodContactSetParams(record, const_cast<BkContactMaterial*>(cm));
}

// The friction models a material names by what they need turned into the ones the solver
// runs: the fast scaled box takes the continued normal force, or the scaled box for a new
// contact; the proportional boxes the lighter or heavier dynamic mass; neutral is none.
void resolveFrictionModels(Mat& params, QodContactID record, bool matched, Masses& masses)
{
    for (int a = 0; a < Mat::kFrictionAxisCount; ++a) {
        const Mat::FrictionAxis axis = static_cast<Mat::FrictionAxis>(a);
        switch (params.model[a]) {
        case Mat::kFrictionModelScaledBoxFast:
            if (matched) {
                params.setBoxFrictionForce(axis, fabs(QodConstraintGetLambda(record, 0)) * params.sbCoefficient[a]);
                params.setFrictionModel(axis, Mat::kFrictionModelBox);
            } else {
                params.setFrictionModel(axis, Mat::kFrictionModelScaledBox);
            }
            break;
        case Mat::kFrictionModelBoxProportionalLow:
        case Mat::kFrictionModelBoxProportionalHigh:
            masses.find();
            params.setBoxFrictionForce(
                axis, (params.model[a] == Mat::kFrictionModelBoxProportionalLow ? masses.low : masses.high) *
                          params.boxMaxForce[a]);
            params.setFrictionModel(axis, Mat::kFrictionModelBox);
            break;
        case Mat::kFrictionModelNeutral: params.setFrictionModel(axis, Mat::kFrictionModelNone); break;
        default: break;
        }
    }
}

// Ends the list after last (the records beyond it go, waking their moving bodies); with no
// record filled the whole list goes. False when nothing stays.
bool endListAfter(QocModelPair* pair, QodContactID last)
{
    if (last == QodContactInvalidID) {
        destroyFrom(static_cast<QodContactID>(pair->responseData), true);
        pair->responseData = QodContactInvalidID;
        return false;
    }
    const QodContactID rest = QodContactGetNext(last);
    QodContactSetNext(last, QodContactInvalidID);
    destroyFrom(rest, true);
    return true;
}

// The first of the pair's own bodies with a friction-direction callback sees the list.
void notifyFrictionDirection(const PairState& s, QocModelPair* pair)
{
    QodBody* own1 = static_cast<QodBody*>(s.m1->mBody);
    QodBody* own2 = static_cast<QodBody*>(s.m2->mBody);
    if (own1 && own1->frictionDirectionCB)
        own1->frictionDirectionCB(own1, static_cast<QodContactID>(pair->responseData));
    else if (own2 && own2->frictionDirectionCB)
        own2->frictionDirectionCB(own2, static_cast<QodContactID>(pair->responseData));
}

} // namespace

// Refills the pair's list of dynamics contacts from the result, one record per contact in
// order: records of the last step are reused, each new contact may continue a contact of
// the last step (matching, when its material asks for it), and records left over go.
void BkResponseBody_Body::operator()(BkBridge* inBridge, QocModelPair* pair, QocIntersectResult* result, void*,
                                     void* module2, const BkResponsePair*) const
{
    if (result->contactCount <= 0) {
        destroyFrom(static_cast<QodContactID>(pair->responseData), false);
        pair->responseData = QodContactInvalidID;
        return;
    }
    PairState s;
    s.world = static_cast<QodWorld*>(module2);
    s.dt = QodWorldGetTimeStep(s.world);
    s.m1 = pair->model1;
    s.m2 = pair->model2;
    s.b1 = rootOf(s.m1);
    s.b2 = rootOf(s.m2);
    if (!isDynamic(s.b1) && !isDynamic(s.b2))
        return;
    s.slidingThreshold = slidingThresholdOf(s.b1, s.b2);
    s.cg1 = QocModelGetCollisionGeometry(s.m1);
    s.cg2 = QocModelGetCollisionGeometry(s.m2);
    s.eps = pair->request ? pair->request->contactMatchingEpsilon : 0;

    PreviousContacts previous(static_cast<QodContactID>(pair->responseData));
    Masses masses = {s.b1, s.b2, false, 0, 0};
    GroupWalk group{result};
    QodContactID last = QodContactInvalidID;
    QodContactID record = static_cast<QodContactID>(pair->responseData);
    for (int k = 0; k < result->contactCount; ++k) {
        const QocContact& contact = result->contacts[k];
        group.next();
        BkMaterial* mat1 = s.cg1 ? s.cg1->getMaterial(contact.indexElement1) : nullptr;
        BkMaterial* mat2 = s.cg2 ? s.cg2->getMaterial(contact.indexElement2) : nullptr;
        const BkContactMaterial* cm = inBridge->getContactMaterial(mat1, mat2);
        const bool matching = cm && needsMatching(*cm);

        lsVec3 pos;
        QocContactGetPosition(&contact, 0, pos);
        const QoReal* p = pos.v;
        const QodContactCarry* match = matching ? previous.match(s.b1, s.b2, p, s.dt, s.eps) : nullptr;

        bool isNew = false;
        record = takeRecord(s, pair, last, record, &isNew);
        if (record == QodContactInvalidID)
            break;
        fillRecord(record, contact, p, group, cm);
        QodContactSetStepState(record, s.b1, s.b2, s.slidingThreshold, isNew, matching);
        QodContactCarryOver(record, match);
        resolveFrictionModels(*QodContactGetParams(record), record, match != nullptr, masses);
        QodContactSetOriginalBodies(record, static_cast<QodBody*>(s.m1->mBody), static_cast<QodBody*>(s.m2->mBody));

        last = record;
        record = QodContactGetNext(record);
    }
    if (endListAfter(pair, last))
        notifyFrictionDirection(s, pair);
}

} // namespace Bk
