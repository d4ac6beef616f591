#ifndef BK_PART_MERGE_DATA_H
#define BK_PART_MERGE_DATA_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The merge node of a part. Every part is its own merge root for now: this form carries
/// only the rigid-link entry points that constraints call, which merge nothing yet.

namespace Bk {

class BkConstraint;

class BkPartMergeData {
public:
    /// Merges the constraint's parts into one compound and records the link; nothing yet.
    static void addRigidLink(BkConstraint* constraint);
    /// Forgets the link and unmerges what no other link holds; nothing yet.
    static void removeRigidLink(BkConstraint* constraint);
};

} // namespace Bk

BK_API_END

#endif
