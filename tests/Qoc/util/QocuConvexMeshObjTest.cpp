// Convex hulls through OBJ files: what the reader takes from a file, what the writer writes,
// the round trip, and files and options that must be refused without leaks or stray files.

#include "QocuConvexMeshObj.h"

#include "CnvPolyhedron.h"
#include "CountingMemoryTable.h"
#include "HangGuard.h"
#include "MessageCapture.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <math.h>
#include <stdio.h>
#include <unistd.h>

#include <array>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

typedef std::array<double, 3> Point;

// A fatal assertion needs a function returning void, and it leaves only this helper: the calling
// test runs on after a failure here.
void writeFile(const std::string& path, const std::string& text)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    // An empty text still leaves an empty file behind, which the malformed-file test relies on.
    if (!text.empty())
        fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

// A file that can't be opened reads as an empty string, so callers should compare with text that
// is not empty.
std::string readFile(const std::string& path)
{
    std::string text;
    if (FILE* f = fopen(path.c_str(), "rb")) {
        // An int, so that the byte 0xff stays distinct from EOF.
        int c;
        while ((c = fgetc(f)) != EOF)
            text.push_back(static_cast<char>(c));
        fclose(f);
    }
    return text;
}

// The count includes the entries "." and ".." and the descriptor opendir itself holds, so only the
// difference between two calls means something. Without /proc both calls give 0 and the comparison
// passes without testing anything.
int openDescriptorCount()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d))
            ++n;
        closedir(d);
    }
    return n;
}

// The distinct corner positions of a mesh.
std::set<Point> corners(QocConvexMeshID mesh)
{
    // Polygons repeat the corners they share, and the set merges those that are exactly equal: a
    // tetrahedron's 4 × 3 visits leave 4 points.
    std::set<Point> found;
    for (int p = 0; p < QocConvexMeshGetPolygonCount(mesh); ++p) {
        for (int c = 0; c < QocConvexMeshGetPolygonVertexCount(mesh, p); ++c) {
            const QoReal* v = QocConvexMeshGetPolygonVertexPtr(mesh, p, c);
            found.insert(Point{v[0], v[1], v[2]});
        }
    }
    return found;
}

const std::set<Point> kTetrahedron = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// Each test gets a fresh fixture, so its files and captured messages don't mix with another
// test's.
class QocuConvexMeshObj : public testing::Test {
protected:
    std::string path(const char* name) const { return scratch.path() + "/" + name; }
    // The caller owns the mesh that comes back and must destroy it; a failed read gives null.
    QocConvexMeshID read(const std::string& file, QocConvexMeshOptions* options = nullptr, QoReal scale = 1)
    {
        return QocuConvexMeshCreateHullFromObjWithOptions(file.c_str(), scale, 0, 0.0, options);
    }
    ScratchDirectory scratch;
    MessageCapture messages;
};

} // namespace

TEST_F(QocuConvexMeshObj, ReadsOnlyTheVertexLinesAndTheirFirstThreeNumbers)
{
    // The scale of 0.5 turns the 2s into the unit tetrahedron. A fourth number is ignored, vn and
    // vt lines must not pass for v lines, and the vertex after the face still counts.
    writeFile(path("t.obj"), "# a tetrahedron\nv 0 0 0 0.5\nvn 5 5 5\nvt 7 7\nv 2 0 0\nv 0 2 0 1\n"
                             "f 1 2 3\nv 0 0 2\nvt 9 9 9\n");
    QocConvexMeshID mesh = read(path("t.obj"), nullptr, 0.5);
    ASSERT_NE(mesh, nullptr) << messages.text();
    EXPECT_EQ(corners(mesh), kTetrahedron);
    EXPECT_EQ(QocConvexMeshGetPolygonCount(mesh), 4);
    QocConvexMeshDestroy(mesh);
}

TEST_F(QocuConvexMeshObj, IncompleteVertexFailsTheReadAndLeavesNothingOpen)
{
    writeFile(path("short.obj"), "v 0 0 0\nv 1 0 0\nv 0 1\nv 0 0 1\n");
    // Installed just before the read, so the live blocks counted at the end can only come from it.
    CountingMemoryTable memory;
    const int descriptors = openDescriptorCount();
    EXPECT_EQ(read(path("short.obj")), nullptr);
    EXPECT_NE(messages.text().find("QocuConvexMeshCreateHullFromObj: Vertex incomplete."), std::string::npos);
    EXPECT_EQ(memory.liveBlocks(), 0u);
    EXPECT_EQ(openDescriptorCount(), descriptors);
}

TEST_F(QocuConvexMeshObj, MissingFileIsNamedInTheWarning)
{
    const std::string missing = path("none.obj");
    EXPECT_EQ(read(missing), nullptr);
    EXPECT_NE(messages.text().find("QocuConvexMeshCreateHullFromObj: Can not open file '" + missing + "'.\n"),
              std::string::npos);
}

TEST_F(QocuConvexMeshObj, TetrahedronWritesACornerPerPolygonAndOneBasedFaces)
{
    QoVector3 points[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    QocConvexMeshID mesh = QocConvexMeshCreateHull(points, 4, 0.0);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(QocuConvexMeshWriteToObj(path("out.obj").c_str(), mesh), 1);
    std::istringstream text(readFile(path("out.obj")));
    std::string line;
    int vLines = 0, fLines = 0, groups = 0;
    std::multiset<int> used;
    while (std::getline(text, line)) {
        if (line.compare(0, 2, "v ") == 0) {
            ++vLines;
            // Faces refer to vertices by number, and the writer is held to putting out all
            // vertices before the group and the faces.
            EXPECT_EQ(fLines + groups, 0) << "a v line after the faces";
        } else if (line == "g convex") {
            ++groups;
        } else if (line.compare(0, 2, "f ") == 0) {
            ++fLines;
            // The writer puts a space after each index, the last one included.
            EXPECT_EQ(line.back(), ' ') << line;
            std::istringstream numbers(line.substr(2));
            int n, count = 0;
            while (numbers >> n) {
                used.insert(n);
                ++count;
            }
            EXPECT_EQ(count, 3) << line;
        } else {
            ADD_FAILURE() << "unexpected line '" << line << "'";
        }
    }
    // Corners shared between faces are written again for each face: 4 triangles × 3 corners = 12
    // lines, not 4.
    EXPECT_EQ(vLines, 12);
    EXPECT_EQ(groups, 1);
    EXPECT_EQ(fLines, 4);
    // Every corner has its own line: the numbers 1 .. 12, each once.
    std::multiset<int> expected;
    for (int i = 1; i <= 12; ++i)
        expected.insert(i);
    // A multiset keeps duplicates, so an index used twice, a missing one or a zero-based one makes
    // the two differ.
    EXPECT_EQ(used, expected);
    QocConvexMeshDestroy(mesh);
}

TEST_F(QocuConvexMeshObj, WritingThenReadingKeepsTheHullToSixDigits)
{
    QoVector3 points[8];
    // The bits of i choose the side on each axis: i = 5 takes the high x, the low y and the high
    // z. The coordinates have more digits than the writer keeps, so the rounding really happens.
    for (int i = 0; i < 8; ++i) {
        points[i][0] = (i & 1 ? 1.2345678 : -0.7654321);
        points[i][1] = (i & 2 ? 3.1415926 : -2.7182818);
        points[i][2] = (i & 4 ? 0.1111111 : -9.8765432);
    }
    QocConvexMeshID mesh = QocConvexMeshCreateHull(points, 8, 0.0);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(QocuConvexMeshWriteToObj(path("box.obj").c_str(), mesh), 1);
    QocConvexMeshID back = read(path("box.obj"));
    ASSERT_NE(back, nullptr) << messages.text();
    const std::set<Point> a = corners(mesh), b = corners(back);
    ASSERT_EQ(a.size(), b.size());
    // Both sets are sorted by x, then y, then z. Each axis has just two values, far apart, and
    // equal values round alike, so the order survives and the corners pair up.
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        for (int k = 0; k < 3; ++k) {
            // "%g" keeps six significant digits.
            EXPECT_NEAR((*i)[k], (*j)[k], 5e-6 * fabs((*i)[k]));
        }
    }
    // Since equal coordinates round to equal ones, each side of the box stays flat and must not
    // split into more polygons.
    EXPECT_EQ(QocConvexMeshGetPolygonCount(back), QocConvexMeshGetPolygonCount(mesh));
    QocConvexMeshDestroy(mesh);
    QocConvexMeshDestroy(back);
}

TEST_F(QocuConvexMeshObj, UnwritablePathGivesZero)
{
    QoVector3 points[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    QocConvexMeshID mesh = QocConvexMeshCreateHull(points, 4, 0.0);
    ASSERT_NE(mesh, nullptr);
    // Created after the mesh, so the mesh's own blocks are not counted as leaks of the writer.
    CountingMemoryTable memory;
    const std::string bad = path("missing/dir/out.obj");
    EXPECT_EQ(QocuConvexMeshWriteToObj(bad.c_str(), mesh), 0);
    EXPECT_NE(messages.text().find("QocuConvexMeshWriteToObj: Can not open file '" + bad + "'.\n"), std::string::npos);
    EXPECT_EQ(memory.liveBlocks(), 0u);
    QocConvexMeshDestroy(mesh);
}

TEST_F(QocuConvexMeshObj, MeshWithoutPolygonsWritesOnlyTheGroup)
{
    // A line segment has no polygons. The record is built by hand on the stack, with the geometry
    // id the writer needs to see a convex, so only its polyhedron is freed at the end.
    QoReal a[3] = {0, 0, 0}, b[3] = {0, 0, 1};
    CxConvex_ segment = {};
    segment.m_g.mID = kQocGeometryConvex;
    segment.mPoly = cnvCreateLineSeg(a, b);
    ASSERT_NE(segment.mPoly, nullptr);
    EXPECT_EQ(QocuConvexMeshWriteToObj(path("none.obj").c_str(), &segment.m_g), 1);
    EXPECT_EQ(readFile(path("none.obj")), "g convex\n");
    cnvFreeHull(segment.mPoly);
}

TEST_F(QocuConvexMeshObj, OutputAndFileOptionsAreRefusedBeforeQhullRuns)
{
    writeFile(path("t.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // File names in the flags are relative, so a stray out.txt would land in the scratch
    // directory. Until the directory is restored, the checks must not be fatal: leaving early
    // would strand later tests here.
    ASSERT_EQ(chdir(scratch.path().c_str()), 0);
    const char* refused[] = {"Qs TO out.txt", "TI t.obj", "Fx", "d", "v", "H0,0,0", "Gv", "Ox"};
    for (const char* flags : refused) {
        // The options hold a plain char*, hence the cast; the flags are literals and may only be
        // read.
        QocConvexMeshOptions options = {const_cast<char*>(flags)};
        EXPECT_EQ(read("t.obj", &options), nullptr) << flags;
    }
    EXPECT_NE(access("out.txt", F_OK), 0);
    ASSERT_EQ(chdir(cwd), 0);
    // The counterpart to the list above: ordinary hull options still get through.
    QocConvexMeshOptions accepted = {const_cast<char*>("Qs C-0")};
    QocConvexMeshID mesh = read(path("t.obj"), &accepted);
    EXPECT_NE(mesh, nullptr) << messages.text();
    QocConvexMeshDestroy(mesh);
}

TEST_F(QocuConvexMeshObj, MalformedFilesGiveNullWithoutLeaks)
{
    // The noise is the same on every run. Since 131 is odd, any 256 bytes in a row contain each
    // byte value once, NUL and newline included.
    std::string noise;
    for (int i = 0; i < 3000; ++i)
        noise.push_back(static_cast<char>((i * 131 + 17) & 0xff));
    // The last number has 300 digits, about 1.1e299, which a double can still hold; the read is
    // expected to fail all the same.
    const std::string longLine = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 " + std::string(300, '1') + "\n";
    // "three points" and "flat" consist of well-formed vertex lines but span no volume, so there
    // the hull itself can't be built.
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"noise", noise},
        {"words", "v a b c\nv 1 0 0\nv 0 1 0\nv 0 0 1\n"},
        {"nan", "v nan 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n"},
        {"inf", "v inf 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n"},
        {"long line", longLine},
        {"three points", "v 0 0 0\nv 1 0 0\nv 0 1 0\n"},
        {"flat", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n"},
        {"trailing space", "v 0 0 \nv 1 0 0\nv 0 1 0\nv 0 0 1\n"},
    };
    for (const Case& c : cases) {
        writeFile(path("bad.obj"), c.text);
        // A new table and cleared messages for each case, so a leak or a warning is charged to the
        // right one.
        CountingMemoryTable memory;
        messages.clear();
        // Keeps whatever is printed to stderr out of the test log. Only one capture can be active
        // at a time, so each pass must end its own; a fatal check in between would skip that.
        testing::internal::CaptureStderr();
        EXPECT_EQ(read(path("bad.obj")), nullptr) << c.name;
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(messages.text().empty()) << c.name;
        EXPECT_EQ(memory.liveBlocks(), 0u) << c.name;
    }
}

namespace {

// A memory table whose create appends a vertex line to a file just before the reader's vertex
// buffer is allocated, between its counting and its reading pass.
std::string gGrowingFile;
// The hook is a plain function pointer and can carry no state, so the table it forwards to and the
// file name are globals.
QoMemoryAPIStruct gSavedTable;
void* growFileThenCreate(size_t bytes)
{
    // The buffer is recognised by its size alone, 4 vertices of 3 numbers, so the test's file must
    // keep exactly four vertices. Clearing the name afterwards makes the file grow only once.
    if (!gGrowingFile.empty() && bytes == 4 * 3 * sizeof(QoReal)) {
        if (FILE* f = fopen(gGrowingFile.c_str(), "ab")) {
            fputs("v 9 9 9\nv -9 -9 -9\n", f);
            fclose(f);
        }
        gGrowingFile.clear();
    }
    return gSavedTable.create(bytes);
}

} // namespace

TEST_F(QocuConvexMeshObj, FileThatGrowsBetweenThePassesKeepsTheCountedVertices)
{
    writeFile(path("grow.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n");
    // Saved before the hook goes in, because the hook forwards to this copy. The table is put back
    // before the first check, so a failure can't leave the hook in place.
    gSavedTable = QoMemoryAPI;
    gGrowingFile = path("grow.obj");
    QoMemoryAPI.create = growFileThenCreate;
    QocConvexMeshID mesh = read(path("grow.obj"));
    QoMemoryAPI = gSavedTable;
    // Shows that the hook fired; otherwise the test would pass without the file ever having
    // changed.
    EXPECT_TRUE(gGrowingFile.empty()) << "the file did not grow";
    ASSERT_NE(mesh, nullptr) << messages.text();
    EXPECT_EQ(corners(mesh), kTetrahedron);
    QocConvexMeshDestroy(mesh);
}

// A FIFO, with no writer or fed once, is no file to read twice: it is refused at once, named.
TEST_F(QocuConvexMeshObj, FifosAreRefusedWithoutWaiting)
{
    const std::string fifo = path("pipe.obj");
    ASSERT_TRUE(makeFifo(fifo));
    for (bool fed : {false, true}) {
        messages.clear();
        FifoFeeder* feeder = fed ? new FifoFeeder(fifo, "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n") : nullptr;
        QocConvexMeshID mesh = nullptr;
        {
            // Opening a FIFO for reading normally blocks until a writer comes, so the guard covers
            // just this call.
            HangGuard guard;
            mesh = read(fifo);
        }
        delete feeder;
        EXPECT_EQ(mesh, nullptr) << fed;
        QocConvexMeshDestroy(mesh);
        EXPECT_NE(messages.text().find("'" + fifo + "' is not a regular file"), std::string::npos) << messages.text();
    }
}

// A write the device refuses, found at the flush or the close, fails the writer with its name.
TEST_F(QocuConvexMeshObj, AFullDeviceFailsTheWriter)
{
    // Linux's /dev/full opens normally but fails writes with "no space left", so the error can't
    // show up at the open.
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    QoVector3 points[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    QocConvexMeshID mesh = QocConvexMeshCreateHull(points, 4, 0.0);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(QocuConvexMeshWriteToObj("/dev/full", mesh), 0);
    EXPECT_NE(messages.text().find("QocuConvexMeshWriteToObj: could not write all of '/dev/full'"), std::string::npos)
        << messages.text();
    QocConvexMeshDestroy(mesh);
}
