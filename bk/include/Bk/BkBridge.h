#ifndef BK_BRIDGE_H
#define BK_BRIDGE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The join of the collision layer to the dynamics: the bridge keeps, for every unordered
/// pair of request ids, the contact request that a pair of models with those ids starts
/// with. A new bridge holds the reserved request ids with their default requests: sensors
/// get no contacts, wheels and cables few, convex shapes one group among themselves.

#include "Bk/BkCollisionPairRequest.h"
#include "Bk/BkSymmetricTable.h"

namespace Bk {

class BkBridge {
public:
    /// The request table with the reserved request ids and their default requests.
    BkBridge();
    BkBridge(const BkBridge&) = delete;
    BkBridge& operator=(const BkBridge&) = delete;

    /// The request of two request ids; (id1, id2) and (id2, id1) name the same record. An id
    /// outside the table is a fatal index error.
    BkCollisionPairRequest& getPartPartResponseRequest(unsigned int id1, unsigned int id2)
    {
        return mRequestTable.getEntry(id1, id2);
    }
    const BkCollisionPairRequest& getPartPartResponseRequest(unsigned int id1, unsigned int id2) const
    {
        return mRequestTable.getEntry(id1, id2);
    }

private:
    BkSymmetricTable<BkCollisionPairRequest> mRequestTable; ///< request of each pair of request ids
};

} // namespace Bk

BK_API_END

#endif
