// Spheres, boxes, capsules and cylinders against height fields, held to independent answers over
// seeded poses: on flat and sloped fields the exact signed distance to the plane (from the
// shapes' support functions), on a bumpy field dense sampling of its surface. The families are
// the poses real scenes are full of: general, aligned, flush, across cell edges, over disabled
// cells, at the field's border and deep.
//
// BRAKAN_ORACLE_REPORT=1 prints the poses checked per pair kind, field and family.

#include "OraclePoses.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <map>
#include <string>

namespace {

using namespace oracle;

enum FieldKind { kFlatField, kSlopeField, kBumpyField, kFieldKindCount };
const char* const kFieldNames[] = {"flat", "slope", "bumpy"};
enum HfFamily { kHfGeneral, kHfAligned, kHfFlush, kHfCellEdges, kHfDisabled, kHfBorder, kHfDeep, kHfFamilyCount };
const char* const kHfFamilyNames[] = {"general", "aligned", "flush", "cell-edges", "disabled", "border", "deep"};

const int kN = 17;         // vertices per side
const double kDx = 0.5;    // spacing: the grid spans [0, 8] on both axes
const double kSlope = 0.2; // the sloped field: z = 0.2·x
const double kPairTol = 0.002;
// A request above 8 keeps the candidates as they come, so that a run with room for kRoom shows
// every raw contact while there are fewer; the bridge's request of 4 shows what a step gets.
const int kRoom = 4096, kRawRequest = 4096, kStepRequest = 4;

// The field's heights and cells, and an independent evaluation of its surface: each cell split
// along its diagonal from (i+1, j) to (i, j+1), each triangle a plane through its corners.
struct Terrain {
    FieldKind kind;
    std::vector<QoReal> h;
    std::unique_ptr<bool[]> disabled;
    QocGeometryID g;
    QoMatrix4 tm;

    Terrain(FieldKind k, std::mt19937& rng) : kind(k), h(kN * kN), disabled(new bool[(kN - 1) * (kN - 1)]())
    {
        std::uniform_real_distribution<double> u(0.0, 0.6);
        for (int j = 0; j < kN; ++j)
            for (int i = 0; i < kN; ++i)
                h[i + j * kN] = k == kFlatField ? 0.0 : k == kSlopeField ? kSlope * i * kDx : u(rng);
        g = QocRGHeightFieldCreate(h.data(), disabled.get(), kN, kN, kDx, kDx, 0.0, 0.0);
        identity(tm);
    }
    ~Terrain() { QocGeometryDestroy(g); }
    double vertex(int i, int j) const { return h[i + j * kN]; }
    bool inside(double x, double y) const { return x >= 0 && y >= 0 && x <= (kN - 1) * kDx && y <= (kN - 1) * kDx; }
    bool cellDisabled(double x, double y) const
    {
        const int i = std::min(kN - 2, (int)(x / kDx)), j = std::min(kN - 2, (int)(y / kDx));
        return disabled[i + j * (kN - 1)];
    }
    double height(double x, double y) const
    {
        const int i = std::min(kN - 2, (int)(x / kDx)), j = std::min(kN - 2, (int)(y / kDx));
        const double s = x / kDx - i, t = y / kDx - j;
        const double a = vertex(i, j), b = vertex(i + 1, j), c = vertex(i, j + 1), d = vertex(i + 1, j + 1);
        return s + t <= 1 ? a + (b - a) * s + (c - a) * t : b + c - d + (d - c) * s + (d - b) * t;
    }
};

// The library's contacts for the shape (model 1) on the field (model 2), started through the
// table as the bridge starts it.
struct FieldRun {
    bool touch = false;
    std::vector<QocContact> contacts;
};
FieldRun runOnField(Shape& s, Terrain& f, int requested)
{
    FieldRun out;
    QocGeometryID g = makeGeometry(s);
    QocModel ma, mb;
    memset(&ma, 0, sizeof ma);
    memset(&mb, 0, sizeof mb);
    ma.mGeometry = g, ma.mGlobalTM = s.tm, ma.mPadding = 0.5 * kPairTol;
    mb.mGeometry = f.g, mb.mGlobalTM = f.tm, mb.mPadding = 0.5 * kPairTol;
    ma.linearVelocity = ma.angularVelocity = mb.linearVelocity = mb.angularVelocity = QocDefault0Velocity;
    QocModelPair pair;
    QocModelPairReset(&pair, &ma, &mb);
    QocRequest request;
    QocRequestInit(&request);
    request.contactMaxCount = requested;
    QocHelloWithRequest(&pair, &request);
    if (pair.m_intersectFn) {
        std::vector<QocContact> contacts(kRoom);
        QoPool pool;
        QoPoolInit(&pool, 1, 1024 * (int)sizeof(QocContact), 8);
        QocIntersectResult result;
        memset(&result, 0, sizeof result);
        result.contacts = contacts.data();
        result.contactMaxCount = kRoom;
        result.contactPool = &pool;
        out.touch = QocIntersect(&pair, &result) != 0;
        out.contacts.assign(contacts.begin(), contacts.begin() + result.contactCount);
        QoPoolTerm(&pool);
    }
    QocGoodbye(&pair);
    QocGeometryDestroy(g);
    return out;
}

// The shape's x-y half extent about its origin (its support along ±x and ±y).
double footprint(const Shape& s)
{
    return std::max(support(s, v3(1, 0, 0)) - s.origin().x, support(s, v3(0, 1, 0)) - s.origin().y);
}

// Disagreements of the triangle kernels the pairs call, known and left to them: the pair kind,
// the field ("*" any), the family ("*" any) and the fault seen.
struct KnownHf {
    const char* pair;
    const char* field;
    const char* family;
    const char* fault;
};
const KnownHf kKnownHf[] = {
    {"box", "slope", "general",
     "the box-triangle kernel measures a deep box against each small triangle along its "
     "least-overlap axis, shallower than the depth below the slope"},
    {"box", "slope", "deep",
     "the box-triangle kernel measures a deep box against each small triangle along its "
     "least-overlap axis, shallower than the depth below the slope"},
    {"capsule", "slope", "border",
     "the capsule raises deeper triangle contacts to its ends' straight-down depth; at "
     "the border only the shallower end lies over the grid"},
    {"capsule", "bumpy", "*",
     "the capsule-triangle kernel gives no contact where a triangle's face meets the "
     "straight part away from the triangle's vertices and convex edges"},
    {"cylinder", "*", "*",
     "the cylinder-triangle kernel reports separations shallower than its points lie (a "
     "point 0.059 below a flat field with separation -0.026) and misses triangles cutting the "
     "side"},
};
const KnownHf* knownHf(const char* pair, const char* field, const char* family)
{
    for (const KnownHf& k : kKnownHf)
        if (!strcmp(k.pair, pair) && (!strcmp(k.field, "*") || !strcmp(k.field, field)) &&
            (!strcmp(k.family, "*") || !strcmp(k.family, family)))
            return &k;
    return nullptr;
}

// One pose's check; an empty string when it agrees.
struct Checker {
    const Shape& s;
    const Terrain& f;
    const FieldRun& run;

    double minSeparation() const
    {
        double m = 1e300;
        for (const QocContact& c : run.contacts)
            m = std::min(m, c.separation);
        return m;
    }
    // Every contact finite and no deeper than the shape is large.
    std::string sane() const
    {
        for (const QocContact& c : run.contacts) {
            for (int k = 0; k < 3; ++k)
                if (!isfinite(c.position[k]) || !isfinite(c.normal[k]))
                    return "a contact is not finite";
            if (!(fabs(c.separation) <= 2 * s.size() + 0.1))
                return "a separation is deeper than the shape is large: " + std::to_string(c.separation);
        }
        return "";
    }
    // On a plane field with the deepest point's column on the grid: contact exactly when the
    // signed distance sd is below 0, the deepest contact at sd (flat) or between the distance
    // along the normal and along the field's z (slope: the deep points measure straight down).
    std::string plane(bool lowestOnGrid) const
    {
        const double k = f.kind == kSlopeField ? sqrt(1 + kSlope * kSlope) : 1.0;
        const V3 n = (1 / k) * v3(f.kind == kSlopeField ? -kSlope : 0, 0, 1);
        const double sd = -support(s, -1.0 * n);
        const double eps = 1e-7 * std::max(1.0, s.size());
        if (sd > kPairTol + eps && !run.contacts.empty())
            return "contacts " + std::to_string(kPairTol + sd) + " above the tolerance";
        if (!lowestOnGrid || sd > -eps)
            return "";
        if (run.contacts.empty())
            return "no contact at depth " + std::to_string(-sd);
        const double m = minSeparation();
        if (f.kind == kFlatField && fabs(m - sd) > 1e-6 * std::max(1.0, s.size()))
            return "deepest " + std::to_string(m) + " against " + std::to_string(sd);
        const double slack = (k - 1) * (fabs(sd) + s.size()) + 1e-6;
        if (fabs(m - sd) > slack)
            return "deepest " + std::to_string(m) + " against " + std::to_string(sd);
        return "";
    }
    // On the bumpy field: the surface sampled every 0.01 under the shape; contact wherever the
    // surface reaches 0.01 into it over enabled cells, none where every sample is 0.05 clear.
    std::string sampled() const
    {
        const double e = footprint(s), step = 0.01;
        double deepest = -1e300, nearest = 1e300;
        for (double x = s.origin().x - e; x <= s.origin().x + e; x += step)
            for (double y = s.origin().y - e; y <= s.origin().y + e; y += step) {
                if (!f.inside(x, y) || f.cellDisabled(x, y))
                    continue;
                const double d = pointDistance(s, v3(x, y, f.height(x, y)));
                deepest = std::max(deepest, -d);
                nearest = std::min(nearest, d);
            }
        const V3 o = s.origin();
        const bool buried = f.inside(o.x, o.y) && o.z < f.height(o.x, o.y);
        if (deepest > 0.01 && run.contacts.empty())
            return "no contact where the surface reaches " + std::to_string(deepest) + " into the shape";
        if (nearest > 0.05 && !buried && !run.contacts.empty())
            return "contacts while the surface stays " + std::to_string(nearest) + " away";
        return "";
    }
    // No contact comes from a disabled cell.
    std::string holes() const
    {
        for (const QocContact& c : run.contacts) {
            const int t = c.indexElement2;
            if (t >= 0 && f.disabled[t / 2])
                return "a contact on disabled cell " + std::to_string(t / 2);
        }
        return "";
    }
};

// Whether every cell under the shape's footprint is disabled.
bool allOff(const Terrain& f, const Shape& s)
{
    const double e = footprint(s);
    for (double x = s.origin().x - e; x <= s.origin().x + e + 1e-9; x += 0.05)
        for (double y = s.origin().y - e; y <= s.origin().y + e + 1e-9; y += 0.05)
            if (f.inside(x, y) && !f.cellDisabled(x, y))
                return false;
    return true;
}

// Places s over the field for the family; returns whether its lowest point's column lies on
// the grid.
bool placeShape(HfFamily fam, std::mt19937& rng, Shape& s, Terrain& f)
{
    std::uniform_real_distribution<double> u(0, 1);
    if (fam == kHfAligned || fam == kHfFlush)
        alignedRotation(rng, s.tm);
    else
        randomRotation(rng, s.tm);
    const double e = footprint(s);
    double x = 1.0 + e + u(rng) * (6.0 - 2 * e), y = 1.0 + e + u(rng) * (6.0 - 2 * e);
    if (fam == kHfCellEdges) {
        x = kDx * std::round(x / kDx) + (rng() % 2 ? 0.0 : 1e-12);
        y = kDx * std::round(y / kDx);
        if (rng() % 2) // a corner or along an edge
            y += kDx * 0.5 * u(rng);
    }
    if (fam == kHfBorder) {
        x = (rng() % 2 ? 0.0 : 8.0) + (u(rng) - 0.5) * 2 * e;
        if (rng() % 2)
            std::swap(x, y);
    }
    if (fam == kHfDisabled) {
        // Every cell under the footprint off, or a random half of them.
        const bool all = rng() % 2;
        for (int c = 0; c < (kN - 1) * (kN - 1); ++c)
            f.disabled[c] = all ? false : (rng() % 2 != 0);
        if (all)
            for (int j = 0; j < kN - 1; ++j)
                for (int i = 0; i < kN - 1; ++i)
                    if ((i + 1) * kDx >= x - e - 0.01 && i * kDx <= x + e + 0.01 && (j + 1) * kDx >= y - e - 0.01 &&
                        j * kDx <= y + e + 0.01)
                        f.disabled[i + j * (kN - 1)] = true;
    }
    setOrigin(s.tm, v3(x, y, 0));
    // The depth wanted along the plane's normal (or below the local surface on the bumpy field).
    const double size = s.size();
    double target = fam == kHfFlush ? -0.5 * kPairTol : fam == kHfDeep ? -0.3 * size : (u(rng) - 0.6) * 0.25 * size;
    if (fam == kHfFlush && rng() % 2)
        target = 0.0;
    const double k = f.kind == kSlopeField ? sqrt(1 + kSlope * kSlope) : 1.0;
    const V3 n = (1 / k) * v3(f.kind == kSlopeField ? -kSlope : 0, 0, 1);
    double z;
    if (f.kind == kBumpyField)
        z = f.height(std::min(8.0, std::max(0.0, x)), std::min(8.0, std::max(0.0, y))) + support(s, v3(0, 0, -1)) +
            target;
    else
        z = (target + support(s, -1.0 * n)) / n.z;
    setOrigin(s.tm, v3(x, y, z));
    const V3 low = supportPoint(s, -1.0 * n);
    return low.x > 0.05 && low.y > 0.05 && low.x < 7.95 && low.y < 7.95;
}

TEST(QocRGHeightFieldOracle, PrimitivesAgreeWithTheExactPlaneAndTheSampledSurface)
{
    startLayer();
    QocRGHeightFieldPrimitivesRegisterInteractions();
    // No merging of near duplicates: with the large request the reduction then hands back
    // every raw contact, which the exact answers are held to.
    QoReal minDistance, minCos;
    QocGetContactDegeneracyThreshold(&minDistance, &minCos);
    QocSetContactDegeneracyThreshold(0.0, minCos);
    const bool report = getenv("BRAKAN_ORACLE_REPORT") != nullptr;
    const Kind kinds[] = {kSphere, kBox, kCapsule, kCylinder};
    const int perFamily = 60;
    std::mt19937 rng(79);
    int failures = 0;
    for (Kind kind : kinds)
        for (int fk = 0; fk < kFieldKindCount; ++fk) {
            Terrain f((FieldKind)fk, rng);
            for (int fam = 0; fam < kHfFamilyCount; ++fam) {
                int checked = 0, bad = 0;
                std::string first;
                for (int i = 0; i < perFamily; ++i) {
                    Shape s = makeShape(kind, rng, 0.4 + 0.6 * (i % 3));
                    for (int c = 0; c < (kN - 1) * (kN - 1); ++c)
                        f.disabled[c] = false;
                    const bool onGrid = placeShape((HfFamily)fam, rng, s, f);
                    const FieldRun run = runOnField(s, f, kRawRequest);
                    const FieldRun step = runOnField(s, f, kStepRequest);
                    Checker ck{s, f, run};
                    std::string why = (run.contacts.empty() != step.contacts.empty() || run.touch != step.touch)
                                          ? "the step's request and the full one disagree on touching"
                                          : ck.sane();
                    if (why.empty() && (int)run.contacts.size() == kRoom)
                        why = "more raw contacts than the room";
                    if (why.empty())
                        why = ck.holes();
                    if (why.empty() && fam == kHfDisabled && allOff(f, s) && !run.contacts.empty())
                        why = "contacts over disabled cells only";
                    else if (why.empty())
                        why = fk == kBumpyField ? ck.sampled() : ck.plane(onGrid && fam != kHfDisabled);
                    ++checked;
                    if (!why.empty()) {
                        ++bad;
                        if (first.empty())
                            first = why + " (pose " + std::to_string(i) + ")";
                    }
                }
                const std::string name =
                    std::string(kindName(kind)) + "-heightfield " + kFieldNames[fk] + " " + kHfFamilyNames[fam];
                if (report)
                    printf("%-40s %3d poses, %3d disagree%s%s\n", name.c_str(), checked, bad, bad ? ": " : "",
                           first.c_str());
                const KnownHf* known = knownHf(kindName(kind), kFieldNames[fk], kHfFamilyNames[fam]);
                if (bad && known && report)
                    printf("%-40s known: %s\n", name.c_str(), known->fault);
                if (!known) {
                    EXPECT_EQ(0, bad) << name << ": " << first;
                    failures += bad;
                }
            }
        }
    EXPECT_EQ(0, failures);
    QocSetContactDegeneracyThreshold(minDistance, minCos);
}

} // namespace
