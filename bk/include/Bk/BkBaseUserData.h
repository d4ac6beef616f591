#ifndef BK_BASE_USER_DATA_H
#define BK_BASE_USER_DATA_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkBase.h"

namespace Bk {

class BkUserDataContainer;

/// A BkBase that carries user data: named values in a container made on first
/// request, and one opaque pointer for the host. It keeps BkBase's class-id
/// operations, so it answers only to kBkBase_ID.
class BkBaseUserData : public BkBase {
public:
    BkBaseUserData() : mUserData(nullptr), mUserDataPtr(nullptr) {}
    /// Deletes the container, if one was made.
    ~BkBaseUserData() override;

    /// The container of named values, made empty on the first call of either form.
    BkUserDataContainer& userData();
    const BkUserDataContainer& userData() const;

    /// A host pointer kept with the object; the library never reads it.
    void setUserDataPtr(void* ptr) { mUserDataPtr = ptr; }
    void* getUserDataPtr() const { return mUserDataPtr; }

private:
    BkUserDataContainer& container() const;

    mutable BkUserDataContainer* mUserData;
    void* mUserDataPtr;
};

} // namespace Bk

BK_API_END

#endif
