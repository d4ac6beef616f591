#include "QodPartitioner.h"

void QodAutoDisableLastPartition(QodPartitionOutput* po) {
    // The sleeping test of a closed partition comes with the world step; until then
    // every partition stays awake.
    (void)po;
}
