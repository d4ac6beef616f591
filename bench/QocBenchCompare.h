#ifndef BENCH_QOC_BENCH_COMPARE_H
#define BENCH_QOC_BENCH_COMPARE_H

// What the collision benchmarks share: seeded poses, their Bullet form, and the interleaved
// comparison that times ours and states the ratio to the peer's time in the same run.
// Include after Bullet's headers when BRAKAN_BENCH_BULLET is set.

#include "QoTypes.h"
#include "QocContact.h"
#include "QocModel.h"
#include "QocModelPair.h"
#include "QocRequest.h"
#include "QocTriangleList.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <math.h>
#include <random>
#include <string.h>
#include <vector>

#ifdef BRAKAN_BENCH_BULLET
#include <BulletCollision/Gimpact/btGImpactCollisionAlgorithm.h>
#endif

namespace qocbench {

/// A rotation of angle a about a unit axis (rows: the images of the local axes) and a shift.
inline void pose(QoMatrix4 tm, double x, double y, double z, double a, double tx, double ty, double tz)
{
    const double c = cos(a), s = sin(a), k = 1.0 - c;
    const double M[3][3] = {{c + x * x * k, x * y * k - z * s, x * z * k + y * s},
                            {y * x * k + z * s, c + y * y * k, y * z * k - x * s},
                            {z * x * k - y * s, z * y * k + x * s, c + z * z * k}};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            tm[i][j] = M[j][i];
        tm[i][3] = 0.0;
    }
    tm[3][0] = tx, tm[3][1] = ty, tm[3][2] = tz, tm[3][3] = 1.0;
}

using Clock = std::chrono::steady_clock;

inline void randomPose(std::mt19937& rng, QoMatrix4 tm, double spread)
{
    std::normal_distribution<double> n(0.0, 1.0);
    std::uniform_real_distribution<double> u(-spread, spread);
    double q[4], len = 0.0;
    for (double& v : q) {
        v = n(rng);
        len += v * v;
    }
    len = sqrt(len);
    const double w = q[0] / len, x = q[1] / len, y = q[2] / len, z = q[3] / len;
    // Rows are the images of the local axes.
    const double R[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)},
                            {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)},
                            {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)}};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            tm[i][j] = R[i][j];
        tm[i][3] = 0.0;
        tm[3][i] = u(rng);
    }
    tm[3][3] = 1.0;
}

#ifdef BRAKAN_BENCH_BULLET
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

inline btTransform toBullet(const QoMatrix4 tm)
{
    // Bullet's basis has the local axes as columns.
    btMatrix3x3 basis(tm[0][0], tm[1][0], tm[2][0], tm[0][1], tm[1][1], tm[2][1], tm[0][2], tm[1][2], tm[2][2]);
    return btTransform(basis, btVector3(tm[3][0], tm[3][1], tm[3][2]));
}

/// A Bullet pair run through the algorithm the default dispatcher chooses for its shapes (with
/// gimpact, after GImpact's algorithm is registered on it).
struct PeerPair {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btTransform ta, tb;
    btCollisionObject a, b;
    btCollisionObjectWrapper wa, wb;
    btCollisionAlgorithm* algorithm = nullptr;
    btDispatcherInfo info;

    PeerPair(btCollisionShape* sa, const QoMatrix4 pa, btCollisionShape* sb, const QoMatrix4 pb, bool gimpact = false)
        : ta(toBullet(pa)), tb(toBullet(pb)), wa(nullptr, sa, &a, ta, -1, -1), wb(nullptr, sb, &b, tb, -1, -1)
    {
        if (gimpact)
            btGImpactCollisionAlgorithm::registerAlgorithm(&dispatcher);
        a.setCollisionShape(sa);
        b.setCollisionShape(sb);
        a.setWorldTransform(ta);
        b.setWorldTransform(tb);
        algorithm = dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    }
    ~PeerPair()
    {
        algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(algorithm);
    }
    /// One fresh test: the manifold is emptied afterwards, as for a new pair each time.
    int run()
    {
        btManifoldResult out(&wa, &wb);
        algorithm->processCollision(&wa, &wb, info, &out);
        btPersistentManifold* m = out.getPersistentManifold();
        const int n = m ? m->getNumContacts() : 0;
        if (m)
            m->clearManifold();
        return n;
    }
    /// One fresh test of an algorithm that keeps several manifolds (a compound's, one per
    /// child): the contacts of all of them, each emptied afterwards.
    int runAllManifolds()
    {
        btManifoldResult out(&wa, &wb);
        algorithm->processCollision(&wa, &wb, info, &out);
        manifolds.resize(0);
        algorithm->getAllContactManifolds(manifolds);
        int n = 0;
        for (int i = 0; i < manifolds.size(); ++i) {
            n += manifolds[i]->getNumContacts();
            manifolds[i]->clearManifold();
        }
        return n;
    }
    btManifoldArray manifolds;
};

/// Triangles whose vertex pointers point into one vertex array, as a Bullet mesh shape; the
/// array must outlive it.
struct BulletTriangles {
    std::vector<int> indices;
    btTriangleIndexVertexArray mesh;
    btBvhTriangleMeshShape shape;

    static std::vector<int> indexOf(const std::vector<QocUserTriangle>& triangles, const QoReal* vertices)
    {
        std::vector<int> out;
        for (const QocUserTriangle& t : triangles)
            for (int q = 0; q < 3; ++q)
                out.push_back((int)((t.vertices[q] - vertices) / 3));
        return out;
    }
    BulletTriangles(const std::vector<QocUserTriangle>& triangles, std::vector<QoReal>& vertices)
        : indices(indexOf(triangles, vertices.data())),
          mesh((int)triangles.size(), indices.data(), 3 * sizeof(int), (int)vertices.size() / 3, vertices.data(),
               3 * sizeof(QoReal)),
          shape(&mesh, true)
    {}
};
#endif

/// Our pair: two models on the given geometries and poses, a default request, room for
/// `room` contacts (at most 8), both models padded by `padding`.
struct OurPair {
    QoMatrix4 tm1, tm2;
    QocModel m1, m2;
    QocModelPair p;
    QocRequest request;
    QocContact contacts[8];
    QocIntersectResult result;

    OurPair(QocGeometryID g1, QocGeometryID g2, int room = 4, double padding = 0.0005)
    {
        memset(&m1, 0, sizeof m1);
        memset(&m2, 0, sizeof m2);
        m1.mGeometry = g1;
        m2.mGeometry = g2;
        m1.mGlobalTM = tm1;
        m2.mGlobalTM = tm2;
        m1.mPadding = m2.mPadding = padding;
        QocModelPairReset(&p, &m1, &m2);
        QocRequestInit(&request);
        p.request = &request;
        memset(&result, 0, sizeof result);
        result.pair = &p;
        result.contacts = contacts;
        result.contactMaxCount = room;
    }
};

/// A flat patch of nx × ny unit cells in z = 0 from the origin, two triangles a cell, all facing
/// +z and indexed in order, for the triangle-list benchmarks' generators.
struct FlatGrid {
    int nx, ny;
    std::vector<QoReal> vertices;
    std::vector<QocUserTriangle> triangles;
    QoReal up[3] = {0, 0, 1};

    FlatGrid(int cellsX, int cellsY) : nx(cellsX), ny(cellsY)
    {
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) {
                vertices.push_back(i);
                vertices.push_back(j);
                vertices.push_back(0);
            }
        auto at = [&](int i, int j) { return vertices.data() + 3 * (j * (nx + 1) + i); };
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                QoReal* q[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
                const int corners[2][3] = {{0, 1, 2}, {0, 2, 3}};
                for (int t = 0; t < 2; ++t) {
                    QocUserTriangle u;
                    QocUserTriangleInit(&u);
                    for (int k = 0; k < 3; ++k)
                        u.vertices[k] = q[corners[t][k]];
                    u.normal = up;
                    u.index = (int)triangles.size();
                    triangles.push_back(u);
                }
            }
    }
    /// The triangles of the cells the box (lo, hi) overlaps, written into l; their count.
    int serve(const QoReal* lo, const QoReal* hi, QocTriangleList* l) const
    {
        int n = 0;
        if (!(lo[2] > 0.0 || hi[2] < 0.0)) {
            const int i0 = (int)fmax(0, floor(lo[0])), i1 = (int)fmin(nx - 1, floor(hi[0]));
            const int j0 = (int)fmax(0, floor(lo[1])), j1 = (int)fmin(ny - 1, floor(hi[1]));
            for (int j = j0; j <= j1; ++j)
                for (int i = i0; i <= i1; ++i)
                    for (int t = 0; t < 2 && n < l->triangleMaxCount; ++t)
                        l->triangleList[n++] = triangles[2 * (j * nx + i) + t];
        }
        l->triangleCount = n;
        return n;
    }
};

// Runs ours and the peer alternately, batch by batch; ours is timed, the ratio counted.
inline void compare(benchmark::State& state, int items, const std::function<void()>& ours,
                    const std::function<void()>& peer, const std::function<void()>& setup = nullptr)
{
    double oursTotal = 0.0, peerTotal = 0.0;
    for (auto _ : state) {
        // Untimed: what each iteration needs afresh (a one-shot operation's input).
        if (setup)
            setup();
        const auto t0 = Clock::now();
        ours();
        const auto t1 = Clock::now();
        if (peer)
            peer();
        const auto t2 = Clock::now();
        oursTotal += std::chrono::duration<double>(t1 - t0).count();
        peerTotal += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.SetItemsProcessed(state.iterations() * items);
    if (peer)
        state.counters["ratio"] = peerTotal > 0.0 ? oursTotal / peerTotal : 0.0;
}

} // namespace qocbench

#endif
