#ifndef TESTS_QOC_CONVEX_PAIRS_FIXTURE_H
#define TESTS_QOC_CONVEX_PAIRS_FIXTURE_H

// What the convex-mesh pair tests share: the collision layer started with the convex pairs as
// the universe starts it, a pair of placed models started through the table (so that it holds
// its warm-start record), a result with contact buffer, contact pool and scratch triangle list,
// and height fields and triangle lists to test against.

#include "CxGjkShapes.h"
#include "QoPool.h"
#include "QocConvexMesh.h"
#include "QocFramework.h"
#include "QocInteractions.h"
#include "QocPrimitives.h"
#include "QocRGHeightField.h"
#include "QocTriangleList.h"
#include "Qoc/primitives/PrimitiveTestSupport.h"
#include "convex/QocConvexMeshPrimitives.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <vector>

namespace cvxpair {

using gjktest::box;

/// The collision layer's start for the convex pairs, and its stop.
inline void startLayer()
{
    QocDefaultInit();
    QocPrimitivesRegisterTypes();
    QocConvexMeshRegisterType();
    QocRGHeightFieldRegisterType();
    QocPrimitivesRegisterInteractions();
    QocConvexMeshTriangleListRegisterInteraction();
    QocConvexMeshPrimitivesRegisterInteractions();
    QocCapsuleConvexMeshRegisterInteraction();
    QocConvexMeshRGHeightFieldRegisterInteraction();
}

class ConvexPairs : public ::testing::Test {
protected:
    void SetUp() override { startLayer(); }
    void TearDown() override { QocTerm(); }
};

inline QocGeometryID hull(std::vector<QoVector3> v, double margin = 0.0)
{
    return QocConvexMeshCreateHull(v.data(), (int)v.size(), margin);
}

/// A pair of the two geometries placed by tm1 and tm2 (null tm2: a plane at the world origin),
/// started through the table; room contacts in the result and in the request. It owns both
/// geometries.
struct Rig {
    QoMatrix4 tm1, tm2;
    QocModel m1, m2;
    QocModelPair pair;
    QocRequest request;
    std::vector<QocContact> contacts;
    QocIntersectResult result;
    QoPool pool;
    QocTriangleList* scratch;
    std::vector<QocUserTriangle> scratchBuffer;
    QocGeometryID g1, g2;

    Rig(QocGeometryID a, QocGeometryID b, int room = 16, bool secondWithoutTransform = false)
        : contacts(64), scratchBuffer(64), g1(a), g2(b)
    {
        primtest::identity(tm1);
        primtest::identity(tm2);
        m1 = primtest::model(a, tm1);
        m2 = primtest::model(b, secondWithoutTransform ? nullptr : tm2);
        QocModelPairReset(&pair, &m1, &m2);
        QocRequestInit(&request);
        request.contactMaxCount = (uint64_t)room;
        QoPoolInit(&pool, 1, 400 * (int)sizeof(QocContact), 8);
        scratch = (QocTriangleList*)QocTriangleListCreate(0, 0, 0, nullptr);
        QocTriangleListSetList(&scratch->m_g, scratchBuffer.data(), 0, (int)scratchBuffer.size());
        memset(&result, 0, sizeof result);
        result.contacts = contacts.data();
        result.contactPool = &pool;
        result.userTriangleList = scratch;
        QocHelloWithRequest(&pair, &request);
    }
    ~Rig()
    {
        QocGoodbye(&pair);
        QocGeometryDestroy(&scratch->m_g);
        QoPoolTerm(&pool);
        QocGeometryDestroy(g1);
        QocGeometryDestroy(g2);
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    /// The pair's test through the framework, with the full buffer as room; its touch flag.
    int run()
    {
        result.contactMaxCount = contacts.size();
        QocIntersect(&pair, &result);
        return result.touch;
    }
    int count() const { return result.contactCount; }
    const QocContact& at(int i) const { return contacts[i]; }
    lsVec3 position(int i) const { return lsVec3(contacts[i].position); }
    lsVec3 normal(int i) const { return lsVec3(contacts[i].normal); }
    bool hasContactAt(const lsVec3& p, double tol) const
    {
        for (int i = 0; i < count(); ++i)
            if ((position(i) - p).norm() < tol)
                return true;
        return false;
    }
};

/// Translation only.
inline void place(QoMatrix4 tm, double x, double y, double z)
{
    primtest::identity(tm);
    tm[3][0] = x;
    tm[3][1] = y;
    tm[3][2] = z;
}

/// Heights over an nx × ny vertex grid of unit cells from the origin, h(x, y) given.
template <class F> std::vector<QoReal> heights(int nx, int ny, F h)
{
    std::vector<QoReal> v((size_t)nx * ny);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            v[(size_t)i + (size_t)j * nx] = h((double)i, (double)j);
    return v;
}

/// Whether p lies in triangle k of cell (i, j) of a unit grid from the origin, seen from above,
/// within tol.
inline bool inCellTriangle(const lsVec3& p, int i, int j, int k, double tol)
{
    const double s = p[0] - i, t = p[1] - j;
    if (s < -tol || t < -tol || s > 1 + tol || t > 1 + tol)
        return false;
    return k == 0 ? s + t <= 1 + tol : s + t >= 1 - tol;
}

} // namespace cvxpair

#endif
