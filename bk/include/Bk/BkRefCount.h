#ifndef BK_REF_COUNT_H
#define BK_REF_COUNT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkBase.h"
#include "Bk/BkClassID.h"
#include "Bk/BkMemoryObject.h"

#include <stddef.h>

namespace Bk {

/// An intrusive reference count for shared objects such as materials, used by
/// BkSmartPtr. The count is a plain integer (no atomic operations): share such
/// objects on one thread. A count of kNoDeleteCount marks an object whose
/// lifetime the count does not govern. Subscribers hear when the object is deleted.
class BkRefCount : public BkMemoryObject {
public:
    /// Hears the deletion of the objects it subscribed to.
    class Subscriber {
    public:
        virtual ~Subscriber() {}
        virtual void notifyDeleted() = 0;
    };

    enum { kNoDeleteCount = 1073741823 };

    BkRefCount() : mCounter(0) {}
    /// A copy is a new object: its count starts at 0 and it has no subscribers.
    BkRefCount(const BkRefCount&) : mCounter(0) {}
    /// Assignment keeps this object's count and subscribers.
    BkRefCount& operator=(const BkRefCount&) { return *this; }

    /// Whether the object is of the class with the given id or derives from it, and whether it is of exactly that
    /// class.
    virtual bool isOfClassType(int inType) const;
    virtual bool isOfExactClassType(int inType) const;
    /// Warns when the object is still referenced, then notifies the subscribers in order.
    virtual ~BkRefCount();

    static int getStaticClassType() { return kBkRefCount_ID; }
    static const IDVector& getIDVector();

    void ref() const { ++mCounter; }
    /// Drops a reference and deletes the object when none is left.
    void unref() const
    {
        if (--mCounter <= 0) {
            delete this;
        }
    }
    /// Drops a reference without ever deleting.
    void unref_nodelete() const { --mCounter; }
    int referenceCount() const { return mCounter; }

    void addBkRefCountSubscriber(Subscriber* subscriber) { mSubscribers.push_back(subscriber); }
    /// Removes the first occurrence; nothing when it is not subscribed.
    void removeBkRefCountSubscriber(Subscriber* subscriber) { mSubscribers.eraseOnce(subscriber); }

private:
    typedef BkArray<Subscriber*> SubscriberArray;

    mutable int mCounter;
    SubscriberArray mSubscribers;
};

} // namespace Bk

BK_API_END

#endif
