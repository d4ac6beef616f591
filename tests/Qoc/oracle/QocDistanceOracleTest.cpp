// The distance functions of the collision mathematics against the oracle's: the pair distances
// through the table (either order), the box, cylinder and sphere distances to a triangle, and
// the point-to-surface distances, in the pose families at sizes from 0.01 m to 100 m. A lower
// bound is never above the true distance, an upper bound never below it, both equal it within
// the oracle's precision, and the closest points lie on their shapes that far apart.

#include "OraclePoses.h"

#include "QocPathIntersect.h"
#include "QocPrimitiveDistance.h"
#include "QocPrimitiveTriangleDistance.h"
#include "math/lsVec3.h"

#include <gtest/gtest.h>

#include <float.h>
#include <stdlib.h>

#include <set>
#include <sstream>
#include <string>

namespace oracle {
namespace {

// Disagreements already known and being mended elsewhere: the pair or kind, the pose family and
// the fault. Each must still disagree; one that agrees fails, so that it leaves the table.
const Known kKnownDistanceDisagreements[] = {
    {"", "", ""}, // none known now: an empty entry keeps the table
};

// Box-box is documented as approximate: it measures between one face of each box chosen by the
// separating faces and answers 0 whenever no face of each box separates them. Its answer is
// held as a lower bound only: never above the true distance.
bool lowerBoundOnly(const std::string& what) { return what == "box-box"; }

class DistanceOracle : public ::testing::Test {
protected:
    void SetUp() override
    {
        startLayer();
        QocPrimitivePrimitiveRegisterApproximateDistance();
        QocPrimitivePrimitiveRegisterDistance();
    }
    void TearDown() override { QocTerm(); }
};

QocModel placed(QocGeometryID g, Shape& s)
{
    QocModel m;
    memset(&m, 0, sizeof m);
    m.mGeometry = g, m.mGlobalTM = s.tm;
    m.linearVelocity = m.angularVelocity = QocDefault0Velocity;
    return m;
}

/// The bounds and the closest points against the oracle's distance d of the shapes holding
/// point1 and point2; the first failed check in a line, or empty.
std::string checkBounds(const Shape& s1, const Shape& s2, const QocDistanceResult& r, double d, bool lowerOnly = false)
{
    const double eps = 1e-7 * std::max(s1.size(), s2.size());
    const V3 p1 = v3(r.point1), p2 = v3(r.point2);
    std::ostringstream out;
    out.precision(12);
    if (r.distanceLB > d + eps || (!lowerOnly && (r.distanceUB < d - eps || fabs(r.distanceLB - d) > eps)))
        out << "bounds [" << r.distanceLB << ", " << r.distanceUB << "], the oracle " << d;
    else if (lowerOnly && r.distanceLB < d - eps)
        return "";
    else if (fabs(pointDistance(s1, p1)) > eps || fabs(pointDistance(s2, p2)) > eps)
        out << "closest points " << pointDistance(s1, p1) << " and " << pointDistance(s2, p2) << " off their shapes";
    else if (fabs(norm(p1 - p2) - d) > eps)
        out << "closest points " << norm(p1 - p2) << " apart, the oracle " << d;
    return out.str();
}

struct Tally {
    int poses = 0, disagreements = 0;
    std::set<std::string> families;
};

void count(const std::string& what, const char* family, const std::string& fault, unsigned seed, Tally& t)
{
    ++t.poses;
    if (fault.empty())
        return;
    ++t.disagreements;
    t.families.insert(family);
    if (getenv("BRAKAN_ORACLE_REPORT"))
        printf("disagreement %s %s seed %u: %s\n", what.c_str(), family, seed, fault.c_str());
    if (!isKnownIn(kKnownDistanceDisagreements, what, family))
        ADD_FAILURE() << what << " " << family << " seed " << seed << ": " << fault;
}

void finish(const std::string& what, const Tally& t)
{
    if (getenv("BRAKAN_ORACLE_REPORT"))
        printf("oracle: distance %-16s poses %4d disagreements %3d\n", what.c_str(), t.poses, t.disagreements);
    for (const Known& k : kKnownDistanceDisagreements) {
        if (what == k.what) {
            EXPECT_TRUE(t.families.count(k.family))
                << k.what << " " << k.family << " agrees now: take it out of the known disagreements (" << k.fault
                << ")";
        }
    }
}

/// Seeded shapes of the two kinds in the family's pose, moved apart to a gap of 1e-6 to 0.5 of
/// their size.
void apartPose(Kind ka, Kind kb, int f, int i, std::mt19937& rng, Shape& a, Shape& b)
{
    const double scale = pow(10.0, std::uniform_real_distribution<double>(-2, 2)(rng));
    a = makeShape(ka, rng, scale),
    b = makeShape(kb, rng, scale * pow(2.0, std::uniform_real_distribution<double>(-1, 1)(rng)));
    pose((Family)f, rng, a, b, 0);
    const double gaps[] = {1e-6, 1e-3, 0.05, 0.5};
    placeAt(a, b, gaps[i % 4] * std::max(a.size(), b.size()));
}

// The seven primitive pairs with a distance function, each asked in both orders through the
// table, which puts the models in its own order first.
TEST_F(DistanceOracle, PairDistancesAgreeWithTheOracle)
{
    const std::pair<Kind, Kind> pairs[] = {{kSphere, kSphere},  {kBox, kSphere},     {kBox, kBox},
                                           {kBox, kCapsule},    {kCapsule, kSphere}, {kCapsule, kCapsule},
                                           {kCylinder, kSphere}};
    for (const auto& kinds : pairs) {
        const std::string what = std::string(kindName(kinds.first)) + "-" + kindName(kinds.second);
        Tally tally;
        for (int f = 0; f < kFamilyCount; ++f) {
            for (int i = 0; i < 16; ++i) {
                const unsigned seed = (unsigned)(40009 * kinds.first + 3001 * kinds.second + 101 * f + i);
                std::mt19937 rng(seed);
                Shape a, b;
                apartPose(kinds.first, kinds.second, f, i, rng, a, b);
                V3 n;
                const double d = signedDistance(a, b, n);
                QocGeometryID ga = makeGeometry(a), gb = makeGeometry(b);
                QocModel ma = placed(ga, a), mb = placed(gb, b);
                QocModelPair pair;
                if (i % 2)
                    QocModelPairReset(&pair, &mb, &ma);
                else
                    QocModelPairReset(&pair, &ma, &mb);
                QocDistanceRequest request;
                QocDistanceRequestInit(&request);
                QocDistanceResult r;
                memset(&r, 0, sizeof r);
                QocApproximateDistance(&pair, &request, &r);
                const bool aFirst = pair.model1 == &ma;
                count(what, kFamilyNames[f], checkBounds(aFirst ? a : b, aFirst ? b : a, r, d, lowerBoundOnly(what)),
                      seed, tally);
                QocGeometryDestroy(ga);
                QocGeometryDestroy(gb);
            }
        }
        finish(what, tally);
    }
}

/// A triangle of about the scale s: a flat hull of three vertices.
Shape triangle(std::mt19937& rng, double s)
{
    Shape t = makeShape(kHull, rng, s);
    std::normal_distribution<double> g(0, 1);
    t.verts.clear();
    for (int k = 0; k < 3; ++k)
        t.verts.push_back(s * v3(g(rng), g(rng), 0.0));
    t.faceNormals = {v3(0, 0, 1), v3(0, 0, -1)};
    for (int k = 0; k < 3; ++k)
        t.edgeDirs.push_back(unit(t.verts[(k + 1) % 3] - t.verts[k]));
    return t;
}

// The box, cylinder and sphere against one triangle in world coordinates, the triangle flush
// with faces, parallel to axes, edge on, and in general poses.
TEST_F(DistanceOracle, TriangleDistancesAgreeWithTheOracle)
{
    for (Kind kind : {kSphere, kBox, kCylinder}) {
        const std::string what = std::string(kindName(kind)) + "-triangle";
        Tally tally;
        for (int f = 0; f < kFamilyCount; ++f) {
            for (int i = 0; i < 16; ++i) {
                const unsigned seed = (unsigned)(50021 * kind + 101 * f + i);
                std::mt19937 rng(seed);
                const double scale = pow(10.0, std::uniform_real_distribution<double>(-2, 2)(rng));
                Shape a = makeShape(kind, rng, scale), t = triangle(rng, scale);
                pose((Family)f, rng, a, t, 0);
                const double gaps[] = {1e-6, 1e-3, 0.05, 0.5};
                placeAt(a, t, gaps[i % 4] * std::max(a.size(), t.size()));
                V3 n;
                const double d = signedDistance(a, t, n);
                QocGeometryID g = makeGeometry(a);
                QocModel m = placed(g, a);
                QoReal w[3][3];
                QoReal* tri[3] = {w[0], w[1], w[2]};
                for (int k = 0; k < 3; ++k) {
                    const V3 p = t.toWorld(t.verts[k]);
                    w[k][0] = p.x, w[k][1] = p.y, w[k][2] = p.z;
                }
                QocDistanceResult r;
                memset(&r, 0, sizeof r);
                r.distanceLB = r.distanceUB = DBL_MAX;
                if (kind == kSphere)
                    sphereTriDist2(&m, tri, r);
                else if (kind == kBox)
                    boxTriDist2(&m, tri, r);
                else
                    cylinderTriDist2(&m, tri, r);
                // The box's and the cylinder's forms write one value, into the lower bound.
                r.distanceUB = r.distanceLB;
                count(what, kFamilyNames[f], checkBounds(a, t, r, d), seed, tally);
                QocGeometryDestroy(g);
            }
        }
        finish(what, tally);
    }
}

// The signed distance from a point to a box, sphere, cylinder or capsule and the nearest surface
// point. Inside a cylinder the distance is measured to the side only, whatever the distance to
// an end: the documented rule, allowed for here.
TEST_F(DistanceOracle, PointSurfaceDistancesAgreeWithTheOracle)
{
    for (Kind kind : {kSphere, kBox, kCylinder, kCapsule}) {
        const std::string what = std::string(kindName(kind)) + "-point";
        Tally tally;
        const char* const where[] = {"inside", "outside", "on-surface", "on-axis"};
        for (int f = 0; f < 4; ++f) {
            for (int i = 0; i < 40; ++i) {
                const unsigned seed = (unsigned)(60013 * kind + 101 * f + i);
                std::mt19937 rng(seed);
                const double scale = pow(10.0, std::uniform_real_distribution<double>(-2, 2)(rng));
                Shape s = makeShape(kind, rng, scale);
                randomRotation(rng, s.tm);
                std::uniform_real_distribution<double> u(-1, 1);
                V3 local = (0.6 * s.size()) * v3(u(rng), u(rng), u(rng));
                if (f == 3)
                    local = v3(0, 0, local.z);
                V3 p = s.toWorld(local);
                if (f == 0 && pointDistance(s, p) > 0)
                    p = s.toWorld(0.2 * local);
                if (f == 1 && pointDistance(s, p) < 0)
                    p = s.toWorld(3.0 * local);
                if (f == 2) {
                    // Onto the surface along the distance's gradient.
                    const double h = 1e-7 * s.size();
                    for (int it = 0; it < 3; ++it) {
                        const double d0 = pointDistance(s, p);
                        const V3 gr =
                            unit(v3(pointDistance(s, p + v3(h, 0, 0)) - d0, pointDistance(s, p + v3(0, h, 0)) - d0,
                                    pointDistance(s, p + v3(0, 0, h)) - d0));
                        p = p - d0 * gr;
                    }
                }
                QocGeometryID g = makeGeometry(s);
                QocModel m = placed(g, s);
                QoReal d = 0;
                lsVec3 closest(0, 0, 0);
                QocPointSurfaceDistance(&m, lsVec3(p.x, p.y, p.z), d, &closest);
                const V3 c = v3(closest.x(), closest.y(), closest.z()), q = s.toLocal(p);
                double expected = pointDistance(s, p);
                if (kind == kCylinder && fabs(q.z) <= s.c)
                    expected = sqrt(q.x * q.x + q.y * q.y) - s.a;
                const double eps = 1e-9 * s.size();
                std::ostringstream out;
                out.precision(12);
                if (fabs(d - expected) > eps)
                    out << "distance " << d << ", the oracle " << expected;
                // A point on the axis of a cylinder or capsule, level with its side, is
                // documented to be its own surface point: any side point is as near.
                else if (sqrt(q.x * q.x + q.y * q.y) > 1e-12 * s.size() &&
                         (fabs(pointDistance(s, c)) > eps || fabs(norm(c - p) - fabs(d)) > eps))
                    out << "surface point " << pointDistance(s, c) << " off the surface, " << norm(c - p)
                        << " from the point";
                count(what, where[f], out.str(), seed, tally);
                QocGeometryDestroy(g);
            }
        }
        finish(what, tally);
    }
}

} // namespace
} // namespace oracle
