#include "Bk/BkHashGrid3D.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <tuple>
#include <vector>

using Bk::BkArray;
using Bk::BkCoord3D;
using Bk::BkHashGrid3D;
using Bk::BkVector3;
typedef BkHashGrid3D::MacroCell MacroCell;
typedef BkHashGrid3D::MicroCell MicroCell;
typedef BkHashGrid3D::MicroCellIterator MicroCellIterator;

namespace {

const unsigned int kFour[3] = {4, 4, 4};

typedef std::tuple<int, int, int> Triple;

Triple global(const MicroCell* cell)
{
    const BkCoord3D c = cell->getCellCoordGlobal();
    return Triple(c.getX(), c.getY(), c.getZ());
}

Triple coord(const MacroCell* cell)
{
    return Triple(cell->getCoord().getX(), cell->getCoord().getY(), cell->getCoord().getZ());
}

// A grid with n = (4, 4, 4), s = 0.5 around the origin: macro cell X spans 4X·0.5 - 1 to
// 4X·0.5 + 1, and global micro cell g spans -1 + 0.5g to -1 + 0.5(g + 1).
struct Grid {
    BkHashGrid3D grid{BkVector3(), kFour, 0.5, 0};
    MacroCell* make(int x, int y, int z) { return grid.getOrCreateMacroCell(BkCoord3D(x, y, z)); }
    void makeBlock(int lo, int hi)
    {
        for (int x = lo; x <= hi; ++x)
            for (int y = lo; y <= hi; ++y)
                for (int z = lo; z <= hi; ++z)
                    make(x, y, z);
    }
};

// The global micro cells whose interval meets (lo, hi) on one axis, from the geometry alone.
int cellsMeeting(double lo, double hi) { return int(floor((hi + 1) / 0.5)) - int(floor((lo + 1) / 0.5)) + 1; }

} // namespace

TEST(BkHashGrid3DQueries, BoxesCountAndCollectTheMicroCellsTheyMeet)
{
    Grid g;
    MacroCell* m = g.make(0, 0, 0);
    struct Case {
        BkVector3 min, max;
        unsigned int count;
    } cases[] = {
        {{-0.9, -0.9, -0.9}, {0.9, 0.9, 0.9}, 64},
        {{0.1, 0.1, 0.1}, {0.2, 0.2, 0.2}, 1},
        {{-5, -5, -5}, {5, 5, 5}, 64},          // clamped to the macro cell
        {{-0.1, 0.1, 0.1}, {0.1, 0.2, 0.2}, 2}, // across a micro-cell face
        {{0.1, 0.1, 0.1}, {1.0, 0.2, 0.2}, 2},  // flush with the macro cell's upper face
        {{0.2, 0.1, 0.1}, {0.1, 0.2, 0.2}, 0},  // min.x > max.x
        {{2.0, 0.1, 0.1}, {3.0, 0.2, 0.2}, 0},  // in a missing macro cell only
        {{1.0, -1, -1}, {1.0, 1, 1}, 0},        // a plane on the face reaches into neither side
    };
    for (const Case& c : cases) {
        EXPECT_EQ(g.grid.getMicroCellCount(c.min, c.max), c.count) << c.min[0] << " " << c.max[0];
        EXPECT_EQ(m->getMicroCellCount(c.min, c.max), c.count) << c.min[0] << " " << c.max[0];
        BkArray<MicroCell*> out;
        out.push_back(nullptr);
        g.grid.getMicroCells(c.min, c.max, out);
        ASSERT_EQ(out.size(), c.count + 1u);
        EXPECT_EQ(out[0], nullptr); // kept
        std::vector<const MicroCell*> visited;
        g.grid.processMicroCells(c.min, c.max, [&](const MicroCell* cell) { visited.push_back(cell); });
        ASSERT_EQ(visited.size(), c.count);
        for (unsigned int i = 0; i < c.count; ++i) {
            const MicroCell* cell = out[i + 1];
            EXPECT_EQ(visited[i], cell);
            // Each meets the box: its own box overlaps it.
            const BkVector3 o = cell->getOrigin();
            for (int a = 0; a < 3; ++a) {
                EXPECT_LE(o[a], c.max[a]);
                EXPECT_GE(o[a] + 0.5, c.min[a]);
            }
            // i outermost, k innermost, each ascending.
            if (i > 0) {
                EXPECT_LT(global(out[i]), global(cell));
            }
        }
    }
}

TEST(BkHashGrid3DQueries, BoxOverEightMacroCellsCountsTheSumOfTheirs)
{
    Grid g;
    g.makeBlock(0, 1);
    const BkVector3 lo(0.3, -0.4, 0.6), hi(2.7, 1.1, 2.2);
    const unsigned int expected = cellsMeeting(0.3, 2.7) * cellsMeeting(-0.4, 1.1) * cellsMeeting(0.6, 2.2);
    EXPECT_EQ(g.grid.getMicroCellCount(lo, hi), expected);
    BkArray<MicroCell*> out;
    g.grid.getMicroCells(lo, hi, out);
    std::set<Triple> distinct;
    for (const MicroCell* cell : out) {
        distinct.insert(global(cell));
    }
    EXPECT_EQ(distinct.size(), expected);

    // Without macro cell (1, 0, 1) its share is missing.
    const unsigned int share = g.grid.getMacroCell(BkCoord3D(1, 0, 1))->getMicroCellCount(lo, hi);
    EXPECT_GT(share, 0u);
    g.grid.eraseMacroCell(BkCoord3D(1, 0, 1));
    EXPECT_EQ(g.grid.getMicroCellCount(lo, hi), expected - share);

    BkArray<MacroCell*> macro;
    macro.push_back(nullptr);
    g.grid.getMacroCells(lo, hi, macro);
    ASSERT_EQ(macro.size(), 8u);
    EXPECT_EQ(macro[0], nullptr);
    // X outermost, Z innermost.
    for (size_t i = 2; i < macro.size(); ++i) {
        EXPECT_LT(coord(macro[i - 1]), coord(macro[i]));
    }
}

TEST(BkHashGrid3DQueries, WholeTableAndTaggedMacroCells)
{
    Grid g;
    g.makeBlock(-1, 1);
    g.make(1024, 0, 0)->setTag(6); // shares a chain with (0, 0, 0)
    g.grid.getMacroCell(BkCoord3D(-1, 0, 1))->setTag(1);
    g.grid.getMacroCell(BkCoord3D(0, 0, 0))->setTag(4);
    EXPECT_EQ(g.grid.getMacroCells().size(), 28u);
    std::set<MacroCell*> all;
    for (MacroCell* cell : g.grid.getMacroCells()) {
        all.insert(cell);
    }
    EXPECT_EQ(all.size(), 28u);
    EXPECT_EQ(g.grid.getMacroCells(0).size(), 0u);
    EXPECT_EQ(g.grid.getMacroCells(-1).size(), 3u);
    EXPECT_EQ(g.grid.getMacroCells(4).size(), 2u);
    EXPECT_EQ(g.grid.getMacroCells(2).size(), 1u);
}

TEST(BkHashGrid3DQueries, PointsFindTheirMacroAndMicroCells)
{
    Grid g;
    MacroCell* m = g.make(-1, 0, 0);
    const MicroCell* cell = g.grid.getMicroCell(BkVector3(-1.2, 0.1, 0.1));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->getParent(), m);
    EXPECT_EQ(global(cell), Triple(-1, 2, 2));
    EXPECT_EQ(g.grid.getMacroCell(BkVector3(-1.2, 0, 0)), m);
    EXPECT_EQ(g.grid.getMicroCell(BkVector3(0.5, 0, 0)), nullptr);
    // x = -3 lies on the boundary below macro cell -1 and is looked up in macro cell -2; the
    // macro cell -2 answers with its last micro cell on x.
    EXPECT_EQ(g.grid.getMacroCell(BkVector3(-3, 0, 0)), nullptr);
    MacroCell* below = g.make(-2, 0, 0);
    const MicroCell* last = g.grid.getMicroCell(BkVector3(-3, 0.1, 0.1));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->getParent(), below);
    EXPECT_EQ(global(last), Triple(-5, 2, 2));
}

TEST(BkHashGrid3DQueries, IteratorCrossesFacesEdgesAndCorners)
{
    Grid g;
    MacroCell* m = g.make(0, 0, 0);
    MicroCellIterator it(m->getMicroCell(3, 0, 0));
    EXPECT_EQ(it.get(0, 0, 0), m->getMicroCell(3, 0, 0));
    EXPECT_EQ(it.get(1, 0, 0), nullptr);
    EXPECT_FALSE(it.step(1, 0, 0));
    EXPECT_EQ(&*it, m->getMicroCell(3, 0, 0));
    MacroCell* right = g.make(1, 0, 0);
    EXPECT_EQ(it.get(1, 0, 0), right->getMicroCell(0, 0, 0));
    EXPECT_TRUE(it.step(1, 0, 0));
    EXPECT_EQ(it->getParent(), right);

    MacroCell* corner = g.make(-1, -1, -1);
    EXPECT_EQ(MicroCellIterator(m->getMicroCell(0, 0, 0)).get(-1, -1, -1), corner->getMicroCell(3, 3, 3));

    // Every offset of one cell per axis, from cells inside, on faces, edges and corners, and
    // with every macro cell around present: the global coordinates differ by the offset.
    g.makeBlock(-1, 1);
    const unsigned int starts[][3] = {{1, 2, 1}, {0, 1, 1}, {3, 0, 2}, {0, 3, 3}, {3, 3, 3}, {0, 0, 0}};
    for (const auto& s : starts) {
        const MicroCell* from = m->getMicroCell(s[0], s[1], s[2]);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    const MicroCell* to = MicroCellIterator(from).get(dx, dy, dz);
                    ASSERT_NE(to, nullptr);
                    const Triple a = global(from), b = global(to);
                    EXPECT_EQ(b, Triple(std::get<0>(a) + dx, std::get<1>(a) + dy, std::get<2>(a) + dz));
                }
    }
}

TEST(BkHashGrid3DQueries, AdjacentMicroCellsMissOnlyThoseInMissingMacroCells)
{
    Grid g;
    MacroCell* m = g.make(0, 0, 0);
    const MicroCell* out[26];
    unsigned int count = 99;
    g.grid.getAdjacentMicroCells(m->getMicroCell(1, 2, 1), out, count);
    EXPECT_EQ(count, 26u);
    // (0, 1, 1) touches the face x = 0 only: the 9 cells across it are in missing macro cell (-1, 0, 0).
    m->getMicroCell(0, 1, 1)->getAdjacentMicroCells(out, count);
    EXPECT_EQ(count, 17u);
    g.make(-1, 0, 0);
    g.grid.getAdjacentMicroCells(m->getMicroCell(0, 1, 1), out, count);
    EXPECT_EQ(count, 26u);
    std::set<Triple> distinct;
    for (unsigned int i = 0; i < count; ++i) {
        distinct.insert(global(out[i]));
    }
    EXPECT_EQ(distinct.size(), 26u);
    EXPECT_EQ(distinct.count(Triple(0, 1, 1)), 0u);
    // A corner cell beside only its own macro cell has 7.
    g.grid.getAdjacentMicroCells(m->getMicroCell(3, 3, 3), out, count);
    EXPECT_EQ(count, 7u);
}

TEST(BkHashGrid3DQueries, AdjacentMacroCellsShareTheVertexInListOrder)
{
    Grid g;
    g.makeBlock(-1, 1);
    MacroCell* m = g.grid.getMacroCell(BkCoord3D(0, 0, 0));
    struct Case {
        unsigned int i, j, k;
        MicroCell::eVertexID vertex;
        std::vector<Triple> shared;
    } cases[] = {
        {3, 3, 3, MicroCell::kVertex111, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 1}}},
        {3, 1, 3, MicroCell::kVertex101, {{1, 0, 0}, {1, 0, 1}, {0, 0, 1}}},
        {0, 1, 1, MicroCell::kVertex000, {{-1, 0, 0}}},
        {0,
         0,
         3,
         MicroCell::kVertex001,
         {{-1, 0, 0}, {-1, -1, 0}, {0, -1, 0}, {-1, 0, 1}, {-1, -1, 1}, {0, -1, 1}, {0, 0, 1}}},
        {0, 1, 1, MicroCell::kVertex111, {}}, // an interior vertex of a boundary cell
        {1, 1, 1, MicroCell::kVertex000, {}}, // a cell away from the faces
        {2, 1, 0, MicroCell::kVertex110, {{0, 0, -1}}},
    };
    for (const Case& c : cases) {
        MacroCell* out[7];
        unsigned int count = 99;
        g.grid.getAdjacentMacroCells(m->getMicroCell(c.i, c.j, c.k), c.vertex, out, count);
        ASSERT_EQ(count, c.shared.size()) << c.i << c.j << c.k << " " << c.vertex;
        for (unsigned int n = 0; n < count; ++n) {
            EXPECT_EQ(coord(out[n]), c.shared[n]) << n;
        }
    }
    // Missing macro cells drop out and the order stays.
    g.grid.eraseMacroCell(BkCoord3D(1, 0, 1));
    MacroCell* out[7];
    unsigned int count = 0;
    m->getMicroCell(3, 1, 3)->getAdjacentMacroCells(MicroCell::kVertex101, out, count);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(coord(out[0]), Triple(1, 0, 0));
    EXPECT_EQ(coord(out[1]), Triple(0, 0, 1));
}

TEST(BkHashGrid3DQueries, LocalVertexPositionsFollowTheVertexBits)
{
    for (int v = 0; v < MicroCell::kVertexCount; ++v) {
        for (int a = 0; a < 3; ++a) {
            const bool set = (v & MicroCell::sVertexIDAxisBit[a]) != 0;
            EXPECT_EQ(BkHashGrid3D::sLocalVertexPositionTable[v][a], set ? 1 : -1) << v << " " << a;
        }
    }
}

// Unbounded shapes have boxes reaching to infinity; over a few macro cells such a box must
// answer as fast as the table can be walked, with the same cells in the same order as a
// bounded box that holds them.
TEST(BkHashGrid3DQueries, FarAndInfiniteBoxesVisitTheLiveMacroCellsInOrder)
{
    Grid g;
    g.makeBlock(0, 1);
    g.make(-3000, 5, 7);
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        BkVector3 min, max;
        size_t macroCells;
    } cases[] = {
        {{-inf, -inf, -inf}, {inf, inf, inf}, 9}, {{-1e300, -1e300, -1e300}, {1e300, 1e300, 1e300}, 9},
        {{-1e5, -1e5, -0.5}, {1e5, 1e5, 1e5}, 9}, {{0.5, -inf, -inf}, {inf, inf, inf}, 8}, // x from macro cell 0 on
        {{-inf, -inf, -inf}, {1.5, 1.5, 0.5}, 4},                                          // z up to macro cell 0
    };
    for (const Case& c : cases) {
        BkArray<MacroCell*> macro;
        g.grid.getMacroCells(c.min, c.max, macro);
        ASSERT_EQ(macro.size(), c.macroCells) << c.min[0] << " " << c.max[2];
        for (size_t i = 1; i < macro.size(); ++i) {
            EXPECT_LT(coord(macro[i - 1]), coord(macro[i]));
        }
        unsigned int sum = 0;
        for (const MacroCell* m : macro) {
            sum += m->getMicroCellCount(c.min, c.max);
        }
        EXPECT_EQ(g.grid.getMicroCellCount(c.min, c.max), sum);
        BkArray<MicroCell*> cells;
        g.grid.getMicroCells(c.min, c.max, cells);
        EXPECT_EQ(cells.size(), sum);
    }
}
