#ifndef TESTS_QOC_ORACLE_ORACLE_POSES_H
#define TESTS_QOC_ORACLE_ORACLE_POSES_H

// The oracles' seeded shapes and the pose families real scenes are full of: general, faces flush
// and aligned, axes parallel, axes meeting, an edge on a face, one shape deep in the other, and
// touching within 1e-9; and the record of a disagreement already known.

#include "OracleRig.h"

#include <string.h>

#include <random>
#include <string>

namespace oracle {

/// A disagreement already known and being mended elsewhere: what is checked (a pair or a kind),
/// the family of poses or starts, and the fault seen.
struct Known {
    const char* what;
    const char* family;
    const char* fault;
};

template <size_t N> bool isKnownIn(const Known (&table)[N], const std::string& what, const char* family)
{
    for (const Known& k : table)
        if (what == k.what && std::string(family) == k.family)
            return true;
    return false;
}

enum Family { kGeneral, kFlush, kParallel, kMeeting, kEdgeOnFace, kDeep, kTouching, kFamilyCount };
inline const char* const kFamilyNames[] = {"general",      "flush", "parallel", "meeting",
                                           "edge-on-face", "deep",  "touching"};

/// A shape of the kind at about the scale s (dimensions from 0.3 s to s).
inline Shape makeShape(Kind kind, std::mt19937& rng, double s)
{
    std::uniform_real_distribution<double> u(0.3, 1.0);
    Shape sh;
    sh.kind = kind;
    sh.a = s * u(rng), sh.b = s * u(rng), sh.c = s * u(rng);
    if (kind == kCone)
        sh.c *= 2;
    if (kind == kHull) {
        if (rng() % 2) {
            for (int i = 0; i < 8; ++i)
                sh.verts.push_back(v3(i & 1 ? sh.a : -sh.a, i & 2 ? sh.b : -sh.b, i & 4 ? sh.c : -sh.c));
        } else {
            std::normal_distribution<double> g(0, 1);
            for (int i = 0; i < 14; ++i) {
                const V3 d = unit(v3(g(rng), g(rng), g(rng)));
                sh.verts.push_back(v3(sh.a * d.x, sh.b * d.y, sh.c * d.z));
            }
        }
        findHullFeatures(sh);
    }
    identity(sh.tm);
    return sh;
}

inline V3 randomUnit(std::mt19937& rng)
{
    std::normal_distribution<double> g(0, 1);
    return unit(v3(g(rng), g(rng), g(rng)));
}

/// Places b against a (a at the origin) in the family's pose; tol is the pair tolerance.
inline void pose(Family f, std::mt19937& rng, Shape& a, Shape& b, double tol)
{
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const double reach = 0.5 * (a.size() + b.size()), scale = std::max(a.size(), b.size());
    const double depths[] = {0.0, -1e-3 * scale, -0.05 * scale, -0.2 * scale, 1e-4 * scale};
    const double depth = depths[rng() % 5];
    const V3 e[3] = {v3(1, 0, 0), v3(0, 1, 0), v3(0, 0, 1)};
    switch (f) {
    case kGeneral:
        randomRotation(rng, a.tm), randomRotation(rng, b.tm);
        setOrigin(b.tm, (1.2 * reach * u(rng)) * randomUnit(rng));
        break;
    case kFlush:
    case kEdgeOnFace: {
        alignedRotation(rng, a.tm), alignedRotation(rng, b.tm);
        if (f == kEdgeOnFace)
            turn(b.tm, e[rng() % 3], M_PI / 4);
        const V3 side = double(rng() % 2 ? 1 : -1) * e[rng() % 3];
        const V3 lateral = (0.3 * scale * (u(rng) - 0.5)) * cross(side, e[rng() % 3]);
        setOrigin(b.tm, reach * side + lateral);
        placeAt(a, b, depth);
        break;
    }
    case kParallel: {
        randomRotation(rng, a.tm);
        memcpy(b.tm, a.tm, sizeof b.tm);
        turn(b.tm, a.axis(rng() % 3), rng() % 2 ? M_PI : 2 * M_PI * u(rng));
        const V3 side = unit(cross(a.axis(2), randomUnit(rng)));
        setOrigin(b.tm, reach * side + (0.5 * scale * (u(rng) - 0.5)) * a.axis(2));
        placeAt(a, b, depth);
        break;
    }
    case kMeeting: {
        randomRotation(rng, a.tm), randomRotation(rng, b.tm);
        const double along = 0.6 * a.size() * (u(rng) - 0.5), up = 0.6 * reach * (u(rng) - 0.5);
        setOrigin(b.tm, along * a.axis(2) + up * b.axis(2));
        break;
    }
    case kDeep:
        randomRotation(rng, a.tm), randomRotation(rng, b.tm);
        setOrigin(b.tm, (0.1 * std::min(a.size(), b.size()) * u(rng)) * randomUnit(rng));
        break;
    default:
        randomRotation(rng, a.tm), randomRotation(rng, b.tm);
        setOrigin(b.tm, reach * randomUnit(rng));
        placeAt(a, b, tol + (rng() % 2 ? 1e-9 : -1e-9) * scale);
        break;
    }
}

} // namespace oracle

#endif
