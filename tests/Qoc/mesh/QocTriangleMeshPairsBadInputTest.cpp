// Bad triangles for the mesh-mesh, mesh-list and mesh-height-field tests: a seeded sweep of
// zero-area, repeated, huge (1e300) and non-finite triangles as mesh triangles, list
// triangles and height-field cells, against a box mesh sunk among them. No crash or hang, an
// answer of 0 or 1, and no non-finite field in any contact.

#include "HangGuard.h"
#include "MeshContactRig.h"

#include <gtest/gtest.h>

#include <limits>

namespace meshtest {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// One bad corner value of the sweep, or a good one near the origin.
double badValue(std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(-1, 1);
    switch (rng() % 6) {
    case 0: return kNaN;
    case 1: return kInf * (rng() % 2 ? 1 : -1);
    case 2: return 1e300 * u(rng);
    default: return u(rng);
    }
}

lsVec3 badPoint(std::mt19937& rng) { return lsVec3(badValue(rng), badValue(rng), badValue(rng)); }

void expectFinite(const QocIntersectResult& r, int touch)
{
    EXPECT_TRUE(touch == 0 || touch == 1);
    for (int i = 0; i < r.contactCount; ++i) {
        const QocContact& c = r.contacts[i];
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(std::isfinite(c.position[k]));
            EXPECT_TRUE(std::isfinite(c.normal[k]));
        }
        EXPECT_TRUE(std::isfinite(c.separation));
    }
}

// Sixteen triangles of the seed: zero-area (repeated corners, collinear), repeated, huge and
// non-finite, and a few good ones crossing z = 0 near the origin.
void badSoup(WorldMesh& w, unsigned seed)
{
    std::mt19937 rng(seed);
    for (int t = 0; t < 16; ++t) {
        const lsVec3 a = badPoint(rng), b = badPoint(rng), c = badPoint(rng);
        switch (t % 4) {
        case 0: w.triangle(w.vertex(a), w.vertex(a), w.vertex(b)); break;         // zero area
        case 1: w.triangle(w.vertex(a), w.vertex(a * 2), w.vertex(a * 3)); break; // collinear
        case 2: w.triangle(w.vertex(a), w.vertex(b), w.vertex(c)); break;         // anything
        default: w.triangle(w.vertex(lsVec3(-1, 0, -1)), w.vertex(lsVec3(1, 0, -1)), w.vertex(lsVec3(0, 0, 1)));
        }
    }
}

TEST(QocTriangleMeshPairsBadInput, SeededSweepOfBadTriangles)
{
    startContactLayer();
    HangGuard guard(240);
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        WorldMesh box(false), soup(false);
        gridBox(box, lsVec3(-0.5, -0.5, -0.2), lsVec3(0.5, 0.5, 0.8), 2);
        badSoup(soup, seed);
        soup.build();
        // As mesh triangles, in both places.
        for (bool soupFirst : {false, true}) {
            PairRig rig(soupFirst ? soup.geometry() : box.geometry(), identityFrame(),
                        soupFirst ? box.geometry() : soup.geometry(), identityFrame());
            expectFinite(rig.result, rig.run(QocTriangleMeshTriangleMeshIntersect));
        }
        // As list triangles, with non-finite normals too.
        std::mt19937 rng(seed);
        ListSource source;
        for (int t = 0; t < 16; ++t) {
            ListTriangle lt = listTriangle(badPoint(rng), badPoint(rng), badPoint(rng), t);
            if (t % 3 == 0)
                lt = listTriangle(lsVec3(-1, 0, -1), lsVec3(1, 0, -1), lsVec3(0, 0, 1), t);
            if (t % 5 == 0)
                lt.n[t % 3] = badValue(rng);
            source.tris.push_back(lt);
        }
        ListGeometry list(source);
        PairRig listed(box.geometry(), identityFrame(), list.g, identityFrame());
        listed.clear();
        listed.result.userTriangleList = &list.scratch;
        expectFinite(listed.result, QocTriangleMeshTriangleListIntersect(&listed.pair, &listed.result));
        // As height-field cells.
        Field field(4, 4, -2.0, -2.0, [&](double, double) { return rng() % 3 ? 0.1 * badValue(rng) : 0.0; });
        PairRig fielded(box.geometry(), identityFrame(), field.g, identityFrame());
        expectFinite(fielded.result, fielded.run(QocTriangleMeshRGHeightFieldIntersect));
    }
    QocTerm();
}

} // namespace
} // namespace meshtest
