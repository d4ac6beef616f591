/*
 * Creates the user data container on first access, through a const or non-const object alike, and
 * deletes it with the object.
 */
#include "Bk/BkBaseUserData.h"

#include "Bk/BkMessage.h"
#include "Bk/BkUserDataContainer.h"

#include <stdlib.h>

namespace Bk {

// If no access ever made a container, the pointer is null and the delete does nothing.
BkBaseUserData::~BkBaseUserData() { delete mUserData; }

BkUserDataContainer& BkBaseUserData::container() const
{
    if (!mUserData) {
        mUserData = new BkUserDataContainer();
        if (!mUserData) {
            // A reference cannot carry the failure back to the caller.
            BkFatalError(0, "BkBaseUserData::userData: out of memory\n");
            abort();
        }
    }
    return *mUserData;
}

BkUserDataContainer& BkBaseUserData::userData() { return container(); }

const BkUserDataContainer& BkBaseUserData::userData() const { return container(); }

} // namespace Bk
