#ifndef TESTS_QOC_CAVITY_TEST_SUPPORT_H
#define TESTS_QOC_CAVITY_TEST_SUPPORT_H

// A hole-object pair with model tolerances of 0.001 each and a scratch contact pool for the
// pairs that reduce through the result, and the checks every cavity contact must pass.

#include "QocCylinderHole.h"
#include "Qoc/primitives/PairTestSupport.h"

#include <gtest/gtest.h>

#include <math.h>

namespace cavitytest {

struct HolePair : pairtest::Pair {
    QoPool pool;
    HolePair(QocGeometryID hole, QocGeometryID object) : pairtest::Pair(hole, object)
    {
        tolerance(0.001);
        QoPoolInit(&pool, 2, 32 * (int)sizeof(QocContact), 8);
        result.contactPool = &pool;
    }
    ~HolePair() { QoPoolTerm(&pool); }
    /// The cylinder hole's open ends.
    void open(QoU32 flags) { ((QocCylinderHole*)g1)->mFlags = flags; }
};

inline void expectVector(const QoReal* v, double x, double y, double z, double tol, const char* what)
{
    EXPECT_NEAR(v[0], x, tol) << what;
    EXPECT_NEAR(v[1], y, tol) << what;
    EXPECT_NEAR(v[2], z, tol) << what;
}

/// The index of the contact whose position is nearest (x, y, z), −1 for none within tol.
inline int contactAt(const pairtest::Pair& pr, double x, double y, double z, double tol = 1e-6)
{
    for (int i = 0; i < pr.result.contactCount; ++i) {
        const QoReal* p = pr.contacts[i].position;
        if (fabs(p[0] - x) < tol && fabs(p[1] - y) < tol && fabs(p[2] - z) < tol)
            return i;
    }
    return -1;
}

} // namespace cavitytest

#endif
