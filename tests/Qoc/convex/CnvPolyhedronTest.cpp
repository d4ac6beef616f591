/*
 * Builds convex polyhedra from small known shapes and seeded random clouds and compares the
 * resulting records with geometry worked out by hand. Points are held as triples, go through raw()
 * and hull() into cnvComputeHull, and the result is judged by exact counts and by
 * CnvHullInvariants::check, which returns an empty text when nothing is broken. Tests of failing
 * input set up a memory table and message capture before the call, so that what it allocated and
 * reported can be read afterwards. The later tests follow the links between vertices, edge ends
 * and facets in the segment, point and triangle records, and check the turning order of edge ends.
 */
#include "CnvPolyhedron.h"

#include "CountingMemoryTable.h"
#include "MessageCapture.h"
#include "Qoc/convex/CnvHullInvariants.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace {

typedef double Point[3];

// Bits 0, 1 and 2 of the index choose the signs of x, y and z. Index 5 is binary 101 and gives (a,
// -b, c), so a test can spoil one known corner by its index.
std::vector<std::array<double, 3>> boxCorners(double a, double b, double c)
{
    std::vector<std::array<double, 3>> p;
    for (int i = 0; i < 8; ++i) {
        p.push_back({i & 1 ? a : -a, i & 2 ? b : -b, i & 4 ? c : -c});
    }
    return p;
}

// The cast relies on each std::array holding just its three doubles, so that consecutive elements
// read as consecutive rows. The pointer is good only until the vector grows or is destroyed.
Point* raw(std::vector<std::array<double, 3>>& p) { return reinterpret_cast<Point*>(p.data()); }

// Flags may be a string literal whose const is cast away to fit the parameter, so the callee must
// not write through it. The caller owns the returned hull and gives it back with cnvFreeHull.
CnvPolyhedron* hull(std::vector<std::array<double, 3>>& p, CnvPointiness pointiness = CNV_ANGULAR,
                    const char* flags = nullptr)
{
    return cnvComputeHull(static_cast<int>(p.size()), raw(p), pointiness, const_cast<char*>(flags));
}

double length(const double* v) { return sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

} // namespace

TEST(CnvComputeHull, BoxGivesEightCornersSixQuadsAndThreeEdgesPerCorner)
{
    std::vector<std::array<double, 3>> corners = boxCorners(1, 2, 3);
    CnvPolyhedron* p = hull(corners);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->vertices.n, 8);
    EXPECT_EQ(p->facets.n, 6);
    for (int j = 0; j < p->facets.n; ++j) {
        EXPECT_EQ(p->facets.head[j].vertices.n, 4) << j;
        // A box's facet normals are the six axis directions.
        const double* n = p->facets.head[j].normal;
        // The absolute components of a unit vector add up to 1 only when it lies along an axis; a
        // slanted normal such as (1, 1, 0)/√2 would give about 1.41.
        EXPECT_NEAR(fabs(n[0]) + fabs(n[1]) + fabs(n[2]), 1.0, 1e-12) << j;
    }
    for (int i = 0; i < p->vertices.n; ++i) {
        EXPECT_EQ(p->vertices.head[i].edgeEnds.n, 3) << i;
        EXPECT_EQ(p->vertices.head[i].facets.n, 3) << i;
    }
    // The scale is the largest half side, 3, so a point may lie at most 3e-12 outside a facet's
    // plane.
    EXPECT_EQ(CnvHullInvariants::check(p, 8, raw(corners), 1e-12, 3), "");
    cnvFreeHull(p);
}

TEST(CnvComputeHull, CornerNormalsFollowThePointiness)
{
    std::vector<std::array<double, 3>> corners = boxCorners(1, 1, 1);
    CnvPolyhedron* curvaceous = hull(corners, CNV_CURVACEOUS);
    CnvPolyhedron* angular = hull(corners, CNV_ANGULAR);
    ASSERT_NE(curvaceous, nullptr);
    ASSERT_NE(angular, nullptr);
    for (int j = 0; j < curvaceous->facets.n; ++j) {
        const CnvFacet& f = curvaceous->facets.head[j];
        for (int k = 0; k < f.vertices.n; ++k) {
            // The plain mean of three orthogonal unit normals: each component ±1/3, length 1/√3.
            const double* n = f.vertices.head[k].normal;
            // A length of about 0.577 means the mean is not normalised again, so users of
            // curvaceous corner normals cannot take them for unit vectors.
            EXPECT_NEAR(length(n), 1 / sqrt(3.0), 1e-12);
            for (int d = 0; d < 3; ++d) {
                // The cube is centred on the origin, so an outward normal has the sign of the
                // corner's own coordinate in each component.
                EXPECT_NEAR(n[d], copysign(1.0 / 3, f.vertices.head[k].position[d]), 1e-12);
            }
        }
    }
    for (int j = 0; j < angular->facets.n; ++j) {
        const CnvFacet& f = angular->facets.head[j];
        for (int k = 0; k < f.vertices.n; ++k) {
            for (int d = 0; d < 3; ++d) {
                // Angular corners carry the facet normal itself, so the comparison is exact and
                // needs no tolerance.
                EXPECT_EQ(f.vertices.head[k].normal[d], f.normal[d]);
            }
        }
    }
    cnvFreeHull(curvaceous);
    cnvFreeHull(angular);
}

TEST(CnvComputeHull, SeededCloudsGiveSoundHullsThatContainEveryPoint)
{
    enum Shape { kSphere, kCube, kDuplicated };
    // The count is the size of the finished cloud, copies included: the duplicated case of 20
    // holds 10 distinct points. Its count has to be even to be met exactly, because that shape
    // adds two points per turn.
    struct Case {
        Shape shape;
        int count;
        unsigned seed;
    } cases[] = {{kSphere, 4, 1}, {kSphere, 12, 2}, {kSphere, 100, 3},    {kSphere, 2000, 4},   {kCube, 5, 5},
                 {kCube, 64, 6},  {kCube, 1000, 7}, {kDuplicated, 20, 8}, {kDuplicated, 500, 9}};
    for (const Case& c : cases) {
        // Each case has its own generator, so adding or moving a case leaves the other clouds
        // unchanged. The distributions are defined by the standard library in use, so another
        // library may draw different points from the same seed.
        std::mt19937 random(c.seed);
        std::normal_distribution<double> normal;
        std::uniform_real_distribution<double> uniform(-1, 1);
        std::vector<std::array<double, 3>> points;
        while (static_cast<int>(points.size()) < c.count) {
            std::array<double, 3> q;
            if (c.shape == kCube) {
                q = {uniform(random), uniform(random), uniform(random)};
            } else {
                // Three independent normal draws have no preferred direction, so dividing by their
                // length spreads the points evenly over the unit sphere.
                q = {normal(random), normal(random), normal(random)};
                const double r = length(q.data());
                q = {q[0] / r, q[1] / r, q[2] / r};
            }
            points.push_back(q);
            if (c.shape == kDuplicated) {
                points.push_back(q);
            }
        }
        CnvPolyhedron* p = hull(points);
        ASSERT_NE(p, nullptr) << c.count << " points, seed " << c.seed;
        // The tolerance is looser than for the boxes because these facets are slanted and their
        // planes carry rounding errors. All coordinates lie within [-1, 1], hence the scale of 1.
        EXPECT_EQ(CnvHullInvariants::check(p, static_cast<int>(points.size()), raw(points), 1e-9, 1), "")
            << c.count << " points, seed " << c.seed;
        // The exact count holds for the plain sphere alone: points inside the cube are no corners,
        // and two equal points share one hull vertex.
        if (c.shape == kSphere) {
            EXPECT_EQ(p->vertices.n, c.count) << "every point of a sphere is a hull vertex";
        }
        cnvFreeHull(p);
    }
}

// Each row must end in null, a message with a nonzero error code and no block left in the table.
// The rows differ in how far they get: refused input must not reach qhull, which shows as no
// stderr output and no allocation.
TEST(CnvComputeHull, DegenerateInputGivesNullAfterTheErrorCode)
{
    const double nan = NAN;
    const double inf = INFINITY;
    std::vector<std::array<double, 3>> three = {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}};
    // All five points have z = 0, so they span a plane but no volume. The collinear and equal sets
    // below drop one and two more dimensions.
    std::vector<std::array<double, 3>> coplanar = {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}, {{1, 1, 0}}, {{2, 3, 0}}};
    std::vector<std::array<double, 3>> collinear = {{{0, 0, 0}}, {{1, 1, 1}}, {{2, 2, 2}}, {{3, 3, 3}}, {{5, 5, 5}}};
    std::vector<std::array<double, 3>> equal(6, {{1, 2, 3}});
    std::vector<std::array<double, 3>> withNaN = boxCorners(1, 1, 1);
    withNaN[3][1] = nan;
    std::vector<std::array<double, 3>> withInf = boxCorners(1, 1, 1);
    withInf[5][2] = -inf;
    struct Case {
        const char* name;
        int count;
        Point* points;
        bool refused; // refused by the library itself, before qhull runs
    } cases[] = {
        {"three points", 3, raw(three), false},
        {"coplanar", 5, raw(coplanar), false},
        {"collinear", 5, raw(collinear), false},
        {"all equal", 6, raw(equal), false},
        {"no points, no array", 0, nullptr, true},
        {"no points with an array", 0, raw(three), true},
        {"null array with eight points", 8, nullptr, true},
        {"a NaN coordinate", 8, raw(withNaN), true},
        {"an infinite coordinate", 8, raw(withInf), true},
    };
    for (const Case& c : cases) {
        // A new table and capture per row keep the counts and messages of one row out of the next.
        CountingMemoryTable table;
        MessageCapture messages;
        // GoogleTest allows one stderr capture at a time, so each one must be fetched before the
        // next row begins.
        testing::internal::CaptureStderr();
        // Called directly rather than through hull(), which takes the count from a vector and
        // could not pass a null array with a count of eight.
        CnvPolyhedron* p = cnvComputeHull(c.count, c.points, CNV_ANGULAR, nullptr);
        const std::string qhullOutput = testing::internal::GetCapturedStderr();
        EXPECT_EQ(p, nullptr) << c.name;
        const std::string text = messages.text();
        EXPECT_NE(text.find("cnvComputeHull: qhull terminated with errorcode "), std::string::npos) << c.name;
        if (c.refused) {
            // The newline closes the number, so that a code such as 12 does not match as 1.
            EXPECT_NE(text.find("errorcode 1\n"), std::string::npos) << c.name;
            EXPECT_EQ(qhullOutput, "") << c.name;
            EXPECT_EQ(table.creations(), 0) << c.name;
        } else {
            // When qhull itself gives up, the exact code is left open and must merely not be 0,
            // which would read as success.
            EXPECT_EQ(text.find("errorcode 0"), std::string::npos) << c.name;
        }
        // A build that fails halfway must have returned every block it took, and must not have
        // handed the table a block from elsewhere.
        EXPECT_EQ(table.liveBlocks(), 0u) << c.name;
        EXPECT_EQ(table.foreignDestroys(), 0) << c.name;
    }
}

TEST(CnvComputeHull, QhullErrorsPrintOnlyTheirCode)
{
    std::vector<std::array<double, 3>> three = {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 0}}};
    MessageCapture messages;
    testing::internal::CaptureStderr();
    EXPECT_EQ(hull(three), nullptr);
    const std::string output = testing::internal::GetCapturedStderr();
    // Too few points: qhull's error 6214 shows as its code, its text does not.
    EXPECT_NE(output.find("QH6214 "), std::string::npos) << output;
    EXPECT_EQ(output.find("not enough points"), std::string::npos) << output;
    // qhull's log lines (codes 8000 and up) print their text.
    EXPECT_NE(output.find("While executing:"), std::string::npos) << output;
}

TEST(CnvComputeHull, OptionsArePassedOn)
{
    std::vector<std::array<double, 3>> corners = boxCorners(1, 1, 1);
    CnvPolyhedron* byDefault = hull(corners, CNV_ANGULAR, nullptr);
    CnvPolyhedron* searchAll = hull(corners, CNV_ANGULAR, "Qs");
    ASSERT_NE(byDefault, nullptr);
    ASSERT_NE(searchAll, nullptr);
    // The loop below indexes both hulls with one counter, so unequal counts have to stop the test
    // here.
    ASSERT_EQ(byDefault->facets.n, searchAll->facets.n);
    for (int j = 0; j < byDefault->facets.n; ++j) {
        for (int d = 0; d < 3; ++d) {
            // Exact equality asks for the same facets in the same order, so passing no options
            // must act like "Qs" on this cube.
            EXPECT_EQ(byDefault->facets.head[j].normal[d], searchAll->facets.head[j].normal[d]);
        }
    }
    // "Qt" triangulates the output: each square becomes two triangles.
    CnvPolyhedron* triangulated = hull(corners, CNV_ANGULAR, "Qs Qt");
    ASSERT_NE(triangulated, nullptr);
    // The cube's six squares split into two triangles each, 6 × 2 = 12. The neighbouring halves
    // are coplanar, which the invariants below accept because a point on a facet's plane counts as
    // contained.
    EXPECT_EQ(triangulated->facets.n, 12);
    for (int j = 0; j < triangulated->facets.n; ++j) {
        EXPECT_EQ(triangulated->facets.head[j].vertices.n, 3);
    }
    EXPECT_EQ(CnvHullInvariants::check(triangulated, 8, raw(corners), 1e-12, 1), "");
    cnvFreeHull(byDefault);
    cnvFreeHull(searchAll);
    cnvFreeHull(triangulated);
}

// File options would let an option string from an asset reopen the process's standard input
// or output on a path; output and non-hull options would change what the builder reads.
TEST(CnvComputeHull, FileOutputAndNonHullOptionsAreRefused)
{
    ScratchDirectory scratch;
    ASSERT_FALSE(scratch.path().empty());
    const std::string input = scratch.path() + "/in.txt";
    FILE* f = fopen(input.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // This is qhull's own input format: the dimension, the number of points, then the coordinates.
    fputs("3 1\n0 0 0\n", f);
    fclose(f);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The option strings use relative names, which now resolve inside the scratch directory. From
    // here to the change back the checks are EXPECTs, so a failing row still reaches the line that
    // restores the directory.
    ASSERT_EQ(chdir(scratch.path().c_str()), 0);
    struct stat before;
    // Standard input may be closed when the tests run, so the result is kept and has to be the
    // same afterwards; the record is read only if the call succeeded.
    const int beforeResult = fstat(0, &before);

    std::vector<std::array<double, 3>> corners = boxCorners(1, 1, 1);
    struct Case {
        const char* flags;
        // The first refused word. Words may be separated by a tab as well as a space, and one that
        // starts like a permitted option, such as C-0TI, is refused whole.
        const char* token;
    } cases[] = {{"Qs TO out.txt", "TO"},  {"TI in.txt", "TI"}, {"Fv", "Fv"},
                 {"d Qbb", "d"},           {"H0,0", "H0,0"},    {"Qs C-0TI in.txt", "C-0TI"},
                 {"Qs -TI in.txt", "-TI"}, {"Gv", "Gv"},        {"Qs\tOn", "On"},
                 {"v Qbb", "v"},           {"Pos", "Pos"},      {"Qs Po", "Po"},
                 {"PGGos", "PGGos"},       {"Qt PgPo", "PgPo"}};
    for (const Case& c : cases) {
        CountingMemoryTable table;
        MessageCapture messages;
        EXPECT_EQ(hull(corners, CNV_ANGULAR, c.flags), nullptr) << c.flags;
        EXPECT_NE(messages.text().find(std::string("cnvComputeHull: qhull option '") + c.token + "' refused"),
                  std::string::npos)
            << c.flags << ": " << messages.text();
        // The refusal comes before anything is taken from the table, so there is nothing to clean
        // up.
        EXPECT_EQ(table.creations(), 0) << c.flags;
    }
    struct stat after;
    EXPECT_EQ(fstat(0, &after), beforeResult);
    if (beforeResult == 0) {
        // Inode and device together identify an open file, so equal pairs mean descriptor 0 was
        // not reopened on something else.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_dev, before.st_dev);
    }
    EXPECT_NE(access("out.txt", F_OK), 0) << "no file is created";
    ASSERT_EQ(chdir(cwd), 0);

    // Geometric options with numbers and the letters of refused families inside them pass.
    CnvPolyhedron* p = hull(corners, CNV_ANGULAR, "Qs C-0 QJ1e-9 QbB");
    EXPECT_NE(p, nullptr);
    cnvFreeHull(p);
}

// The argument is half the length: 2 puts the ends at z = 2 and z = -2, with the positive end
// first.
TEST(CnvLineSegment, EndsLinkEachOtherAndResizeWithoutAllocating)
{
    CnvPolyhedron* s = cnvCreateLineSegment(2);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->vertices.n, 2);
    EXPECT_EQ(s->facets.n, 0);
    const CnvPolyhedronVertex* v = s->vertices.head;
    EXPECT_EQ(v[0].position[2], 2);
    EXPECT_EQ(v[1].position[2], -2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(v[i].position[0], 0);
        EXPECT_EQ(v[i].position[1], 0);
        ASSERT_EQ(v[i].edgeEnds.n, 1);
        EXPECT_EQ(v[i].edgeEnds.head[0], &v[1 - i]);
        EXPECT_EQ(v[i].facets.n, 0);
    }
    {
        // The table is in place just for the resize. The segment is made before it and freed after
        // it, so neither step enters the count.
        CountingMemoryTable table;
        EXPECT_EQ(modifyLineSegment(s, 3), s);
        EXPECT_EQ(table.attempts(), 0);
    }
    // Read through the pointer taken before the resize, which shows that the vertices were changed
    // where they stand.
    EXPECT_EQ(v[0].position[2], 3);
    EXPECT_EQ(v[1].position[2], -3);
    EXPECT_EQ(v[0].edgeEnds.head[0], &v[1]);
    cnvFreeHull(s);
}

TEST(CnvPoint, IsOneSharedRecordAtTheOrigin)
{
    // Both calls return the same record and the position passed in has no effect, so a caller that
    // needs a point elsewhere must place it by other means.
    CnvPolyhedron* a = cnvCreatePoint(nullptr);
    double ignored[3] = {5, 6, 7};
    CnvPolyhedron* b = cnvCreatePoint(ignored);
    EXPECT_EQ(a, b);
    ASSERT_EQ(a->vertices.n, 1);
    EXPECT_EQ(a->facets.n, 0);
    EXPECT_EQ(a->vertices.head[0].edgeEnds.n, 0);
    for (int d = 0; d < 3; ++d) {
        EXPECT_EQ(a->vertices.head[0].position[d], 0);
    }
}

TEST(CnvTriangle, CornersEdgesAndFacetAsGiven)
{
    // The cross product of b - a and c - a is (0, 0, 1), opposite to the given normal, so a, b, c
    // run clockwise seen from outside, as in the hulls.
    double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {0, 1, 0}, n[3] = {0, 0, -1};
    CnvPolyhedron* t = cnvCreateTriangle(a, b, c, n);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->vertices.n, 3);
    ASSERT_EQ(t->facets.n, 1);
    const CnvPolyhedronVertex* v = t->vertices.head;
    const CnvFacet& f = t->facets.head[0];
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(v[i].edgeEnds.n, 2);
        // Each corner lists the next corner first and the previous one second: corner 2 lists 0,
        // then 1.
        EXPECT_EQ(v[i].edgeEnds.head[0], &v[(i + 1) % 3]) << i;
        EXPECT_EQ(v[i].edgeEnds.head[1], &v[(i + 2) % 3]) << i;
        ASSERT_EQ(v[i].facets.n, 1);
        EXPECT_EQ(v[i].facets.head[0], &f);
        EXPECT_EQ(f.vertices.head[i].vertex, &v[i]);
        EXPECT_EQ(f.vertices.head[i].normal[2], -1);
    }
    EXPECT_EQ(f.vertices.n, 3);
    EXPECT_EQ(f.normal[2], -1);
    EXPECT_EQ(f.vertices.head[1].position[0], 1);
    // Triangles have their own release function; hulls and segments go to cnvFreeHull.
    cnvDeleteTriangle(t);
}

// Three ends around a vertex at 0°, 120° and 240°. About the axis +a the next end after 0° is
// the one that turns least clockwise seen from the tip of the axis: 240°; about −a it is 120°.
TEST(CnvOrderEdgeLists, FewerThanFourVerticesTurnAboutTheOrigin)
{
    struct Case {
        const char* name;
        double vertex[3];
        double axis[3]; // the axis the ordering must use
        double u[3];    // two directions spanning the plane of the ends
        double w[3];
    } cases[] = {
        // The mean of the three vertices lies above the vertex, the origin below it.
        {"vertex off the origin", {0, 0, 1}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        // A vertex at the origin turns about (1, 0, 0).
        {"vertex at the origin", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        CnvPolyhedronVertex ends[3];
        CnvPolyhedronVertex list[3];
        memset(ends, 0, sizeof ends);
        memset(list, 0, sizeof list);
        for (int k = 0; k < 3; ++k) {
            const double angle = 2 * M_PI * k / 3;
            for (int d = 0; d < 3; ++d) {
                // Since u × w equals the axis, growing angles turn counter-clockwise seen from its
                // tip. In the first case end 1 lies at about (-0.5, 0.87, 1).
                ends[k].position[d] = c.vertex[d] + cos(angle) * c.u[d] + sin(angle) * c.w[d];
            }
        }
        for (int d = 0; d < 3; ++d) {
            list[0].position[d] = c.vertex[d];
            // The other two vertices pull the mean past the tested vertex. In the first case they
            // sit at (5, 5, 13) and the mean is (3.3, 3.3, 9), so an axis taken from the mean
            // would point down and reverse the expected order.
            list[1].position[d] = list[2].position[d] = c.vertex[d] + 7 * c.axis[d] + 5;
        }
        CnvPolyhedronVertex* order[3] = {&ends[0], &ends[1], &ends[2]};
        // Just the first vertex gets edge ends; the other two keep the zero count from memset and
        // matter through their positions alone.
        list[0].edgeEnds.n = 3;
        list[0].edgeEnds.head = order;
        CnvPolyhedronVertexList vertices = {3, list};
        // The pointers are rearranged inside the caller's own array, so the result is read from
        // order. The first end keeps its place and the others follow it.
        cnvOrderEdgeLists(&vertices);
        EXPECT_EQ(order[0], &ends[0]) << c.name;
        EXPECT_EQ(order[1], &ends[2]) << c.name;
        EXPECT_EQ(order[2], &ends[1]) << c.name;
    }
}
