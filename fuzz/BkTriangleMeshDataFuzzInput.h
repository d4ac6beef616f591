#ifndef FUZZ_BK_TRIANGLE_MESH_DATA_FUZZ_INPUT_H
#define FUZZ_BK_TRIANGLE_MESH_DATA_FUZZ_INPUT_H

// One fuzz input for the mesh store's file readers, shared by the fuzz target and the test that
// runs its seeds. The first byte chooses the load: bit 0 the format (.obj or .ase), bits 1 and 2
// the merge tolerance (-1, 0, 0.01), bit 3 a reversed winding, bit 4 a filter that refuses every
// third triangle, bit 5 a turning and moving transform. The rest is the file. The store is
// loaded, its half edges built, its corner normals and mass properties computed, then it is
// saved and the saved file loaded again. run returns false when a result breaks the store's
// contract.

#include "Bk/BkTriangleFilter.h"
#include "Bk/BkTriangleMeshData.h"

#include <math.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace BkTriangleMeshDataFuzz {

struct EveryThirdRefused : Bk::BkTriangleFilter {
    bool acceptTriangle(int index, const Bk::BkVector3*, const Bk::BkVector3*, const Bk::BkVector3*) override
    {
        return index % 3 != 2;
    }
};

inline std::string inputFile(const uint8_t* data, size_t size, const char* suffix)
{
    const char* tmp = getenv("TMPDIR");
    std::string path =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/BkTriangleMeshDataFuzz." + std::to_string(getpid()) + suffix;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return std::string();
    const bool whole = size == 0 || fwrite(data, 1, size, f) == size;
    fclose(f);
    return whole ? path : std::string();
}

// What every filled store keeps: half edges in threes over the stored triangles, unit normals,
// vertices inside the storage after a load, mates inside the half edges.
inline bool sound(const Bk::BkTriangleMeshData& d)
{
    const size_t n = d.mHalfEdges.size();
    bool ok = n == 3 * d.getTriangleCount() && d.mNeighborHalfEdges.size() == n &&
              d.mTriangleInputIndices.size() == d.getTriangleCount();
    for (size_t h = 0; ok && h < n; ++h) {
        const Bk::BkVector3* v = d.mHalfEdges[h].vertex;
        ok = v >= d.mVertexStorage.begin() && v < d.mVertexStorage.end() &&
             (d.mHalfEdges[h].mateId == Bk::BkTriangleMeshData::kNoMate || d.mHalfEdges[h].mateId < n) &&
             d.mNeighborHalfEdges[h] >= -1 && d.mNeighborHalfEdges[h] < static_cast<int32_t>(n);
    }
    for (size_t t = 0; ok && t < d.getTriangleCount(); ++t)
        ok = fabs(d.mTriangleNormals[t].norm() - 1.0) < 1e-9;
    return ok;
}

inline bool run(const uint8_t* data, size_t size)
{
    if (size == 0)
        return true;
    const uint8_t choice = data[0];
    const bool ase = choice & 1;
    const double tolerances[4] = {-1.0, 0.0, 0.01, 0.0};
    const double tolerance = tolerances[(choice >> 1) & 3];
    const bool reverse = (choice >> 3) & 1;
    EveryThirdRefused filter;
    const double c = cos(0.5), s = sin(0.5);
    double transform[4][4] = {{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {1, -2, 3, 1}};
    const std::string path = inputFile(data + 1, size - 1, ase ? ".ase" : ".obj");
    if (path.empty())
        return true;
    bool ok = true;
    {
        Bk::BkTriangleMeshData d;
        d.loadFromFile(path, 1.5, (choice >> 5) & 1 ? transform : nullptr, tolerance, reverse,
                       (choice >> 4) & 1 ? &filter : nullptr);
        ok = d.mCreationMode == Bk::BkTriangleMeshData::kCreateFromFile && sound(d);
        d.buildHalfEdges();
        d.computeVertexNormals(0.5);
        for (const Bk::BkVector3& v : d.mVertexNormals)
            ok = ok && isfinite(v.normSquare());
        Bk::BkVector3 com;
        double inertia[3][3], volume;
        d.computeMassProperties(&com, inertia, &volume);
        ok = ok && sound(d);
        const std::string saved = path + ".saved.obj";
        d.saveToFile(saved, -1);
        Bk::BkTriangleMeshData back;
        back.loadFromFile(saved, 1.0, nullptr, -1.0, false, nullptr);
        // Saved coordinates are narrowed to float: a triangle may become degenerate, never appear.
        ok = ok && sound(back) && back.getTriangleCount() <= d.getTriangleCount();
        remove(saved.c_str());
    }
    remove(path.c_str());
    return ok;
}

} // namespace BkTriangleMeshDataFuzz

#endif
