// The seeds of the mesh store's fuzz target: made here from the files the mesh tests use, run
// here as ordinary tests, and written to fuzz/mesh_corpus when BRAKAN_WRITE_MESH_SEEDS is set
// (the committed seeds come from that).

#include "BkTriangleMeshDataFuzzInput.h"

#include "FuzzCorpus.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

typedef std::vector<uint8_t> Input;

// The choice byte (see BkTriangleMeshDataFuzzInput.h), then the file.
Input seed(uint8_t choice, const std::string& text)
{
    Input in;
    in.reserve(text.size() + 1);
    in.push_back(choice);
    for (char c : text)
        in.push_back(static_cast<uint8_t>(c));
    return in;
}

// A closed unit cube: eight vertices and two triangles for each side, with vertex numbers that
// start at 1.
const std::string kCube = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nv 0 0 1\nv 1 0 1\nv 0 1 1\nv 1 1 1\n"
                          "f 1 3 2\nf 2 3 4\nf 5 6 7\nf 6 8 7\nf 1 2 5\nf 2 6 5\nf 3 7 4\nf 4 7 8\n"
                          "f 1 5 3\nf 3 5 7\nf 2 4 6\nf 4 8 6\n";
// A closed tetrahedron in the ASE form. Vertex numbers start at 0 here, and the declared counts (4
// and 4) match the lists.
const std::string kAse = "*3DSMAX_ASCIIEXPORT 200\n*GEOMOBJECT {\n*MESH {\n*MESH_NUMVERTEX 4\n*MESH_VERTEX_LIST {\n"
                         "*MESH_VERTEX 0 0 0 0\n*MESH_VERTEX 1 1 0 0\n*MESH_VERTEX 2 0 1 0\n*MESH_VERTEX 3 0 0 1\n}\n"
                         "*MESH_NUMFACES 4\n*MESH_FACE_LIST {\n*MESH_FACE 0: A: 0 B: 2 C: 1\n"
                         "*MESH_FACE 1: A: 0 B: 1 C: 3\n*MESH_FACE 2: A: 1 B: 2 C: 3\n*MESH_FACE 3: A: 0 B: 3 C: 2\n"
                         "}\n}\n}\n";

struct Seed {
    const char* name;
    Input input;
};

std::vector<Seed> seeds()
{
    // The cube text appears under three choice bytes, so one file takes three ways through the
    // target. In "later-vertex" the face names vertex 3 before its line has come. "crlf-and-nul"
    // passes its length, 45 (five lines of 9 bytes), because a string built from the bare literal
    // would end at the NUL after "f 1 2".
    return {
        {"cube", seed(0x02, kCube)},
        {"cube-unmerged-reversed", seed(0x08, kCube)},
        {"cube-tolerance-filter-transform", seed(0x34, kCube)},
        {"fan-and-slashes", seed(0x02, "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1/1/1 2/2/2 3/3/3 4/4/4\nf 1 2\n")},
        {"type2-and-type3", seed(0x02, "v 0 0 0\nv 3 0 0\nv 1.5 -1 0\nv 1 0 0\nv 2 0 0\nv 0.5 1 0\nv 1.5 1 0\n"
                                       "v 2.5 1 0\nf 1 2 3\nf 4 1 6\nf 5 4 7\nf 2 5 8\n")},
        {"non-manifold", seed(0x02, "v 0 0 0\nv 1 0 0\nv 0.5 1 0\nv 0.5 -1 0.2\nv 0.5 0.3 1\nv 0.5 -0.2 -1\n"
                                    "f 1 2 3\nf 2 1 4\nf 2 1 5\nf 1 2 6\n")},
        {"bad-numbers", seed(0x02, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\nf 1 2 -1\nf 1 2 99999999999\nf 1 2 3\n")},
        {"non-finite-and-hex", seed(0x02, "v nan 0 0\nv inf 1 0\nv 1e999 0 1\nv 0x1p3 0 0\nv 0 0x10 0\nv 0 0 -2\n"
                                          "f 1 2 3\nf 4 5 6\n")},
        {"incomplete", seed(0x02, "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nv 1 2\nf 1\n")},
        {"crlf-and-nul", seed(0x02, std::string("v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf 1 2\0 3\nf 1 2 3\r\n", 45))},
        {"later-vertex", seed(0x02, "v 1 0 0\nv 1 1 0\nf 1 2 3\nv 5 5 5\n")},
        {"ase-tetrahedron", seed(0x03, kAse)},
        {"ase-no-vertex", seed(0x03, "*3DSMAX_ASCIIEXPORT 200\n*GEOMOBJECT {\n*MESH {\n*MESH_NUMVERTEX 0\n"
                                     "*MESH_NUMFACES 1\n*MESH_FACE_LIST {\n}\n}\n}\n")},
    };
}

} // namespace

TEST(BkTriangleMeshDataFuzzSeeds, SeedsKeepTheStoresContract)
{
    MessageCapture quiet;
    // Only the pointer is tested below, so a variable set to an empty value also turns writing on.
    const char* write = getenv("BRAKAN_WRITE_MESH_SEEDS");
    for (const Seed& s : seeds()) {
        // EXPECT rather than ASSERT: a failing seed is named and the rest still run, and it is
        // still written when writing is on.
        EXPECT_TRUE(BkTriangleMeshDataFuzz::run(s.input.data(), s.input.size())) << s.name;
        if (write) {
            EXPECT_TRUE(writeFuzzSeed(BRAKAN_MESH_CORPUS, s.name, s.input)) << s.name;
        }
    }
}

TEST(BkTriangleMeshDataFuzzSeeds, CommittedCorpusRuns)
{
    MessageCapture quiet;
    std::vector<FuzzCorpusFile> files;
    // A corpus that cannot be read stops the test here, before the loop could pass over nothing.
    ASSERT_TRUE(readFuzzCorpus(BRAKAN_MESH_CORPUS, files)) << BRAKAN_MESH_CORPUS;
    for (const FuzzCorpusFile& file : files)
        EXPECT_TRUE(BkTriangleMeshDataFuzz::run(file.bytes.data(), file.bytes.size())) << file.path;
    // A lower bound, so a nearly empty directory fails. The list above has 13 seeds, and files may
    // be added without touching this number.
    EXPECT_GE(files.size(), 10u);
}
