// The cavity pairs (a sphere, box or cylinder hole and the sphere, box, capsule or cylinder it
// holds) against the oracle. A convex object lies in a convex cavity exactly when its support
// function stays below the cavity's in every direction, so the largest excess
// max over n of h_object(n) − h_cavity(n) is how far the object reaches into the wall (the
// farthest object point outside the cavity), and minus it the clearance when it is inside. The
// deepest contact, its normal (from the object into the wall, a direction of that largest
// excess) and the contact points are held to it, in aligned, parallel, tilted and general
// poses against the walls, at sizes from 0.01 m to 100 m.

#include "OraclePoses.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <set>
#include <sstream>
#include <string>

namespace oracle {
namespace {

const char* const kCavityFamilies[] = {"general", "flush", "parallel", "edge-on-face", "centred"};
enum { kCavityFamilyCount = 5 };

// Disagreements already known: the pair, the family and the fault; each must still disagree.
const Known kKnownCavityDisagreements[] = {
    {"box-hole-box", "general", "the deepest contact is shallower than the box's reach into the wall"},
    {"box-hole-capsule", "flush", "the deepest contact is shallower than the capsule's reach into the wall"},
    {"box-hole-capsule", "parallel", "the deepest contact is shallower than the capsule's reach into the wall"},
    {"box-hole-cylinder", "general", "the deepest contact is shallower than the cylinder's reach into the wall"},
    {"box-hole-cylinder", "flush", "the deepest contact is shallower than the cylinder's reach into the wall"},
    {"cylinder-hole-cylinder", "general", "the rim's reach into the wall is short by a few parts in a thousand"},
    {"cylinder-hole-cylinder", "parallel", "the rim's reach into the wall is short by a few parts in a thousand"},
};

/// The excess of the object over the cavity along n.
double excess(const Shape& cavity, const Shape& object, V3 n) { return support(object, n) - support(cavity, n); }

/// The largest excess and its direction.
double deepestReach(const Shape& cavity, const Shape& object, V3& n)
{
    return maximiseOverDirections([&](V3 d) { return excess(cavity, object, d); }, featureDirections(cavity, object),
                                  n);
}

/// The object in the family's pose inside the cavity, pushed against a wall so that it reaches
/// into it by a depth between −0.05 and 0.2 of the object's size.
void cavityPose(int f, std::mt19937& rng, const Shape& cavity, Shape& object)
{
    const V3 e[3] = {v3(1, 0, 0), v3(0, 1, 0), v3(0, 0, 1)};
    std::uniform_real_distribution<double> u(0, 1);
    memcpy(object.tm, cavity.tm, sizeof object.tm);
    if (f == 0)
        randomRotation(rng, object.tm);
    else if (f == 3)
        turn(object.tm, cavity.dirToWorld(e[rng() % 3]), M_PI / 4);
    else if (f == 2)
        turn(object.tm, cavity.axis(2), 2 * M_PI * u(rng));
    V3 side = f == 4 ? V3{} : cavity.dirToWorld(double(rng() % 2 ? 1 : -1) * e[rng() % 3]);
    if (f == 0)
        side = randomUnit(rng);
    const double depths[] = {-0.05, -1e-3, 0.0, 1e-3, 0.05, 0.2};
    const double target = depths[rng() % 6] * object.size();
    // Slide along the side until the reach is the target. The reach is convex in the slide and
    // grows without bound, so bisection finds where it crosses the target; an object that
    // reaches further already at the centre stays there.
    auto reachAt = [&](double t) {
        setOrigin(object.tm, cavity.origin() + t * side);
        V3 n;
        return deepestReach(cavity, object, n);
    };
    double lo = 0, hi = 2 * cavity.size();
    if (f != 4 && reachAt(0) < target) {
        for (int it = 0; it < 40; ++it) {
            const double mid = 0.5 * (lo + hi);
            (reachAt(mid) < target ? lo : hi) = mid;
        }
    }
    setOrigin(object.tm, cavity.origin() + lo * side);
}

struct CavityCase {
    Kind cavity, object;
};

class CavityOracle : public ::testing::TestWithParam<CavityCase> {
protected:
    void SetUp() override { startLayer(); }
    void TearDown() override { QocTerm(); }
};

/// A pose's checks; the first failed check in a line, or empty.
std::string checkCavity(const Shape& cavity, const Shape& object, double tol)
{
    V3 n;
    const double reach = deepestReach(cavity, object, n), sd = -reach;
    const double scale = std::max(cavity.size(), object.size()), eps = 1e-7 * scale + 1e-3 * fabs(sd);
    Answer ans;
    runPair(cavity, object, tol, ans);
    std::ostringstream out;
    out.precision(10);
    // The cavity pairs report touch for an object anywhere in the hole's region, floating
    // clear of the walls included, and several write no contact for an object reaching into a
    // wall (centred on the hole, or beyond an edge or a corner): their documented rules. The
    // flag is held only to be set wherever the object reaches into a wall, and the contacts
    // only where there are some.
    if (sd <= -1e-6 * std::max(1.0, scale) && !ans.touch) {
        out << "no touch at signed distance " << sd;
        return out.str();
    }
    const Seen* deep = ans.deepest();
    if (!deep)
        return "";
    // The contacts' normals point from the object (model 2) into the wall: as read, from the
    // caller's second shape towards its first.
    if (fabs(deep->separation - sd) > eps) {
        out << "deepest separation " << deep->separation << ", the oracle " << sd;
        return out.str();
    }
    if (excess(cavity, object, deep->normal) < std::max(reach, -deep->separation) - eps) {
        out << "normal (" << deep->normal.x << ", " << deep->normal.y << ", " << deep->normal.z << ") reaches "
            << excess(cavity, object, deep->normal) << ", the oracle " << reach;
        return out.str();
    }
    for (const Seen& c : ans.contacts) {
        const double inObject = pointDistance(object, c.position), inCavity = pointDistance(cavity, c.position);
        const bool inBoth = inObject <= tol + eps && inCavity >= -(tol + eps);
        const bool shifted = fabs(pointDistance(cavity, c.position)) <= eps || fabs(inObject) <= eps;
        if (!inBoth && !shifted) {
            out << "contact " << inObject << " from the object and " << inCavity << " inside the cavity";
            return out.str();
        }
    }
    return "";
}

TEST_P(CavityOracle, AgreesWithTheOracleOrIsKnown)
{
    const CavityCase k = GetParam();
    const std::string name = std::string(kindName(k.cavity)) + "-hole-" + kindName(k.object);
    int poses = 0, disagreements = 0;
    std::set<std::string> disagreeing;
    for (int f = 0; f < kCavityFamilyCount; ++f) {
        for (int t = 0; t < 2; ++t) {
            for (int i = 0; i < 12; ++i) {
                const unsigned seed = (unsigned)(90001 * k.cavity + 7013 * k.object + 311 * f + 17 * i + t);
                std::mt19937 rng(seed);
                const double scale = pow(10.0, std::uniform_real_distribution<double>(-2, 2)(rng));
                Shape cavity = makeShape(k.cavity, rng, 3 * scale), object = makeShape(k.object, rng, scale);
                cavity.cavity = true;
                randomRotation(rng, cavity.tm);
                setOrigin(cavity.tm, scale * randomUnit(rng));
                cavityPose(f, rng, cavity, object);
                const double tol = t ? 0.002 : 0.0;
                const std::string fault = checkCavity(cavity, object, tol);
                ++poses;
                if (fault.empty())
                    continue;
                ++disagreements;
                disagreeing.insert(kCavityFamilies[f]);
                if (getenv("BRAKAN_ORACLE_REPORT"))
                    printf("disagreement %s %s tol %g seed %u: %s\n", name.c_str(), kCavityFamilies[f], tol, seed,
                           fault.c_str());
                if (!isKnownIn(kKnownCavityDisagreements, name, kCavityFamilies[f]))
                    ADD_FAILURE() << name << " " << kCavityFamilies[f] << " tolerance " << tol << " seed " << seed
                                  << ": " << fault;
            }
        }
    }
    if (getenv("BRAKAN_ORACLE_REPORT"))
        printf("oracle: %-22s poses %4d disagreements %3d\n", name.c_str(), poses, disagreements);
    for (const Known& kn : kKnownCavityDisagreements) {
        if (name == kn.what) {
            EXPECT_TRUE(disagreeing.count(kn.family))
                << kn.what << " " << kn.family << " agrees now: take it out of the known disagreements (" << kn.fault
                << ")";
        }
    }
}

std::vector<CavityCase> cavityCases()
{
    std::vector<CavityCase> cases;
    for (Kind c : {kSphere, kBox, kCylinder})
        for (Kind o : {kSphere, kBox, kCapsule, kCylinder})
            cases.push_back({c, o});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Kinds, CavityOracle, ::testing::ValuesIn(cavityCases()),
                         [](const ::testing::TestParamInfo<CavityCase>& info) {
                             return std::string(kindName(info.param.cavity)) + "_hole_" + kindName(info.param.object);
                         });

} // namespace
} // namespace oracle
