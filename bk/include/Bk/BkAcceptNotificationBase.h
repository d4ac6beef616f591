#ifndef BK_ACCEPT_NOTIFICATION_BASE_H
#define BK_ACCEPT_NOTIFICATION_BASE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The accept filter of a subscriber list, for hosts: it sees each event's result before
/// the list's members and may suppress the event. A list keeps a clone of the filter it is
/// given.

namespace Bk {

class BkIntersectResult;

class BkAcceptNotificationBase {
public:
    virtual ~BkAcceptNotificationBase() {}
    /// False suppresses the event.
    virtual bool accept(const BkIntersectResult* result) = 0;
    /// A new copy of the filter, owned by the caller.
    virtual BkAcceptNotificationBase* clone() const = 0;
};

} // namespace Bk

BK_API_END

#endif
