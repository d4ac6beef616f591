// Mesh files of the mesh store: the OBJ subset read and written, ASE files read, hostile files.

#include "Bk/BkTriangleMeshData.h"

#include "Bk/BkTriangleFilter.h"
#include "BkTriangleMeshTestUtil.h"
#include "CountingMemoryTable.h"
#include "HangGuard.h"
#include "MessageCapture.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <locale.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

using namespace Bk;
using namespace BkTriangleMeshTest;
typedef BkTriangleMeshData Data;

namespace {

struct Triangle {
    BkVector3 a, b, c;
};

// Copies the corners out, so the result can outlive the mesh it was read from.
std::vector<Triangle> triangles(const Data& d)
{
    std::vector<Triangle> all;
    for (unsigned t = 0; t < d.getTriangleCount(); ++t) {
        BkVector3 *a, *b, *c;
        d.getTriangleVertexPointers(t, &a, &b, &c);
        all.push_back({*a, *b, *c});
    }
    return all;
}

// Corners as the vertex numbers (from 1) of a list of points, 0 for a corner at none of them.
std::vector<std::array<int, 3>> numbered(const Data& d, const std::vector<BkVector3>& points)
{
    std::vector<std::array<int, 3>> out;
    for (const Triangle& t : triangles(d)) {
        std::array<int, 3> n = {0, 0, 0};
        const BkVector3* c[3] = {&t.a, &t.b, &t.c};
        // The comparison is exact, which holds for coordinates that were read without scaling or
        // transform and need no rounding. The test for 0 keeps the first match if a point is
        // listed twice.
        for (int k = 0; k < 3; ++k)
            for (size_t i = 0; i < points.size(); ++i)
                if (*c[k] == points[i] && n[static_cast<size_t>(k)] == 0)
                    n[static_cast<size_t>(k)] = static_cast<int>(i) + 1;
        out.push_back(n);
    }
    return out;
}

// Accepts each triangle and records the number and corners it was shown, so a test can compare
// what the loader offers with what it stores.
struct RecordingFilter : BkTriangleFilter {
    std::vector<int> indices;
    std::vector<Triangle> seen;
    bool acceptTriangle(int index, const BkVector3* a, const BkVector3* b, const BkVector3* c) override
    {
        indices.push_back(index);
        seen.push_back({*a, *b, *c});
        return true;
    }
};

const std::string kSquare = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";
// Same order as the vertex lines above, so entry i is vertex number i + 1 in the file.
const std::vector<BkVector3> kSquarePoints = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// Builds the complete warning for a line that is too short: the line without its line feed, the
// path and the line number counted from 1.
std::string incomplete(const char* what, const std::string& line, const std::string& path, int number)
{
    return std::string("BkTriangleMeshData::loadFromOBJFile: ") + what + " incomplete: " + line + "\nFile " + path +
           ", line " + std::to_string(number) + ".\n";
}

bool hasWarningWith(const MessageCapture& capture, const std::string& piece)
{
    for (const auto& w : capture.warnings)
        if (w.text.find(piece) != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST(BkTriangleMeshDataFiles, ObjLines)
{
    typedef std::vector<std::array<int, 3>> Faces;
    // The rows fix what the reader does with unusual lines. A face with two numbers is skipped in
    // silence, but a face with one, or a vertex that cannot be read, stops the load and keeps the
    // earlier triangles. A keyword counts only at the start of a line and followed by a space, so
    // " f" and "f" with a tab are ignored.
    struct Case {
        const char* name;
        std::string text;
        // Reversal swaps the first two corners of each triangle: the fan 1 2 3 and 1 3 4 becomes 2
        // 1 3 and 3 1 4.
        bool reverse;
        // Corner numbers as numbered() returns them. Vertex numbers are checked against the vertex
        // lines of the whole file, so a face may name a vertex that comes later. It then gets the
        // origin, while a face after that vertex line gets the real point, shown as 0 if it is not
        // in the list.
        Faces faces;
        std::string warning; // a piece of the one warning expected; empty: none
    } cases[] = {
        {"a fan", kSquare + "f 1 2 3 4\n", false, {{1, 2, 3}, {1, 3, 4}}, ""},
        {"a reversed fan", kSquare + "f 1 2 3 4\n", true, {{2, 1, 3}, {3, 1, 4}}, ""},
        {"slashes", kSquare + "f 1/4/7 2/5/8 3/6/9\n", false, {{1, 2, 3}}, ""},
        {"two numbers", kSquare + "f 1 2\nf 1 3 4\n", false, {{1, 3, 4}}, ""},
        {"one number", kSquare + "f 1 2 3\nf 1\nf 1 3 4\n", false, {{1, 2, 3}}, "Face incomplete: f 1\n"},
        {"two coordinates",
         "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\nv 1 2\nf 1 2 3\n",
         false,
         {{1, 2, 3}},
         "Vertex incomplete: v 1 2\n"},
        {"a first field that does not convert",
         "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\nv x 2 3\nf 3 2 1\n",
         false,
         {{1, 2, 3}},
         "Vertex incomplete: v x 2 3\n"},
        {"ignored lines",
         kSquare + "v\t5 5 5\nvn 0 0 1\nvt 0 1\n# c\no thing\n f 1 2 3\nf\t1 2 3\nf 1 2 3\n",
         false,
         {{1, 2, 3}},
         ""},
        {"CR LF", "v 0 0 0\r\nv 1 0 0\r\nv 1 1 0\r\nf 1 2 3\r\n", false, {{1, 2, 3}}, ""},
        {"a later vertex is the origin", "v 1 0 0\nv 1 1 0\nf 1 2 3\nv 5 5 5\n", false, {{1, 2, 3}}, ""},
        {"a face after the later vertex gets it",
         "v 1 0 0\nv 1 1 0\nf 1 2 3\nv 0 0 1\nf 1 2 3\n",
         false,
         {{1, 2, 3}, {1, 2, 0}},
         ""},
        {"vertex number 0", kSquare + "f 0 1 2\nf 1 2 3\n", false, {{1, 2, 3}}, "outside 1 to 4"},
        {"vertex number -1", kSquare + "f 1 2 -1\nf 1 2 3\n", false, {{1, 2, 3}}, "outside 1 to 4"},
        {"vertex number 99", kSquare + "f 1 2 99\nf 1 2 3\n", false, {{1, 2, 3}}, "outside 1 to 4"},
        {"vertex number beyond int", kSquare + "f 1 2 99999999999\nf 1 2 3\n", false, {{1, 2, 3}}, "outside 1 to 4"},
        {"no final line feed", kSquare + "f 1 2 3", false, {{1, 2, 3}}, ""},
    };
    for (const Case& c : cases) {
        MessageCapture capture;
        const std::string path = writeFile("mesh-lines.obj", c.text);
        Data d;
        d.loadFromFile(path, 1.0, nullptr, 0, c.reverse, nullptr);
        // The mode is set even if a bad line stopped the load partway.
        EXPECT_EQ(Data::kCreateFromFile, d.mCreationMode) << c.name;
        // The origin is the third point of the first list.
        std::vector<BkVector3> points =
            c.text[2] == '1' ? std::vector<BkVector3>{{1, 0, 0}, {1, 1, 0}, {0, 0, 0}} : kSquarePoints;
        // Character 2 of the text is the first digit of the first vertex. It is '1' in the two
        // cases whose faces name a vertex ahead of its line, and there the origin has to count as
        // point 3.
        EXPECT_EQ(c.faces, numbered(d, points)) << c.name;
        if (c.warning.empty()) {
            EXPECT_TRUE(capture.warnings.empty()) << c.name << ": " << capture.text();
        } else {
            // Exactly one warning is allowed, so a bad line must not be reported twice.
            ASSERT_EQ(1u, capture.warnings.size()) << c.name;
            EXPECT_NE(std::string::npos, capture.warnings[0].text.find(c.warning))
                << c.name << ": " << capture.warnings[0].text;
        }
    }
}

TEST(BkTriangleMeshDataFiles, IncompleteLinesNameFileAndLine)
{
    MessageCapture capture;
    const std::string path = writeFile("mesh-incomplete.obj", kSquare + "# x\nf 1\n");
    Data d;
    d.loadFromFile(path, 1.0, nullptr, 0, false, nullptr);
    ASSERT_EQ(1u, capture.warnings.size());
    EXPECT_EQ(incomplete("Face", "f 1", path, 6), capture.warnings[0].text);
}

TEST(BkTriangleMeshDataFiles, FilterScaleAndTransform)
{
    MessageCapture capture;
    const std::string path = writeFile("mesh-filter.obj", kSquare + "f 1 2 3 4\n");
    RecordingFilter filter;
    Data d;
    // Points are row vectors, so the translation of 10 in x sits in the last row.
    double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {10, 0, 0, 1}};
    d.loadFromFile(path, 2.0, m, 0, true, &filter);
    // Triangles of an OBJ file are numbered from 1 for the filter, and a fan gives one number to
    // each triangle, not to each face line.
    EXPECT_EQ((std::vector<int>{1, 2}), filter.indices);
    // The filter sees the unreversed order, scaled and moved: v 1 0 0 becomes (12, 0, 0).
    ASSERT_EQ(2u, filter.seen.size());
    EXPECT_EQ(BkVector3(10, 0, 0), filter.seen[0].a);
    // The scale comes before the transform: 1 · 2 + 10 = 12. The other order would give 22.
    EXPECT_EQ(BkVector3(12, 0, 0), filter.seen[0].b);
    EXPECT_EQ(BkVector3(12, 2, 0), filter.seen[0].c);
    // The stored triangle is reversed after the filter has seen it, so its first corner is the
    // filter's second.
    EXPECT_EQ(BkVector3(12, 0, 0), triangles(d)[0].a);
}

TEST(BkTriangleMeshDataFiles, ExtensionsAndSecondLoads)
{
    const std::string text = kSquare + "f 1 2 3\n";
    // The text after the last dot decides, so archive.tar.obj loads. All capitals are accepted as
    // well, but the mixed form Obj is not.
    struct Case {
        const char* name;
        bool loads;
    } cases[] = {{"a.OBJ", true}, {"archive.tar.obj", true}, {"a.Obj", false}, {"noextension", false}};
    for (const Case& c : cases) {
        MessageCapture capture;
        const std::string path = writeFile(c.name, text);
        Data d;
        d.loadFromFile(path, 1.0, nullptr, 0, false, nullptr);
        EXPECT_EQ(c.loads ? 1u : 0u, d.getTriangleCount()) << c.name;
        // An unknown format leaves the mode at kNone.
        EXPECT_EQ(c.loads ? Data::kCreateFromFile : Data::kNone, d.mCreationMode) << c.name;
        if (!c.loads) {
            EXPECT_TRUE(
                hasWarningWith(capture, "BkTriangleMeshData::loadFromFile - unknown file format (" + path + ")"))
                << c.name;
        }
        // Once a file has been loaded, the mesh takes no second one, so the count stays at 1
        // instead of growing to 2.
        d.loadFromFile(path, 1.0, nullptr, 0, false, nullptr);
        EXPECT_EQ(c.loads ? 1u : 0u, d.getTriangleCount()) << c.name << ": a second load adds nothing";
    }
}

TEST(BkTriangleMeshDataFiles, SaveAndReload)
{
    MessageCapture capture;
    Data d;
    // The two triangles share the edge between (1, 0, 0) and (0.1234567, 1, 0), which makes four
    // distinct points out of six corners.
    d.addTriangle(BkVector3(0, 0, 0), BkVector3(1, 0, 0), BkVector3(0.1234567, 1, 0), 0);
    d.addTriangle(BkVector3(1, 0, 0), BkVector3(1, 1, 0), BkVector3(0.1234567, 1, 0), 0);
    const std::string path = testing::TempDir() + "mesh-saved.obj";
    d.saveToFile(path, -1);
    // Equal corners are written once, in order of first use, so the second face reads 2 4 3.
    // Numbers get six significant digits, which rounds 0.1234567 to 0.123457.
    EXPECT_EQ("v 0 0 0\nv 1 0 0\nv 0.123457 1 0\nv 1 1 0\ng one\nf 1 2 3\nf 2 4 3\n", readFile(path));
    Data back;
    back.loadFromFile(path, 1.0, nullptr, 0, false, nullptr);
    // The neighbour queries below need the half edges, which loading alone is not relied on to
    // provide.
    back.buildHalfEdges();
    EXPECT_EQ(2u, back.getTriangleCount());
    // Edge 1 of the first face runs from vertex 2 to 3, and edge 2 of the second runs from 3 to 2.
    // The rounding does no harm, because both faces read the same vertex line.
    EXPECT_EQ(1, back.getTriangleNeighborIndex(0, 1));
    EXPECT_EQ(0, back.getTriangleNeighborIndex(1, 2));
    // A missing folder and a full device: nothing written, nothing said.
    capture.clear();
    d.saveToFile(testing::TempDir() + "no-such-folder/x.obj", 0);
    // /dev/full can be opened, but writes to it fail for lack of space, so this reaches a
    // different failure than the missing folder.
    d.saveToFile("/dev/full", 0);
    EXPECT_TRUE(capture.warnings.empty());
}

// Numbers are read and written in the C locale: a decimal-comma locale gives the same values and
// the same bytes.
TEST(BkTriangleMeshDataFiles, LocaleDoesNotChangeNumbers)
{
    const char* commas[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8", "de_DE", "fr_FR"};
    const char* found = nullptr;
    // Called with null, setlocale only reports the current setting. The string is copied because
    // later calls may overwrite the one returned.
    const std::string before = setlocale(LC_NUMERIC, nullptr);
    // The same locale has different names on different systems. A name that is not installed gives
    // null and changes nothing.
    for (const char* name : commas)
        if (setlocale(LC_NUMERIC, name)) {
            found = name;
            break;
        }
    // Restored before the skip, so that the tests that follow keep the original locale.
    setlocale(LC_NUMERIC, before.c_str());
    if (!found)
        GTEST_SKIP() << "no decimal-comma locale on this machine";
    const std::string in = writeFile("mesh-locale.obj", "v 0 0 0\nv 1.5 0 0\nv 0 2.25 0\nf 1 2 3\n");
    std::string bytes[2];
    std::vector<Triangle> read[2];
    for (int pass = 0; pass < 2; ++pass) {
        // In a decimal-comma locale the C library's own conversion would stop at the point and
        // read 1.5 as 1, and its output would write a comma.
        setlocale(LC_NUMERIC, pass == 0 ? "C" : found);
        Data d;
        d.loadFromFile(in, 1.0, nullptr, 0, false, nullptr);
        read[pass] = triangles(d);
        const std::string out = testing::TempDir() + "mesh-locale-out.obj";
        d.saveToFile(out, 0);
        bytes[pass] = readFile(out);
    }
    // Restored before the first ASSERT, which may leave the function early.
    setlocale(LC_NUMERIC, before.c_str());
    ASSERT_EQ(1u, read[1].size());
    EXPECT_EQ(BkVector3(1.5, 0, 0), read[1][0].b);
    EXPECT_EQ(BkVector3(0, 2.25, 0), read[1][0].c);
    // Equal bytes show that writing ignored the locale as well.
    EXPECT_EQ(bytes[0], bytes[1]);
}

TEST(BkTriangleMeshDataFiles, AseFaces)
{
    // The header leaves two braces open, for the object and the mesh; the last two closing braces
    // of each case belong to them.
    const std::string head = "*3DSMAX_ASCIIEXPORT 200\n*GEOMOBJECT {\n*MESH {\n";
    const std::string vertices = "*MESH_NUMVERTEX 3\n*MESH_VERTEX_LIST {\n*MESH_VERTEX 0 0 0 0\n"
                                 "*MESH_VERTEX 1 1 0 0\n*MESH_VERTEX 2 0 1 0\n}\n";
    struct Case {
        const char* name;
        std::string text;
        size_t triangles;
        std::string warning;
    } cases[] = {
        {"one face", head + vertices + "*MESH_NUMFACES 1\n*MESH_FACE_LIST {\n*MESH_FACE 0: A: 0 B: 1 C: 2\n}\n}\n}\n",
         1, ""},
        {"faces but no vertex", head + "*MESH_NUMVERTEX 0\n*MESH_NUMFACES 1\n*MESH_FACE_LIST {\n}\n}\n}\n", 0,
         "faces name a vertex outside"},
    };
    // The second case announces one face but has neither vertices nor a face line, and must end in
    // a warning with nothing stored.
    for (const Case& c : cases) {
        MessageCapture capture;
        const std::string path = writeFile("mesh-faces.ase", c.text);
        RecordingFilter filter;
        Data d;
        d.loadFromFile(path, 1.0, nullptr, 0, false, &filter);
        EXPECT_EQ(c.triangles, d.getTriangleCount()) << c.name << capture.text();
        if (c.triangles) {
            // Triangles of an ASE file are numbered from 0 for the filter, unlike those of an OBJ
            // file, which start at 1.
            EXPECT_EQ(std::vector<int>{0}, filter.indices) << c.name;
            // Corner B names vertex 1, and ASE vertices count from 0, so this is (1, 0, 0).
            EXPECT_EQ(BkVector3(1, 0, 0), triangles(d)[0].b) << c.name;
        }
        if (c.warning.empty()) {
            EXPECT_TRUE(capture.warnings.empty()) << c.name << capture.text();
        } else {
            EXPECT_TRUE(hasWarningWith(capture, c.warning)) << c.name << capture.text();
        }
        EXPECT_EQ(Data::kCreateFromFile, d.mCreationMode);
    }
}

// Hostile files: each ends in a message, keeps what was stored before a stop, and never crashes,
// hangs or reads outside an array (this test also runs under the sanitizers).
TEST(BkTriangleMeshDataFiles, HostileFiles)
{
    ScratchDirectory scratch;
    // With an empty path the entries below would be created in the root of the file system.
    ASSERT_FALSE(scratch.path().empty());
    const std::string dir = scratch.path() + "/folder.obj", dirAse = scratch.path() + "/folder.ase";
    // The folders carry valid extensions, so the loader gets past the extension check and has to
    // refuse them when it opens or reads them.
    mkdir(dir.c_str(), 0700);
    mkdir(dirAse.c_str(), 0700);
    const std::string fifo = scratch.path() + "/fifo.obj", fifoAse = scratch.path() + "/fifo.ase";
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    ASSERT_TRUE(makeFifo(fifo));
    ASSERT_TRUE(makeFifo(fifoAse));
    // /dev/zero, with the extension the loader wants, through a link.
    const std::string zero = scratch.path() + "/zero.obj";
    // /dev/zero has no end and no line feed, so neither reading to the end of the file nor reading
    // one line would finish.
    ASSERT_EQ(0, symlink("/dev/zero", zero.c_str()));
    for (const std::string& name :
         {dir, dirAse, fifo, fifoAse, zero, scratch.path() + "/missing.obj", scratch.path() + "/missing.ase"}) {
        HangGuard guard;
        MessageCapture capture;
        Data d;
        d.loadFromFile(name, 1.0, nullptr, 0, false, nullptr);
        // The two messages belong to different stages, and systems may differ in whether a special
        // file fails on opening or later. Either is accepted as long as it names the file.
        EXPECT_TRUE(hasWarningWith(capture, "Can not open file '" + name + "'") ||
                    hasWarningWith(capture, "Can not load file '" + name + "'"))
            << name << capture.text();
        EXPECT_EQ(0u, d.getTriangleCount());
    }

    // Every prefix of a small valid file: the triangles of its complete face lines stay.
    const std::string valid = kSquare + "f 1 2 3\nf 1 3 4\n";
    // Runs from the empty file up to and including the whole text.
    for (size_t n = 0; n <= valid.size(); ++n) {
        MessageCapture capture;
        const std::string prefix = valid.substr(0, n);
        Data d;
        d.loadFromFile(writeFile("mesh-prefix.obj", prefix), 1.0, nullptr, 0, false, nullptr);
        size_t faces = 0;
        for (size_t start = 0; start < prefix.size();) {
            size_t end = prefix.find('\n', start);
            end = end == std::string::npos ? prefix.size() : end;
            const std::string line = prefix.substr(start, end - start);
            // The expected count is worked out from the text alone. A face cut off after its last
            // number counts even without its line feed, while "f 1 3" does not. Warnings are not
            // checked, because a cut such as "f 1" rightly gives one.
            faces += line == "f 1 2 3" || line == "f 1 3 4";
            start = end + 1;
        }
        EXPECT_EQ(faces, d.getTriangleCount()) << n;
    }

    // The text with NUL bytes passes its length, 27, because a string built from the pointer alone
    // would end at the first NUL. In the last case the face with values that are not finite must
    // be dropped. The hexadecimal vertices are read as (8, 0, 0), (0, 16, 0) and (0, 0, -2) and
    // make the one triangle.
    struct Case {
        const char* name;
        std::string text;
        size_t triangles;
    } cases[] = {
        {"a 10 MB line", kSquare + "f 1 2 3 " + std::string(10 << 20, '7') + "\nf 1 3 4\n", 1},
        {"NUL bytes and lone CRs", kSquare + std::string("f 1 2\0 3\nf 1\r3 4\nf 1 2 3\r\r\n", 27), 1},
        {"nan, inf, 1e999 and hex",
         "v nan 0 0\nv inf 1 0\nv 1e999 0 1\nv 0x1p3 0 0\nv 0 0x10 0\nv 0 0 -0x2\n"
         "f 1 2 3\nf 4 5 6\n",
         1},
    };
    for (const Case& c : cases) {
        MessageCapture capture;
        Data d;
        d.loadFromFile(writeFile("mesh-hostile.obj", c.text), 1.0, nullptr, 0, false, nullptr);
        EXPECT_EQ(c.triangles, d.getTriangleCount()) << c.name << capture.text();
        // A NaN normal fails this check too, since no comparison with NaN holds, so it also shows
        // that no corner that is not finite was stored.
        for (const BkVector3& n : d.mTriangleNormals)
            EXPECT_NEAR(1.0, n.norm(), 1e-12) << c.name;
        // The later stages run on what was kept, half edges first and then vertex normals, to show
        // that they cope with it.
        d.buildHalfEdges();
        d.computeVertexNormals(0.5);
    }

    // A face naming vertex 1 a million times reserves for what the vertex lines can make.
    std::string many = "v 0 0 0\nf";
    // The file has one vertex and a single face line of about 2 MB.
    for (int i = 0; i < 1000000; ++i)
        many += " 1";
    many += "\n";
    const std::string path = writeFile("mesh-many.obj", many);
    size_t peak = 0;
    {
        MessageCapture capture;
        // Declared before the mesh, so the mesh is destroyed first and its memory is released
        // while the counting is still in place.
        CountingMemoryTable counting;
        Data d;
        d.loadFromFile(path, 1.0, nullptr, 0, false, nullptr);
        EXPECT_EQ(0u, d.getTriangleCount());
        // A fan of 1,000,000 corners has 999,998 triangles, and each has three equal corners, so
        // all are counted as degenerate and none is stored.
        EXPECT_EQ(999998, d.mDegenerateTriangleCount);
        peak = counting.peakBytes();
    }
    // The limit is about 20 MB. Reserving room for 999,998 triangles at three corners of three
    // doubles would take about 72 MB and break it.
    EXPECT_LT(peak, 10 * many.size());
}
