#include "QoASEObject.h"
#include "QoFile.h"
#include "QoMemoryAPI.h"

#include "CountingMemoryTable.h"
#include "MessageCapture.h"
#include "ScratchDirectory.h"
#include "SourceTreePath.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The corners of the cube [-1, 1]^3: bit 0 of the index is x, bit 1 y, bit 2 z.
const int kCubeFaces[12][3] = {{0, 2, 3}, {3, 1, 0}, {4, 5, 7}, {7, 6, 4}, {0, 1, 5}, {5, 4, 0},
                               {1, 3, 7}, {7, 5, 1}, {3, 2, 6}, {6, 7, 3}, {2, 0, 4}, {4, 6, 2}};
const double kCubeNormals[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

std::string format(const char* fmt, ...)
{
    char buffer[512];
    va_list list;
    va_start(list, fmt);
    vsnprintf(buffer, sizeof buffer, fmt, list);
    va_end(list);
    return buffer;
}

// One geometry object of the kind a modelling tool exports: a cube of 8 vertices and 12
// faces with face and corner normals, four texture vertices, and optionally a second mapping
// channel whose texture data the reader must ignore.
std::string cubeObject(int materialRef, float uvOffset, bool secondChannel)
{
    std::string s = "*GEOMOBJECT {\n\t*NODE_NAME \"Box\"\n\t*MESH {\n";
    s += "\t\t*MESH_NUMVERTEX 8\n\t\t*MESH_NUMFACES 12\n\t\t*MESH_VERTEX_LIST {\n";
    for (int i = 0; i < 8; ++i) {
        s += format("\t\t\t*MESH_VERTEX %4d\t%.4f\t%.4f\t%.4f\n", i, i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0,
                    i & 4 ? 1.0 : -1.0);
    }
    s += "\t\t}\n\t\t*MESH_FACE_LIST {\n";
    for (int f = 0; f < 12; ++f) {
        s += format(
            "\t\t\t*MESH_FACE %4d:    A: %4d B: %4d C: %4d AB: 1 BC: 1 CA: 0\t *MESH_SMOOTHING 1 \t*MESH_MTLID %d\n", f,
            kCubeFaces[f][0], kCubeFaces[f][1], kCubeFaces[f][2], f % 3);
    }
    s += "\t\t}\n\t\t*MESH_NUMTVERTEX 4\n\t\t*MESH_TVERTLIST {\n";
    for (int t = 0; t < 4; ++t) {
        s += format("\t\t\t*MESH_TVERT %d\t%.4f\t%.4f\t0.0000\n", t, uvOffset + (t & 1), 0.5 * (t >> 1));
    }
    s += "\t\t}\n\t\t*MESH_NUMTVFACES 12\n\t\t*MESH_TFACELIST {\n";
    for (int f = 0; f < 12; ++f) {
        s += format("\t\t\t*MESH_TFACE %d\t%d\t%d\t%d\n", f, f % 2, 2, 3);
    }
    s += "\t\t}\n";
    if (secondChannel) {
        s += "\t\t*MESH_MAPPINGCHANNEL 2 {\n\t\t\t*MESH_NUMTVERTEX 2\n\t\t\t*MESH_TVERTLIST {\n";
        s += "\t\t\t\t*MESH_TVERT 0\t9.0\t9.0\t0.0\n\t\t\t\t*MESH_TVERT 1\t9.0\t9.0\t0.0\n\t\t\t}\n";
        s += "\t\t\t*MESH_TFACELIST {\n\t\t\t\t*MESH_TFACE 0\t1\t1\t1\n\t\t\t}\n\t\t}\n";
    }
    s += "\t\t*MESH_NORMALS {\n";
    for (int f = 0; f < 12; ++f) {
        const double* n = kCubeNormals[f / 2];
        s += format("\t\t\t*MESH_FACENORMAL %d\t%.4f\t%.4f\t%.4f\n", f, n[0], n[1], n[2]);
        for (int k = 0; k < 3; ++k) {
            s += format("\t\t\t\t*MESH_VERTEXNORMAL %d\t%.4f\t%.4f\t%.4f\n", kCubeFaces[f][k], n[0], n[1], n[2]);
        }
    }
    s += "\t\t}\n\t}\n";
    s += format("\t*MATERIAL_REF %d\n}\n", materialRef);
    return s;
}

// Two materials: the first with a named sub-material and a diffuse bitmap, the second plain.
std::string materialList()
{
    return "*MATERIAL_LIST {\n\t*MATERIAL_COUNT 2\n"
           "\t*MATERIAL 0 {\n\t\t*MATERIAL_NAME \"Wood\"\n\t\t*MATERIAL_CLASS \"Standard\"\n"
           "\t\t*MATERIAL_AMBIENT 0.1000\t0.2000\t0.3000\n\t\t*MATERIAL_DIFFUSE 0.4000\t0.5000\t0.6000\n"
           "\t\t*MATERIAL_SPECULAR 0.7000\t0.8000\t0.9000\n"
           "\t\t*MAP_DIFFUSE {\n\t\t\t*MAP_NAME \"Map #1\"\n\t\t\t*BITMAP \"textures/wood.bmp\"\n"
           "\t\t\t*BITMAP_FILTER Pyramidal\n\t\t}\n\t}\n"
           "\t*MATERIAL 1 {\n\t\t*MATERIAL_NAME \"Paint\"\n\t\t*MATERIAL_DIFFUSE 1.0000\t0.0000\t0.0000\n\t}\n"
           "}\n";
}

std::string twoCubes()
{
    return "*3DSMAX_ASCIIEXPORT\t200\n" + materialList() + cubeObject(1, 0.0f, true) + cubeObject(0, 10.0f, false);
}

class QoASEObjectTest : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& text, bool validSeed = false)
    {
        const std::string path = mScratch.path() + "/" + name;
        FILE* f = fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
        // Valid fixtures double as the fuzzer's seed corpus, written when asked for.
        const char* seeds = getenv("BRAKAN_WRITE_ASE_SEEDS");
        if (validSeed && seeds) {
            FILE* seed = fopen((std::string(seeds) + "/" + name).c_str(), "wb");
            if (seed) {
                fwrite(text.data(), 1, text.size(), seed);
                fclose(seed);
            }
        }
        return path;
    }
    ScratchDirectory mScratch;
};

TEST_F(QoASEObjectTest, TwoObjectsMergeIntoOneScaledMesh)
{
    QoASEObject* o = QoASEObjectLoad(write("two_cubes.ase", twoCubes(), true).c_str(), 2.0, 3.0, 4.0);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->isLoaded, 1);
    ASSERT_EQ(o->numVerts, 16);
    ASSERT_EQ(o->numFaces, 24);
    EXPECT_EQ(o->numUvs, 8);

    for (int f = 0; f < 24; ++f) {
        const int first = f < 12 ? 0 : 8;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(o->faces[f].vertexId[k], first + kCubeFaces[f % 12][k]) << f;
        }
    }
    // Positions are scaled per axis; both cubes span [-2, 2] x [-3, 3] x [-4, 4].
    for (int v = 0; v < 16; ++v) {
        EXPECT_DOUBLE_EQ(fabs(o->verts[v][0]), 2.0);
        EXPECT_DOUBLE_EQ(fabs(o->verts[v][1]), 3.0);
        EXPECT_DOUBLE_EQ(fabs(o->verts[v][2]), 4.0);
    }
    // Normals stay unit vectors: the scale is not applied to them.
    for (int f = 0; f < 24; ++f) {
        const QoASEFace& face = o->faces[f];
        EXPECT_DOUBLE_EQ(
            face.normal[0] * face.normal[0] + face.normal[1] * face.normal[1] + face.normal[2] * face.normal[2], 1.0);
        for (int k = 0; k < 3; ++k) {
            for (int c = 0; c < 3; ++c) {
                EXPECT_DOUBLE_EQ(face.vNormal[k][c], face.normal[c]);
            }
        }
    }
    // The first object's second mapping channel is ignored; the second object's first
    // channel is read again, behind the first object's texture vertices.
    EXPECT_DOUBLE_EQ(o->uvs[1].u, 1.0);
    EXPECT_DOUBLE_EQ(o->uvs[4].u, 10.0);
    EXPECT_DOUBLE_EQ(o->faces[1].map[0].u, 1.0);
    EXPECT_DOUBLE_EQ(o->faces[13].map[0].u, 11.0);
    EXPECT_DOUBLE_EQ(o->faces[13].map[2].v, 0.5);
    // Each object's material reference reaches its own faces only.
    EXPECT_EQ(o->faces[0].materialId, 1);
    EXPECT_EQ(o->faces[11].materialId, 1);
    EXPECT_EQ(o->faces[12].materialId, 0);
    EXPECT_EQ(o->faces[23].materialId, 0);
    EXPECT_EQ(o->faces[14].subMaterialId, 2);
    QoASEObjectDestroy(o);
}

TEST_F(QoASEObjectTest, MaterialsKeepColoursAndBitmap)
{
    QoASEObject* o = QoASEObjectLoad(write("materials.ase", twoCubes()).c_str(), 1.0, 1.0, 1.0);
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->numMaterials, 2);
    ASSERT_EQ(o->materials[0].numSubs, 1);
    const QoASESubMaterial& wood = o->materials[0].subMaterials[0];
    EXPECT_EQ(wood.type, QoASEMaterialFlagTexture);
    EXPECT_STREQ(wood.texFilename, "textures/wood.bmp");
    EXPECT_FLOAT_EQ(wood.ambient[2], 0.3f);
    EXPECT_FLOAT_EQ(wood.ambient[3], 0.0f);
    EXPECT_FLOAT_EQ(wood.diffuse[0], 0.4f);
    EXPECT_FLOAT_EQ(wood.diffuse[3], 1.0f);
    EXPECT_FLOAT_EQ(wood.specular[1], 0.8f);
    const QoASESubMaterial& paint = o->materials[1].subMaterials[0];
    EXPECT_EQ(paint.type, QoASEMaterialFlagNone);
    EXPECT_STREQ(paint.texFilename, "");
    EXPECT_FLOAT_EQ(paint.diffuse[0], 1.0f);
    QoASEObjectDestroy(o);
}

TEST_F(QoASEObjectTest, SubMaterialsAndAnOverlongBitmapName)
{
    const std::string longName(300, 'n');
    const std::string text = "*MATERIAL_COUNT 1\n*MATERIAL 0 {\n\t*NUMSUBMTLS 2\n"
                             "\t*SUBMATERIAL 0 {\n\t\t*MATERIAL_NAME \"a\"\n\t\t*MATERIAL_DIFFUSE 0.5 0.5 0.5\n\t}\n"
                             "\t*SUBMATERIAL 1 {\n\t\t*MATERIAL_NAME \"b\"\n\t\t*MAP_DIFFUSE {\n"
                             "\t\t\t*BITMAP \"" +
                             longName + "\"\n\t\t}\n\t}\n}\n";
    QoASEObject* o = QoASEObjectLoad(write("submaterials.ase", text, true).c_str(), 1.0, 1.0, 1.0);
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->materials[0].numSubs, 2);
    EXPECT_FLOAT_EQ(o->materials[0].subMaterials[0].diffuse[1], 0.5f);
    EXPECT_EQ(o->materials[0].subMaterials[1].type, QoASEMaterialFlagTexture);
    // The line arrives in pieces of 255 characters; the name ends with the first piece.
    EXPECT_EQ(strlen(o->materials[0].subMaterials[1].texFilename), 255u - strlen("\t\t\t*BITMAP \""));
    QoASEObjectDestroy(o);
}

TEST_F(QoASEObjectTest, MissingFileAndEndInsideAFaceNormalBlockGiveNull)
{
    EXPECT_EQ(QoASEObjectLoad((mScratch.path() + "/absent.ase").c_str(), 1, 1, 1), nullptr);
    const std::string text = "*MESH_NUMVERTEX 3\n*MESH_NUMFACES 1\n"
                             "*MESH_FACE 0: A: 0 B: 1 C: 2\n*MESH_FACENORMAL 0 0.0 0.0 1.0\n"
                             "*MESH_VERTEXNORMAL 0 0.0 0.0 1.0\n";
    EXPECT_EQ(QoASEObjectLoad(write("cut.ase", text).c_str(), 1, 1, 1), nullptr);
}

// Every number that addresses an array is checked against the count given before it, and
// every count against the room its elements need in the file. The padding behind each case
// leaves room for the counts of the cases about indexes.
TEST_F(QoASEObjectTest, BadCountsAndIndexesAreRejected)
{
    const std::string head = "*MESH_NUMVERTEX 3\n*MESH_NUMFACES 1\n*MESH_NUMTVERTEX 2\n";
    const std::string padding = std::string(200, ' ') + "\n";
    std::string repeatedCounts;
    for (int i = 0; i < 40; ++i) {
        repeatedCounts += "*MESH_NUMFACES 10\n";
    }
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"vertex index", head + "*MESH_VERTEX 3 0 0 0\n"},
        {"negative vertex index", head + "*MESH_VERTEX -1 0 0 0\n"},
        {"face index", head + "*MESH_FACE 1: A: 0 B: 1 C: 2\n"},
        {"face vertex", head + "*MESH_FACE 0: A: 0 B: 1 C: 3\n"},
        {"negative face vertex", head + "*MESH_FACE 0: A: -5 B: 1 C: 2\n"},
        {"face normal index", head + "*MESH_FACENORMAL 7 0 0 1\n"},
        {"texture vertex", head + "*MESH_TVERT 2 0 0 0\n"},
        {"texture face", head + "*MESH_TFACE 1 0 0 0\n"},
        {"texture face vertex", head + "*MESH_TFACE 0 0 1 2\n"},
        {"negative vertex count", "*MESH_NUMVERTEX -4\n"},
        {"negative face count", "*MESH_NUMFACES -1\n"},
        {"count beyond the file", "*MESH_NUMFACES 2000000000\n"},
        {"vertex before its count", "*MESH_VERTEX 0 0 0 0\n*MESH_NUMVERTEX 1\n"},
        {"face before its count", "*MESH_NUMVERTEX 3\n*MESH_FACE 0: A: 0 B: 1 C: 2\n"},
        {"second object before its count", "*GEOMOBJECT {\n" + head + "}\n*GEOMOBJECT {\n*MESH_VERTEX 0 0 0 0\n}\n"},
        {"material index", "*MATERIAL_COUNT 1\n*MATERIAL 1 {\n}\n"},
        {"material before its count", "*MATERIAL 0 {\n}\n"},
        {"negative material count", "*MATERIAL_COUNT -2\n"},
        {"negative sub-material count", "*MATERIAL_COUNT 1\n*MATERIAL 0 {\n*NUMSUBMTLS -3\n}\n"},
        {"sub-material count beyond the file", "*MATERIAL_COUNT 1\n*MATERIAL 0 {\n*NUMSUBMTLS 99999\n}\n"},
        // Smaller than the file in bytes, but not at the shortest line of a face (19 bytes).
        {"faces beyond the rest of the file", "*MESH_NUMFACES 20\n"},
        {"sub-materials beyond the rest of the file", "*MATERIAL_COUNT 1\n*MATERIAL 0 {\n*NUMSUBMTLS 30\n}\n"},
        // Each count fits behind its line; together they need more than the file.
        {"repeated counts beyond the file", repeatedCounts},
    };
    MessageCapture capture;
    for (const Case& c : cases) {
        capture.clear();
        EXPECT_EQ(QoASEObjectLoad(write("bad.ase", c.text + padding).c_str(), 1, 1, 1), nullptr) << c.name;
        ASSERT_EQ(capture.warnings.size(), 1u) << c.name;
        EXPECT_EQ(capture.warnings[0].text.find("QoASEObjectLoad: "), 0u) << capture.warnings[0].text;
    }
}

// A count is accepted while its elements, at the shortest line each takes, fit behind it:
// each case holds two such lines, which leave room for two elements and not for three.
TEST_F(QoASEObjectTest, CountsFitTheirElementsAtTheirShortestLines)
{
    struct Case {
        const char* name;
        const char* format;
        int QoASEObject::*count;
    } cases[] = {
        {"vertices", "*MESH_NUMVERTEX %d\n*MESH_VERTEX 0 1 2 3\n*MESH_VERTEX 1 4 5 6", &QoASEObject::numVerts},
        {"texture vertices", "*MESH_NUMTVERTEX %d\n*MESH_TVERT 0 1 2 3\n*MESH_TVERT 1 4 5 6", &QoASEObject::numUvs},
        {"faces", "*MESH_NUMTVERTEX 1\n*MESH_NUMFACES %d\n*MESH_TFACE 0 0 0 0\n*MESH_TFACE 1 0 0 0",
         &QoASEObject::numFaces},
        {"materials", "*MATERIAL_COUNT %d\n*MATERIAL 0\n*MATERIAL 1", &QoASEObject::numMaterials},
        {"sub-materials", "*MATERIAL_COUNT 1\n*MATERIAL 0\n*NUMSUBMTLS %d\n*MATERIAL_NAME\n}\n*MATERIAL_NAME\n}",
         nullptr},
    };
    MessageCapture capture;
    for (const Case& c : cases) {
        capture.clear();
        QoASEObject* o = QoASEObjectLoad(write("fits.ase", format(c.format, 2)).c_str(), 1, 1, 1);
        ASSERT_NE(o, nullptr) << c.name;
        EXPECT_EQ(c.count ? o->*c.count : o->materials[0].numSubs, 2) << c.name;
        QoASEObjectDestroy(o);
        EXPECT_TRUE(capture.warnings.empty()) << c.name;

        EXPECT_EQ(QoASEObjectLoad(write("fits.ase", format(c.format, 3)).c_str(), 1, 1, 1), nullptr) << c.name;
        ASSERT_EQ(capture.warnings.size(), 1u) << c.name;
        EXPECT_NE(capture.warnings[0].text.find("count 3 is larger than the file can hold"), std::string::npos)
            << capture.warnings[0].text;
    }
    // The fuzzer starts from the accepted forms, all in one file.
    std::string seed;
    for (const Case& c : cases) {
        seed += format(c.format, 2) + "\n";
    }
    QoASEObjectDestroy(QoASEObjectLoad(write("shortest_lines.ase", seed, true).c_str(), 1, 1, 1));
}

// The rule for material references, applied line by line: each reference writes its id to
// every face from the latest face count's base to the end. It is the oracle of the reader,
// which writes the last reference of a range once, when the range ends.
struct MaterialOracle {
    int fBase = 0;
    std::vector<int> ids;
    void count(int n)
    {
        fBase = static_cast<int>(ids.size());
        ids.resize(ids.size() + n, 0);
    }
    void reference(int id) { std::fill(ids.begin() + fBase, ids.end(), id); }
};

TEST_F(QoASEObjectTest, MaterialReferencesGiveTheLineByLineResult)
{
    MaterialOracle oracle;
    std::string text;
    auto count = [&](int n) {
        text += format("\t*MESH_NUMFACES %d\n", n);
        oracle.count(n);
    };
    auto reference = [&](int id) {
        text += format("\t*MATERIAL_REF %d\n", id);
        oracle.reference(id);
    };
    auto object = [&] { text += "*GEOMOBJECT {\n"; };
    // The cases that matter, then a long deterministic mix of the same lines.
    reference(9); // before any face: reaches none
    object();
    count(3);
    reference(1);
    reference(2); // the last one of a range wins
    count(2);     // a second count in the same object opens a new range
    reference(3);
    object();
    reference(4); // before the new object's count: still the previous range
    count(4);
    object();
    count(0); // an empty range
    reference(5);
    unsigned seed = 12345;
    for (int i = 0; i < 300; ++i) {
        seed = seed * 1103515245u + 12345u;
        const unsigned pick = (seed >> 16) % 8;
        if (pick == 0) {
            object();
        } else if (pick < 3) {
            count(static_cast<int>((seed >> 8) % 4));
        } else {
            reference(static_cast<int>((seed >> 4) % 50));
        }
    }
    // Room for the face counts at the shortest face line.
    text += std::string(20 * oracle.ids.size(), ' ') + "\n";

    QoASEObject* o = QoASEObjectLoad(write("material_refs.ase", text, true).c_str(), 1, 1, 1);
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(o->numFaces, static_cast<int>(oracle.ids.size()));
    for (int f = 0; f < o->numFaces; ++f) {
        EXPECT_EQ(o->faces[f].materialId, oracle.ids[f]) << "face " << f;
    }
    EXPECT_EQ(o->faces[2].materialId, 2);
    EXPECT_EQ(o->faces[4].materialId, 4);
    QoASEObjectDestroy(o);
}

const char kTriangle[] = "*MESH_NUMVERTEX 3\n*MESH_NUMFACES 1\n*MESH_VERTEX 0 0 0 0\n*MESH_VERTEX 1 1 0 0\n"
                         "*MESH_VERTEX 2 0 1 0\n*MESH_FACE 0: A: 0 B: 1 C: 2\n";

// A directory, an empty name and a file that fails on read are no meshes: null, every block
// given back; the same name found as a readable file behind a later prefix still loads.
TEST_F(QoASEObjectTest, DirectoryEmptyNameAndReadErrorGiveNull)
{
    const std::string first = mScratch.path() + "/first";
    const std::string second = mScratch.path() + "/second";
    ASSERT_EQ(mkdir(first.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(second.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((first + "/mesh.ase").c_str(), 0755), 0);
    write("second/mesh.ase", kTriangle);

    {
        MessageCapture capture;
        CountingMemoryTable memory;
        // A directory cannot be opened as a file: silently null, like a missing file.
        EXPECT_EQ(QoASEObjectLoad((first + "/mesh.ase").c_str(), 1, 1, 1), nullptr);
        EXPECT_EQ(QoASEObjectLoad(first.c_str(), 1, 1, 1), nullptr);
        EXPECT_TRUE(capture.warnings.empty());
        // A name joined to no prefix would name the prefix's directory.
        EXPECT_EQ(QoASEObjectLoad("", 1, 1, 1), nullptr);
        EXPECT_EQ(QoASEObjectLoad(nullptr, 1, 1, 1), nullptr);
        ASSERT_EQ(capture.warnings.size(), 2u);
        EXPECT_EQ(capture.warnings[0].text, "QoASEObjectLoad: no file name\n");
        // This file opens, and its first read fails (nothing is mapped at address 0).
        capture.clear();
        EXPECT_EQ(QoASEObjectLoad("/proc/self/mem", 1, 1, 1), nullptr);
        ASSERT_EQ(capture.warnings.size(), 1u);
        EXPECT_NE(capture.warnings[0].text.find("/proc/self/mem"), std::string::npos) << capture.warnings[0].text;
        EXPECT_NE(capture.warnings[0].text.find("read error"), std::string::npos) << capture.warnings[0].text;
        EXPECT_EQ(memory.liveBlocks(), 0u);
    }

    QoFileSearchPathAdd(first.c_str());
    QoFileSearchPathAdd(second.c_str());
    QoASEObject* o = QoASEObjectLoad("mesh.ase", 1, 1, 1);
    QoFileSearchPathDestroy();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->numVerts, 3);
    EXPECT_EQ(o->numFaces, 1);
    EXPECT_DOUBLE_EQ(o->verts[1][0], 1.0);
    QoASEObjectDestroy(o);
    // The empty file is the loaded empty mesh that a directory used to pass for.
    o = QoASEObjectLoad(write("empty.ase", "", true).c_str(), 1, 1, 1);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->numFaces, 0);
    QoASEObjectDestroy(o);
}

// Every allocation of a load may fail: each failure gives null and gives back every block;
// past the stream's own two blocks (its record and its copy of the name), which fail as a
// file that cannot be opened, each says it ran out of memory and names the file.
TEST_F(QoASEObjectTest, AFailedAllocationGivesNullWithAMessage)
{
    const std::string path = write("cubes.ase", twoCubes());
    MessageCapture capture;
    long failAt = 0;
    for (;; ++failAt) {
        CountingMemoryTable memory(failAt + 1);
        capture.clear();
        QoASEObject* o = QoASEObjectLoad(path.c_str(), 1, 1, 1);
        if (o) {
            QoASEObjectDestroy(o);
            EXPECT_TRUE(capture.warnings.empty());
            break;
        }
        EXPECT_EQ(memory.liveBlocks(), 0u) << failAt;
        if (failAt < 2) {
            EXPECT_TRUE(capture.warnings.empty()) << failAt;
            continue;
        }
        ASSERT_EQ(capture.warnings.size(), 1u) << failAt;
        EXPECT_NE(capture.warnings[0].text.find(path), std::string::npos) << capture.warnings[0].text;
        EXPECT_NE(capture.warnings[0].text.find("out of memory"), std::string::npos) << capture.warnings[0].text;
    }
    // The stream, the object, vertices, faces, texture vertices, materials and sub-materials.
    EXPECT_GE(failAt, 7);
}

} // namespace

#include <dirent.h>

namespace {

// The fuzzer's seed corpus, run as an ordinary test (and so under the sanitizers): every
// seed is a valid file and loads.
TEST(QoASEObjectCorpus, EverySeedLoads)
{
    const std::string dir = sourceTreePath(__FILE__, "../../fuzz/corpus");
    DIR* handle = opendir(dir.c_str());
    ASSERT_NE(handle, nullptr) << dir;
    int seeds = 0;
    while (const dirent* entry = readdir(handle)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        const std::string path = dir + "/" + entry->d_name;
        QoASEObject* o = QoASEObjectLoad(path.c_str(), 1.0, 1.0, 1.0);
        EXPECT_NE(o, nullptr) << path;
        QoASEObjectDestroy(o);
        ++seeds;
    }
    closedir(handle);
    EXPECT_GE(seeds, 3);
}

} // namespace
