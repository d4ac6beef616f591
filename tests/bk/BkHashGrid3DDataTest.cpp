/*
 * Exercises the data that a hash grid keeps per vertex and per micro cell. A test registers an
 * array on the grid, keeps the returned id, gets a macro cell, then writes by vertex index or
 * through an accessor configured with a micro cell and that id. A vertex on a macro cell's
 * boundary has one copy in each macro cell that touches it, so much of the code checks that a
 * write, a creation or an erasure leaves these copies equal. Refused calls are observed through
 * MessageCapture, which must be alive before the call, and the data is then checked to be
 * unchanged.
 */
#include "Bk/BkHashGrid3D.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

using Bk::BkArray;
using Bk::BkCoord3D;
using Bk::BkHashGrid3D;
using Bk::BkVector3;
typedef BkHashGrid3D::MacroCell MacroCell;
typedef BkHashGrid3D::MicroCell MicroCell;
typedef BkHashGrid3D::DataArray DataArray;

namespace {

// Four micro cells per axis give 5 vertices per axis, so a macro cell has 64 micro cells and 125
// vertices. The literal 4, 64 and 124 in the helpers and tests below depend on this and must
// change with it.
const unsigned int kFour[3] = {4, 4, 4};

bool endsWith(const std::string& text, const std::string& tail)
{
    // The size test has to come first: with a shorter text the unsigned subtraction would wrap and
    // compare would throw. Whatever precedes the tail in the text is ignored.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

float vertexValue(const MacroCell* m, size_t id, unsigned int a, unsigned int b, unsigned int c)
{
    // Reads the copy stored in m itself, with local coordinates from 0 to 4, so two macro cells
    // can be asked separately about the same lattice vertex.
    return m->getSingleVertexData<float>(m->computeVertexIndex(a, b, c), id);
}

// Every vertex that two live macro cells share, found from the global lattice alone:
// vertex (a, b, c) of macro cell X is global vertex X·n + a, and belongs to macro cell Y
// too when 0 <= X·n + a - Y·n <= n on every axis. Counts the pairs compared.
int expectSharedCopiesEqual(const BkHashGrid3D& grid, size_t id)
{
    // Each pair of macro cells is met from both sides, so a vertex shared by two of them counts
    // twice and one shared by eight counts 8 · 7 = 56 times. Callers check the result because a
    // count of 0 would mean that nothing was compared.
    int compared = 0;
    const BkArray<MacroCell*> cells = grid.getMacroCells();
    for (const MacroCell* m : cells) {
        const BkCoord3D& X = m->getCoord();
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    const MacroCell* n = grid.getMacroCell(BkCoord3D(X.getX() + dx, X.getY() + dy, X.getZ() + dz));
                    // A neighbour that is not live holds no copy to compare, and offset (0, 0, 0)
                    // would compare m with itself.
                    if (!n || n == m)
                        continue;
                    const int d[3] = {dx, dy, dz};
                    for (unsigned int v = 0; v < m->getVerticesCount(); ++v) {
                        unsigned int l[3];
                        m->computeVertexCoord(v, l[0], l[1], l[2]);
                        int there[3];
                        bool shared = true;
                        for (int a = 0; a < 3; ++a) {
                            // The neighbour starts 4 · d vertices further along the axis, so the
                            // same vertex has local coordinate l - 4d there. With d = (1, 0, 0),
                            // vertex (4, 2, 1) becomes (0, 2, 1) and is shared, while (3, 2, 1)
                            // becomes (-1, 2, 1) and is not.
                            there[a] = int(l[a]) - 4 * d[a];
                            shared = shared && there[a] >= 0 && there[a] <= 4;
                        }
                        if (!shared)
                            continue;
                        // Counted before the comparison, so a mismatch does not lower the count
                        // that callers check.
                        ++compared;
                        EXPECT_EQ(m->getSingleVertexData<float>(v, id),
                                  vertexValue(n, id, there[0], there[1], there[2]))
                            << "vertex " << l[0] << l[1] << l[2] << " of (" << X.getX() << "," << X.getY() << ","
                            << X.getZ() << ") against offset " << dx << dy << dz;
                    }
                }
    }
    return compared;
}

} // namespace

TEST(BkHashGrid3DData, DataArraysCopyDeeplyAndCheckTheirSizes)
{
    const float two = 2.0f;
    // The third argument points to a single element, which is repeated over all five.
    DataArray a(sizeof(float), 5, &two);
    for (size_t e = 0; e < 5; ++e) {
        EXPECT_EQ(reinterpret_cast<const float*>(a.getData())[e], 2.0f);
    }
    // Without an initial value the elements start as zero bytes.
    DataArray zero(sizeof(float), 3, nullptr);
    EXPECT_EQ(reinterpret_cast<const float*>(zero.getData())[2], 0.0f);
    DataArray b(a);
    // Changing the copy must leave the source at 2; shared storage would make both read 7.
    reinterpret_cast<float*>(b.getData())[1] = 7.0f;
    EXPECT_EQ(reinterpret_cast<const float*>(a.getData())[1], 2.0f);
    // The target has 3 elements and the source 5, so assignment has to take over the size as well
    // as the contents.
    zero = b;
    EXPECT_EQ(zero.getSize(), 5u);
    EXPECT_EQ(reinterpret_cast<const float*>(zero.getData())[1], 7.0f);
    // Self-assignment must keep the contents; an assignment that dropped its own storage before
    // copying would lose the 7.
    zero = zero;
    EXPECT_EQ(reinterpret_cast<const float*>(zero.getData())[1], 7.0f);
    const float values[5] = {1, 2, 3, 4, 5};
    a.setAllData(sizeof(float), 5, values);
    EXPECT_EQ(reinterpret_cast<const float*>(a.getData())[4], 5.0f);
    // A null source clears the array to zero, where a non-null one must supply all five elements.
    a.setAllData(sizeof(float), 5, nullptr);
    EXPECT_EQ(reinterpret_cast<const float*>(a.getData())[4], 0.0f);
    const float nine = 9.0f;
    // Unlike setAllData, reset takes one element and repeats it, so index 3 reads 9 as well.
    a.reset(sizeof(float), &nine);
    EXPECT_EQ(reinterpret_cast<const float*>(a.getData())[3], 9.0f);

    MessageCapture capture;
    // Each of the three calls breaks one check: stride 8 against 4, stride 2 against 4, then 4
    // elements against 5. The check must come before any copying, since nine is only 4 bytes long
    // and a reset with stride 8 would read past it.
    a.reset(sizeof(double), &nine);
    a.setAllData(2, 5, values);
    a.setAllData(sizeof(float), 4, values);
    const char* texts[] = {
        "BkHashGrid3D::DataArray::reset: stride of given data has the wrong size.\n",
        "BkHashGrid3D::DataArray::setAllData: stride of given data has the wrong size.\n",
        "BkHashGrid3D::DataArray::setAllData: size of given data is wrong.\n",
    };
    // Stops the test on a wrong count, because the loop below indexes three messages.
    ASSERT_EQ(capture.fatals.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(endsWith(capture.fatals[i].text, texts[i])) << capture.fatals[i].text;
    }
    EXPECT_EQ(reinterpret_cast<const float*>(a.getData())[3], 9.0f); // refused, unchanged
}

TEST(BkHashGrid3DData, RegisteredArraysStartAtTheirInitialValues)
{
    BkHashGrid3D grid(BkVector3(), kFour, 0.5, 2);
    // Created before any array exists, so registration has to add the arrays to macro cells that
    // are already live.
    MacroCell* before = grid.getOrCreateMacroCell(BkCoord3D(5, 5, 5));
    const size_t band = grid.createVertexDataArray(2.0f, "band");
    const size_t plain = grid.createVertexDataArray<float>("plain");
    // The type of the initial value fixes the stride, here that of an int. Cell arrays are
    // numbered separately from vertex arrays, so this one gets id 0 although two vertex arrays
    // exist.
    const size_t cells = grid.createCellDataArray(int(-3), "cells");
    EXPECT_EQ(band, 0u);
    EXPECT_EQ(plain, 1u);
    EXPECT_EQ(cells, 0u);
    EXPECT_EQ(grid.getVertexDataArrayCount(), 2u);
    EXPECT_EQ(grid.getCellDataArrayCount(), 1u);
    EXPECT_EQ(grid.getVertexDataArrayStride(1), sizeof(float));
    EXPECT_EQ(grid.getCellDataArrayStride(0), sizeof(int));
    EXPECT_EQ(grid.getVertexDataArrayName(0), "band");
    EXPECT_EQ(grid.getCellDataArrayName(0), "cells");

    // The live macro cell, the two pooled ones and one built afterwards all hold them.
    MacroCell* fromPool = grid.getOrCreateMacroCell(BkCoord3D(0, 0, 0));
    MacroCell* alsoPooled = grid.getOrCreateMacroCell(BkCoord3D(9, 0, 0));
    MacroCell* built = grid.getOrCreateMacroCell(BkCoord3D(-9, 0, 0));
    for (const MacroCell* m : {before, fromPool, alsoPooled, built}) {
        ASSERT_EQ(m->getVertexDataArrayCount(), 2u);
        ASSERT_EQ(m->getCellDataArrayCount(), 1u);
        for (unsigned int v = 0; v < m->getVerticesCount(); ++v) {
            EXPECT_EQ(m->getSingleVertexData<float>(v, band), 2.0f);
            EXPECT_EQ(m->getSingleVertexData<float>(v, plain), 0.0f);
        }
        const DataArray& c = m->getCellDataArray(cells);
        // Cell arrays have one element per micro cell, 4 · 4 · 4 = 64, not one per vertex.
        EXPECT_EQ(c.getSize(), 64u);
        for (size_t e = 0; e < c.getSize(); ++e) {
            EXPECT_EQ(reinterpret_cast<const int*>(c.getData())[e], -3);
        }
    }
}

TEST(BkHashGrid3DData, ReusedMacroCellsResetOnlyArraysWithAnInitialValue)
{
    BkHashGrid3D grid(BkVector3(), kFour, 0.5, 1);
    const size_t band = grid.createVertexDataArray(2.0f, "band");
    const size_t plain = grid.createVertexDataArray<float>("plain");
    MacroCell* m = grid.getOrCreateMacroCell(BkCoord3D(0, 0, 0));
    // Vertex (2, 2, 2) lies on no face, so it has no copy in another macro cell and no neighbour
    // can supply its value when the macro cell is used again.
    const unsigned int inside = m->computeVertexIndex(2, 2, 2);
    m->setSingleVertexData(inside, band, 8.0f);
    m->setSingleVertexData(inside, plain, 8.0f);
    grid.eraseMacroCell(BkCoord3D(0, 0, 0));
    MacroCell* again = grid.getOrCreateMacroCell(BkCoord3D(3, 3, 3));
    // The rest only means something if the erased macro cell is the one handed out again, now at
    // other coordinates.
    ASSERT_EQ(again, m);
    EXPECT_EQ(again->getSingleVertexData<float>(inside, band), 2.0f);
    // An array registered without an initial value keeps what its previous use left behind, so
    // code using such an array must write a vertex before relying on it.
    EXPECT_EQ(again->getSingleVertexData<float>(inside, plain), 8.0f);
}

TEST(BkHashGrid3DData, NamesGiveTheLowestIdAndUnknownNamesNothing)
{
    BkHashGrid3D grid(BkVector3(), kFour, 0.5, 0);
    grid.createVertexDataArray<int>("a");
    grid.createVertexDataArray<int>("b");
    // The name "a" now belongs to ids 0 and 2; the lookup below must answer 0.
    grid.createVertexDataArray<int>("a");
    grid.createCellDataArray(0, "");
    grid.createCellDataArray(0, "");
    unsigned int id = 77;
    EXPECT_TRUE(grid.getVertexDataArrayID("a", id));
    EXPECT_EQ(id, 0u);
    EXPECT_TRUE(grid.getVertexDataArrayID("b", id));
    EXPECT_EQ(id, 1u);
    // 77 is no valid id here, so finding it unchanged shows that a failed lookup leaves the output
    // alone. Callers have to test the returned bool.
    id = 77;
    EXPECT_FALSE(grid.getVertexDataArrayID("c", id));
    EXPECT_EQ(id, 77u);
    EXPECT_TRUE(grid.getCellDataArrayID("", id));
    EXPECT_EQ(id, 0u);
}

TEST(BkHashGrid3DData, AccessorsReadAndWriteTheirCell)
{
    BkHashGrid3D grid(BkVector3(), kFour, 0.5, 0);
    // The literal 1.0 is a double, so the array's stride matches the sizeof out passed to the
    // reads below.
    const size_t vid = grid.createVertexDataArray(1.0, "v");
    const size_t cid = grid.createCellDataArray(0.0, "c");
    MacroCell* m = grid.getOrCreateMacroCell(BkCoord3D(0, 0, 0));
    const MicroCell* cell = m->getMicroCell(1, 2, 1);
    BkHashGrid3D::VertexDataAccessor vertex;
    vertex.configure(cell, vid);
    EXPECT_EQ(vertex.getCell(), cell);
    EXPECT_EQ(vertex.getDataID(), vid);
    // The digits of the vertex name are steps on x, y and z: corner 110 of micro cell (1, 2, 1) is
    // lattice vertex (2, 3, 1), the index read back from the macro cell below.
    vertex.write(MicroCell::kVertex110, 4.5);
    double out = 0;
    vertex.read(MicroCell::kVertex110, sizeof out, reinterpret_cast<unsigned char*>(&out));
    EXPECT_EQ(out, 4.5);
    EXPECT_EQ(m->getSingleVertexData<double>(m->computeVertexIndex(2, 3, 1), vid), 4.5);
    // The same lattice vertex seen from the cell diagonally above.
    BkHashGrid3D::VertexDataAccessor other;
    other.configure(m->getMicroCell(2, 3, 1), vid);
    other.read(MicroCell::kVertex000, sizeof out, reinterpret_cast<unsigned char*>(&out));
    EXPECT_EQ(out, 4.5);

    BkHashGrid3D::CellDataAccessor data;
    data.configure(cell, cid);
    const double seven = 7.0;
    data.write(sizeof seven, reinterpret_cast<const unsigned char*>(&seven));
    data.read(sizeof out, reinterpret_cast<unsigned char*>(&out));
    EXPECT_EQ(out, 7.0);
    // Cell data is addressed by the micro cell's index in its macro cell. The next element must
    // still be 0, which shows that the write stayed within one element.
    EXPECT_EQ(reinterpret_cast<const double*>(m->getCellDataArray(cid).getData())[cell->getCellIndex()], 7.0);
    EXPECT_EQ(reinterpret_cast<const double*>(m->getCellDataArray(cid).getData())[cell->getCellIndex() + 1], 0.0);

    MessageCapture capture;
    // Only id 0 exists, so the range check already fires in configure, before any read or write.
    vertex.configure(cell, 5); // never registered
    ASSERT_EQ(capture.fatals.size(), 1u);
    EXPECT_EQ(capture.fatals[0].text, "BkArray::isValidIndex : range error\n");
}

// 5.0 written at the upper corner of micro cell (3, 3, 3) of (0, 0, 0) reaches the seven
// macro cells that share it, each at its own copy of the vertex.
TEST(BkHashGrid3DData, BoundaryWritesReachEveryExistingCopy)
{
    BkHashGrid3D grid(BkVector3(), kFour, 0.5, 0);
    const size_t id = grid.createVertexDataArray(0.0f, "d");
    MacroCell* m = grid.getOrCreateMacroCell(BkCoord3D(0, 0, 0));
    // The vertex is the upper corner of (0, 0, 0) on all three axes, so the macro cells sharing it
    // are the seven other combinations of offsets 0 and 1.
    const int around[7][3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 1}};
    // Round -1 has all seven present; each later round erases one and creates the one erased
    // before it again. A write must therefore reach the remaining copies whichever macro cell is
    // absent, including those diagonally across.
    for (int missing = -1; missing < 7; ++missing) {
        for (int n = 0; n < 7; ++n) {
            const BkCoord3D c(around[n][0], around[n][1], around[n][2]);
            if (n == missing)
                grid.eraseMacroCell(c);
            else
                grid.getOrCreateMacroCell(c);
        }
        BkHashGrid3D::VertexDataAccessor accessor;
        accessor.configure(m->getMicroCell(3, 3, 3), id);
        // Runs from 4 to 11, a new value each round, so a copy left over from an earlier round
        // cannot pass for an updated one.
        const float value = 5.0f + missing;
        accessor.write(MicroCell::kVertex111, value);
        EXPECT_EQ(vertexValue(m, id, 4, 4, 4), value);
        for (int n = 0; n < 7; ++n) {
            const MacroCell* there = grid.getMacroCell(BkCoord3D(around[n][0], around[n][1], around[n][2]));
            if (n == missing) {
                EXPECT_EQ(there, nullptr);
                continue;
            }
            // Vertex (4, 4, 4) moves to 4 - 4 · offset on each axis: in macro cell (1, 0, 0) it is
            // (0, 4, 4), in (1, 1, 1) it is (0, 0, 0).
            EXPECT_EQ(vertexValue(there, id, 4 - 4 * around[n][0], 4 - 4 * around[n][1], 4 - 4 * around[n][2]), value)
                << n;
        }
    }
    EXPECT_GT(expectSharedCopiesEqual(grid, id), 0);
}

// Every vertex of a macro cell with all 26 neighbours, written by vertex index: interior
// vertices stay in it, face, edge and corner vertices reach every copy.
TEST(BkHashGrid3DData, SingleVertexWritesReachEveryCopyByIndex)
{
    BkHashGrid3D grid(BkVector3(), kFour, 0.5, 0);
    const size_t id = grid.createVertexDataArray(0.0f, "d");
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z)
                grid.getOrCreateMacroCell(BkCoord3D(x, y, z));
    MacroCell* m = grid.getMacroCell(BkCoord3D(0, 0, 0));
    for (unsigned int v = 0; v < m->getVerticesCount(); ++v) {
        // The values 1 to 125 are distinct and differ from the initial 0, so a copy that was
        // missed or swapped with another shows up in the comparison.
        m->setSingleVertexData(v, id, 1.0f + v);
    }
    EXPECT_GT(expectSharedCopiesEqual(grid, id), 0);
    // An interior vertex reaches no other macro cell, a lower-face one the macro cell below.
    const BkHashGrid3D::MacroCell* below = grid.getMacroCell(BkCoord3D(-1, 0, 0));
    m->setSingleVertexData(m->computeVertexIndex(2, 2, 2), id, -1.0f);
    m->setSingleVertexData(m->computeVertexIndex(0, 2, 1), id, -2.0f);
    EXPECT_EQ(vertexValue(m, id, 2, 2, 2), -1.0f);
    // In the macro cell one step down on x, local x = 0 becomes 0 + 4 = 4 while y and z stay.
    EXPECT_EQ(vertexValue(below, id, 4, 2, 1), -2.0f);
    EXPECT_GT(expectSharedCopiesEqual(grid, id), 0);
}

TEST(BkHashGrid3DData, NewMacroCellsTakeTheSharedVerticesOfTheirNeighbours)
{
    // Every one of the 26 neighbours of a lone (0, 0, 0), created after (0, 0, 0) holds
    // distinct values, copies its face, line or vertex of them.
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z) {
                if (!x && !y && !z)
                    continue;
                // A fresh grid per direction keeps exactly two macro cells alive, so the new one
                // can only take values from (0, 0, 0) and the count below is exact.
                BkHashGrid3D grid(BkVector3(), kFour, 0.5, 0);
                const size_t id = grid.createVertexDataArray(-7.0f, "d");
                MacroCell* m = grid.getOrCreateMacroCell(BkCoord3D(0, 0, 0));
                for (unsigned int v = 0; v < m->getVerticesCount(); ++v) {
                    // The values run from 0 to 124, so the initial -7 cannot be mistaken for a
                    // copied one.
                    m->setSingleVertexData(v, id, float(v));
                }
                const MacroCell* n = grid.getOrCreateMacroCell(BkCoord3D(x, y, z));
                const int shared = expectSharedCopiesEqual(grid, id);
                const int line = (x == 0) + (y == 0) + (z == 0); // axes along which they share 5 vertices
                // A neighbour across a face shares 5 · 5 = 25 vertices, across an edge 5, across a
                // corner 1. The factor 2 is there because the helper meets the pair from both
                // sides: direction (1, 0, 0) has line = 2 and gives 50.
                EXPECT_EQ(shared, 2 * (line == 2 ? 25 : line == 1 ? 5 : 1)) << x << y << z;
                // The vertices it does not share keep the initial value.
                EXPECT_EQ(vertexValue(n, id, 2, 2, 2), -7.0f);
            }
}

TEST(BkHashGrid3DData, RandomWritesAndCreationsKeepEverySharedCopyEqual)
{
    // The fixed seed makes a failure repeatable with the same build. Compilers may still differ,
    // because the order in which several draws in one argument list are evaluated is not fixed,
    // nor are the algorithms of the distributions.
    std::mt19937 random(1603);
    std::uniform_int_distribution<int> coord(-1, 1), local(0, 3), vertexID(0, 7), op(0, 3);
    std::uniform_real_distribution<float> value(-1, 1);
    BkHashGrid3D grid(BkVector3(0.3, -0.2, 0.1), kFour, 0.5, 4);
    const size_t id = grid.createVertexDataArray(0.0f, "d");
    grid.getOrCreateMacroCell(BkCoord3D(0, 0, 0));
    for (int step = 0; step < 3000; ++step) {
        const BkCoord3D c(coord(random), coord(random), coord(random));
        switch (op(random)) {
        case 0: grid.getOrCreateMacroCell(c); break;
        case 1:
            // Erases on about one step in 28 (one operation in four, one step in seven), against
            // one creation in four, so most of the 27 positions stay occupied and there are shared
            // vertices to compare.
            if (step % 7 == 0)
                grid.eraseMacroCell(c);
            break;
        case 2:
            // Coordinates that are not live are skipped. Index 124 is the last of the 125
            // vertices, so writes by index cover interior and boundary vertices alike.
            if (const MacroCell* m = grid.getMacroCell(c)) {
                m->setSingleVertexData(std::uniform_int_distribution<unsigned int>(0, 124)(random), id, value(random));
            }
            break;
        default:
            if (const MacroCell* m = grid.getMacroCell(c)) {
                BkHashGrid3D::VertexDataAccessor accessor;
                accessor.configure(m->getMicroCell(local(random), local(random), local(random)), id);
                accessor.write(MicroCell::eVertexID(vertexID(random)), value(random));
            }
        }
        // Comparing visits every vertex of up to 27 macro cells against their neighbours, so it
        // runs ten times in all, at steps 299, 599 and so on up to 2999.
        if (step % 300 == 299) {
            EXPECT_GT(expectSharedCopiesEqual(grid, id), 0) << step;
        }
    }
}

TEST(BkHashGrid3DData, RestoreBringsBackTheSavedSnapshot)
{
    BkHashGrid3D grid(BkVector3(), kFour, 0.5, 2);
    const size_t id = grid.createVertexDataArray(1.0f, "d");
    MacroCell* a = grid.getOrCreateMacroCell(BkCoord3D(0, 0, 0));
    MacroCell* b = grid.getOrCreateMacroCell(BkCoord3D(1, 0, 0));
    const unsigned int inside = a->computeVertexIndex(1, 2, 3);
    a->setSingleVertexData(inside, id, 3.0f);
    a->setTag(4);
    // Restoring without a snapshot must change nothing, neither clearing the data nor resetting it
    // to initial values.
    grid.restoreState(); // nothing saved yet
    EXPECT_EQ(a->getSingleVertexData<float>(inside, id), 3.0f);

    grid.saveState();
    // The second round shows that restoring does not use up the snapshot: it can be applied again
    // after further changes.
    for (int round = 0; round < 2; ++round) {
        a->setSingleVertexData(inside, id, 9.0f);
        a->setTag(0);
        b->setSingleVertexData(0, id, 9.0f);
        grid.restoreState();
        EXPECT_EQ(a->getSingleVertexData<float>(inside, id), 3.0f) << round;
        EXPECT_EQ(a->getTag(), 4);
        EXPECT_EQ(b->getSingleVertexData<float>(0, id), 1.0f);
        EXPECT_EQ(a->getMicroCell(1, 2, 3)->getParent(), a); // micro cells keep their parent
    }

    // Created after the save: reset. Erased after the save: stays gone.
    MacroCell* later = grid.getOrCreateMacroCell(BkCoord3D(5, 5, 5));
    later->setSingleVertexData(inside, id, 6.0f);
    grid.eraseMacroCell(BkCoord3D(1, 0, 0));
    grid.restoreState();
    EXPECT_EQ(later->getSingleVertexData<float>(inside, id), 1.0f);
    EXPECT_EQ(grid.getMacroCell(BkCoord3D(1, 0, 0)), nullptr);
    // What remains is a and later: restoring neither brings back an erased macro cell nor removes
    // a new one.
    EXPECT_EQ(grid.getMacroCells().size(), 2u);

    // An array registered after the save goes back to its initial value; the others are restored.
    const size_t added = grid.createVertexDataArray(2.5f, "added");
    // With no initial value, restoring sets this array to zero. That differs from reusing a macro
    // cell, where such an array keeps its old contents.
    const size_t zeros = grid.createVertexDataArray<float>("zeros");
    a->setSingleVertexData(inside, added, 8.0f);
    a->setSingleVertexData(inside, zeros, 8.0f);
    a->setSingleVertexData(inside, id, 8.0f);
    grid.restoreState();
    // Restoring must not drop arrays that the snapshot lacks, or the ids handed out since would no
    // longer be valid.
    ASSERT_EQ(a->getVertexDataArrayCount(), 3u);
    EXPECT_EQ(a->getSingleVertexData<float>(inside, id), 3.0f);
    EXPECT_EQ(a->getSingleVertexData<float>(inside, added), 2.5f);
    EXPECT_EQ(a->getSingleVertexData<float>(inside, zeros), 0.0f);

    // A later save replaces the snapshot; the grid frees saved macro cells with itself.
    a->setSingleVertexData(inside, id, 4.0f);
    // The first snapshot held 3 at this vertex, so reading 4 after the restore shows that the
    // second save took its place.
    grid.saveState();
    a->setSingleVertexData(inside, id, 0.0f);
    grid.restoreState();
    EXPECT_EQ(a->getSingleVertexData<float>(inside, id), 4.0f);
}

// A stride larger than the registered element would reach into the next element, or past
// the array's end at the last one: every copy refuses it and copies nothing. A smaller
// stride stays inside the element and is copied.
TEST(BkHashGrid3DData, StridesLargerThanTheElementAreRefused)
{
    BkHashGrid3D grid(BkVector3(), kFour, 0.5, 0);
    const size_t vid = grid.createVertexDataArray(1.0f, "v");
    const size_t cid = grid.createCellDataArray(1.0f, "c");
    const MacroCell* m = grid.getOrCreateMacroCell(BkCoord3D(0, 0, 0));
    const unsigned int last = m->getVerticesCount() - 1;
    const MicroCell* inner = m->getMicroCell(1, 1, 1);
    const MicroCell* top = m->getMicroCell(3, 3, 3);
    // A double has 8 bytes where the registered floats have 4, so each call below asks for twice
    // the element.
    const double wide = 5.0;
    const unsigned char* in = reinterpret_cast<const unsigned char*>(&wide);
    // Pairs the operation name expected in the message with a call that must be refused. Only the
    // reading calls use out; the others leave the parameter unnamed.
    struct Case {
        const char* operation;
        std::function<void(unsigned char* out)> call;
    } cases[] = {
        {"VertexDataAccessor::write",
         [&](unsigned char*) {
             BkHashGrid3D::VertexDataAccessor a;
             a.configure(inner, vid);
             // This form passes no stride, so the size of the double has to be taken from the
             // argument's type and checked just like an explicit one.
             a.write(MicroCell::kVertex000, wide);
         }},
        {"VertexDataAccessor::write",
         [&](unsigned char*) {
             BkHashGrid3D::VertexDataAccessor a;
             // Corner 111 of micro cell (3, 3, 3) is vertex (4, 4, 4), on the macro cell's
             // boundary, while the case before writes the interior vertex (1, 1, 1). Both must
             // refuse.
             a.configure(top, vid);
             a.write(MicroCell::kVertex111, sizeof wide, in);
         }},
        {"VertexDataAccessor::read",
         [&](unsigned char* out) {
             BkHashGrid3D::VertexDataAccessor a;
             a.configure(top, vid);
             a.read(MicroCell::kVertex111, sizeof wide, out);
         }},
        {"MacroCell::setSingleVertexData", [&](unsigned char*) { m->setSingleVertexData(last, vid, wide); }},
        {"MacroCell::setSingleVertexData", [&](unsigned char*) { m->setSingleVertexData(0, vid, sizeof wide, in); }},
        {"MacroCell::getSingleVertexData", [&](unsigned char* out) { m->getSingleVertexData(last, vid, 8, out); }},
        {"CellDataAccessor::write",
         [&](unsigned char*) {
             BkHashGrid3D::CellDataAccessor a;
             a.configure(top, cid);
             a.write(sizeof wide, in);
         }},
        {"CellDataAccessor::read",
         [&](unsigned char* out) {
             BkHashGrid3D::CellDataAccessor a;
             a.configure(top, cid);
             a.read(sizeof wide, out);
         }},
    };
    for (const Case& c : cases) {
        // A new capture per case keeps the count of one message tied to that case.
        MessageCapture capture;
        // A fill pattern that a partial read of the stored 1.0f would disturb.
        unsigned char out[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
        c.call(out);
        ASSERT_EQ(capture.fatals.size(), 1u) << c.operation;
        // The message has to name the operation that was called, so a check reporting under
        // another method's name fails here. Text after the word stride is not compared.
        EXPECT_NE(capture.fatals[0].text.find(std::string("BkHashGrid3D::") + c.operation + ": stride"),
                  std::string::npos)
            << capture.fatals[0].text;
        for (unsigned char byte : out) {
            EXPECT_EQ(byte, 0xAA) << c.operation; // nothing read
        }
        // Scans the whole array, not only the target, because an oversized write would spill into
        // a neighbouring element.
        for (unsigned int v = 0; v < m->getVerticesCount(); ++v) {
            ASSERT_EQ(m->getSingleVertexData<float>(v, vid), 1.0f) << c.operation << " " << v; // nothing written
        }
        const DataArray& cells = m->getCellDataArray(cid);
        for (size_t e = 0; e < cells.getSize(); ++e) {
            ASSERT_EQ(reinterpret_cast<const float*>(cells.getData())[e], 1.0f) << c.operation;
        }
    }

    // Two bytes of a float stay inside the element.
    MessageCapture capture;
    const unsigned short half = 0x4120;
    BkHashGrid3D::VertexDataAccessor a;
    a.configure(inner, vid);
    // The argument type gives a stride of 2, below the element's 4, so the write is accepted and
    // replaces only part of the float.
    a.write(MicroCell::kVertex000, half);
    EXPECT_TRUE(capture.fatals.empty());
    float value = m->getSingleVertexData<float>(inner->getVertexIndex(MicroCell::kVertex000), vid);
    unsigned short low;
    // Copies the first two bytes in memory, the ones the write replaced, so the check holds for
    // either byte order. The float's own value is a mix of old and new bytes and is not compared.
    memcpy(&low, &value, sizeof low);
    EXPECT_EQ(low, half);
}
