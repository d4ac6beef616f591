/*
 * Edits the contacts of a collision response, which form a list from mContactFirst through the
 * records' next links. A duplicate is filled from its source, appended at the tail and enabled
 * last. Regrouping copies the enabled contacts into a collision result, lets the reduction
 * simplify it and writes the surviving contacts back; internalData carries each contact's identity
 * through that round trip, and contacts that did not survive are disabled.
 */
#include "Bk/BkDynamicsContactInput.h"

#include "Bk/BkCollisionPairRequest.h"
#include "Bk/BkContactMaterial.h"
#include "Bk/BkIntersectResult.h"
#include "Bk/BkMessage.h"
#include "QocContact.h"
#include "QocModelPair.h"
#include "QodBaseConstraint.h"
#include "QodContact.h"

namespace Bk {

namespace {

BkDynamicsContact* nextOf(BkDynamicsContact* c)
{
    return BkDynamicsContact::fromRecord(QodContactGetNext(c->getRecord()));
}

// Whether one of the result's contacts stands for the dynamics contact.
bool isKept(const QocIntersectResult* r, const BkDynamicsContact* c)
{
    for (int i = 0; i < r->contactCount; ++i)
        if (r->contacts[i].internalData == c)
            return true;
    return false;
}

} // namespace

BkDynamicsContactInput::DynamicsContactIterator& BkDynamicsContactInput::DynamicsContactIterator::operator++()
{
    // Reads the current contact's record, so an iterator holding null must not be advanced.
    m_pContact = nextOf(m_pContact);
    return *this;
}

const IDVector& BkDynamicsContactInput::getIDVector()
{
    static const IDVector ids =
        BkBase::makeIDVector(kBkDynamicsContactInput_ID, &BkDynamicsResponseInput::getIDVector());
    return ids;
}

BkDynamicsContactInput::DynamicsContactIterator
BkDynamicsContactInput::addDuplicateContact(const DynamicsContactIterator& it)
{
    BkDynamicsContact* c = *it;
    if (!c)
        return dynamicsContactEnd();
    QodBaseConstraint* source = c->getRecord();
    QodBaseConstraint* copy = QodContactCreate(source->head.world);
    if (!copy) {
        BkWarning(0, "BkDynamicsContactInput::addDuplicateContact: the world has no room for a new contact.\n");
        return dynamicsContactEnd();
    }
    QodContactSetBodies(copy, source->head.body[0], source->head.body[1]);
    BkDynamicsContact* d = BkDynamicsContact::fromRecord(copy);
    BkReal v[3];
    c->getPosition(v);
    d->setPosition(v);
    c->getNormal(v);
    d->setNormal(v);
    d->setPenetration(c->getPenetration());
    c->getPrimaryDirection(v);
    d->setPrimaryDirection(v);
    // The weak setting is not inherited from the source, unlike the material values copied next.
    d->setWeakContact(false);
    *d->getContactMaterial() = *c->getContactMaterial();

    // The tail's group index plus one puts the duplicate in a new group: after a tail in group 2
    // it gets 3, with a surface of 1.0.
    BkDynamicsContact* last = c;
    for (BkDynamicsContact* n = nextOf(last); n; n = nextOf(n))
        last = n;
    QodContactInsertAfter(last->getRecord(), copy);
    d->setGroupIndex(last->getGroupIndex() + 1);
    d->setSurface(1.0);
    QodConstraintEnable(copy);
    return DynamicsContactIterator(d);
}

void BkDynamicsContactInput::recomputeContactGroups(BkIntersectResult* result, BkCollisionPairRequest* request)
{
    QocIntersectResult* r = result ? result->getQocIntersectResult() : nullptr;
    if (!r || !r->pair) {
        BkWarning(0, "BkDynamicsContactInput::recomputeContactGroups: the result has no record or no pair.\n");
        return;
    }
    // The given request replaces the pair's own only for the reduction; it is put back at the end,
    // and no return lies between.
    QocRequest* pairRequest = r->pair->request;
    if (request)
        r->pair->request = request->getQocRequest();

    int enabled = 0;
    for (BkDynamicsContact* c = mContactFirst; c; c = nextOf(c))
        enabled += c->isEnabled() ? 1 : 0;
    if (enabled > 0) {
        // The enabled contacts, in list order, become the result's contacts as far as it has
        // room; each carries its dynamics contact through the reduction.
        r->contactCount = 0;
        r->groupCount = 0;
        BkReal sum[3] = {0, 0, 0};
        // Enabled contacts beyond contactMaxCount are left out and so get disabled at the end:
        // with room for 4 and 6 enabled, at most 4 stay enabled.
        for (BkDynamicsContact* c = mContactFirst; c && static_cast<uint64_t>(r->contactCount) < r->contactMaxCount;
             c = nextOf(c)) {
            if (!c->isEnabled())
                continue;
            QocContact& q = r->contacts[r->contactCount++];
            QocContactInit(&q);
            c->getNormal(q.normal);
            c->getPosition(q.position);
            // Separation is the negative of penetration, so a depth of 0.02 goes in as -0.02 and
            // is negated again on the way back.
            q.separation = -c->getPenetration();
            q.internalData = c;
            for (int i = 0; i < 3; ++i)
                sum[i] += q.normal[i];
        }
        // Plain average, not rescaled to unit length: (1, 0, 0) and (0, 1, 0) give (0.5, 0.5, 0).
        for (int i = 0; i < 3; ++i)
            r->normal[i] = r->contactCount > 0 ? sum[i] / r->contactCount : 0.0;
        QocContactSimplifyResult(r);

        int index = 0;
        // Groups occupy consecutive runs of the contacts, so index is not reset between them: with
        // counts 3 and 2, contacts 0 to 2 get group 0 and contacts 3 and 4 get group 1.
        for (int g = 0; g < r->groupCount; ++g) {
            const QocIntersectGroupResult& group = r->groupResult[g];
            for (uint64_t k = 0; k < group.contactCount && index < r->contactCount; ++k) {
                const QocContact& q = r->contacts[index++];
                BkDynamicsContact* c = static_cast<BkDynamicsContact*>(q.internalData);
                if (!c)
                    continue;
                c->setNormal(q.normal);
                c->setPosition(q.position);
                c->setPenetration(-q.separation);
                c->setSurface(group.surface);
                c->setGroupIndex(g);
            }
        }
        for (BkDynamicsContact* c = mContactFirst; c; c = nextOf(c))
            if (c->isEnabled() && !isKept(r, c))
                c->enableContact(false);
    }
    r->pair->request = pairRequest;
}

} // namespace Bk
