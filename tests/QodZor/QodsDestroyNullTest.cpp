/*
 * Puts each destroy call of the frame, constraints and constraint-frames APIs, given null, into a
 * table of named lambdas and hands it to a shared helper that expects every one to accept it.
 */
#include "QodsConstraintFrames.h"
#include "QodsConstraints.h"
#include "QodsFrame.h"
#include "QoMemoryAPI.h"
#include "DestroyNullTable.h"

namespace {

TEST(QodsDestroyNull, EveryDestroyAcceptsNull)
{
    static const DestroyNullCase cases[] = {
        {"QodsFrameDestroy", [] { QodsFrameDestroy(nullptr); }},
        {"QodsConstraintsDestroy", [] { QodsConstraintsDestroy(nullptr, &QoMemoryAPI); }},
        {"QodsConstraintsDestroy without memory", [] { QodsConstraintsDestroy(nullptr, nullptr); }},
        {"QodsConstraintFramesDestroy", [] { QodsConstraintFramesDestroy(nullptr); }},
    };
    expectEveryDestroyAcceptsNull(cases);
}

} // namespace
