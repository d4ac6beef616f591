#ifndef FUZZ_CNV_QHULL_FUZZ_INPUT_H
#define FUZZ_CNV_QHULL_FUZZ_INPUT_H

// One input of the qhull fuzz target, shared with the test that runs its seeds.
//
// Layout: byte 0 chooses the options: below 200 one of the fixed option strings below, whose
// hulls must keep every invariant; from 200 on, byte 1 gives a length and that many bytes
// follow as a free option string, which must only never crash. Byte 0's lowest bit also
// picks the corner normals. The rest is coordinates, two bytes each (a signed 16-bit value
// / 64): triples for the hull, pairs for the triangulation. Small integers on a grid make
// duplicates, coplanar and collinear sets common.

#include "Bk/BkDelaunayTriangulation2d.h"
#include "CnvPolyhedron.h"
#include "Qoc/convex/CnvHullInvariants.h"

#include <math.h>
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace CnvQhullFuzz {

inline const char* fixedOptions(unsigned index)
{
    // No scaling options ("Qbb", "QbB"), whose hulls are of the scaled points, and no "Q3",
    // which keeps vertices in the middle of edges: their results are sound for what they ask
    // but not held to these invariants.
    static const char* const kOptions[] = {nullptr, "Qs", "Qs Qt", "Qt", "Qs Qx", "Qs Qv", "Qs Qc", "Qs C-0"};
    return kOptions[index % (sizeof kOptions / sizeof kOptions[0])];
}

/// Runs the input; false when a hull broke an invariant or a triangulation answered an id
/// outside its points.
inline bool run(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return true;
    }
    size_t at = 1;
    const bool checked = data[0] < 200;
    std::string freeOptions;
    if (!checked && size >= 2) {
        const size_t n = data[1] < size - 2 ? data[1] : size - 2;
        freeOptions.assign(reinterpret_cast<const char*>(data + 2), n);
        freeOptions = freeOptions.c_str(); // up to the first zero byte
        at = 2 + n;
    }
    std::vector<double> coordinates;
    for (; at + 1 < size; at += 2) {
        coordinates.push_back(static_cast<int16_t>(data[at] | data[at + 1] << 8) / 64.0);
    }
    const CnvPointiness pointiness = data[0] & 1 ? CNV_CURVACEOUS : CNV_ANGULAR;
    const char* options = checked ? fixedOptions(data[0] >> 1) : freeOptions.c_str();

    const int numPoints = static_cast<int>(coordinates.size() / 3);
    double(*points)[3] = numPoints ? reinterpret_cast<double(*)[3]>(coordinates.data()) : nullptr;
    CnvPolyhedron* hull = cnvComputeHull(numPoints, points, pointiness, const_cast<char*>(options));
    bool sound = true;
    if (hull && checked) {
        double extent = 1;
        for (double c : coordinates) {
            extent = fabs(c) > extent ? fabs(c) : extent;
        }
        sound = CnvHullInvariants::check(hull, numPoints, points, 1e-9, extent).empty();
    }
    cnvFreeHull(hull);

    const unsigned long numPlanar = coordinates.size() / 2;
    Bk::BkVector2* planar = numPlanar ? reinterpret_cast<Bk::BkVector2*>(coordinates.data()) : nullptr;
    Bk::BkDelaunayTriangulation2d triangulation;
    if (!checked) {
        triangulation.setTriangulationFlags(options);
    }
    if (triangulation.build(numPlanar, planar)) {
        for (unsigned long i = 0; i < numPlanar && i < 8; ++i) {
            int ids[3] = {0, 0, 0};
            triangulation.locatePointInTriangulation(planar[i] + Bk::BkVector2(0.3, -0.2), ids);
            for (int id : ids) {
                sound = sound && id >= 0 && static_cast<unsigned long>(id) < numPlanar;
            }
        }
    }
    return sound;
}

} // namespace CnvQhullFuzz

#endif
