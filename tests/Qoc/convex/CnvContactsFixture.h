#ifndef TESTS_CNV_CONTACTS_FIXTURE_H
#define TESTS_CNV_CONTACTS_FIXTURE_H

// What the convex contact tests share: hulls from point lists, poses, and a pair whose result
// has a contact buffer and a contact pool, run through the convex entry point.

#include "CxGjkShapes.h"
#include "QoPool.h"
#include "QocConvexMesh.h"
#include "QocCylinder.h"
#include "QocFramework.h"
#include "QocModel.h"
#include "QocModelPair.h"
#include "convex/CnvContacts.h"

#include <math.h>
#include <string.h>

#include <vector>

namespace cnvtest {

using gjktest::at;
using gjktest::box;
using gjktest::Hull;

inline std::vector<QoVector3> cube(double h) { return box(h); }

/// A prism over an n-gon of circumradius r, from z = -hz to hz, turned by phase about z.
inline std::vector<QoVector3> prism(int n, double r, double hz, double phase = 0.0)
{
    std::vector<QoVector3> v(2 * n);
    for (int i = 0; i < 2 * n; ++i) {
        const double a = phase + 2.0 * M_PI * (i % n) / n;
        v[i][0] = r * cos(a);
        v[i][1] = r * sin(a);
        v[i][2] = i < n ? -hz : hz;
    }
    return v;
}

/// A rotation of angle a about the unit axis (x, y, z), then the shift t.
inline lsTransform pose(double x, double y, double z, double a, const lsVec3& t)
{
    const double c = cos(a), s = sin(a), k = 1.0 - c;
    // Row i is the image of local axis i.
    const double M[3][3] = {{c + x * x * k, x * y * k - z * s, x * z * k + y * s},
                            {y * x * k + z * s, c + y * y * k, y * z * k - x * s},
                            {z * x * k - y * s, z * y * k + x * s, c + z * z * k}};
    lsTransform tr;
    tr.setIdentity();
    for (int i = 0; i < 3; ++i)
        tr.setAxis(i, lsVec3(M[0][i], M[1][i], M[2][i]));
    tr.setTranslation(t);
    return tr;
}

/// A pair of two models on given geometries, a request, a result with room for `room` contacts
/// and a contact pool of 400-contact buffers.
struct PairRig {
    QocModel m1, m2;
    QocModelPair pair;
    QocRequest request;
    QocContact contacts[64];
    QocIntersectResult result;
    QoPool pool;
    GjkCoherence coherence;

    explicit PairRig(QocGeometryID g1 = nullptr, QocGeometryID g2 = nullptr, int room = 4)
    {
        memset(&m1, 0, sizeof m1);
        memset(&m2, 0, sizeof m2);
        m1.mGeometry = g1;
        m2.mGeometry = g2;
        QocModelPairReset(&pair, &m1, &m2);
        QocRequestInit(&request);
        request.contactMaxCount = (uint64_t)room;
        pair.request = &request;
        QoPoolInit(&pool, 1, 400 * (int)sizeof(QocContact), 8);
        memset(&result, 0, sizeof result);
        result.pair = &pair;
        result.contacts = contacts;
        result.contactMaxCount = (uint64_t)room;
        result.contactPool = &pool;
        memset(&coherence, 0, sizeof coherence);
    }
    ~PairRig() { QoPoolTerm(&pool); }
    PairRig(const PairRig&) = delete;
    PairRig& operator=(const PairRig&) = delete;

    /// The convex entry point on the two bodies, warm-started from this pair's record.
    int run(Convex& c1, Convex& c2)
    {
        const QoReal eps = 0.0;
        return ConvexConvexFn1(&result, &c1, &c2, eps, &coherence, (size_t)request.contactMaxCount);
    }
    int count() const { return result.contactCount; }
    lsVec3 position(int i) const { return lsVec3(contacts[i].position); }
    lsVec3 normal(int i) const { return lsVec3(contacts[i].normal); }
    /// Whether a contact lies at p, within tol.
    bool hasContactAt(const lsVec3& p, double tol) const
    {
        for (int i = 0; i < count(); ++i)
            if ((position(i) - p).norm() < tol)
                return true;
        return false;
    }
};

/// The list builder on given directions: normalG (world, from body 2 towards body 1) taken
/// into each body's frame as the builder expects.
inline void listBuilder(QocIntersectResult* info, const Convex& c1, const Convex& c2, const lsVec3& normalG,
                        QoReal separation, lsVec3* lc1 = nullptr, lsVec3* lc2 = nullptr)
{
    const lsVec3 n1 = -(c1.tr ? c1.tr->inverseTransformWithoutTranslate(normalG) : normalG);
    const lsVec3 n2 = c2.tr ? c2.tr->inverseTransformWithoutTranslate(normalG) : normalG;
    CnvGetContactList(info, &c1, &c2, &n1, &n2, &normalG, separation, lc1, lc2, nullptr, nullptr);
}

/// The brute-force builder likewise.
inline void bruteForce(QocIntersectResult* info, const Convex& c1, const Convex& c2, const lsVec3& normalG,
                       QoReal separation)
{
    const lsVec3 n1 = -(c1.tr ? c1.tr->inverseTransformWithoutTranslate(normalG) : normalG);
    const lsVec3 n2 = c2.tr ? c2.tr->inverseTransformWithoutTranslate(normalG) : normalG;
    CnvGetContactListBruteForce(info, &c1, &c2, &n1, &n2, &normalG, separation, nullptr, nullptr, nullptr, nullptr);
}

} // namespace cnvtest

#endif
