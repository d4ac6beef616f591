#ifndef TESTS_QOC_TEST_TYPES_H
#define TESTS_QOC_TEST_TYPES_H

// A box geometry of the tests' own, registered under whatever id a test picks, and a
// fixture that gives each test a freshly started collision framework.

#include "QocFramework.h"
#include "QocGeometry.h"
#include "QocInteractions.h"
#include "QocModel.h"
#include "QocuRequestTable.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

namespace qoctest {

/// A box of half extents `half`, centred on its frame's origin. The records belong to the
/// tests, so its destroy function frees nothing.
struct TestBox {
    QocGeometry header;
    QoReal half[3];
};

inline void testBoxDestroy(QocGeometryID) {}

// World box: centre t, extents e_j = Σ_i |R[i][j]|·h_i.
inline void testBoxAABB(QocGeometryID g, const QoMatrix4 tm, QoReal lo[3], QoReal hi[3], QoReal bounds[6])
{
    const TestBox* b = (const TestBox*)g;
    for (int j = 0; j < 3; ++j) {
        QoReal e = 0.0;
        for (int i = 0; i < 3; ++i)
            e += fabs(tm[i][j]) * b->half[i];
        lo[j] = tm[3][j] - e;
        hi[j] = tm[3][j] + e;
        bounds[2 * j] = lo[j];
        bounds[2 * j + 1] = hi[j];
    }
}

inline void testBoxXYAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[4])
{
    QoReal lo[3], hi[3], b6[6];
    testBoxAABB(g, tm, lo, hi, b6);
    for (int i = 0; i < 4; ++i)
        bounds[i] = b6[i];
}

inline void testBoxBSphere(QocGeometryID g, QoReal centre[3], QoReal* radius)
{
    const TestBox* b = (const TestBox*)g;
    centre[0] = centre[1] = centre[2] = 0.0;
    *radius = sqrt(b->half[0] * b->half[0] + b->half[1] * b->half[1] + b->half[2] * b->half[2]);
}

inline void testBoxMaximumPoint(QocGeometryID g, const QoMatrix4 tm, const QoReal d[3], QoReal p[3])
{
    const TestBox* b = (const TestBox*)g;
    for (int j = 0; j < 3; ++j)
        p[j] = tm[3][j];
    for (int i = 0; i < 3; ++i) {
        const QoReal along = d[0] * tm[i][0] + d[1] * tm[i][1] + d[2] * tm[i][2];
        const QoReal s = along >= 0.0 ? b->half[i] : -b->half[i];
        for (int j = 0; j < 3; ++j)
            p[j] += s * tm[i][j];
    }
}

// A solid box of full edges a = 2h: volume a_x·a_y·a_z, unit-mass inertia
// I_xx = (a_y² + a_z²)/12 = (h_y² + h_z²)/3 about its centre, which is its origin.
inline QoI16 testBoxMass(QocGeometryID g, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume)
{
    const TestBox* b = (const TestBox*)g;
    const QoReal* h = b->half;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            relTM[i][j] = i == j ? 1.0 : 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            inertia[i][j] = 0.0;
    inertia[0][0] = (h[1] * h[1] + h[2] * h[2]) / 3.0;
    inertia[1][1] = (h[0] * h[0] + h[2] * h[2]) / 3.0;
    inertia[2][2] = (h[0] * h[0] + h[1] * h[1]) / 3.0;
    *volume = 8.0 * h[0] * h[1] * h[2];
    return 1;
}

inline QoBool testBoxPointInVolume(QocGeometryID g, const QoMatrix4 tm, const QoReal p[3])
{
    const TestBox* b = (const TestBox*)g;
    for (int i = 0; i < 3; ++i) {
        const QoReal local = (p[0] - tm[3][0]) * tm[i][0] + (p[1] - tm[3][1]) * tm[i][1] + (p[2] - tm[3][2]) * tm[i][2];
        if (fabs(local) > b->half[i])
            return 0;
    }
    return 1;
}

inline QoI16 registerTestBox(int id, const char* name = "TestBox")
{
    return QocGeometryRegisterType(id, name, testBoxDestroy, testBoxAABB, testBoxXYAABB, testBoxBSphere,
                                   testBoxMaximumPoint, testBoxMass, testBoxPointInVolume);
}

inline TestBox makeBox(QoI16 id, QoReal hx, QoReal hy, QoReal hz)
{
    TestBox b;
    QocGeometryInitObject(&b.header, id);
    b.half[0] = hx;
    b.half[1] = hy;
    b.half[2] = hz;
    return b;
}

inline void setIdentity(QoMatrix4 tm)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            tm[i][j] = i == j ? 1.0 : 0.0;
}

/// The identity turned by angle about z (rows are the turned axes) and moved by t.
inline void setTurnZ(QoMatrix4 tm, QoReal angle, QoReal tx = 0.0, QoReal ty = 0.0, QoReal tz = 0.0)
{
    setIdentity(tm);
    tm[0][0] = cos(angle);
    tm[0][1] = sin(angle);
    tm[1][0] = -sin(angle);
    tm[1][1] = cos(angle);
    tm[3][0] = tx;
    tm[3][1] = ty;
    tm[3][2] = tz;
}

/// Each test starts a framework of its own and stops it again, with no request table.
class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QocTerm();
        QocDefaultInit();
    }
    void TearDown() override
    {
        QocuRequestTableTerm();
        QocTerm();
    }
};

} // namespace qoctest

#endif
