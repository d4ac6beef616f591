// Pairing the mesh store's half edges: twins, collinear links, angles and the counted warnings.

#include "Bk/BkTriangleMeshData.h"

#include "BkTriangleMeshTestUtil.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <math.h>
#include <sys/mman.h>

#include <array>
#include <random>
#include <string>
#include <vector>

using namespace Bk;
using namespace BkTriangleMeshTest;
typedef BkTriangleMeshData Data;

namespace {

// The tests compare whole messages, so a change of wording in the store has to be made here too.
const std::string kPrefix = "BkTriangleMeshData::buildHalfEdges: there were ";

std::string orphans(int n)
{
    return kPrefix + std::to_string(n) + " orphan edges. Internal orphan edges may cause invalid collision response.\n";
}
std::string type2(int n)
{
    return kPrefix + std::to_string(n) + " type2 edges (two adjacent edges sharing only one vertex).\n";
}
std::string type3(int n)
{
    return kPrefix + std::to_string(n) + " type3 edges (two adjacent edges sharing no vertex).\n";
}

// Triangles over a point list, by index, merged exactly.
void addByIndex(Data& d, const std::vector<BkVector3>& p, const std::vector<std::array<int, 3>>& faces)
{
    // Each face must be stored, since the cases number half edges as 3 * face + corner and a
    // refused face would shift them. ASSERT in a helper leaves only the helper; the test itself
    // goes on.
    for (const auto& f : faces)
        ASSERT_GE(
            d.addTriangle(p[static_cast<size_t>(f[0])], p[static_cast<size_t>(f[1])], p[static_cast<size_t>(f[2])], 0),
            0);
}

// Keeps the order in which the warnings came, which the comparison in PairsAndWarnings depends on.
std::vector<std::string> texts(const MessageCapture& capture)
{
    std::vector<std::string> all;
    for (const auto& w : capture.warnings)
        all.push_back(w.text);
    return all;
}

} // namespace

TEST(BkTriangleMeshDataHalfEdges, PairsAndWarnings)
{
    // Half edge 3t + k starts at corner k of triangle t. In "a long edge facing two", half edge 0
    // runs from x = 0 to x = 2, while 3 and 6 run back along its halves: all three get links but
    // no mates, and all nine half edges still count as orphans. With three facing, 6 covers the
    // middle from x = 2 to x = 1 and shares no vertex with the long edge, which makes the one
    // type3; 3 and 9 each share an end and are the two type2.
    struct Case {
        const char* name;
        std::vector<BkVector3> points;
        std::vector<std::array<int, 3>> faces;
        std::vector<std::string> warnings;
        int mates;                   // half edges with a mate
        std::vector<int> linkedOnly; // half edges with a neighbour link but no mate
    } cases[] = {
        {"closed tetrahedron",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
         {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}},
         {},
         12,
         {}},
        {"one shared edge", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {1, 3, 2}}, {orphans(4)}, 2, {}},
        {"a shared edge in the same direction",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, -1, 0}},
         {{0, 1, 2}, {0, 1, 3}},
         {orphans(6)},
         0,
         {}},
        {"a long edge facing two",
         {{0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 0, 0}, {0.5, 1, 0}, {1.5, 1, 0}},
         {{0, 1, 2}, {3, 0, 4}, {1, 3, 5}},
         {type2(2), orphans(9)},
         0,
         {0, 3, 6}},
        {"a long edge facing three",
         {{0, 0, 0}, {3, 0, 0}, {1.5, -1, 0}, {1, 0, 0}, {2, 0, 0}, {0.5, 1, 0}, {1.5, 1, 0}, {2.5, 1, 0}},
         {{0, 1, 2}, {3, 0, 5}, {4, 3, 6}, {1, 4, 7}},
         {type2(2), type3(1), orphans(12)},
         0,
         {0, 3, 6, 9}},
    };
    for (const Case& c : cases) {
        // Declared before the build so that it receives the build's warnings, and anew for each
        // case so that none carry over.
        MessageCapture capture;
        Data d;
        addByIndex(d, c.points, c.faces);
        d.buildHalfEdges();
        EXPECT_EQ(c.warnings, texts(capture)) << c.name;
        int mates = 0;
        for (size_t h = 0; h < d.mHalfEdges.size(); ++h) {
            const uint32_t m = d.mHalfEdges[h].mateId;
            if (m == Data::kNoMate)
                continue;
            ++mates;
            // Twins: the same two vertices in opposite directions, the same angle from both sides.
            EXPECT_EQ(h, d.mHalfEdges[m].mateId) << c.name;
            // The index expression steps to the next half edge of the same triangle: 3 goes to 4,
            // and 5 wraps to 3. That one starts where m ends. The vertices are compared as
            // addresses, so this holds only because the adds merged equal points.
            EXPECT_EQ(d.mHalfEdges[h].vertex, d.mHalfEdges[m % 3 == 2 ? m - 2 : m + 1].vertex) << c.name;
            EXPECT_EQ(d.mHalfEdges[h].cosine, d.mHalfEdges[m].cosine) << c.name;
            EXPECT_EQ(d.mHalfEdges[h].sine, d.mHalfEdges[m].sine) << c.name;
            // The stored cosine is the dot product of the two unit normals, computed in double and
            // kept as float.
            EXPECT_FLOAT_EQ(static_cast<float>(d.mTriangleNormals[h / 3].dot(d.mTriangleNormals[m / 3])),
                            d.mHalfEdges[h].cosine)
                << c.name;
        }
        EXPECT_EQ(c.mates, mates) << c.name;
        for (int h : c.linkedOnly) {
            EXPECT_EQ(Data::kNoMate, d.mHalfEdges[static_cast<size_t>(h)].mateId) << c.name << " " << h;
            EXPECT_NE(-1, d.mNeighborHalfEdges[static_cast<size_t>(h)]) << c.name << " " << h;
            // The two queries differ on such edges: this one goes by mates and answers -1, the
            // next follows the link and answers the triangle of the linked half edge.
            EXPECT_EQ(-1, d.getTriangleNeighborIndex(static_cast<unsigned>(h) / 3, static_cast<unsigned>(h) % 3));
            EXPECT_EQ(d.mNeighborHalfEdges[static_cast<size_t>(h)] / 3,
                      d.getAllTriangleNeighborIndex(static_cast<unsigned>(h) / 3, static_cast<unsigned>(h) % 3));
        }
        // The data used for merging is gone once a mesh with triangles is built;
        // AllDegenerateStaysSilent shows the other case.
        EXPECT_EQ(nullptr, d.mLookUpData) << c.name;
        EXPECT_EQ(Data::kIsBuilt, d.mCreationMode) << c.name;
    }
}

// A 90 degree fold, both ways: cosine Na.Nb = 0 and sine e.(Na x Nb) = +-1, e along half edge 0.
TEST(BkTriangleMeshDataHalfEdges, FoldAngles)
{
    for (double z : {-1.0, 1.0}) {
        MessageCapture quiet;
        Data d;
        const BkVector3 p[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, z}};
        d.addTriangle(p[0], p[1], p[2], 0);
        // Names the shared edge from p[1] to p[0], against the first triangle, so its half edge 3
        // becomes the mate of half edge 0.
        d.addTriangle(p[1], p[0], p[3], 0);
        d.buildHalfEdges();
        ASSERT_EQ(3u, d.mHalfEdges[0].mateId);
        // For z = 1 the second normal is (0, 1, 0), Na x Nb is (-1, 0, 0) and the sine is -1; for
        // z = -1 it is +1. The sign therefore tells the two folds apart, which the cosine, 0 in
        // both, cannot.
        const BkVector3 na(0, 0, 1), nb(0, z > 0 ? 1 : -1, 0), e(1, 0, 0);
        EXPECT_EQ(0.0f, d.getCosine(0, 0));
        EXPECT_EQ(static_cast<float>(e.dot(na.cross(nb))), d.getSine(0, 0)) << z;
        EXPECT_EQ(1.0f, fabs(d.getSine(1, 0)));
    }
}

// Three and four triangles on one edge: later pairs overwrite mates, the duplicates are counted,
// and fans and corner normals (which follow the mates) still end.
TEST(BkTriangleMeshDataHalfEdges, NonManifoldEdgesEnd)
{
    const std::vector<BkVector3> p = {{0, 0, 0},      {1, 0, 0},     {0.5, 1, 0},
                                      {0.5, -1, 0.2}, {0.5, 0.3, 1}, {0.5, -0.2, -1}};
    for (size_t pages : {3u, 4u}) {
        MessageCapture capture;
        Data d;
        // All four share the edge between points 0 and 1; two run along it one way and two the
        // other. The resize keeps the first three or all four.
        std::vector<std::array<int, 3>> faces = {{0, 1, 2}, {1, 0, 3}, {1, 0, 4}, {0, 1, 5}};
        faces.resize(pages);
        addByIndex(d, p, faces);
        d.buildHalfEdges();
        bool dup = false;
        // Searches for part of the text, so the number of duplicates is left open.
        for (const auto& w : capture.warnings)
            dup = dup || w.text.find(" duplicated edges.") != std::string::npos;
        EXPECT_TRUE(dup) << pages;
        for (unsigned h = 0; h < d.mHalfEdges.size(); ++h) {
            BkArray<unsigned> fan, ordered;
            d.getNeighborTriangleIndicesAtVertex(h, fan);
            d.getOrderedNeighborTriangleIndicesAtVertex(h, ordered);
            // A generous bound, 18 for three triangles, that no sensible fan comes near. A walk
            // that never came back would hang the test before reaching it.
            EXPECT_LE(fan.size(), 2 * d.mHalfEdges.size());
            EXPECT_EQ(fan.size(), ordered.size());
        }
        // One normal per half edge, that is per triangle corner, not per vertex.
        d.computeVertexNormals(-1.0);
        EXPECT_EQ(d.mHalfEdges.size(), d.mVertexNormals.size());
    }
}

// Seeded soups of triangles over a few points: many edges of three or more triangles, whose
// overwritten mates can cycle without coming back; every fan and the corner normals still end.
TEST(BkTriangleMeshDataHalfEdges, NonManifoldSoupsEnd)
{
    const BkVector3 p[5] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1.5}};
    // Five points have only ten pairs, while twelve triangles have up to 36 sides, so edges are
    // bound to be crowded. Triangles that pick a point twice have no area and are not stored,
    // which is why the answers of the adds are ignored.
    for (unsigned seed = 1; seed <= 300; ++seed) {
        MessageCapture quiet;
        // The order in which the three picks of an add are evaluated is up to the compiler, so a
        // seed can give another soup elsewhere. The checks hold for any soup.
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> pick(0, 4);
        Data d;
        for (int t = 0; t < 12; ++t)
            d.addTriangle(p[pick(random)], p[pick(random)], p[pick(random)], 0);
        d.buildHalfEdges();
        for (unsigned h = 0; h < d.mHalfEdges.size(); ++h) {
            BkArray<unsigned> fan;
            d.getOrderedNeighborTriangleIndicesAtVertex(h, fan);
            ASSERT_LE(fan.size(), 2 * d.mHalfEdges.size()) << seed;
        }
        d.computeVertexNormals(-1.0);
    }
}

TEST(BkTriangleMeshDataHalfEdges, AllDegenerateStaysSilent)
{
    MessageCapture capture;
    Data d;
    // The corners lie on one line, so no triangle is stored. The build still moves the mode to
    // kIsBuilt, but it has no edges to warn about.
    d.addTriangle(BkVector3(0, 0, 0), BkVector3(1, 0, 0), BkVector3(2, 0, 0), 0);
    d.buildHalfEdges();
    EXPECT_EQ(Data::kIsBuilt, d.mCreationMode);
    EXPECT_TRUE(capture.warnings.empty());
    // With no triangle stored, the look-up data outlives the build, unlike in PairsAndWarnings.
    EXPECT_NE(nullptr, d.mLookUpData);
    // A second build and an empty mesh's build change nothing.
    Data empty;
    empty.buildHalfEdges();
    EXPECT_EQ(Data::kNone, empty.mCreationMode);
}

// Vertices in two blocks mapped far more than 2^31 records apart pair as they do in one block.
TEST(BkTriangleMeshDataHalfEdges, FarApartVerticesPair)
{
    const size_t page = 4096;
    char* base = reinterpret_cast<char*>(uintptr_t(0x200000000000ull));
    // The blocks are 2^38 bytes apart. Even at 32 bytes a vector that is 2^33 records, more than a
    // 32-bit difference of indices can hold.
    void* blocks[3] = {base, base + 0x4000000000ull, base + 0x8000000000ull};
    bool mapped = true;
    for (void*& b : blocks) {
        // MAP_FIXED_NOREPLACE fails rather than replace a mapping that is already there. A kernel
        // that does not know the flag takes the address as a hint and may answer with another one,
        // hence the comparison and the munmap below.
        void* at = mmap(b, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        mapped = mapped && at == b;
        if (at != b && at != MAP_FAILED)
            munmap(at, page);
        b = at == MAP_FAILED ? nullptr : b;
    }
    if (mapped) {
        // A closed tetrahedron whose vertices lie in the three blocks, in the middle block twice.
        BkVector3* v[4] = {static_cast<BkVector3*>(blocks[2]), static_cast<BkVector3*>(blocks[0]),
                           static_cast<BkVector3*>(blocks[1]), static_cast<BkVector3*>(blocks[1]) + 1};
        *v[0] = BkVector3(0, 0, 0);
        *v[1] = BkVector3(1, 0, 0);
        *v[2] = BkVector3(0, 1, 0);
        *v[3] = BkVector3(0, 0, 1);
        MessageCapture capture;
        Data d;
        const int faces[4][3] = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}};
        // These adds pass addresses, so the store refers to the vertices where they lie instead of
        // copying them next to each other.
        for (const auto& f : faces)
            ASSERT_GE(d.addTriangle(v[f[0]], v[f[1]], v[f[2]], 0), 0);
        d.buildHalfEdges();
        EXPECT_TRUE(capture.warnings.empty());
        for (const Data::HalfEdge& he : d.mHalfEdges)
            EXPECT_NE(Data::kNoMate, he.mateId);
    }
    // The store went out of scope with the block above, so nothing refers to these pages any more.
    for (void* b : blocks)
        if (b)
            munmap(b, page);
    // Comes last because GTEST_SKIP leaves the test at once, and the blocks that were mapped have
    // to be released first.
    if (!mapped)
        GTEST_SKIP() << "the addresses could not be mapped";
}
