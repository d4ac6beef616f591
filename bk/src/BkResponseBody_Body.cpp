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
const int kCarriedRowCount = 6;

struct PreviousContact {
    QodContactID record;
    double slip[2];
    QoVector3 posRel0;
    QoVector3 posRel1;
    QoVector3 direction;
    QoVector3 cpos;
    int dynamicFlags[kCarriedRowCount];
    double lambda0;
    int flags;
    bool matched;
};

inline QodcContact& row(QodContactID c) { return reinterpret_cast<QodContact*>(c)->bclContact; }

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
bool predicted(const PreviousContact& e, const QodBody* body, const QoReal* p, QoReal dt, QoReal eps)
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

} // namespace

void BkResponseBody_Body::operator()(BkBridge* inBridge, QocModelPair* pair, QocIntersectResult* result, void*,
                                     void* module2, const BkResponsePair*) const
{
    if (result->contactCount <= 0) {
        destroyFrom(static_cast<QodContactID>(pair->responseData), false);
        pair->responseData = QodContactInvalidID;
        return;
    }
    QodWorld* world = static_cast<QodWorld*>(module2);
    const QoReal dt = QodWorldGetTimeStep(world);
    QocModelID m1 = pair->model1;
    QocModelID m2 = pair->model2;
    QodBody* b1 = rootOf(m1);
    QodBody* b2 = rootOf(m2);
    if (!isDynamic(b1) && !isDynamic(b2))
        return;

    const QoReal t1 = b1 ? b1->autoDisableParams.vel_thresh : 0;
    const QoReal t2 = b2 ? b2->autoDisableParams.vel_thresh : 0;
    const QoReal slidingThreshold = sqrt(t1 > t2 ? t1 : t2) * BkDynamicsContact::getSlidingVelocityThresholdScale();

    PreviousContact previous[kPreviousContactMaxCount];
    int previousCount = 0;
    for (QodContactID c = static_cast<QodContactID>(pair->responseData);
         c != QodContactInvalidID && previousCount < kPreviousContactMaxCount; c = QodContactGetNext(c)) {
        const QodcContact& k = row(c);
        PreviousContact& e = previous[previousCount++];
        e.record = c;
        e.slip[0] = k.slip_displacement[0];
        e.slip[1] = k.slip_displacement[1];
        memcpy(e.posRel0, k.posRel0, sizeof(QoVector3));
        memcpy(e.posRel1, k.posRel1, sizeof(QoVector3));
        memcpy(e.direction, k.direction, sizeof(QoVector3));
        memcpy(e.cpos, k.cpos, sizeof(QoVector3));
        for (int r = 0; r < kCarriedRowCount; ++r)
            e.dynamicFlags[r] = c->bclH.dynamic_flags[r];
        e.lambda0 = c->bclH.lambda[0];
        e.flags = k.flags;
        e.matched = false;
    }

    const BkCollisionGeometry* cg1 = QocModelGetCollisionGeometry(m1);
    const BkCollisionGeometry* cg2 = QocModelGetCollisionGeometry(m2);
    const QoReal eps = pair->request ? pair->request->contactMatchingEpsilon : 0;
    Masses masses = {b1, b2, false, 0, 0};

    int groupIndex = -1;
    QoReal surface = 1;
    uint64_t takenFromGroup = 0;
    QodContactID last = QodContactInvalidID;
    QodContactID record = static_cast<QodContactID>(pair->responseData);
    for (int k = 0; k < result->contactCount; ++k) {
        const QocContact& contact = result->contacts[k];
        if (result->groupCount > 0) {
            while (groupIndex + 1 < result->groupCount &&
                   (groupIndex < 0 || takenFromGroup >= result->groupResult[groupIndex].contactCount)) {
                ++groupIndex;
                takenFromGroup = 0;
            }
            surface = result->groupResult[groupIndex].surface;
            ++takenFromGroup;
        }

        BkMaterial* mat1 = cg1 ? cg1->getMaterial(contact.indexElement1) : nullptr;
        BkMaterial* mat2 = cg2 ? cg2->getMaterial(contact.indexElement2) : nullptr;
        const BkContactMaterial* cm = inBridge->getContactMaterial(mat1, mat2);
        const bool matching = cm && needsMatching(*cm);

        lsVec3 pos;
        QocContactGetPosition(&contact, 0, pos);
        const QoReal* p = pos.v;
        PreviousContact* match = nullptr;
        if (matching && previousCount > 0) {
            QoReal l1[3], l2[3];
            toBodyFrame(b1, p, l1);
            toBodyFrame(b2, p, l2);
            for (int i = 0; i < previousCount && !match; ++i) {
                PreviousContact& e = previous[i];
                if (e.matched)
                    continue;
                QodBody* e0 = e.record->head.body[0];
                QodBody* e1 = e.record->head.body[1];
                if (QoVector3Equals(e.posRel0, l1, eps) || QoVector3Equals(e.posRel1, l2, eps) ||
                    predicted(e, e0, p, dt, eps) || predicted(e, e1, p, dt, eps))
                    match = &e;
            }
            if (match)
                match->matched = true;
        }

        const bool isNew = record == QodContactInvalidID;
        if (isNew) {
            record = QodContactCreate(world);
            if (record == QodContactInvalidID)
                break;
            if (last == QodContactInvalidID)
                pair->responseData = record;
            else
                QodContactInsertAfter(last, record);
            QodContactSetBodies(record, b1, b2);
            QodConstraintEnableBodiesIfMoving(record);
        } else if (record->head.body[0] != b1 || record->head.body[1] != b2) {
            QodConstraintDisable(record);
            QodContactSetBodies(record, b1, b2);
            QodConstraintEnableBodiesIfMoving(record);
        }

        QodcContact& r = row(record);
        QodConstraintEnable(record);
        QodContactSetNormal(record, contact.normal[0], contact.normal[1], contact.normal[2]);
        QodContactSetPosition(record, p[0], p[1], p[2]);
        QodContactSetPenetration(record, -contact.separation);
        QodContactSetSurface(record, surface);
        QodContactSetWeakContact(record, 0);
        QodContactSetGroupIndex(record, groupIndex);
        if (cm)
            QodContactSetParams(record, const_cast<BkContactMaterial*>(cm));
        record->bclH.bodySeenAsKinematic = nullptr;
        r.tm0 = b1 ? &b1->bodyTM : nullptr;
        r.tm1 = b2 ? &b2->bodyTM : nullptr;
        r.slidingVelocityThreshold = slidingThreshold;
        r.flags = isNew ? QodcContactFlagNew : (r.flags & ~QodcContactFlagNew);
        if (matching)
            r.flags |= QodcContactNeedMatching;

        if (!match) {
            r.slip_displacement[0] = r.slip_displacement[1] = 0;
            r.flags &= ~QodcContactFlagMatched;
        } else {
            r.flags |= QodcContactFlagMatched;
            if (match->record != record) {
                memcpy(r.posRel0, match->posRel0, sizeof(QoVector3));
                memcpy(r.posRel1, match->posRel1, sizeof(QoVector3));
                for (int i = 0; i < kCarriedRowCount; ++i)
                    record->bclH.dynamic_flags[i] = match->dynamicFlags[i];
                record->bclH.lambda[0] = match->lambda0;
                if (match->flags & QodcContactFlagMatched) {
                    r.slip_displacement[0] = match->slip[0];
                    r.slip_displacement[1] = match->slip[1];
                    r.params.options |= Mat::kContactOptionUseDirection;
                    // The old direction projected on the new contact plane: n x (d x n).
                    const QoReal* n = r.normal;
                    const QoReal* d = match->direction;
                    const QoReal dn[3] = {d[1] * n[2] - d[2] * n[1], d[2] * n[0] - d[0] * n[2],
                                          d[0] * n[1] - d[1] * n[0]};
                    r.direction[0] = n[1] * dn[2] - n[2] * dn[1];
                    r.direction[1] = n[2] * dn[0] - n[0] * dn[2];
                    r.direction[2] = n[0] * dn[1] - n[1] * dn[0];
                } else {
                    r.slip_displacement[0] = r.slip_displacement[1] = 0;
                }
            }
        }

        Mat& params = r.params;
        for (int a = 0; a < Mat::kFrictionAxisCount; ++a) {
            const Mat::FrictionAxis axis = static_cast<Mat::FrictionAxis>(a);
            switch (params.model[a]) {
            case Mat::kFrictionModelScaledBoxFast:
                if (match) {
                    params.setBoxFrictionForce(axis, fabs(record->bclH.lambda[0]) * params.sbCoefficient[a]);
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
        r.originalBodies[0] = static_cast<QodBody*>(m1->mBody);
        r.originalBodies[1] = static_cast<QodBody*>(m2->mBody);

        last = record;
        record = QodContactGetNext(record);
    }

    // The records beyond the last filled one end the list and go.
    if (last != QodContactInvalidID) {
        const QodContactID rest = QodContactGetNext(last);
        QodContactSetNext(last, QodContactInvalidID);
        destroyFrom(rest, true);
    } else {
        destroyFrom(static_cast<QodContactID>(pair->responseData), true);
        pair->responseData = QodContactInvalidID;
        return;
    }

    QodBody* own1 = static_cast<QodBody*>(m1->mBody);
    QodBody* own2 = static_cast<QodBody*>(m2->mBody);
    if (own1 && own1->frictionDirectionCB)
        own1->frictionDirectionCB(own1, static_cast<QodContactID>(pair->responseData));
    else if (own2 && own2->frictionDirectionCB)
        own2->frictionDirectionCB(own2, static_cast<QodContactID>(pair->responseData));
}

} // namespace Bk
