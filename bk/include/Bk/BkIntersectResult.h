#ifndef BK_INTERSECT_RESULT_H
#define BK_INTERSECT_RESULT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkCollisionContact.h"
#include "Bk/BkReal.h"
#include "Bk/BkUniverse.h"

#include <stddef.h>

struct QocContact;
struct QocIntersectResult;

namespace BkPs {
class BkParticleSystem;
}

namespace Bk {

class BkCollisionGeometry;
class BkPart;

/// The object-layer face of one pair test's outcome (a QocIntersectResult record): the
/// pair's collision geometries, parts and response ids, its contacts and contact groups, the
/// touch flag, the normal and the safe time. Every intersect event hands one to the
/// subscribers, borrowing the bridge's record, valid only during the notification. A host
/// makes owning ones for direct pair tests: an owning result makes its record, a zeroed
/// contact buffer of its capacity, a scratch triangle list and a pool of scratch contact
/// buffers for the pair tests that reduce or gather contacts, and frees them with itself.
/// Iterators and contact views point into the record's buffer and are invalid once the
/// record is reset or refilled.
class BkIntersectResult {
public:
    /// A walk over the record's counted contacts; the end iterator has no record.
    class CollisionContactIterator {
    public:
        CollisionContactIterator(QocContact* c, const QocIntersectResult* inIntersectResult)
            : m_pQocContact(c), mResult(inIntersectResult)
        {}
        /// A view of the current contact with the pair's two models.
        BkCollisionContact operator*() const;
        /// Moves to the next contact of the buffer.
        CollisionContactIterator& operator++();
        /// Returns the iterator as it was, and moves.
        CollisionContactIterator operator++(int);
        /// Compare the contact pointers alone.
        bool operator==(const CollisionContactIterator& other) const { return m_pQocContact == other.m_pQocContact; }
        bool operator!=(const CollisionContactIterator& other) const { return m_pQocContact != other.m_pQocContact; }

    protected:
        QocContact* m_pQocContact;         ///< the current contact in the record's buffer
        const QocIntersectResult* mResult; ///< the record; null in the end iterator
    };

    /// An owning result with room for contactMaxCount contacts, reset. A negative count is
    /// refused with a warning and gives room for none; when memory runs out the result has
    /// no record.
    explicit BkIntersectResult(int contactMaxCount);
    /// A borrowing result over an existing record, which it never frees.
    explicit BkIntersectResult(QocIntersectResult* intersectResult);
    /// An owning result frees its record, buffers, pool and triangle list.
    virtual ~BkIntersectResult();
    BkIntersectResult(const BkIntersectResult&) = delete;
    BkIntersectResult& operator=(const BkIntersectResult&) = delete;

    virtual const char* getClassName() const { return "BkIntersectResult"; }

    /// Readies the record for a new test: no pair, contacts, groups, touch, data or
    /// triangles, safe time 0.
    void reset();
    QocIntersectResult*& getQocIntersectResult() { return mIntersectResult; }

    // --- the pair; without a record the outputs are left untouched

    /// The collision geometries, particle systems and response ids of the pair's two models.
    void getCollisionGeometryPair(BkCollisionGeometry** geometry1, BkCollisionGeometry** geometry2) const;
    void getParticleSystemPair(BkPs::BkParticleSystem** particleSystem1,
                               BkPs::BkParticleSystem** particleSystem2) const;
    void getResponseIDPair(BkUniverse::ResponseType* responseID1, BkUniverse::ResponseType* responseID2) const;
    /// The parts of the two collision geometries; null for a model without a collision
    /// geometry or a geometry without a part (a composite's child).
    void getEntityPair(BkPart** e1, BkPart** e2) const;

    // --- counts and flags; 0, false without a record

    /// The capacity of the contact buffer, the contacts and groups written, the time within the step at which the
    /// contacts hold, and the intersect function's touch flag.
    size_t getContactMaxCount() const;
    int getContactCount() const;
    int getGroupCount() const;
    BkReal getSafeTime() const;
    bool isPairTouching() const;

    // --- contacts and groups. The caller keeps group indices below the group count and
    // contact indices below the contact count, on a result with a record.

    /// The pair's reference normal, and each group's normal, estimated contact surface and contact count.
    void getContactsNormal(BkReal* normal) const;
    void getGroupNormal(int groupIndex, BkReal* normal) const;
    BkReal getGroupSurface(int groupIndex) const;
    int getGroupContactCount(int groupIndex) const;
    /// The sum of the contact counts of the groups before it; 0 for an index below 1.
    int getGroupFirstContactIndex(int groupIndex) const;
    BkCollisionContact getContact(int i) const;
    CollisionContactIterator collisionContactBegin() const;
    /// One past the last counted contact, without a record.
    CollisionContactIterator collisionContactEnd() const;

protected:
    bool mOwned;                          ///< the result made its record and frees it
    QocIntersectResult* mIntersectResult; ///< the record, or null
};

} // namespace Bk

BK_API_END

#endif
