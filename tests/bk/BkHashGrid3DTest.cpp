/*
 * Drives a sparse 3D grid whose macro cells are created on demand, found by a coordinate's code
 * and split into n[0]·n[1]·n[2] micro cells. The first tests check storage: coordinates sharing a
 * code, random changes against a model, the pool of erased cells and destruction. The later ones
 * check the arithmetic that takes a point to a macro cell, a global micro cell, a local index and
 * vertices, with negative, huge and NaN input. Errors are read through MessageCapture, which must
 * be alive when the failing call runs.
 */
#include "Bk/BkHashGrid3D.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

using Bk::BkCoord3D;
using Bk::BkHashGrid3D;
using Bk::BkVector3;
typedef BkHashGrid3D::MacroCell MacroCell;
typedef BkHashGrid3D::MicroCell MicroCell;

namespace {

// With the cell size of 0.5 used in most tests, four cells per axis make a macro cell 4·0.5 = 2
// units wide.
const unsigned int kFour[3] = {4, 4, 4};

// The size test has to come first: text.size() - tail.size() is unsigned and would wrap round for
// a text shorter than the tail. Whatever precedes the tail in a message is ignored.
bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The checks are non-fatal, so one wrong axis doesn't hide the other two; the label tells apart
// calls that share these lines.
void expectCoord(const BkCoord3D& c, int x, int y, int z, const char* what)
{
    EXPECT_EQ(c.getX(), x) << what;
    EXPECT_EQ(c.getY(), y) << what;
    EXPECT_EQ(c.getZ(), z) << what;
}

} // namespace

TEST(BkHashGrid3D, CoordinatesSharingACodeLiveAndDieIndependently)
{
    const BkCoord3D a(0, 0, 0), b(1024, 0, 0);
    // The rest of the test depends on this: with different codes the two cells would not have to
    // share a chain, and the erasures below would prove nothing about one.
    ASSERT_EQ(a.encode(), b.encode());
    // Pass 0 erases b, the head of the chain, and leaves a; pass 1 erases a from behind b. Each
    // pass starts with a new grid, as both cells are gone at its end.
    for (int eraseFirst = 0; eraseFirst < 2; ++eraseFirst) {
        BkHashGrid3D grid(BkVector3(), kFour, 0.5, 0);
        MacroCell* ca = grid.getOrCreateMacroCell(a);
        MacroCell* cb = grid.getOrCreateMacroCell(b); // now heads the chain
        ASSERT_NE(ca, cb);
        EXPECT_EQ(grid.getMacroCell(a), ca);
        EXPECT_EQ(grid.getMacroCell(b), cb);
        // Asking again for a coordinate that isn't at the head must find its cell, not add a
        // second one.
        EXPECT_EQ(grid.getOrCreateMacroCell(a), ca);
        expectCoord(cb->getCoord(), 1024, 0, 0, "b");

        const BkCoord3D& gone = eraseFirst ? a : b;
        const BkCoord3D& kept = eraseFirst ? b : a;
        EXPECT_TRUE(grid.eraseMacroCell(gone));
        // The second erase must return false and must not take the other cell, which has the same
        // code.
        EXPECT_FALSE(grid.eraseMacroCell(gone));
        EXPECT_EQ(grid.getMacroCell(gone), nullptr);
        EXPECT_EQ(grid.getMacroCell(kept), eraseFirst ? cb : ca);
        EXPECT_TRUE(grid.eraseMacroCell(kept));
        EXPECT_EQ(grid.getMacroCell(kept), nullptr);
    }
}

// Random creations, erasures and lookups over coordinates that share codes (multiples of
// 1024 apart, negatives included) against a std::map of what should be live.
TEST(BkHashGrid3D, AgreesWithAnOrderedMapUnderRandomChanges)
{
    // The fixed seed lets a failing step number be reached again with the same build.
    std::mt19937 random(90);
    // Each axis takes one of 3·5 = 15 values, such as -1 + 1024·2 = 2047, so there are 3375
    // coordinates. Ten thousand steps therefore come back to many of them, and the repeats are
    // what exercise finding and erasing.
    std::uniform_int_distribution<int> small(-1, 1), far(-2, 2), op(0, 2);
    auto pick = [&] {
        return BkCoord3D(small(random) + 1024 * far(random), small(random) + 1024 * far(random),
                         small(random) - 1024 * far(random));
    };
    BkHashGrid3D grid(BkVector3(1, 2, 3), kFour, 0.25, 3);
    std::map<BkCoord3D, MacroCell*> model;
    for (int step = 0; step < 10000; ++step) {
        const BkCoord3D c = pick();
        // Looked up before the operation, so found describes the state the grid's answer is
        // compared with. It stays usable in the cases below because inserting into a std::map
        // doesn't invalidate iterators.
        const auto found = model.find(c);
        switch (op(random)) {
        case 0: {
            MacroCell* cell = grid.getOrCreateMacroCell(c);
            // A live coordinate must give the same pointer again. For a new one no pointer can be
            // predicted, since the cell may be one that was erased earlier, so its coordinate is
            // checked instead.
            if (found != model.end()) {
                ASSERT_EQ(cell, found->second) << step;
            }
            ASSERT_TRUE(cell->getCoord() == c);
            model[c] = cell;
            break;
        }
        case 1:
            // The comparison reads found before model.erase removes the entry it points to.
            ASSERT_EQ(grid.eraseMacroCell(c), found != model.end()) << step;
            model.erase(c);
            break;
        default: ASSERT_EQ(grid.getMacroCell(c), found == model.end() ? nullptr : found->second) << step;
        }
        // The full comparison runs at steps 0, 500, ... 9500, which keeps its cost low; the steps
        // between rely on the check of their own operation.
        if (step % 500 == 0) {
            for (const auto& entry : model) {
                ASSERT_EQ(grid.getMacroCell(entry.first), entry.second);
            }
            // The whole-table traversal visits each live macro cell once.
            std::set<MacroCell*> visited;
            for (MacroCell* cell : grid.getMacroCells()) {
                // insert reports false for a cell already visited. With the lookups above,
                // distinct cells, known coordinates and equal counts rule out repeated, stray and
                // missing entries.
                ASSERT_TRUE(visited.insert(cell).second) << step;
                ASSERT_EQ(model.count(cell->getCoord()), 1u) << step;
            }
            ASSERT_EQ(visited.size(), model.size()) << step;
        }
    }
}

TEST(BkHashGrid3D, PoolGivesBackTheLastErasedAndKeepsAtMostItsSize)
{
    // The pool of two is stocked at construction, so the first two creations empty it and the
    // third has to make a new cell. An empty pool is what leaves room for the first two erasures
    // below.
    BkHashGrid3D grid(BkVector3(), kFour, 0.5, 2);
    MacroCell* fromPool[2] = {grid.getOrCreateMacroCell(BkCoord3D(0, 0, 0)),
                              grid.getOrCreateMacroCell(BkCoord3D(1, 0, 0))};
    MacroCell* made = grid.getOrCreateMacroCell(BkCoord3D(2, 0, 0));
    // Non-zero tags make it visible below that a reused cell is reset rather than handed out with
    // its old state.
    made->setTag(7);
    fromPool[0]->setTag(5);
    // Erase three into a pool of two: the third erased is destroyed, not kept, and the
    // pool gives back the last one it kept first.
    EXPECT_TRUE(grid.eraseMacroCell(BkCoord3D(2, 0, 0)));
    EXPECT_TRUE(grid.eraseMacroCell(BkCoord3D(0, 0, 0)));
    EXPECT_TRUE(grid.eraseMacroCell(BkCoord3D(1, 0, 0)));
    // New coordinates are used on purpose: a reused cell must take on the new position, not keep
    // the old one. The cell at (0, 0, 0) was kept last, so it comes out first, then made.
    MacroCell* first = grid.getOrCreateMacroCell(BkCoord3D(-5, 3, 1));
    MacroCell* second = grid.getOrCreateMacroCell(BkCoord3D(9, 9, 9));
    EXPECT_EQ(first, fromPool[0]);
    EXPECT_EQ(second, made);
    EXPECT_EQ(first->getTag(), 0);
    EXPECT_EQ(second->getTag(), 0);
    expectCoord(first->getCoord(), -5, 3, 1, "reused");
    BkVector3 lo, hi;
    first->getBBox(lo, hi);
    // A macro cell is 2 wide and cell 0 starts at -1, so coordinate -5 starts at -5·2 - 1 = -11.
    // The box is drawn in by 1e-7 on both sides.
    EXPECT_NEAR(lo[0], -5 * 2.0 - 1 + 1e-7, 1e-12);
    EXPECT_NEAR(hi[2], 1 * 2.0 + 1 - 1e-7, 1e-12);
}

// Destruction with live, pooled and saved macro cells leaves nothing behind (LeakSanitizer).
TEST(BkHashGrid3D, DestroysLivePooledAndSavedMacroCells)
{
    BkHashGrid3D* grid = new BkHashGrid3D(BkVector3(), kFour, 0.5, 2);
    for (int i = 0; i < 5; ++i) {
        grid->getOrCreateMacroCell(BkCoord3D(i, -i, 0));
    }
    grid->createVertexDataArray(1.0f, "d");
    grid->createCellDataArray(2, "c");
    grid->saveState();
    grid->saveState(); // replaces the first snapshot
    // Erased after the save, so at destruction four cells are live and one is pooled, while the
    // snapshot was taken with five.
    grid->eraseMacroCell(BkCoord3D(1, -1, 0));
    delete grid;
}

// n = (4, 4, 4), s = 0.5, centre 0: macro cell X spans 4X - 2 ... 4X + 2 shifted by the centre,
// so (0, 0, 0) spans -1 to 1 and (-1, 0, 0) spans -3 to -1.
TEST(BkHashGrid3D, GeometryOfMacroAndMicroCells)
{
    BkHashGrid3D grid(BkVector3(), kFour, 0.5, 0);
    // The grid's origin is the low corner of macro cell (0, 0, 0), half a macro cell below the
    // centre: 0 - 4·0.5/2 = -1.
    EXPECT_EQ(grid.getOrigin()[0], -1.0);
    struct Box {
        int x;
        double lo, hi;
    } boxes[] = {{0, -1, 1}, {-1, -3, -1}, {2, 3, 5}};
    for (const Box& b : boxes) {
        const MacroCell* m = grid.getOrCreateMacroCell(BkCoord3D(b.x, 0, 0));
        BkVector3 lo, hi;
        m->getBBox(lo, hi);
        EXPECT_DOUBLE_EQ(lo[0], b.lo + 1e-7) << b.x;
        EXPECT_DOUBLE_EQ(hi[0], b.hi - 1e-7) << b.x;
        EXPECT_DOUBLE_EQ(lo[1], -1 + 1e-7) << b.x;
        EXPECT_EQ(m->getOrigin()[0], lo[0]);
        EXPECT_EQ(m->getMicroCellCount(), 64u);
        // Neighbouring micro cells share vertices, so four cells along an axis have five: 5·5·5 =
        // 125.
        EXPECT_EQ(m->getVerticesCount(), 125u);
    }

    // For -1.2 the distance from the origin is -0.2: -0.1 macro cells and -0.4 micro cells, both
    // rounded down to -1. For 4.9 it is 5.9, giving macro 2 and global 11.
    struct Point {
        double x;
        int macroX;
        int globalX;
    } points[] = {
        {-1.2, -1, -1}, {-3.0, -2, -4}, // on a negative boundary: the macro coordinate below
        {-1.0, 0, 0},   {0.999, 0, 3},  {1.0, 1, 4}, {-5.1, -3, -9}, {4.9, 2, 11},
    };
    for (const Point& p : points) {
        const BkVector3 at(p.x, 0, 0);
        expectCoord(grid.computeMacroCellCoord(at), p.macroX, 0, 0, "macro");
        expectCoord(grid.computeMicroCellCoordGlobal(at), p.globalX, 2, 2, "global");
        EXPECT_FALSE(grid.computeMacroCellCoord(at).m_codeSet);
    }

    // Global -1 is macro -1, local 3; global -4 is macro -1, local 0; global 4 is macro 1, local 0.
    struct Split {
        // A global coordinate is macro·4 + local with local in 0 to 3, so the division must round
        // down: -5 = -2·4 + 3, where plain integer division would give -1.
        int global, macro;
        unsigned int local;
    } splits[] = {{-1, -1, 3}, {-4, -1, 0}, {-5, -2, 3}, {4, 1, 0}, {3, 0, 3}, {0, 0, 0}};
    for (const Split& s : splits) {
        const MicroCell* cell = grid.getOrCreateMicroCell(BkCoord3D(s.global, 2, 2));
        ASSERT_NE(cell, nullptr);
        expectCoord(cell->getParent()->getCoord(), s.macro, 0, 0, "split");
        unsigned int i, j, k;
        cell->getCellCoord(i, j, k);
        EXPECT_EQ(i, s.local) << s.global;
        EXPECT_EQ(j, 2u);
        expectCoord(cell->getCellCoordGlobal(), s.global, 2, 2, "round trip");
        EXPECT_EQ(grid.getMicroCell(BkCoord3D(s.global, 2, 2)), cell);
    }
    // Global z 40 belongs to macro z 10, which was never created; a lookup gives null and creates
    // nothing.
    EXPECT_EQ(grid.getMicroCell(BkCoord3D(2, 2, 40)), nullptr);

    // This macro cell exists because the loops above created it. A micro cell is on the boundary
    // when any of its local coordinates is 0 or 3.
    const MacroCell* m = grid.getMacroCell(BkCoord3D(-1, 0, 0));
    EXPECT_TRUE(m->getMicroCell(0, 1, 1)->isBoundary());
    EXPECT_TRUE(m->getMicroCell(1, 3, 1)->isBoundary());
    EXPECT_FALSE(m->getMicroCell(1, 1, 1)->isBoundary());
    EXPECT_FALSE(m->getMicroCell(2, 2, 1)->isBoundary());

    const MicroCell* cell = m->getMicroCell(3, 2, 1);
    EXPECT_EQ(cell->getRoot(), &grid);
    EXPECT_EQ(cell->getCellSize(), 0.5);
    const BkVector3 origin = cell->getOrigin();
    EXPECT_DOUBLE_EQ(origin[0], -3 + 1e-7 + 3 * 0.5);
    EXPECT_DOUBLE_EQ(origin[2], -1 + 1e-7 + 1 * 0.5);
    for (int v = 0; v < MicroCell::kVertexCount; ++v) {
        // Bits 0, 1 and 2 of the vertex number select the high side in x, y and z: vertex 5 is the
        // origin moved by 0.5 in x and z.
        const BkVector3 p = cell->getVertexPosition(MicroCell::eVertexID(v));
        for (int a = 0; a < 3; ++a) {
            EXPECT_DOUBLE_EQ(p[a], origin[a] + ((v >> a) & 1) * 0.5) << v << " " << a;
        }
    }
}

TEST(BkHashGrid3D, IndicesRoundTripOverTheLattice)
{
    // Three different counts expose swapped axes. x runs fastest, so cell (1, 2, 4) has index 1 +
    // 2·(2 + 3·4) = 29, the last of the 30.
    const unsigned int n[3] = {2, 3, 5};
    BkHashGrid3D grid(BkVector3(), n, 1.0, 0);
    const MacroCell* m = grid.getOrCreateMacroCell(BkCoord3D(0, 0, 0));
    unsigned int index = 0;
    for (unsigned int k = 0; k < 5; ++k) {
        for (unsigned int j = 0; j < 3; ++j) {
            for (unsigned int i = 0; i < 2; ++i, ++index) {
                EXPECT_EQ(m->computeMicroCellIndex(i, j, k), index);
                unsigned int a, b, c;
                m->computeMicroCellCoord(index, a, b, c);
                EXPECT_TRUE(a == i && b == j && c == k) << index;
                const MicroCell* cell = m->getMicroCell(index);
                EXPECT_EQ(cell, m->getMicroCell(i, j, k));
                EXPECT_EQ(cell->getCellIndex(), index);
                m->computeMicroCellCoord(cell, a, b, c);
                EXPECT_TRUE(a == i && b == j && c == k) << index;
                for (int v = 0; v < MicroCell::kVertexCount; ++v) {
                    m->computeVertexCoord(cell->getVertexIndex(MicroCell::eVertexID(v)), a, b, c);
                    EXPECT_EQ(a, i + (v & 1));
                    EXPECT_EQ(b, j + ((v >> 1) & 1));
                    EXPECT_EQ(c, k + ((v >> 2) & 1));
                }
            }
        }
    }
    // Vertices are numbered over a lattice one larger per axis, 3·4·6 = 72, again with x fastest:
    // (2, 3, 5) gives 2 + 3·(3 + 4·5) = 71.
    index = 0;
    for (unsigned int c = 0; c <= 5; ++c) {
        for (unsigned int b = 0; b <= 3; ++b) {
            for (unsigned int a = 0; a <= 2; ++a, ++index) {
                EXPECT_EQ(m->computeVertexIndex(a, b, c), index);
            }
        }
    }
    EXPECT_EQ(index, m->getVerticesCount());
}

TEST(BkHashGrid3D, FewerThanTwoCellsPerAxisIsFatal)
{
    const std::string text = "MacroCell::_init: at least two cells per axis required.\n";
    const unsigned int counts[][3] = {{1, 4, 4}, {4, 0, 4}, {4, 4, 1}};
    for (const auto& n : counts) {
        {
            // Declared before the grid, so it outlives it. A pool of one makes a macro cell in the
            // constructor, and the error appears there; the block ends this capture before the
            // next starts.
            MessageCapture capture;
            BkHashGrid3D grid(BkVector3(), n, 0.5, 1);
            ASSERT_EQ(capture.fatals.size(), 1u);
            EXPECT_TRUE(endsWith(capture.fatals[0].text, text)) << capture.fatals[0].text;
        }
        MessageCapture capture;
        // With no pool the constructor makes no macro cell, so the same counts go unreported until
        // the first creation.
        BkHashGrid3D grid(BkVector3(), n, 0.5, 0);
        EXPECT_TRUE(capture.fatals.empty());
        grid.getOrCreateMacroCell(BkCoord3D(0, 0, 0));
        ASSERT_EQ(capture.fatals.size(), 1u);
        EXPECT_TRUE(endsWith(capture.fatals[0].text, text));
    }
}

TEST(BkHashGrid3D, MicroCellOutOfRangeIsTheArraysRangeError)
{
    BkHashGrid3D grid(BkVector3(), kFour, 0.5, 0);
    const MacroCell* m = grid.getOrCreateMacroCell(BkCoord3D(0, 0, 0));
    MessageCapture capture;
    // The last valid index is 63. The triple (4, 0, 0) would compute to 4, a valid index of
    // another cell, so each coordinate has to be checked against its own axis.
    m->getMicroCell(64);
    m->getMicroCell(4, 0, 0); // its index would be inside the array
    ASSERT_EQ(capture.fatals.size(), 2u);
    for (const MessageCapture::Message& f : capture.fatals) {
        EXPECT_EQ(f.text, "BkArray::isValidIndex : range error\n");
    }
}

// Points far out, infinite or NaN come from unbounded shapes; their coordinates must be
// defined: far points land far out on their side, with the macro coordinate and every
// global micro coordinate X·n + i of its macro cell inside int; NaN is taken as the origin.
TEST(BkHashGrid3D, FarAndNaNPointsMapToDefinedCoordinates)
{
    // The counts differ per axis, and 3 and 7 don't divide a power of two, so a limit on the macro
    // coordinate has to allow for the remainder.
    const unsigned int n[3] = {3, 4, 7};
    BkHashGrid3D grid(BkVector3(0.5, -2, 1), n, 0.01, 0);
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value;
        int side; // +1 far above, -1 far below, 0 the origin's cell
    } cases[] = {{1e300, 1}, {-1e300, -1}, {inf, 1}, {-inf, -1}, {nan, 0}, {3e9, 1}, {-3e9, -1}};
    for (const Case& c : cases) {
        for (int axis = 0; axis < 3; ++axis) {
            // One axis at a time leaves its cell; the others stay at the grid's origin.
            BkVector3 p = grid.getOrigin();
            p[axis] = c.value;
            const BkCoord3D macro = grid.computeMacroCellCoord(p);
            const BkCoord3D global = grid.computeMicroCellCoordGlobal(p);
            // Worked out in 64 bits, so a macro coordinate that is too large shows up as a failed
            // check instead of overflowing here.
            const int64_t lowest = int64_t(macro[axis]) * n[axis], highest = lowest + n[axis] - 1;
            EXPECT_GE(lowest, INT_MIN) << c.value << " " << axis;
            EXPECT_LE(highest, INT_MAX) << c.value << " " << axis;
            if (c.side == 0) {
                EXPECT_EQ(macro[axis], 0) << axis;
                EXPECT_EQ(global[axis], 0) << axis;
            } else {
                // Multiplying by side folds both directions into one comparison. For n = 7 the
                // macro bound below is 536870912 / 7 - 1 = 76695843.
                EXPECT_GT(c.side * int64_t(global[axis]), int64_t(1) << 29) << c.value << " " << axis;
                EXPECT_GT(c.side * int64_t(macro[axis]), (int64_t(1) << 29) / n[axis] - 1) << c.value << " " << axis;
                // The global micro cell lies in the macro cell found, or at the boundary below it.
                EXPECT_LE(std::abs(global[axis] / int(n[axis]) - macro[axis]), 1) << c.value << " " << axis;
            }
        }
    }
    // A NaN point in an existing macro cell is looked up in the origin's micro cell.
    grid.getOrCreateMacroCell(BkCoord3D(0, 0, 0));
    MessageCapture capture;
    const BkHashGrid3D::MicroCell* cell = grid.getMicroCell(BkVector3(nan, nan, nan));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->getCellIndex(), 0u);
    EXPECT_TRUE(capture.fatals.empty());
}
