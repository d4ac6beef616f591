/*
 * Calls the destroy functions of the Qod objects with null, by way of a table of names and calls
 * that a shared helper goes through.
 */
#include "QodBaseConstraint.h"
#include "QodBody.h"
#include "QodBodyForce.h"
#include "QodContact.h"
#include "QodPartitioner.h"
#include "QodWorld.h"
#include "QoMemoryAPI.h"
#include "DestroyNullTable.h"

namespace {

// A new destroy function is covered by adding a row; the name tells the rows apart. The InPool
// rows pass null for both arguments. The partition output has two rows because its memory argument
// can be given or null independently of the object.
TEST(QodDestroyNull, EveryDestroyAcceptsNull)
{
    static const DestroyNullCase cases[] = {
        {"QodWorldDestroy", [] { QodWorldDestroy(nullptr); }},
        {"QodBodyDestroy", [] { QodBodyDestroy(nullptr); }},
        {"QodBodyDestroyInPool", [] { QodBodyDestroyInPool(nullptr, nullptr); }},
        {"QodBodyDestroyConstraints", [] { QodBodyDestroyConstraints(nullptr); }},
        {"QodBodyForceDestroy", [] { QodBodyForceDestroy(nullptr); }},
        {"QodConstraintDestroy", [] { QodConstraintDestroy(nullptr); }},
        {"QodConstraintDestroyInPool", [] { QodConstraintDestroyInPool(nullptr, nullptr); }},
        {"QodConstraintDestroyKindData", [] { QodConstraintDestroyKindData(nullptr); }},
        {"QodContactDestroy", [] { QodContactDestroy(nullptr); }},
        {"QodContactDestroyParams", [] { QodContactDestroyParams(nullptr); }},
        {"QodPartitionOutputDestroy", [] { QodPartitionOutputDestroy(nullptr, &QoMemoryAPI); }},
        {"QodPartitionOutputDestroy without memory", [] { QodPartitionOutputDestroy(nullptr, nullptr); }},
    };
    expectEveryDestroyAcceptsNull(cases);
}

} // namespace
