#ifndef TESTS_QOC_HEIGHT_FIELD_PAIR_SUPPORT_H
#define TESTS_QOC_HEIGHT_FIELD_PAIR_SUPPORT_H

// A primitive (model 1) against an 8 × 8-cell field (model 2) with model tolerances of 0.001
// each, a contact pool for the reductions, a raw buffer for the pair functions, the collision
// layer started as the universe starts it, and the buffer sizes put back after each test.

#include "QoMessage.h"
#include "QoPool.h"
#include "QocFramework.h"
#include "QocInteractions.h"
#include "QocPrimitives.h"
#include "QocRGHeightField.h"
#include "Qoc/primitives/PairTestSupport.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hfpair {

/// Heights of the fixtures, vertex (i, j) at (i, j) for spacing 1.
inline double flat(int, int) { return 0.0; }
inline double slope(int i, int) { return 0.2 * i; }
/// A ridge along y at x = 4, sides of slope ±0.5 down to 0 at x = 2 and x = 6.
inline double ridge(int i, int) { return i >= 2 && i <= 6 ? 1.0 - 0.5 * fabs(i - 4.0) : 0.0; }

struct Heights {
    std::vector<QoReal> h;
    std::unique_ptr<bool[]> disabled;
    int nx;
    Heights(int n, const std::function<double(int, int)>& fn)
        : h((size_t)n * n), disabled(new bool[(n - 1) * (n - 1)]()), nx(n)
    {
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                h[(size_t)i + (size_t)j * n] = fn(i, j);
    }
};

/// The pair, its raw buffer of 4096 contacts and a result for the reduced contacts.
struct FieldPair : Heights, pairtest::Pair {
    QoPool pool;
    std::vector<QocContact> raw;
    QocIntersectResult rawResult;

    FieldPair(QocGeometryID primitive, const std::function<double(int, int)>& fn, int n = 9, double dx = 1.0,
              double x0 = 0.0)
        : Heights(n, fn), pairtest::Pair(primitive,
                                         QocRGHeightFieldCreate(h.data(), disabled.get(), n, n, dx, dx, x0, 0.0)),
          raw(4096)
    {
        tolerance(0.001);
        QoPoolInit(&pool, 2, 4096 * (int)sizeof(QocContact), 8);
        result.contactPool = &pool;
        request.contactMaxCount = 8;
        rawResult = result;
        rawResult.contacts = raw.data();
        rawResult.contactMaxCount = raw.size();
    }
    ~FieldPair() { QoPoolTerm(&pool); }
    CxRGHeightField_* field() { return reinterpret_cast<CxRGHeightField_*>(g2); }
    void extended(bool on, double thickness)
    {
        QocRGHeightFieldSetUseExtendedBoundingBox(g2, on);
        QocRGHeightFieldSetSurfaceThickness(g2, thickness);
    }
    /// Runs a pair function into the raw buffer with room for `room` contacts.
    bool runFn(bool (*fn)(QocIntersectResult*, QocModel*, QocModel*, QoReal, void*), int room = 4096)
    {
        rawResult.contactMaxCount = room;
        rawResult.contactCount = -1;
        return fn(&rawResult, &m1, &m2, 0.002, nullptr);
    }
    const QocContact& rawAt(int i) const { return raw[i]; }
    /// The model 1 frame placed at (x, y, z) turned by angle a about the unit axis (ux, uy, uz).
    void pose(double x, double y, double z, double ux = 0, double uy = 0, double uz = 1, double a = 0)
    {
        primtest::rotation(tm1, ux, uy, uz, a, x, y, z);
    }
};

/// Collects the warnings printed while it lives.
struct WarningLog {
    static std::vector<std::string>& lines()
    {
        static std::vector<std::string> l;
        return l;
    }
    QoShow previous;
    WarningLog() : previous(QoSetWarningShow([](int, const char* text) { lines().push_back(text); }))
    {
        lines().clear();
    }
    ~WarningLog() { QoSetWarningShow(previous); }
};

/// Drops the warnings printed while it lives (from any thread).
struct QuietWarnings {
    QoShow previous;
    QuietWarnings() : previous(QoSetWarningShow([](int, const char*) {})) {}
    ~QuietWarnings() { QoSetWarningShow(previous); }
};

class Fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QocDefaultInit();
        QocPrimitivesRegisterTypes();
        QocRGHeightFieldRegisterType();
        QocPrimitivesRegisterInteractions();
        QocRGHeightFieldPrimitivesRegisterInteractions();
        resetSizes();
    }
    void TearDown() override { resetSizes(); }
    static void resetSizes()
    {
        gQocBoxRGHeightFieldContactBufferSize = 512;
        gQocCapsuleRGHeightFieldContactBufferSize = 128;
        gQocCylinderRGHeightFieldContactBufferSize = 400;
        gQocSphereRGHeightFieldContactBufferSize = 128;
    }
};

/// |a − b| for three-vectors.
inline double dist3(const QoReal* a, const double* b)
{
    return sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

} // namespace hfpair

#endif
