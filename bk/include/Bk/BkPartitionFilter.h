#ifndef BK_PARTITION_FILTER_H
#define BK_PARTITION_FILTER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The view of one slice of solver partitions that the per-slice step checks
/// receive: the universe whose dynamics world is being stepped and the slice's
/// partitions, from start to end - 1 in the world's sorted partition order. It
/// owns nothing and is valid only while the check that receives it runs.

namespace Bk {

class BkUniverse;

class BkPartitionFilter {
public:
    BkPartitionFilter(BkUniverse* universe, int start, int end)
        : mUniverse(universe), mStartThread(start), mEndThread(end)
    {}

    /// The number of partitions of the slice.
    int getPartitionCount() const { return mEndThread - mStartThread; }
    /// The universe whose world is being stepped; null for a world outside a universe.
    BkUniverse* getUniverse() const { return mUniverse; }

private:
    BkUniverse* mUniverse;
    int mStartThread;
    int mEndThread;
};

} // namespace Bk

BK_API_END

#endif
