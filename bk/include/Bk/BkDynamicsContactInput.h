#ifndef BK_DYNAMICS_CONTACT_INPUT_H
#define BK_DYNAMICS_CONTACT_INPUT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkClassID.h"
#include "Bk/BkDynamicsContact.h"
#include "Bk/BkDynamicsResponseInput.h"

struct QodBaseConstraint;

namespace Bk {

class BkCollisionPairRequest;
class BkIntersectResult;

/// The dynamics contacts of one geometry pair, as handed to intersect subscribers, to the
/// pair responses and to a part's friction-direction subscriber: it holds the first contact
/// of the pair's contact list, walks the list, adds a contact to it and redoes the contact
/// grouping. It owns nothing; it is valid while the pair's list lives.
class BkDynamicsContactInput : public BkDynamicsResponseInput {
public:
    /// A walk over the pair's contacts in list order, disabled ones included; null at end.
    class DynamicsContactIterator {
    public:
        DynamicsContactIterator() : m_pContact(nullptr) {}
        explicit DynamicsContactIterator(BkDynamicsContact* contact) : m_pContact(contact) {}
        BkDynamicsContact* operator*() const { return m_pContact; }
        DynamicsContactIterator& operator++();
        DynamicsContactIterator operator++(int)
        {
            DynamicsContactIterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const DynamicsContactIterator& other) const { return m_pContact == other.m_pContact; }
        bool operator!=(const DynamicsContactIterator& other) const { return m_pContact != other.m_pContact; }

    protected:
        BkDynamicsContact* m_pContact; ///< the current contact, null at end
    };

    explicit BkDynamicsContactInput(QodBaseConstraint* first) : mContactFirst(BkDynamicsContact::fromRecord(first)) {}
    ~BkDynamicsContactInput() override {}

    /// Whether the object is of the class with the given id or derives from it, and whether it is of exactly that
    /// class.
    bool isOfClassType(int id) const override { return BkBase::containsClassID(getIDVector(), id); }
    bool isOfExactClassType(int id) const override { return id == kBkDynamicsContactInput_ID; }
    virtual const char* getClassName() const { return "BkDynamicsContactInput"; }
    static int getStaticClassType() { return kBkDynamicsContactInput_ID; }
    /// 276 followed by the list of BkDynamicsResponseInput.
    static const IDVector& getIDVector();

    /// The pair's first contact record, or null.
    QodBaseConstraint* getFirstContactRecord() const { return mContactFirst ? mContactFirst->getRecord() : nullptr; }

    DynamicsContactIterator dynamicsContactBegin() const { return DynamicsContactIterator(mContactFirst); }
    DynamicsContactIterator dynamicsContactEnd() const { return DynamicsContactIterator(); }

    /// A copy of the contact under it (bodies, position, normal, penetration, primary
    /// direction and contact material; strong, surface 1.0) made in the same world, appended
    /// to the list with the last contact's group index + 1 and enabled. The end iterator
    /// when the world has no room or it is the end iterator.
    DynamicsContactIterator addDuplicateContact(const DynamicsContactIterator& it);
    /// Reruns the collision layer's contact reduction and grouping over the enabled contacts
    /// of the list, with request's low-level request in place of the pair's (when given, put
    /// back before returning). The kept contacts take their reduced values, group index and
    /// group surface; the others are disabled. The result's contact buffer is the scratch.
    void recomputeContactGroups(BkIntersectResult* result, BkCollisionPairRequest* request);

protected:
    BkDynamicsContact* mContactFirst; ///< the first contact of the pair's list, or null
};

} // namespace Bk

BK_API_END

#endif
