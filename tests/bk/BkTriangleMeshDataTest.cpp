// The mesh store: adds and merging, fans and corner normals, angles, mass properties.

#include "Bk/BkTriangleMeshData.h"

#include "BkTriangleMeshTestUtil.h"
#include "MessageCapture.h"
#include "QocTriangleList.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>

#include <functional>
#include <random>
#include <string>

using namespace Bk;
using namespace BkTriangleMeshTest;
typedef BkTriangleMeshData Data;

namespace {

// Matches the whole text, at any place among the warnings; callers that care about further
// warnings check the count themselves.
bool hasWarning(const MessageCapture& capture, const std::string& text)
{
    for (const auto& w : capture.warnings)
        if (w.text == text)
            return true;
    return false;
}

} // namespace

TEST(BkTriangleMeshData, AddsMergeAndRefuseByMode)
{
    // Static, so the lambdas can use the points without capturing them, and at fixed addresses,
    // which the adds by pointer refer to.
    static BkVector3 points[9] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1},
                                  {1, 0, 1}, {0, 1, 1}, {2, 0, 0}, {0, 2, 0}};
    const double nan = NAN;
    // Each case fills a fresh mesh and gives the state expected afterwards. Copies are counted in
    // vertices and referenced addresses in pointers, so a mesh shows one or the other. The box has
    // 12 triangles: 36 copies without merging, 8 with it. A lambda returns -5 when a check of its
    // own fails, a value no case expects.
    struct Case {
        const char* name;
        std::function<int(Data&)> fill; // the last add's answer
        int answer;
        size_t vertices, pointers, triangles;
        int degenerate;
        Data::eCreationMode mode;
    } cases[] = {
        {"box without merging", [](Data& d) { return addCopies(d, boxCorners(), -1); }, 12, 36, 0, 12, 0,
         Data::kAddTriangleFromVertex},
        {"box merged exactly", [](Data& d) { return addCopies(d, boxCorners(), 0); }, 12, 8, 0, 12, 0,
         Data::kAddTriangleFromVertex},
        {"corners 1e-12 apart stay two",
         [](Data& d) {
             // Tolerance 0 merges equal coordinates only. 1 + 1e-12 is a different double from 1,
             // so the second vertex gets index 1.
             d.addVertex(BkVector3(1, 0, 0), 0);
             return d.addVertex(BkVector3(1 + 1e-12, 0, 0), 0);
         },
         1, 2, 0, 0, 0, Data::kAddTriangleFromVertex},
        {"the scan takes the first within the tolerance",
         [](Data& d) {
             // Vertex 4 lies 0.09 from p and vertex 7 only 0.01. Both are within 0.1, and the
             // answer is 4: the lowest index wins, not the nearest vertex. Nothing is added, so
             // the count stays at 8.
             const BkVector3 p(5, 5, 5);
             for (int i = 0; i < 8; ++i)
                 d.addVertex(i == 4   ? p + BkVector3(0.09, 0, 0)
                             : i == 7 ? p + BkVector3(0, 0.01, 0)
                                      : BkVector3(i, -i, 0),
                             -1);
             return d.addVertex(p, 0.1);
         },
         4, 8, 0, 0, 0, Data::kAddTriangleFromVertex},
        {"copy after reference",
         [](Data& d) {
             // The first add settles the mode. The copy that follows is refused with -1 before any
             // of its corners is stored: three pointers and no copies.
             d.addTriangle(&points[0], &points[1], &points[2], 0);
             return d.addTriangle(points[3], points[4], points[5], 0);
         },
         -1, 0, 3, 1, 0, Data::kAddTriangleFromPointer},
        {"reference after copy",
         [](Data& d) {
             // The same refusal the other way round: the three copies stay and no pointer is
             // recorded.
             d.addTriangle(points[3], points[4], points[5], 0);
             return d.addTriangle(&points[0], &points[1], &points[2], 0);
         },
         -1, 3, 0, 1, 0, Data::kAddTriangleFromVertex},
        {"area at the threshold is stored",
         [](Data& d) {
             // Legs of length 1 give an area of exactly 0.5, and a triangle is dropped only when
             // its area is below the threshold.
             d.mTriangleAreaThreshold = 0.5;
             return d.addTriangle(BkVector3(0, 0, 0), BkVector3(1, 0, 0), BkVector3(0, 1, 0), 0);
         },
         0, 3, 0, 1, 0, Data::kAddTriangleFromVertex},
        {"area below the threshold is degenerate, its corners stay",
         [](Data& d) {
             d.mTriangleAreaThreshold = 0.5;
             // Area 0.495, so the triangle is dropped but its three corners remain. The next one
             // reuses two of them and adds (0, 1, 1), which makes four vertices.
             d.addTriangle(BkVector3(0, 0, 0), BkVector3(1, 0, 0), BkVector3(0, 0.99, 0), 0);
             const int r = d.addTriangle(BkVector3(0, 0, 0), BkVector3(1, 0, 0), BkVector3(0, 1, 1), 0);
             // The stored triangle has index 0, but its input index is 1, because the dropped one
             // was counted as input.
             return r == 0 && d.mTriangleInputIndices[0] == 1 ? 0 : -5;
         },
         0, 4, 0, 1, 1, Data::kAddTriangleFromVertex},
        {"NaN corner",
         [nan](Data& d) { return d.addTriangle(BkVector3(nan, 0, 0), BkVector3(1, 0, 0), BkVector3(0, 1, 0), 0); }, -1,
         3, 0, 0, 1, Data::kAddTriangleFromVertex},
        {"1e300 corners",
         [](Data& d) {
             // The edges are finite, but their cross product overflows (2e300 * 1e300), so there
             // is no usable area. As with NaN, the triangle is refused and counted as degenerate
             // while its corners stay.
             return d.addTriangle(BkVector3(-1e300, 0, 0), BkVector3(1e300, 0, 0), BkVector3(0, 1e300, 0), 0);
         },
         -1, 3, 0, 0, 1, Data::kAddTriangleFromVertex},
        {"createFromTriangles with 7 pointers",
         [](Data& d) {
             // Seven pointers make two triangles and one left over. The last, points[8], is not
             // recorded, and the two triangles share points 1 and 2, so four pointers remain.
             BkVector3* corners[7] = {&points[0], &points[1], &points[2], &points[1],
                                      &points[3], &points[2], &points[8]};
             // Preset to values that are no triangle index, so that an entry left unwritten shows
             // up.
             int indices[2] = {-9, -9};
             d.createFromTriangles(BkFixedArray<BkVector3*>(corners, 7), 0, indices);
             return indices[0] == 0 ? indices[1] : -5;
         },
         1, 0, 4, 2, 0, Data::kCreateFromTriangles},
        {"createFromTriangles with 0 pointers",
         [](Data& d) {
             // Even an empty list settles the mode, so the add by pointer after it is refused.
             d.createFromTriangles(BkFixedArray<BkVector3*>(), 0, nullptr);
             return d.addTriangle(&points[0], &points[1], &points[2], 0);
         },
         -1, 0, 0, 0, 0, Data::kCreateFromTriangles},
        {"a pointer at the array's end",
         [](Data& d) {
             // The array handed over ends before points[8]. That address is the first one outside,
             // and one such corner refuses the whole triangle.
             d.setVertexArray(BkFixedArray<BkVector3>(points, 8));
             return d.addTriangle(&points[0], &points[1], &points[8], 0);
         },
         -1, 0, 0, 0, 0, Data::kAddTriangleFromPointerFromArray},
        {"setVertexArray after an add is ignored",
         [](Data& d) {
             d.addTriangle(&points[0], &points[1], &points[2], 0);
             d.setVertexArray(BkFixedArray<BkVector3>(points, 8));
             // No array was taken over, and the mode stays that of the earlier add.
             return d.mExternalVertices[0] ? -5 : 0;
         },
         0, 0, 3, 1, 0, Data::kAddTriangleFromPointer},
        {"vertices after the build (copy, tolerance 0)",
         [](Data& d) {
             // After the build a vertex is refused even when it is added by copy at tolerance 0.
             // The three copies stay, as the half edges refer to them.
             d.addTriangle(BkVector3(0, 0, 0), BkVector3(1, 0, 0), BkVector3(0, 1, 0), 0);
             d.buildHalfEdges();
             return d.addVertex(BkVector3(3, 3, 3), 0);
         },
         -1, 3, 0, 1, 0, Data::kIsBuilt},
        {"vertices after the build (pointer)",
         [](Data& d) {
             // The expected pointer count is 0 although three were added: the build drops that
             // list, and the half edges keep the addresses.
             d.addTriangle(&points[0], &points[1], &points[2], 0);
             d.buildHalfEdges();
             return d.addVertex(&points[5], 0);
         },
         -1, 0, 0, 1, 0, Data::kIsBuilt},
    };
    for (const Case& c : cases) {
        MessageCapture capture;
        Data d;
        // Has to come first, since it runs the fill whose results the lines below read.
        EXPECT_EQ(c.answer, c.fill(d)) << c.name;
        EXPECT_EQ(c.vertices, d.mVertexStorage.size()) << c.name;
        EXPECT_EQ(c.pointers, d.mVertexPointers.size()) << c.name;
        EXPECT_EQ(c.triangles, d.getTriangleCount()) << c.name;
        EXPECT_EQ(c.degenerate, d.mDegenerateTriangleCount) << c.name;
        EXPECT_EQ(c.mode, d.mCreationMode) << c.name;
        // Holds for every stored triangle, which is why those without a usable area must not get
        // this far.
        for (const BkVector3& n : d.mTriangleNormals)
            EXPECT_NEAR(1.0, n.norm(), 1e-15) << c.name;
    }
}

TEST(BkTriangleMeshData, BoxWithoutMergingHasOnlyOrphans)
{
    // Each of the 36 half edges has a vertex copy of its own. Pairing goes by vertex identity, not
    // by position, so no edge finds a partner even though the box looks closed.
    MessageCapture capture;
    Data d;
    addCopies(d, boxCorners(), -1);
    d.buildHalfEdges();
    EXPECT_TRUE(hasWarning(capture, "BkTriangleMeshData::buildHalfEdges: there were 36 orphan edges. Internal orphan "
                                    "edges may cause invalid collision response.\n"));
    // Nothing else is reported: coinciding edges with separate vertices count neither as
    // duplicates nor as type2 or type3.
    EXPECT_EQ(1u, capture.warnings.size());
}

TEST(BkTriangleMeshData, CopyAddsFollowTheMovingStorage)
{
    Data d;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> u(-10, 10);
    // 6000 vertices without merging make the storage grow, and so move, many times while half
    // edges already refer to it.
    for (int i = 0; i < 2000; ++i)
        d.addTriangle(BkVector3(u(random), u(random), u(random)), BkVector3(u(random), u(random), u(random)),
                      BkVector3(u(random), u(random), u(random)), -1);
    // Must hold before the checks below: a dropped triangle would leave its corners in the storage
    // and put half edge h and copy h out of step.
    ASSERT_EQ(2000u, d.getTriangleCount());
    const BkVector3* begin = d.mVertexStorage.begin();
    for (const Data::HalfEdge& he : d.mHalfEdges) {
        // A half edge still pointing into an earlier block would fall outside the range of the
        // present one.
        ASSERT_GE(he.vertex, begin);
        ASSERT_LT(he.vertex, d.mVertexStorage.end());
    }
    // Each half edge still names its own copy: corners appended in order.
    for (size_t h = 0; h < d.mHalfEdges.size(); ++h)
        ASSERT_EQ(&d.mVertexStorage[h], d.mHalfEdges[h].vertex);
}

// The cells of the positive-tolerance merge answer as the scan does, on clouds with near
// duplicates, for calls at one tolerance, at mixed tolerances and with -1 duplicates between.
TEST(BkTriangleMeshData, ToleranceCellsAnswerAsTheScan)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> u(-1, 1);
        std::uniform_int_distribution<int> pick(0, 9);
        Data d;
        // A plain model of the store: same points, same order, so an index here is the index the
        // store must answer.
        std::vector<BkVector3> stored;
        // Points that fit no cell: non-finite, and far out for the cells' size.
        const BkVector3 odd[5] = {{NAN, 0, 0}, {INFINITY, 1, 0}, {1e200, 0, 0}, {0, 4e10, 0}, {0, 4e10 + 0.01, 0}};
        for (int i = 0; i < 3000; ++i) {
            BkVector3 p(u(random), u(random), u(random));
            // About four points in ten start from a stored one, moved by up to 0.02 along each
            // axis. That is at most about 0.035 away, so they fall on both sides of the 0.03
            // tolerance.
            if (!stored.empty() && pick(random) < 4)
                p = stored[static_cast<size_t>(random() % stored.size())] +
                    BkVector3(u(random), u(random), u(random)) * 0.02;
            // Overrides the random point at i = 5, 102, 199 and so on, taking the odd ones in turn
            // so that each comes back several times.
            if (i % 97 == 5)
                p = odd[(i / 97) % 5];
            const int kind = pick(random);
            // Even seeds use 0.03 throughout apart from the -1 adds; odd seeds also mix in 0.005,
            // so vertices stored at one tolerance are looked up at another.
            const double tolerance = seed % 2 && kind == 0 ? 0.005 : kind == 1 ? -1.0 : 0.03;
            int expected = -1;
            // The reference answer: the first stored point within the tolerance, by squared
            // distance. A negative tolerance skips the scan, so the point is always new.
            for (size_t v = 0; v < stored.size() && tolerance > 0 && expected < 0; ++v)
                if ((p - stored[v]).normSquare() <= tolerance * tolerance)
                    expected = static_cast<int>(v);
            if (expected < 0) {
                expected = static_cast<int>(stored.size());
                stored.push_back(p);
            }
            // ASSERT, because after one wrong answer the model and the store number their vertices
            // differently and later differences mean nothing.
            ASSERT_EQ(expected, d.addVertex(p, tolerance)) << seed << " " << i;
        }
    }
}

TEST(BkTriangleMeshData, FansAroundABoundaryVertex)
{
    // Five triangles around the origin V, counter-clockwise from +z: s2, s1, t0, t1, t2, with
    // the gap between t2 and s2. t0 is added first so that its corner 0 is V.
    static BkVector3 ring[6];
    // Steps of 0.9 radians: five triangles cover 4.5 of the full 6.28, which leaves the gap.
    for (int i = 0; i < 6; ++i)
        ring[i] = BkVector3(cos(i * 0.9), sin(i * 0.9), 0);
    static BkVector3 v(0, 0, 0);
    Data d;
    // Triangle (V, ring[i], ring[i+1]); t0 = ring 2-3, t1 = 3-4, t2 = 4-5, s1 = 1-2, s2 = 0-1.
    const int order[5] = {2, 3, 4, 1, 0};
    for (int i : order)
        d.addTriangle(&v, &ring[i], &ring[i + 1], 0);
    MessageCapture quiet;
    BkArray<unsigned> before;
    d.getNeighborTriangleIndicesAtVertex(0, before);
    EXPECT_TRUE(before.empty()); // before the build every mate is 0
    d.buildHalfEdges();
    // Half edge 0 leaves V towards ring[2]: s1 lies across it; t1 across the edge that arrives.
    BkArray<unsigned> fan, ordered;
    d.getNeighborTriangleIndicesAtVertex(0, fan);
    d.getOrderedNeighborTriangleIndicesAtVertex(0, ordered);
    // t0, t1, t2, s1, s2 are triangles 2, ... in ring order: map back through `order`.
    const unsigned t0 = 0, t1 = 1, t2 = 2, s1 = 3, s2 = 4;
    ASSERT_EQ(5u, fan.size());
    ASSERT_EQ(5u, ordered.size());
    // The plain fan goes from t0 one way up to the gap, then returns to t0 and goes the other way:
    // s1 before s2.
    const unsigned wantFan[5] = {t0, t1, t2, s1, s2};
    // The ordered fan has the same triangles with the second part reversed. Read as a ring it
    // turns one way throughout: t0, t1, t2, over the gap to s2, then s1 and back to t0.
    const unsigned wantOrdered[5] = {t0, t1, t2, s2, s1};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(wantFan[i], fan[i]) << i;
        EXPECT_EQ(wantOrdered[i], ordered[i]) << i;
    }
}

TEST(BkTriangleMeshData, VertexNormals)
{
    MessageCapture quiet;
    // A regular icosahedron about the origin: averaged over whole fans, every corner's normal
    // is its vertex's direction from the centre.
    const double g = (1 + sqrt(5.0)) / 2;
    const BkVector3 p[12] = {{-1, g, 0},  {1, g, 0},  {-1, -g, 0}, {1, -g, 0}, {0, -1, g},  {0, 1, g},
                             {0, -1, -g}, {0, 1, -g}, {g, 0, -1},  {g, 0, 1},  {-g, 0, -1}, {-g, 0, 1}};
    const int f[20][3] = {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                          {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                          {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    Data d;
    for (const auto& t : f)
        ASSERT_GE(d.addTriangle(p[t[0]], p[t[1]], p[t[2]], 0), 0);
    d.buildHalfEdges();
    // No warnings means that every edge found its mate, so each fan closes around its vertex.
    EXPECT_TRUE(quiet.warnings.empty());
    // No cosine between two normals is below -1, so no triangle of a fan is left out. Five equal
    // faces placed evenly around a vertex then average to the radial direction.
    d.computeVertexNormals(-1.0);
    for (size_t h = 0; h < d.mHalfEdges.size(); ++h) {
        BkVector3 radial = *d.mHalfEdges[h].vertex;
        radial.normalize();
        EXPECT_NEAR(0.0, (d.mVertexNormals[h] - radial).norm(), 1e-12) << h;
    }
    // No cosine reaches 2, so no neighbour takes part and each corner has exactly its own
    // triangle's normal.
    d.computeVertexNormals(2.0);
    for (size_t h = 0; h < d.mHalfEdges.size(); ++h)
        EXPECT_EQ(d.mTriangleNormals[h / 3], d.mVertexNormals[h]) << h;
}

TEST(BkTriangleMeshData, HeightChangesMarkAnglesAndUpdatesRestoreThem)
{
    MessageCapture quiet;
    Data d;
    addCopies(d, boxCorners(), 0);
    d.buildHalfEdges();
    // Raise the top's first triangle corner 4 by 0.5 (a vertex of several triangles).
    const unsigned t = 2;
    BkVector3 *a, *b, *c;
    // These point at the stored vertices themselves, so after the height change they read the new
    // coordinates, from which the expected normal is made below.
    d.getTriangleVertexPointers(t, &a, &b, &c);
    d.setTriangleHeightAndNormal(2, static_cast<int>(t), 1.5, 1.0, 1.0, nullptr);
    for (unsigned k = 0; k < 3; ++k) {
        // -3 is no possible cosine; it marks an angle that is out of date. The mark is set on both
        // sides of an edge, since the mate's angle depends on the same two normals.
        EXPECT_EQ(-3.0f, d.getCosine(t, k));
        EXPECT_EQ(-3.0f, d.mHalfEdges[d.mHalfEdges[3 * t + k].mateId].cosine);
    }
    // Recomputes the triangle's normal as well as the angles, and writes the angles to the mates
    // too.
    d.updateTriangleAngles(t);
    const BkVector3 n = ((*b - *a).cross(*c - *a)) / (*b - *a).cross(*c - *a).norm();
    EXPECT_NEAR(0.0, (d.mTriangleNormals[t] - n).norm(), 1e-15);
    for (unsigned k = 0; k < 3; ++k) {
        const unsigned h = 3 * t + k, m = d.mHalfEdges[h].mateId;
        // The edge along m: the start of the half edge after m, minus the start of m. Seen from
        // the other side, both this direction and the cross product change sign, so the sine is
        // the same for either half edge.
        const BkVector3 e = (*d.mHalfEdges[m % 3 == 2 ? m - 2 : m + 1].vertex - *d.mHalfEdges[m].vertex);
        // From the mate's side: e along the mate, Na its normal.
        const BkVector3 na = d.mTriangleNormals[m / 3], nb = d.mTriangleNormals[t];
        EXPECT_FLOAT_EQ(static_cast<float>(na.dot(nb)), d.getCosine(t, k));
        // e is not of unit length, so the product is divided by its norm. The looser bound allows
        // for the stored value being a float.
        EXPECT_NEAR(e.dot(na.cross(nb)) / e.norm(), d.getSine(t, k), 1e-6);
        EXPECT_EQ(d.getCosine(t, k), d.mHalfEdges[m].cosine);
    }
}

TEST(BkTriangleMeshData, CopyTriangleHandsOutLiveAddresses)
{
    Data d;
    addCopies(d, boxCorners(), 0);
    QocUserTriangle out;
    d.copyTriangle(5, &out);
    // The addresses are compared, not the numbers: the copy points into the store. Half edges 15
    // and 17 are corners 0 and 2 of triangle 5. Adding more triangles can move the storage, so
    // such a copy holds only while the mesh stays as it is.
    EXPECT_EQ(d.mHalfEdges[15].vertex->v, out.vertices[0]);
    EXPECT_EQ(d.mTriangleNormals[5].v, out.normal);
    EXPECT_EQ(&d.mHalfEdges[17].sine, out.mateNormalSin[2]);
    EXPECT_EQ(5, out.index);
    d.setTriangleAngles(5, 1, 0.25f, 0.5f);
    // The new value is seen through the earlier copy, without a second copyTriangle.
    EXPECT_EQ(0.25f, *out.mateNormalCos[1]); // a boundary half edge: only itself
}

TEST(BkTriangleMeshData, FlattenOrphanEdgesTouchesOnlyUnlinked)
{
    MessageCapture quiet;
    Data d;
    std::vector<BkVector3> box = boxCorners();
    addCopies(d, box, 0, 2); // without one top triangle: three open edges
    d.buildHalfEdges();
    // Both values of the flag are run, and the checks below look at the state after the two calls.
    d.flattenOrphanEdges(true);
    d.flattenOrphanEdges(false);
    int open = 0;
    for (size_t h = 0; h < d.mHalfEdges.size(); ++h) {
        // Goes by the neighbour link, not by the mate, as an edge can have a link without a mate.
        if (d.mNeighborHalfEdges[h] == -1) {
            ++open;
            // -2 lies outside the range of a cosine or sine, so it cannot be mistaken for a real
            // angle; the linked edges must keep theirs.
            EXPECT_EQ(-2.0f, d.mHalfEdges[h].cosine);
            EXPECT_EQ(-2.0f, d.mHalfEdges[h].sine);
        } else {
            EXPECT_GE(d.mHalfEdges[h].cosine, -1.0f);
        }
    }
    // Makes sure the branch above was taken, once for each side of the missing triangle.
    EXPECT_EQ(3, open);
}

TEST(BkTriangleMeshData, MassPropertiesOfBoxes)
{
    // The unit cube, and a 1 x 2 x 3 box turned 30 degrees about z and moved: volume, centre and
    // R diag((b² + c²), (a² + c²), (a² + b²))/12 Rᵀ per unit mass.
    const double angle = M_PI / 6, cs = cos(angle), sn = sin(angle);
    const BkVector3 shift(3, -2, 1);
    struct Case {
        double sx, sy, sz;
        bool turned;
    } cases[] = {{1, 1, 1, false}, {1, 2, 3, true}};
    for (const Case& c : cases) {
        MessageCapture capture;
        std::vector<BkVector3> corners = boxCorners(c.sx, c.sy, c.sz);
        // Turned first, then moved. Equal corners go through the same arithmetic and stay equal to
        // the last bit, so the merge at tolerance 0 still closes the box.
        for (BkVector3& p : corners)
            if (c.turned)
                p = BkVector3(cs * p[0] - sn * p[1], sn * p[0] + cs * p[1], p[2]) + shift;
        Data d;
        addCopies(d, corners, 0);
        d.buildHalfEdges();
        BkVector3 com;
        double inertia[3][3], volume = 0;
        ASSERT_TRUE(d.computeMassProperties(&com, inertia, &volume));
        EXPECT_TRUE(capture.warnings.empty());
        EXPECT_NEAR(c.sx * c.sy * c.sz, volume, 1e-12);
        // The box starts with one corner at the origin, so its centre is half its size, then
        // turned and moved like the corners.
        BkVector3 centre(c.sx / 2, c.sy / 2, c.sz / 2);
        if (c.turned)
            centre = BkVector3(cs * centre[0] - sn * centre[1], sn * centre[0] + cs * centre[1], centre[2]) + shift;
        EXPECT_NEAR(0.0, (com - centre).norm(), 1e-12);
        // For the 1 x 2 x 3 box these are 13/12, 10/12 and 5/12; for the cube, 1/6 each. They are
        // taken about the centre of mass, so the shift has no part in them, and are not multiplied
        // by the volume.
        const double diag[3] = {(c.sy * c.sy + c.sz * c.sz) / 12, (c.sx * c.sx + c.sz * c.sz) / 12,
                                (c.sx * c.sx + c.sy * c.sy) / 12};
        // Without the turn this is the identity, and the expected matrix is the diagonal itself.
        const double R[3][3] = {
            {c.turned ? cs : 1, c.turned ? -sn : 0, 0}, {c.turned ? sn : 0, c.turned ? cs : 1, 0}, {0, 0, 1}};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                double expected = 0;
                // Entry (i, j) of R diag Rᵀ written out. The turn about z gives the second box
                // terms off the diagonal in x and y, which a diagonal result would miss.
                for (int k = 0; k < 3; ++k)
                    expected += R[i][k] * diag[k] * R[j][k];
                EXPECT_NEAR(expected, inertia[i][j], 1e-12) << i << j;
            }
    }
}

TEST(BkTriangleMeshData, MassPropertiesWarnings)
{
    const std::string open = "BkTriangleMeshData::getMassProperties: mesh volume seems not to be closed. Mass "
                             "properties might be inaccurate.\n";
    const std::string unbuilt = "BkTriangleMeshData::getMassProperties: mesh needs to be built first.\n";
    struct Case {
        const char* name;
        std::function<void(Data&)> fill;
        bool answer;
        std::string warning;
    } cases[] = {
        {"cube without its top",
         [](Data& d) {
             std::vector<BkVector3> box = boxCorners();
             // Corners 6 to 11 are triangles 2 and 3, the two that make up the top. The open mesh
             // still gets an answer, along with the warning.
             box.erase(box.begin() + 6, box.begin() + 12);
             addCopies(d, box, 0);
             d.buildHalfEdges();
         },
         true, open},
        {"unbuilt", [](Data& d) { addCopies(d, boxCorners(), 0); }, false, unbuilt},
        {"built without triangles",
         [](Data& d) {
             // The only triangle has no area, so the mesh counts as built but holds none. This is
             // refused with a message of its own, different from the unbuilt one.
             d.addTriangle(BkVector3(0, 0, 0), BkVector3(1, 0, 0), BkVector3(2, 0, 0), 0);
             d.buildHalfEdges();
         },
         false, "BkTriangleMeshData::getMassProperties: the mesh has no triangles.\n"},
    };
    for (const Case& c : cases) {
        MessageCapture capture;
        Data d;
        c.fill(d);
        // Drops what the fill reported, such as the orphan edges of the open cube, so that only
        // messages of the call below are searched.
        capture.clear();
        // Preset values that no case computes, to show whether the call wrote to them.
        BkVector3 com(7, 7, 7);
        double inertia[3][3] = {{9}}, volume = 9;
        EXPECT_EQ(c.answer, d.computeMassProperties(&com, inertia, &volume)) << c.name;
        EXPECT_TRUE(hasWarning(capture, c.warning)) << c.name;
        // A refused call must leave the caller's centre and volume as they were.
        if (!c.answer) {
            EXPECT_EQ(9.0, volume) << c.name;
            EXPECT_EQ(BkVector3(7, 7, 7), com) << c.name;
        }
    }
}
