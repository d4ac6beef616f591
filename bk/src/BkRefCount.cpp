/*
 * Gives the reference-counted base its type identification and a destructor that warns about
 * remaining references, then notifies the subscribers.
 */
#include "Bk/BkRefCount.h"

#include "Bk/BkMessage.h"

namespace Bk {

const IDVector& BkRefCount::getIDVector()
{
    static const IDVector ids = BkBase::makeIDVector(kBkRefCount_ID, nullptr);
    return ids;
}

bool BkRefCount::isOfExactClassType(int inType) const { return inType == kBkRefCount_ID; }

bool BkRefCount::isOfClassType(int inType) const { return isOfExactClassType(inType); }

BkRefCount::~BkRefCount()
{
    // The warning does not stop the deletion.
    if (mCounter != 0 && mCounter != kNoDeleteCount) {
        BkWarning(0, "BkRefCount: deleting still referenced object (refcount = %d)\n", mCounter);
        BkWarning(0, "BkRefCount: memory corruption is possible.\n");
    }
    // Derived destructors have already run, so subscribers must not use the object as its derived
    // type.
    for (SubscriberArray::iterator it = mSubscribers.begin(); it != mSubscribers.end(); ++it) {
        (*it)->notifyDeleted();
    }
}

} // namespace Bk
