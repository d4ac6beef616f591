// The triangle mesh against the oracle: a box given as a closed 12-triangle mesh (the same solid
// as the oracle's box) against spheres, boxes, capsules, cylinders, hulls and planes over the
// seeded pose families where the mesh's surface stands for the solid (apart, flush, parallel,
// an edge on a face, touching, and shallow penetration), at sizes from 0.01 m to 100 m; and rays
// against the same mesh held to the oracle's first surface point. The pair's touch flag, the
// answer of the reversed order and the deepest separation are held to the oracle's signed
// distance; Bullet's GJK checks the oracle where the shapes are apart.
// BRAKAN_ORACLE_REPORT=1 prints the poses checked and the disagreements per pair kind.

#include "OraclePoses.h"

#include "QocLineSegIntersect.h"
#include "QocPathIntersect.h"
#include "QocRGHeightField.h"
#include "QocTriangleList.h"
#include "QocTriangleMesh.h"
#include "QocTriangleMeshDistance.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <array>
#include <set>
#include <sstream>
#include <string>

namespace oracle {
namespace {

// The half-edge record the mesh links in place: vertex pointer, mate, neighbour cosine and sine.
struct HalfEdge {
    QoReal* vertex;
    int mate;
    float cosine, sine;
};
static_assert(sizeof(HalfEdge) == 24, "the mesh links half edges of 24 bytes");

/// The shape (a box) as a closed mesh in its own frame, wound outward, with every edge paired
/// with its neighbour's and the neighbour angles set, as the mesh store links them.
struct BoxMesh {
    QoReal corners[8][3];
    std::vector<HalfEdge> halfEdges;
    std::vector<std::array<QoReal, 3>> normals;
    QocTriangleMeshID mesh;

    explicit BoxMesh(const Shape& s)
    {
        for (int i = 0; i < 8; ++i) {
            corners[i][0] = i & 1 ? s.a : -s.a;
            corners[i][1] = i & 2 ? s.b : -s.b;
            corners[i][2] = i & 4 ? s.c : -s.c;
        }
        const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        std::vector<std::array<int, 3>> tris;
        for (const auto& f : faces) {
            tris.push_back({f[0], f[1], f[2]});
            tris.push_back({f[0], f[2], f[3]});
        }
        for (auto& t : tris) {
            const V3 a = v3(corners[t[0]]), b = v3(corners[t[1]]), c = v3(corners[t[2]]);
            V3 n = unit(cross(b - a, c - a));
            if (dot(n, a) < 0) {
                std::swap(t[1], t[2]);
                n = -n;
            }
            normals.push_back({{n.x, n.y, n.z}});
        }
        for (const auto& t : tris)
            for (int k = 0; k < 3; ++k)
                halfEdges.push_back({corners[t[k]], -1, -2.0f, 0.0f});
        // Mates: the half edge running the other way; the angle between the two normals, with
        // the sine positive for the box's convex edges.
        for (size_t h = 0; h < halfEdges.size(); ++h) {
            const size_t t = h / 3, next = 3 * t + (h + 1) % 3;
            for (size_t g = 0; g < halfEdges.size(); ++g) {
                const size_t u = g / 3, gNext = 3 * u + (g + 1) % 3;
                if (u != t && halfEdges[g].vertex == halfEdges[next].vertex &&
                    halfEdges[gNext].vertex == halfEdges[h].vertex) {
                    halfEdges[h].mate = (int)g;
                    const V3 n1 = v3(normals[t].data()), n2 = v3(normals[u].data());
                    halfEdges[h].cosine = (float)dot(n1, n2);
                    halfEdges[h].sine = (float)norm(cross(n1, n2));
                }
            }
        }
        mesh = QocTriangleMeshCreate(12);
        QocTriangleMeshLinkData(mesh, halfEdges.data(), reinterpret_cast<QoVector3*>(normals.data()), 12);
        QocTriangleMeshBuild(mesh);
    }
    ~BoxMesh() { QocTriangleMeshDestroy(mesh); }
    BoxMesh(const BoxMesh&) = delete;
    BoxMesh& operator=(const BoxMesh&) = delete;
};

// Disagreements already known, each from the primitive-triangle routine (a descent gives the
// contacts of the routine on every triangle): the pair kind (mesh first), the family and the
// fault seen. Each must still disagree in the full run; one that agrees fails, so that it
// leaves the table.
const Known kKnownMeshDisagreements[] = {
    {"mesh-cylinder", "parallel", "a rim at a face gets a normal along which the shapes overlap deeply"},
    {"mesh-cylinder", "edge-on-face", "a cylinder across a box edge reports less than the least penetration"},
    {"mesh-cylinder", "touching", "a rim at a face gets a normal along which the shapes overlap deeply"},
};

/// The library's answer for the mesh of box a against shape b (or b against the mesh when
/// meshSecond).
bool runMesh(const Shape& a, const Shape& b, double tol, bool meshSecond, Answer& answer)
{
    BoxMesh m(a);
    Shape sa = a, sb = b;
    QocGeometryID gb = makeGeometry(sb);
    const bool ok = meshSecond ? runGeometries(gb, sb.tm, m.mesh, sa.tm, tol, answer)
                               : runGeometries(m.mesh, sa.tm, gb, sb.tm, tol, answer);
    QocGeometryDestroy(gb);
    if (meshSecond)
        for (Seen& c : answer.contacts)
            c.normal = -c.normal, c.firstIsModel1 = !c.firstIsModel1;
    return ok;
}

/// The fault of the deepest contact against the oracle's signed distance sd, or empty: missing
/// while the shapes overlap, another depth, a normal not of unit length or one along which the
/// shapes overlap deeper than either depth.
std::string deepestFault(const Shape& a, const Shape& b, const Answer& ab, double sd, double eps, double band)
{
    std::ostringstream out;
    out.precision(10);
    const Seen* deep = ab.deepest();
    if (sd < -band && !deep)
        return "touching without contacts";
    if (!deep)
        return "";
    if (fabs(deep->separation - sd) > eps) {
        out << "deepest separation " << deep->separation << ", oracle " << sd;
        return out.str();
    }
    if (fabs(norm(deep->normal) - 1) > 1e-9) {
        out << "normal of length " << norm(deep->normal);
        return out.str();
    }
    const double gap = gapAlong(a, b, deep->normal);
    if (!(gap >= std::min(sd, deep->separation) - eps)) {
        out << "normal (" << deep->normal.x << ", " << deep->normal.y << ", " << deep->normal.z << ") gap " << gap
            << ", oracle " << sd;
        return out.str();
    }
    return "";
}

/// The first failed check of a pose, in a line, or empty. The mesh members hand the triangle
/// routines a tolerance of 1e-14, not the pair's: they touch only where the shapes meet.
std::string check(const Shape& a, const Shape& b, double tol)
{
    V3 n;
    const double sd = signedDistance(a, b, n), scale = std::max(a.size(), b.size());
    const double eps = 1e-7 * scale + 1e-3 * fabs(sd), band = 1e-6 * std::max(1.0, scale);
    Answer ab, ba;
    runMesh(a, b, tol, false, ab);
    runMesh(a, b, tol, true, ba);
    std::ostringstream out;
    out.precision(10);
    if (fabs(sd) > band && ab.touch != (sd <= 0)) {
        out << "touch " << ab.touch << " at signed distance " << sd;
        return out.str();
    }
    if (ab.touch != ba.touch || ab.contacts.size() != ba.contacts.size()) {
        out << "reversed order: touch " << ab.touch << "/" << ba.touch << ", contacts " << ab.contacts.size() << "/"
            << ba.contacts.size();
        return out.str();
    }
    return deepestFault(a, b, ab, sd, eps, band);
}

class MeshOracle : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        startLayer();
        QocTriangleMeshRegisterType();
        QocTriangleMeshConvexMeshRegisterInteraction();
        QocTriangleMeshPrimitivesRegisterInteractions();
        QocTriangleMeshCapsuleRegisterInteraction();
    }
    void TearDown() override { QocTerm(); }
};

int posesPerFamily()
{
    const char* v = getenv("BRAKAN_ORACLE_POSES");
    return v ? atoi(v) : 12;
}

// Depth is kept shallow (a hundredth of the size at most), where a closed surface answers as
// its solid does.
TEST_P(MeshOracle, PairsAgreeWithTheOracleOrAreKnown)
{
    const Kind kb = GetParam();
    const std::string name = std::string("mesh-") + kindName(kb);
    const Family families[] = {kGeneral, kFlush, kParallel, kEdgeOnFace, kTouching};
    int poses = 0, disagreements = 0, bulletChecked = 0;
    std::set<std::string> disagreeing;
    for (Family f : families) {
        for (int t = 0; t < 2; ++t) {
            const double tol = t ? 0.002 : 0.0;
            for (int i = 0; i < posesPerFamily(); ++i) {
                const unsigned seed = (unsigned)(70001u * (unsigned)kb + 7919u * (unsigned)f + 31u * i + t);
                std::mt19937 rng(seed);
                const double scale = pow(10.0, std::uniform_real_distribution<double>(-2, 2)(rng));
                Shape a = makeShape(kBox, rng, scale),
                      b = makeShape(kb, rng, scale * pow(3.0, std::uniform_real_distribution<double>(-1, 1)(rng)));
                pose(f, rng, a, b, tol);
                V3 n;
                const double sd = signedDistance(a, b, n);
                if (sd < -0.01 * std::max(a.size(), b.size()))
                    continue; // deep: the surface no longer stands for the solid
                ++poses;
                if (f == kGeneral && sd > 0) {
                    double bullet = 0;
                    if (bulletSignedDistance(a, b, bullet)) {
                        ++bulletChecked;
                        EXPECT_NEAR(sd, bullet, 1e-6 * std::max(a.size(), b.size()) + 2e-2 * sd)
                            << name << " seed " << seed << ": the oracle and Bullet differ";
                    }
                }
                const std::string fault = check(a, b, tol);
                if (fault.empty())
                    continue;
                ++disagreements;
                disagreeing.insert(kFamilyNames[f]);
                if (!isKnownIn(kKnownMeshDisagreements, name, kFamilyNames[f]))
                    ADD_FAILURE() << name << " " << kFamilyNames[f] << " tolerance " << tol << " seed " << seed << ": "
                                  << fault;
            }
        }
    }
    if (getenv("BRAKAN_ORACLE_REPORT"))
        printf("oracle: %-18s poses %5d disagreements %4d bullet-checked %4d\n", name.c_str(), poses, disagreements,
               bulletChecked);
    for (const Known& k : kKnownMeshDisagreements) {
        if (name == k.what && !getenv("BRAKAN_ORACLE_POSES")) {
            EXPECT_TRUE(disagreeing.count(k.family)) << k.what << " " << k.family << " agrees now: take it out of the "
                                                     << "known disagreements (" << k.fault << ")";
        }
    }
    EXPECT_GT(poses, 20);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MeshOracle, ::testing::Values(kSphere, kBox, kCapsule, kCylinder, kHull, kPlane),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(kindName(info.param)); });

// The surfaces a box mesh meets as a solid: another box mesh, and a plane given as a flat height
// field or as a triangle list of two triangles, each covering the box's footprint.
enum Surface { kMeshSurface, kFieldSurface, kListSurface };
const char* const kSurfaceNames[] = {"mesh-mesh", "mesh-field", "mesh-list"};

// Disagreements already known for the mesh surfaces: the pair kind, the family, the fault.
// Two 12-triangle boxes take the one-normal mode: one normal fitted to the plane of all contact
// points and one depth from two rays of fixed lengths (0.1 behind, 0.9 ahead of the mean
// contact), which at faces meeting at an angle or below about 0.1 m measure another depth.
const Known kKnownSurfaceDisagreements[] = {
    {"mesh-mesh", "flush", "one fitted normal and one ray depth for all contacts"},
    {"mesh-mesh", "parallel", "one fitted normal and one ray depth for all contacts"},
    {"mesh-mesh", "edge-on-face", "one fitted normal and one ray depth for all contacts"},
    {"mesh-mesh", "touching", "one fitted normal and one ray depth for all contacts"},
    {"mesh-field", "parallel", "a face resting on the field can take a side triangle's normal"},
};

// Two triangles in the plane z = 0 of the list's frame, served whatever the box asked.
struct PlaneList {
    QoReal v[4][3];
    QoReal up[3] = {0, 0, 1};
    QocUserTriangle tris[2];
    static int serve(QocModelPair*, const QoReal*, const QoReal*, QocTriangleList* l)
    {
        const PlaneList* self = static_cast<const PlaneList*>(l->userData);
        const int n = std::min(2, l->triangleMaxCount);
        for (int i = 0; i < n; ++i)
            l->triangleList[i] = self->tris[i];
        l->triangleCount = n;
        return 1;
    }
    PlaneList(double x0, double y0, double L)
    {
        const double c[4][2] = {{x0, y0}, {x0 + L, y0}, {x0 + L, y0 + L}, {x0, y0 + L}};
        const int t[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (int i = 0; i < 4; ++i)
            v[i][0] = c[i][0], v[i][1] = c[i][1], v[i][2] = 0;
        for (int i = 0; i < 2; ++i) {
            QocUserTriangleInit(&tris[i]);
            for (int k = 0; k < 3; ++k)
                tris[i].vertices[k] = v[t[i][k]];
            tris[i].normal = up;
            tris[i].index = i;
        }
    }
};

/// The library's answer for the box mesh of a against surface b (a box, or the plane).
void runSurface(Surface kind, const Shape& a, const Shape& b, double tol, Answer& answer)
{
    BoxMesh m(a);
    Shape sa = a, sb = b;
    // The footprint: the box's centre in the plane's frame, a square of four sizes around it.
    const V3 c = b.toLocal(a.toWorld(v3(0, 0, 0)));
    const double L = 8 * a.size();
    if (kind == kMeshSurface) {
        BoxMesh other(b);
        runGeometries(m.mesh, sa.tm, other.mesh, sb.tm, tol, answer);
    } else if (kind == kFieldSurface) {
        std::vector<QoReal> heights(81, 0.0);
        QocGeometryID f = QocRGHeightFieldCreate(heights.data(), nullptr, 9, 9, L / 8, L / 8, c.x - L / 2, c.y - L / 2);
        runGeometries(m.mesh, sa.tm, f, sb.tm, tol, answer);
        QocGeometryDestroy(f);
    } else {
        PlaneList list(c.x - L / 2, c.y - L / 2, L);
        QocGeometryID g = QocTriangleListCreate2(L, L, L, nullptr, PlaneList::serve, nullptr);
        QocTriangleListSetUserData(g, &list);
        runGeometries(m.mesh, sa.tm, g, sb.tm, tol, answer);
        QocGeometryDestroy(g);
    }
}

/// The first failed check of a pose, or empty: the touch flag, the deepest separation and its
/// normal against the oracle's signed distance.
std::string checkSurface(Surface kind, const Shape& a, const Shape& b, double tol)
{
    V3 n;
    const double sd = signedDistance(a, b, n), scale = std::max(a.size(), b.kind == kPlane ? a.size() : b.size());
    const double eps = 1e-7 * scale + 1e-3 * fabs(sd), band = 1e-6 * std::max(1.0, scale);
    Answer ab;
    runSurface(kind, a, b, tol, ab);
    std::ostringstream out;
    out.precision(10);
    for (const Seen& c : ab.contacts)
        if (!std::isfinite(c.separation) || !std::isfinite(norm(c.position)))
            return "a contact with a non-finite position or depth";
    if (fabs(sd) > band && ab.touch != (sd <= 0)) {
        out << "touch " << ab.touch << " at signed distance " << sd;
        return out.str();
    }
    return deepestFault(a, b, ab, sd, eps, band);
}

class MeshSurfaceOracle : public ::testing::TestWithParam<Surface> {
protected:
    void SetUp() override
    {
        startLayer();
        QocTriangleMeshRegisterType();
        QocRGHeightFieldRegisterType();
        QocTriangleMeshTriangleMeshRegisterInteraction();
        QocTriangleMeshTriangleListRegisterInteraction();
        QocTriangleMeshRGHeightFieldRegisterInteraction();
    }
    void TearDown() override { QocTerm(); }
};

// Shallow depth only, where the surfaces stand for the solids.
TEST_P(MeshSurfaceOracle, PairsAgreeWithTheOracleOrAreKnown)
{
    const Surface kind = GetParam();
    const std::string name = kSurfaceNames[kind];
    const Family families[] = {kGeneral, kFlush, kParallel, kEdgeOnFace, kTouching};
    int poses = 0, disagreements = 0;
    std::set<std::string> disagreeing;
    for (Family f : families) {
        for (int t = 0; t < 2; ++t) {
            const double tol = t ? 0.002 : 0.0;
            for (int i = 0; i < posesPerFamily(); ++i) {
                const unsigned seed = (unsigned)(80021u * (unsigned)kind + 7919u * (unsigned)f + 31u * i + t);
                std::mt19937 rng(seed);
                const double scale = pow(10.0, std::uniform_real_distribution<double>(-2, 2)(rng));
                Shape a = makeShape(kBox, rng, scale),
                      b = makeShape(kind == kMeshSurface ? kBox : kPlane, rng,
                                    scale * pow(3.0, std::uniform_real_distribution<double>(-1, 1)(rng)));
                pose(f, rng, a, b, tol);
                V3 n;
                const double sd = signedDistance(a, b, n);
                if (sd < -0.01 * std::max(a.size(), b.kind == kPlane ? a.size() : b.size()))
                    continue;
                ++poses;
                const std::string fault = checkSurface(kind, a, b, tol);
                if (fault.empty())
                    continue;
                ++disagreements;
                disagreeing.insert(kFamilyNames[f]);
                if (!isKnownIn(kKnownSurfaceDisagreements, name, kFamilyNames[f]))
                    ADD_FAILURE() << name << " " << kFamilyNames[f] << " tolerance " << tol << " seed " << seed
                                  << " scale " << scale << ": " << fault;
            }
        }
    }
    if (getenv("BRAKAN_ORACLE_REPORT"))
        printf("oracle: %-18s poses %5d disagreements %4d\n", name.c_str(), poses, disagreements);
    for (const Known& k : kKnownSurfaceDisagreements)
        if (name == k.what && !getenv("BRAKAN_ORACLE_POSES")) {
            EXPECT_TRUE(disagreeing.count(k.family)) << k.what << " " << k.family << " agrees now: take it out of the "
                                                     << "known disagreements (" << k.fault << ")";
        }
    EXPECT_GT(poses, 20);
}

INSTANTIATE_TEST_SUITE_P(Surfaces, MeshSurfaceOracle, ::testing::Values(kMeshSurface, kFieldSurface, kListSurface),
                         [](const ::testing::TestParamInfo<Surface>& info) {
                             return std::string(kSurfaceNames[info.param]).substr(5);
                         });

// Distances of the box as a mesh to spheres, boxes and cylinders, and to another box as a mesh,
// in the families where the shapes are apart (a closed surface then answers as its solid does):
// the reported distance is the oracle's signed distance, and the points lie that far apart.
const Known kKnownMeshDistanceDisagreements[] = {
    {"", "", ""}, // none known now: an empty entry keeps the table
};

TEST_P(MeshOracle, DistancesAgreeWithTheOracleOrAreKnown)
{
    const Kind kb = GetParam();
    if (kb != kSphere && kb != kBox && kb != kCylinder)
        return;
    QocTriangleMeshPrimitiveRegisterApproximateDistance();
    QocTriangleMeshTriangleMeshRegisterApproximateDistance();
    QocTriangleMeshTriangleMeshRegisterDistance();
    const std::string name = std::string("mesh-") + kindName(kb) + " distance";
    const Family families[] = {kGeneral, kFlush, kParallel, kEdgeOnFace};
    int poses = 0;
    std::set<std::string> disagreeing;
    for (Family f : families)
        for (int i = 0; i < 2 * posesPerFamily(); ++i) {
            const unsigned seed = (unsigned)(81001u * (unsigned)kb + 7919u * (unsigned)f + 31u * i);
            std::mt19937 rng(seed);
            const double scale = pow(10.0, std::uniform_real_distribution<double>(-2, 2)(rng));
            Shape a = makeShape(kBox, rng, scale),
                  b = makeShape(kb, rng, scale * pow(3.0, std::uniform_real_distribution<double>(-1, 1)(rng)));
            pose(f, rng, a, b, 0.0);
            V3 n;
            const double sd = signedDistance(a, b, n), size = std::max(a.size(), b.size());
            if (sd <= 1e-6 * size)
                continue;
            ++poses;
            BoxMesh m(a);
            QocGeometryID gb = makeGeometry(b);
            BoxMesh mb(b); // the second box as a mesh, for the mesh pair
            QocModel ma, mo;
            memset(&ma, 0, sizeof ma);
            memset(&mo, 0, sizeof mo);
            ma.mGeometry = m.mesh, ma.mGlobalTM = a.tm;
            mo.mGeometry = gb, mo.mGlobalTM = b.tm;
            QocModelPair pair;
            memset(&pair, 0, sizeof pair);
            pair.model1 = &mo, pair.model2 = &ma; // the dispatch puts the mesh first
            QocDistanceResult r;
            memset(&r, 0, sizeof r);
            QocDistance(&pair, &r);
            const double eps = 1e-7 * size + 1e-6 * sd;
            std::ostringstream out;
            if (fabs(r.distanceLB - sd) > eps || fabs(norm(v3(r.point1) - v3(r.point2)) - sd) > eps)
                out << "distance " << r.distanceLB << " points " << norm(v3(r.point1) - v3(r.point2)) << ", oracle "
                    << sd;
            if (kb == kBox) {
                mo.mGeometry = mb.mesh;
                memset(&r, 0, sizeof r);
                QocDistance(&pair, &r);
                if (fabs(r.distanceLB - sd) > eps)
                    out << " mesh-mesh " << r.distanceLB << ", oracle " << sd;
            }
            QocGeometryDestroy(gb);
            if (out.str().empty())
                continue;
            disagreeing.insert(kFamilyNames[f]);
            if (!isKnownIn(kKnownMeshDistanceDisagreements, name, kFamilyNames[f]))
                ADD_FAILURE() << name << " " << kFamilyNames[f] << " seed " << seed << ": " << out.str();
        }
    for (const Known& k : kKnownMeshDistanceDisagreements) {
        if (name == k.what && !getenv("BRAKAN_ORACLE_POSES")) {
            EXPECT_TRUE(disagreeing.count(k.family)) << k.what << " " << k.family << " agrees now: take it out of the "
                                                     << "known disagreements (" << k.fault << ")";
        }
    }
    EXPECT_GT(poses, 10);
}

// Rays against the box as a mesh: the first hit by dense sampling of the box's exact signed
// distance along the segment, refined by bisection; starts outside and inside, general and
// axis-aligned directions.
TEST(MeshRayOracle, FirstHitAgreesWithTheOracle)
{
    startLayer();
    QocTriangleMeshRegisterType();
    int hits = 0;
    for (int i = 0; i < 200; ++i) {
        std::mt19937 rng((unsigned)(9001 + i));
        const double scale = pow(10.0, std::uniform_real_distribution<double>(-2, 2)(rng));
        Shape s = makeShape(kBox, rng, scale);
        randomRotation(rng, s.tm);
        setOrigin(s.tm, scale * randomUnit(rng));
        BoxMesh m(s);
        QocModel model;
        memset(&model, 0, sizeof model);
        model.mGeometry = m.mesh, model.mGlobalTM = s.tm;
        std::normal_distribution<double> g(0, 1);
        V3 dir = unit(v3(g(rng), g(rng), g(rng)));
        if (i % 2)
            dir = double(rng() % 2 ? 1 : -1) * s.axis((int)(rng() % 3));
        std::uniform_real_distribution<double> u(-0.9, 0.9);
        const V3 inside = s.toWorld(v3(u(rng) * s.a, u(rng) * s.b, u(rng) * s.c));
        const V3 from = i % 3 == 0 ? inside : inside - (2 * s.size()) * dir, to = from + (3 * s.size()) * dir;
        // The oracle: the first sign change of the signed distance along the segment.
        auto f = [&](double t) { return pointDistance(s, from + t * (to - from)); };
        double t = -1, prevU = 0, prev = f(0);
        for (int k = 1; k <= 4000 && t < 0; ++k) {
            const double uu = k / 4000.0, v = f(uu);
            if ((prev > 0) != (v > 0)) {
                double lo = prevU, hi = uu;
                for (int it = 0; it < 80; ++it) {
                    const double mid = 0.5 * (lo + hi);
                    ((f(mid) > 0) == (prev > 0) ? lo : hi) = mid;
                }
                t = hi;
            }
            prevU = uu, prev = v;
        }
        QoReal o[3] = {from.x, from.y, from.z}, d[3] = {to.x, to.y, to.z};
        QocLineSegIntersectResult hit;
        memset(&hit, 0, sizeof hit);
        const bool libHit = QocLineSegIntersect(&model, o, d, &hit, nullptr) != 0;
        ASSERT_EQ(libHit, t >= 0) << "ray " << i;
        if (!libHit)
            continue;
        ++hits;
        const double length = norm(to - from);
        EXPECT_NEAR(hit.distance, t * length, 1e-9 * std::max(length, s.size())) << "ray " << i;
        // The outward normal of the face hit.
        const V3 p = s.toLocal(v3(hit.position));
        const double r[3] = {fabs(p.x) / s.a, fabs(p.y) / s.b, fabs(p.z) / s.c};
        const int k = r[0] > r[1] ? (r[0] > r[2] ? 0 : 2) : (r[1] > r[2] ? 1 : 2);
        const double sign = (k == 0 ? p.x : k == 1 ? p.y : p.z) > 0 ? 1 : -1;
        EXPECT_NEAR(norm(v3(hit.normal) - sign * s.axis(k)), 0, 1e-9) << "ray " << i;
    }
    EXPECT_GT(hits, 150);
    QocTerm();
}

} // namespace
} // namespace oracle
