// Every registered pair of the primitive and convex kinds against the support-function oracle:
// seeded poses of the general and the degenerate families, at sizes from 0.01 m to 100 m, at
// pair tolerance 0 and at the default. The touch flag, the deepest separation, the normal's
// direction, the contact positions and the answer of the reversed order are each held to the
// oracle's answer; Bullet's GJK and EPA check the oracle itself where the shapes are apart.
// BRAKAN_ORACLE_REPORT=1 prints each disagreement and the poses checked and the disagreements per
// pair kind.

#include "OraclePoses.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>

namespace oracle {
namespace {

// Disagreements already known and being mended elsewhere: the pair kind (the caller's order),
// the pose family and the fault seen. Each runs and must still disagree; an entry whose
// family no longer disagrees fails, so that it leaves the table with its fix.
const Known kKnownDisagreements[] = {
    {"sphere-hull", "edge-on-face", "the normal at a hull edge is not a least-penetration direction"},
    {"box-capsule", "meeting",
     "with both end spheres touching, one end's contact lies off the capsule along its normal"},
    {"box-capsule", "deep",
     "with both end spheres touching, each end's own depth stands for the capsule's and falls short"},
    {"box-cylinder", "general", "the axes tried miss the least overlap by a few parts in a thousand"},
    {"box-cylinder", "meeting", "the axes tried miss the least overlap by a few parts in a thousand"},
    {"capsule-cylinder", "general", "the depth is not the least penetration"},
    {"capsule-cylinder", "flush", "overlapping shapes get no touch"},
    {"capsule-cylinder", "meeting", "meeting axes give a normal that is not a least-penetration direction"},
    {"capsule-cylinder", "edge-on-face", "contacts lie outside both shapes"},
    {"capsule-cylinder", "deep", "the depth is not the least penetration"},
    {"capsule-hull", "general", "the normal is not a least-penetration direction"},
    {"capsule-hull", "flush", "the normal is not a least-penetration direction"},
    {"capsule-hull", "parallel", "contacts lie outside the capsule"},
    {"capsule-hull", "meeting", "the normal is not a least-penetration direction"},
    {"capsule-hull", "edge-on-face", "an overlapping capsule reports a positive separation"},
    {"capsule-hull", "deep", "the normal is not a least-penetration direction"},
    {"capsule-hull", "touching", "the normal is not a least-penetration direction"},
    {"cylinder-cylinder", "general",
     "the climb from the overlap test's axis, where no step improves it, stops on a lesser ridge of the overlap"},
    {"cylinder-cylinder", "deep", "the depth is not the least penetration"},
    {"cylinder-hull", "general", "the normal is not a least-penetration direction"},
    {"cylinder-hull", "flush", "overlapping shapes get no touch"},
    {"cylinder-hull", "parallel", "overlapping shapes get no touch"},
    {"cylinder-hull", "meeting", "the normal is not a least-penetration direction"},
    {"cylinder-hull", "edge-on-face", "overlapping shapes get no touch"},
    {"cylinder-hull", "deep", "the normal is not a least-penetration direction"},
    {"hull-hull", "meeting", "the deepest contact is shallower than the least penetration"},
    {"hull-hull", "deep", "the deepest contact is shallower than the least penetration"},
};

// What the pair functions document that departs from the exact answer, allowed for here: the
// pair kind, a shift the function adds to every separation, whether its touch flag ignores the
// pair tolerance (touch only on overlap), whether its flag is unsure within the tolerance on
// either side of touching, whether it is a touch test that writes no contacts, whether it may
// touch without contacts, and the rule in a line.
struct Allowance {
    const char* pair;
    double separationShift;
    bool toleranceIgnored, touchUnsure, touchOnly, contactsMayBeMissing;
    const char* rule;
    bool deeperAllowed = false; ///< the reported depth may exceed the least one, never fall short
};
const char* const kConvexPathRule = "the convex path ignores the pair tolerance, adds a single-precision 1e-4 to each "
                                    "kept separation, and touches without contacts when it rejects the feature pair";
const char* const kBruteForceRule = "two margin-free polyhedra go through the brute-force contacts: the pair "
                                    "tolerance is ignored and a rejected feature pair touches without contacts";
const char* const kConeTouchRule =
    "the cone against a box, a cone or a cylinder is an overlap test writing no contacts";
const char* const kOverlapOnlyRule = "contacts only where the shapes overlap: the pair tolerance does not widen them";
const char* const kClippedOnlyRule = "contacts are the points the clipping leaves inside the overlap: shapes apart "
                                     "within the tolerance, or only touching, have none and do not touch";
const Allowance kAllowances[] = {
    {"sphere-hull", (double)1e-4f, true, false, false, true, kConvexPathRule},
    {"box-hull", 0, true, false, false, true, kBruteForceRule},
    {"capsule-hull", (double)1e-4f, true, false, false, true, kConvexPathRule},
    {"cylinder-hull", (double)1e-4f, true, false, false, true, kConvexPathRule},
    {"hull-hull", 0, true, false, false, true, kBruteForceRule},
    {"hull-plane", (double)0.001f, true, false, false, false,
     "the convex mesh's plane test reports the lowest point's height plus a single-precision 0.001, and touches "
     "only where an edge crosses the plane or that lifted height is not above it"},
    {"cone-plane", 0, true, false, false, false,
     "the cone touches the plane only when its deepest point is not above it"},
    {"box-cone", 0, true, false, true, false, kConeTouchRule},
    {"cylinder-cone", 0, true, false, true, false, kConeTouchRule},
    {"cone-cone", 0, true, false, true, false, kConeTouchRule},
    {"sphere-capsule", 0, true, false, false, false, kOverlapOnlyRule},
    {"box-box", 0, false, true, false, false,
     "parallel faces within the tolerance touch at the incident face's corners; other features touch only where "
     "the clipping leaves points inside the overlap"},
    {"box-cylinder", 0, true, false, false, false, kClippedOnlyRule},
    {"cylinder-cylinder", 0, true, false, false, false, kClippedOnlyRule},
    {"capsule-capsule", 0, true, false, false, false, kOverlapOnlyRule},
    {"capsule-plane", 0, true, false, false, false, "candidates within the tolerance count only below the plane"},
    {"box-plane", 0, true, false, false, false, "a box within the tolerance but wholly above the plane emits nothing"},
    {"cylinder-plane", 0, true, false, false, false, "a cylinder above the plane within the tolerance gets no contact"},
    {"sphere-cone", 0, true, false, false, false,
     "overlap only; a centre inside the cone is measured to the slanted line, not to the nearest surface", true},
    {"sphere-cylinder", 0, false, true, false, false,
     "a sphere at the side gets a contact only when it overlaps by more than the tolerance"},
};

const Allowance& allowanceFor(const std::string& pair)
{
    static const Allowance none = {"", 0, false, false, false, false, ""};
    for (const Allowance& a : kAllowances)
        if (pair == a.pair)
            return a;
    return none;
}

bool isKnown(const std::string& pair, const char* family) { return isKnownIn(kKnownDisagreements, pair, family); }

/// The first contact that lies in neither shape within the tolerance, nor on one surface with
/// the other surface the separation away along the normal, in a line; or empty.
std::string contactOutsideShapes(const Shape& a, const Shape& b, const Answer& ab, double tol, double eps)
{
    std::ostringstream out;
    out.precision(10);
    for (const Seen& c : ab.contacts) {
        const Shape& s1 = c.firstIsModel1 ? a : b;
        const Shape& s2 = c.firstIsModel1 ? b : a;
        const V3 n21 = c.firstIsModel1 ? c.normal : -c.normal;
        const double d1 = pointDistance(s1, c.position), d2 = pointDistance(s2, c.position);
        const bool inBoth = d1 <= tol + eps && d2 <= tol + eps;
        const bool on1 = fabs(d1) <= eps && fabs(pointDistance(s2, c.position - c.separation * n21)) <= eps;
        const bool on2 = fabs(d2) <= eps && fabs(pointDistance(s1, c.position + c.separation * n21)) <= eps;
        if (!inBoth && !on1 && !on2) {
            out << "contact (" << c.position.x << ", " << c.position.y << ", " << c.position.z << ") at " << d1
                << " from model 1 and " << d2 << " from model 2, separation " << c.separation;
            return out.str();
        }
    }
    return "";
}

/// A pose's checks against the oracle, with the pair's documented allowance; the first failed
/// check in a line, or empty.
std::string check(const Shape& a, const Shape& b, double tol, const Allowance& allow)
{
    V3 n;
    const double sd = signedDistance(a, b, n), scale = std::max(a.size(), b.size());
    const double eps = 1e-7 * scale + 1e-3 * fabs(sd), band = 1e-6 * std::max(1.0, scale);
    const double touchAt = allow.toleranceIgnored ? 0.0 : tol;
    Answer ab, ba;
    runPair(a, b, tol, ab);
    runPair(b, a, tol, ba);
    std::ostringstream out;
    out.precision(10);
    // The cone's overlap test counts shapes within 1e-4 (a squared distance of 1e-8) as
    // overlapping.
    const double touchBand = allow.touchOnly ? std::max(band, 1e-4) : band;
    const bool unsure = fabs(sd - touchAt) <= touchBand || (allow.touchUnsure && fabs(sd) <= tol + band);
    if (!unsure && ab.touch != (sd <= touchAt)) {
        out << "touch " << ab.touch << " at signed distance " << sd;
        return out.str();
    }
    if (ab.touch != ba.touch || ab.contacts.size() != ba.contacts.size()) {
        out << "reversed order: touch " << ab.touch << "/" << ba.touch << ", contacts " << ab.contacts.size() << "/"
            << ba.contacts.size();
        return out.str();
    }
    if (allow.touchOnly)
        return ab.contacts.empty() ? "" : "contacts from a touch test";
    for (Seen& c : ab.contacts)
        c.separation -= allow.separationShift;
    for (Seen& c : ba.contacts)
        c.separation -= allow.separationShift;
    if (!unsure && sd <= touchAt && !ab.deepest() && !allow.contactsMayBeMissing)
        return "touching without contacts";
    // The convex contact reduction hands a kept crossing of the two surfaces the depth of the
    // contacts it dropped, which may exceed the least penetration: such a crossing is not the
    // deepest contact, and only its position is held to the shapes.
    const double crossingFloor = sd - eps;
    const Seen* deep = ab.deepestAbove(crossingFloor);
    if (!deep)
        return ab.contacts.empty() ? "" : contactOutsideShapes(a, b, ab, tol, eps);
    if (fabs(deep->separation - sd) > eps && !(allow.deeperAllowed && deep->separation < sd)) {
        out << "deepest separation " << deep->separation << ", oracle " << sd;
        return out.str();
    }
    const double gap = gapAlong(a, b, deep->normal);
    if (!(gap >= std::min(sd, deep->separation) - eps) || fabs(norm(deep->normal) - 1) > 1e-9) {
        out << "normal (" << deep->normal.x << ", " << deep->normal.y << ", " << deep->normal.z << ") gap " << gap
            << ", oracle " << sd << " along (" << n.x << ", " << n.y << ", " << n.z << ")";
        return out.str();
    }
    const Seen* rdeep = ba.deepestAbove(crossingFloor);
    if (!rdeep)
        return "reversed order: no contact but over-deep crossings";
    if (fabs(rdeep->separation - deep->separation) > eps || norm(rdeep->normal + deep->normal) > 1e-6) {
        out << "reversed order: separation " << rdeep->separation << " vs " << deep->separation;
        return out.str();
    }
    return contactOutsideShapes(a, b, ab, tol, eps);
}

struct Tally {
    int poses = 0, disagreements = 0, bulletChecked = 0;
};

std::string pairName(Kind a, Kind b) { return std::string(kindName(a)) + "-" + kindName(b); }

/// Whether the library serves the pair of kinds.
bool served(Kind ka, Kind kb)
{
    std::mt19937 rng(1);
    Shape a = makeShape(ka, rng, 1), b = makeShape(kb, rng, 1);
    Answer ignored;
    return runPair(a, b, 0, ignored);
}

/// Poses per family and tolerance: BRAKAN_ORACLE_POSES, or a count that keeps the run short.
int posesPerFamily()
{
    const char* v = getenv("BRAKAN_ORACLE_POSES");
    return v ? atoi(v) : 12;
}

class PairOracle : public ::testing::Test {
protected:
    void SetUp() override { startLayer(); }
    void TearDown() override { QocTerm(); }
};

void report(const std::string& pair, const Tally& t)
{
    if (getenv("BRAKAN_ORACLE_REPORT"))
        printf("oracle: %-18s poses %5d disagreements %4d bullet-checked %4d\n", pair.c_str(), t.poses, t.disagreements,
               t.bulletChecked);
}

/// The pose i of the family f at tolerance index t (0: tolerance 0, 1: the default) for the pair
/// of kinds, seeded from them; seed receives the seed.
void posePair(Kind ka, Kind kb, int f, int i, int t, unsigned& seed, Shape& a, Shape& b, double& tol)
{
    tol = t ? 0.002 : 0.0;
    seed = (unsigned)(1000003u * (unsigned)(ka * 16 + kb) + 7919u * (unsigned)f + 31u * i + t);
    std::mt19937 rng(seed);
    const double scale = pow(10.0, std::uniform_real_distribution<double>(-2, 2)(rng));
    a = makeShape(ka, rng, scale);
    b = makeShape(kb, rng, scale * pow(3.0, std::uniform_real_distribution<double>(-1, 1)(rng)));
    pose((Family)f, rng, a, b, tol);
}

/// Runs every family of poses for the pair of kinds; failures outside the known table are
/// reported with a one-line reproduction.
void runKinds(Kind ka, Kind kb, int posesPerFamily, Tally& tally, std::set<std::string>& disagreeing)
{
    const std::string name = pairName(ka, kb);
    for (int f = 0; f < kFamilyCount; ++f) {
        for (int t = 0; t < 2; ++t) {
            for (int i = 0; i < posesPerFamily; ++i) {
                unsigned seed;
                Shape a, b;
                double tol;
                posePair(ka, kb, f, i, t, seed, a, b, tol);
                ++tally.poses;
                const std::string fault = check(a, b, tol, allowanceFor(name));
                if (f == kGeneral) {
                    double bullet = 0;
                    V3 n;
                    const double sd = signedDistance(a, b, n);
                    if (sd > 0 && bulletSignedDistance(a, b, bullet)) {
                        ++tally.bulletChecked;
                        EXPECT_NEAR(sd, bullet, 1e-6 * std::max(a.size(), b.size()) + 2e-2 * sd)
                            << name << " seed " << seed << ": the oracle and Bullet differ";
                    }
                }
                if (fault.empty())
                    continue;
                ++tally.disagreements;
                disagreeing.insert(name + "/" + kFamilyNames[f]);
                if (getenv("BRAKAN_ORACLE_REPORT"))
                    printf("disagreement %s %s tol %g seed %u (pose %d): %s\n", name.c_str(), kFamilyNames[f], tol,
                           seed, i, fault.c_str());
                if (!isKnown(name, kFamilyNames[f]))
                    ADD_FAILURE() << name << " " << kFamilyNames[f] << " tolerance " << tol << " seed " << seed << ": "
                                  << fault;
            }
        }
    }
}

// Poses beyond the default count that showed a fault since mended: each agrees now.
struct FoundPose {
    Kind a, b;
    Family family;
    int pose, tolerance;
};
const FoundPose kFoundPoses[] = {
    // A candidate axis measured cylinder 2 by its rim point's direction alone and parted
    // overlapping cylinders.
    {kCylinder, kCylinder, kGeneral, 39, 1},
    {kCylinder, kCylinder, kEdgeOnFace, 29, 1},
    // Box-box deep in each other: the deepest pair's contact, appended after the clipped
    // points, was cut off by a large request's reduction.
    {kBox, kBox, kDeep, 15, 0},
    {kBox, kBox, kDeep, 39, 1},
};

TEST(PairOracleFound, PosesThatShowedAFaultAgree)
{
    startLayer();
    for (const FoundPose& fp : kFoundPoses) {
        unsigned seed;
        Shape a, b;
        double tol;
        posePair(fp.a, fp.b, fp.family, fp.pose, fp.tolerance, seed, a, b, tol);
        EXPECT_EQ(check(a, b, tol, allowanceFor(pairName(fp.a, fp.b))), "")
            << pairName(fp.a, fp.b) << " " << kFamilyNames[fp.family] << " seed " << seed;
    }
    QocTerm();
}

// The direction search itself, where the answer is exact another way: a sphere's signed
// distance to a shape is the distance from its centre to the shape's surface less its radius.
TEST(PairOracleSelfCheck, SphereAgainstEachKindMatchesThePointDistance)
{
    for (int k = kSphere; k < kPlane; ++k) {
        for (int f = 0; f < kFamilyCount; ++f) {
            for (int i = 0; i < 20; ++i) {
                std::mt19937 rng((unsigned)(977 * k + 131 * f + i));
                Shape s = makeShape(kSphere, rng, 1), x = makeShape((Kind)k, rng, 2);
                pose((Family)f, rng, x, s, 0);
                V3 n;
                const double exact = pointDistance(x, s.origin()) - s.a;
                EXPECT_NEAR(signedDistance(x, s, n), exact, 1e-6 * x.size())
                    << kindName((Kind)k) << " " << kFamilyNames[f] << " " << i;
            }
        }
    }
}

class PairOracleKinds : public PairOracle, public ::testing::WithParamInterface<std::pair<Kind, Kind>> {};

TEST_P(PairOracleKinds, AgreesWithTheOracleOrIsKnown)
{
    const Kind ka = GetParam().first, kb = GetParam().second;
    if (!served(ka, kb))
        GTEST_SKIP() << pairName(ka, kb) << " has no pair function";
    Tally tally;
    std::set<std::string> disagreeing;
    runKinds(ka, kb, posesPerFamily(), tally, disagreeing);
    report(pairName(ka, kb), tally);
    // Fewer poses than the default may miss a known disagreement: only the full run checks that
    // each still shows.
    for (const Known& k : kKnownDisagreements) {
        if (pairName(ka, kb) == k.what && !getenv("BRAKAN_ORACLE_POSES")) {
            EXPECT_TRUE(disagreeing.count(std::string(k.what) + "/" + k.family))
                << k.what << " " << k.family << " agrees now: take it out of the known disagreements (" << k.fault
                << ")";
        }
    }
}

std::vector<std::pair<Kind, Kind>> allPairs()
{
    std::vector<std::pair<Kind, Kind>> pairs;
    for (int ka = 0; ka < kKindCount; ++ka)
        for (int kb = ka; kb < kKindCount; ++kb)
            if (!(ka == kPlane && kb == kPlane))
                pairs.push_back({(Kind)ka, (Kind)kb});
    return pairs;
}

INSTANTIATE_TEST_SUITE_P(Kinds, PairOracleKinds, ::testing::ValuesIn(allPairs()),
                         [](const ::testing::TestParamInfo<std::pair<Kind, Kind>>& info) {
                             std::string name = pairName(info.param.first, info.param.second);
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
} // namespace oracle
