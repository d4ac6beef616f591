#include "QodcContactBuilder.h"

// The rows of these kinds are written with the partition packing; until then each
// builder adds no row.

int QodcAddContact(QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; }
