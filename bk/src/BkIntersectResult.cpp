/*
 * Wraps a collision-layer intersection record and gives access to its pair, flags, contacts and
 * contact groups. A result either allocates the record with its buffers and frees them, or borrows
 * a record owned elsewhere, and mOwned tells the two apart. A test fills the record and the
 * accessors read it in place, so what they return changes with the next test or reset. Geometries,
 * parts and particle systems are not stored here but looked up from the pair's two models.
 */
#include "Bk/BkIntersectResult.h"

#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkMessage.h"
#include "Bk/BkTriListMemProvider.h"
#include "QoMemoryAPI.h"
#include "QoPool.h"
#include "QocContact.h"
#include "QocModel.h"
#include "QocModelPair.h"
#include "QocTriangleList.h"

namespace Bk {

namespace {

// The scratch triangle list an owning result lends to triangle-list pair tests.
constexpr int kUserTriangleListSize = 128;
// The scratch buffers of an owning result's pool hold at least as many contacts as those of
// a universe's bridge, so that a composite's child test finds the room it finds in a step.
constexpr size_t kScratchContactMinCount = 1025;

BkCollisionGeometry* geometryOf(QocModelID model) { return model ? QocModelGetCollisionGeometry(model) : nullptr; }

// Null passes through each step: no model, no geometry or a geometry without a part all give null.
BkPart* partOf(QocModelID model)
{
    BkCollisionGeometry* geometry = geometryOf(model);
    return geometry ? geometry->getPart() : nullptr;
}

} // namespace

// Allocates an owned record with room for contactMaxCount contacts. Running out of memory is
// reported by a warning, not an exception, and can leave the record or some of its buffers null.
BkIntersectResult::BkIntersectResult(int contactMaxCount) : mOwned(true), mIntersectResult(nullptr)
{
    if (contactMaxCount < 0) {
        BkWarning(0, "BkIntersectResult::BkIntersectResult: negative contact count %d, room for none.\n",
                  contactMaxCount);
        contactMaxCount = 0;
    }
    const size_t capacity = static_cast<size_t>(contactMaxCount);
    QocIntersectResult* r = static_cast<QocIntersectResult*>(QoMemoryAPI_createZeroed(sizeof(QocIntersectResult)));
    if (!r) {
        BkWarning(0, "BkIntersectResult::BkIntersectResult: out of memory.\n");
        return;
    }
    mIntersectResult = r;
    if (capacity > 0)
        r->contacts = static_cast<QocContact*>(QoMemoryAPI_createZeroed(capacity * sizeof(QocContact)));
    // The capacity follows the allocation: if the contact buffer could not be had, the record
    // states room for 0 contacts.
    r->contactMaxCount = r->contacts ? capacity : 0;
    r->userTriangleList = BkTriListMemProvider::createTriList(kUserTriangleListSize);
    // One scratch buffer serves a plain test; nested composites take one more per level.
    QoPool* pool = static_cast<QoPool*>(QoMemoryAPI_createZeroed(sizeof(QoPool)));
    if (pool) {
        // A request for 10 contacts still gets scratch buffers of 1025, while one for 2000 gets
        // 2000.
        const size_t scratch = capacity > kScratchContactMinCount ? capacity : kScratchContactMinCount;
        QoPoolInitResizable(pool, 1, static_cast<int>(scratch * sizeof(QocContact)), 1, 1.0f, 0);
        QoPoolSetPoolName(pool, "intersect result contact pool");
    }
    r->contactPool = pool;
    if ((capacity > 0 && !r->contacts) || !r->userTriangleList || !pool)
        BkWarning(0, "BkIntersectResult::BkIntersectResult: out of memory.\n");
    reset();
}

// Borrows the record: the destructor leaves it alone, so it must outlive this wrapper.
BkIntersectResult::BkIntersectResult(QocIntersectResult* intersectResult)
    : mOwned(false), mIntersectResult(intersectResult)
{}

BkIntersectResult::~BkIntersectResult()
{
    if (!mOwned || !mIntersectResult)
        return;
    QocIntersectResult* r = mIntersectResult;
    // The buffers are reached through the record, so they go first and the record last. The pool
    // is terminated before its own memory is freed, because QoPoolInitResizable set it up inside
    // that block.
    BkTriListMemProvider::destroyTriList(r->userTriangleList);
    if (r->contactPool) {
        QoPoolTerm(r->contactPool);
        QoMemoryAPI_destroy(r->contactPool);
    }
    if (r->contacts)
        QoMemoryAPI_destroy(r->contacts);
    QoMemoryAPI_destroy(r);
    mIntersectResult = nullptr;
}

// Prepares the record for another test while keeping its buffers and capacity. Old contacts and
// group results stay in memory, but the zero counts mark them as no longer valid. A borrowed
// record is reset too.
void BkIntersectResult::reset()
{
    QocIntersectResult* r = mIntersectResult;
    if (!r)
        return;
    r->pair = nullptr;
    r->contactCount = 0;
    r->groupCount = 0;
    r->touch = 0;
    r->data = nullptr;
    r->safeTime = 0;
    if (r->userTriangleList)
        r->userTriangleList->triangleCount = 0;
}

// --- the pair

void BkIntersectResult::getCollisionGeometryPair(BkCollisionGeometry** geometry1, BkCollisionGeometry** geometry2) const
{
    // Without a pair the outputs are not written, so callers must initialize them first. The other
    // pair getters behave the same way.
    if (!mIntersectResult || !mIntersectResult->pair)
        return;
    *geometry1 = geometryOf(mIntersectResult->pair->model1);
    *geometry2 = geometryOf(mIntersectResult->pair->model2);
}

void BkIntersectResult::getParticleSystemPair(BkPs::BkParticleSystem** particleSystem1,
                                              BkPs::BkParticleSystem** particleSystem2) const
{
    if (!mIntersectResult || !mIntersectResult->pair)
        return;
    // The collision layer keeps the particle system as an opaque pointer.
    QocModelPair* p = mIntersectResult->pair;
    *particleSystem1 =
        reinterpret_cast<BkPs::BkParticleSystem*>(p->model1 ? QocModelGetParticleSystem(p->model1) : nullptr);
    *particleSystem2 =
        reinterpret_cast<BkPs::BkParticleSystem*>(p->model2 ? QocModelGetParticleSystem(p->model2) : nullptr);
}

void BkIntersectResult::getResponseIDPair(BkUniverse::ResponseType* responseID1,
                                          BkUniverse::ResponseType* responseID2) const
{
    if (!mIntersectResult || !mIntersectResult->pair)
        return;
    *responseID1 = QocModelGetResponseID(mIntersectResult->pair->model1);
    *responseID2 = QocModelGetResponseID(mIntersectResult->pair->model2);
}

// A part comes out null when its model has no geometry or the geometry belongs to no part.
void BkIntersectResult::getEntityPair(BkPart** e1, BkPart** e2) const
{
    if (!mIntersectResult || !mIntersectResult->pair)
        return;
    *e1 = partOf(mIntersectResult->pair->model1);
    *e2 = partOf(mIntersectResult->pair->model2);
}

// --- counts and flags

size_t BkIntersectResult::getContactMaxCount() const
{
    return mIntersectResult ? static_cast<size_t>(mIntersectResult->contactMaxCount) : 0;
}

int BkIntersectResult::getContactCount() const { return mIntersectResult ? mIntersectResult->contactCount : 0; }
int BkIntersectResult::getGroupCount() const { return mIntersectResult ? mIntersectResult->groupCount : 0; }
BkReal BkIntersectResult::getSafeTime() const { return mIntersectResult ? mIntersectResult->safeTime : 0.0; }
// Reads the touch flag and not the contact count; a missing record counts as not touching.
bool BkIntersectResult::isPairTouching() const { return mIntersectResult && mIntersectResult->touch != 0; }

// --- contacts and groups

void BkIntersectResult::getContactsNormal(BkReal* normal) const
{
    // The normal and group accessors read the record directly: they need a record, and a
    // groupIndex from 0 to getGroupCount() - 1.
    for (int i = 0; i < 3; ++i)
        normal[i] = mIntersectResult->normal[i];
}

void BkIntersectResult::getGroupNormal(int groupIndex, BkReal* normal) const
{
    for (int i = 0; i < 3; ++i)
        normal[i] = mIntersectResult->groupResult[groupIndex].normal[i];
}

BkReal BkIntersectResult::getGroupSurface(int groupIndex) const
{
    return mIntersectResult->groupResult[groupIndex].surface;
}

int BkIntersectResult::getGroupContactCount(int groupIndex) const
{
    return static_cast<int>(mIntersectResult->groupResult[groupIndex].contactCount);
}

// Groups lie one after another in the contact array, so a group starts at the sum of the counts
// before it: with counts 3, 2 and 4, group 2 starts at contact 5. The sum is redone on each call,
// so a loop over all groups is cheaper with a running total.
int BkIntersectResult::getGroupFirstContactIndex(int groupIndex) const
{
    int first = 0;
    for (int g = 0; g < groupIndex; ++g)
        first += getGroupContactCount(g);
    return first;
}

BkCollisionContact BkIntersectResult::getContact(int i) const
{
    // Needs a record and an i below getContactCount(). Without a pair the contact is still
    // returned, with null models.
    const QocModelPair* p = mIntersectResult->pair;
    return BkCollisionContact(mIntersectResult->contacts + i, p ? p->model1 : nullptr, p ? p->model2 : nullptr);
}

BkIntersectResult::CollisionContactIterator BkIntersectResult::collisionContactBegin() const
{
    // Carries the result along so that dereferencing can find the models of the pair.
    return CollisionContactIterator(mIntersectResult ? mIntersectResult->contacts : nullptr, mIntersectResult);
}

BkIntersectResult::CollisionContactIterator BkIntersectResult::collisionContactEnd() const
{
    // One past the last contact. With no contacts it equals the begin pointer, and with no record
    // or buffer both are null, so a loop runs zero times.
    QocContact* end = mIntersectResult && mIntersectResult->contacts
                          ? mIntersectResult->contacts + mIntersectResult->contactCount
                          : nullptr;
    return CollisionContactIterator(end, nullptr);
}

BkCollisionContact BkIntersectResult::CollisionContactIterator::operator*() const
{
    // The pair is read at each dereference, not when the iterator was made, so a reset in between
    // yields null models.
    const QocModelPair* p = mResult ? mResult->pair : nullptr;
    return BkCollisionContact(m_pQocContact, p ? p->model1 : nullptr, p ? p->model2 : nullptr);
}

BkIntersectResult::CollisionContactIterator& BkIntersectResult::CollisionContactIterator::operator++()
{
    // Moves the contact pointer alone and checks no bound; the caller stops at
    // collisionContactEnd().
    ++m_pQocContact;
    return *this;
}

BkIntersectResult::CollisionContactIterator BkIntersectResult::CollisionContactIterator::operator++(int)
{
    // The copy keeps the position from before the step, as postfix increment requires.
    CollisionContactIterator old = *this;
    ++m_pQocContact;
    return old;
}

} // namespace Bk
