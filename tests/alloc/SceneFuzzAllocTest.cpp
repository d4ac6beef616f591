// Seeded random scenes through the object layer, held to the invariants of physics: 2 to 200
// parts (boxes, spheres, capsules, cylinders and hulls of 0.05 to 2 m, densities 100 to
// 10,000) dropped onto a plane, a box floor or a flat height field and onto each other, some joined by hinges and
// ball joints, run with the direct and the iterative solver. Every step: no NaN; no part below
// the floor by more than its contact tolerance and what its fastest point has travelled in a
// step (an impact's travel, which the error reduction then takes back); the energy never
// growing by more than the error reduction may add. Every run is bit-identical at 1 and 8
// workers, and its steady steps make no system allocation. The mesh scenes drop the same shapes and
// closed triangle-mesh boxes onto a flat triangle-mesh terrain, so that meshes meet primitives,
// hulls and each other; their invariants are named with "mesh-" in front. It lives in the allocation-counting
// program, whose counters it reads. BRAKAN_FUZZ_SCENES=N runs N more seeds from
// BRAKAN_FUZZ_FIRST (tools/fuzz-scenes N), mesh scenes with BRAKAN_FUZZ_MESHES=1; a failing seed prints a one-line reproduction.

#include "AllocCount.h"
#include "Qoc/oracle/OracleShapes.h"
#include "SceneCommon.h"

#include "Bk/BkBallAndSocket.h"
#include "Bk/BkBox.h"
#include "Bk/BkCapsule.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkConvexMesh.h"
#include "Bk/BkCylinder.h"
#include "Bk/BkDynamicsContact.h"
#include "Bk/BkHeightField.h"
#include "Bk/BkHinge.h"
#include "Bk/BkSolverParameters.h"
#include "Bk/BkSphere.h"
#include "Bk/BkTriangleMeshBVTree.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <array>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using oracle::Shape;
using oracle::V3;

struct FuzzPart {
    Bk::BkPart* part;
    Shape shape;      ///< the shape in the part's frame, for its lowest point
    double speed = 0; ///< at the end of the last step
};

/// The built mesh of the triangles, three corners each.
Bk::BkTriangleMeshBVTree* meshOf(const std::vector<Bk::BkVector3>& corners)
{
    auto* mesh = new Bk::BkTriangleMeshBVTree((int)corners.size() / 3, Bk::BkTriangleMeshBVTree::OptionDefault);
    for (size_t i = 0; i + 2 < corners.size(); i += 3) {
        Bk::BkVector3 a = corners[i], b = corners[i + 1], c = corners[i + 2];
        mesh->addTriangleByVertexCopy(a.v, b.v, c.v);
    }
    mesh->build();
    return mesh;
}

/// The closed mesh of the box of half extents a, b, c about its centre: 12 outward triangles.
Bk::BkTriangleMeshBVTree* meshBox(double a, double b, double c)
{
    const int faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                              {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    std::vector<Bk::BkVector3> corners;
    for (const auto& f : faces)
        for (int k : f)
            corners.emplace_back(k & 1 ? a : -a, k & 2 ? b : -b, k & 4 ? c : -c);
    return meshOf(corners);
}

/// A flat terrain of 100 m at z = 0 as a mesh of 20 × 20 squares of 5 m, two triangles each.
Bk::BkTriangleMeshBVTree* meshTerrain()
{
    std::vector<Bk::BkVector3> corners;
    for (int j = 0; j < 20; ++j)
        for (int i = 0; i < 20; ++i) {
            const double x = -50 + 5.0 * i, y = -50 + 5.0 * j;
            const Bk::BkVector3 p0(x, y, 0), p1(x + 5, y, 0), p2(x + 5, y + 5, 0), p3(x, y + 5, 0);
            for (const Bk::BkVector3& p : {p0, p1, p2, p0, p2, p3})
                corners.push_back(p);
        }
    return meshOf(corners);
}

/// A random shape of 0.05 to 2 m and its object-layer geometry; with meshes, one in six a
/// closed triangle-mesh box.
Bk::BkGeometry* randomShape(std::mt19937& rng, Shape& s, bool meshes)
{
    std::uniform_real_distribution<double> size(0.025, 1.0);
    s.a = size(rng), s.b = size(rng), s.c = size(rng);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            s.tm[i][j] = i == j ? 1.0 : 0.0;
    switch (rng() % (meshes ? 6 : 5)) {
    case 0: s.kind = oracle::kBox; return new Bk::BkBox(2 * s.a, 2 * s.b, 2 * s.c);
    case 1: s.kind = oracle::kSphere; return new Bk::BkSphere(s.a);
    case 2:
        // Within 2 m end to end: a + c at most 1.
        s.kind = oracle::kCapsule;
        s.c *= 1 - s.a;
        return new Bk::BkCapsule(s.a, 2 * s.c);
    case 3: s.kind = oracle::kCylinder; return new Bk::BkCylinder(s.a, 2 * s.c);
    case 5: s.kind = oracle::kBox; return meshBox(s.a, s.b, s.c);
    default: {
        s.kind = oracle::kHull;
        std::normal_distribution<double> g(0, 1);
        std::vector<std::array<double, 3>> v;
        for (int i = 0; i < 12; ++i) {
            const V3 d = oracle::unit(oracle::v3(g(rng), g(rng), g(rng)));
            s.verts.push_back(oracle::v3(s.a * d.x, s.b * d.y, s.c * d.z));
            v.push_back({s.verts.back().x, s.verts.back().y, s.verts.back().z});
        }
        return new Bk::BkConvexMesh(reinterpret_cast<const double(*)[3]>(v.data()), v.size(), 0);
    }
    }
}

double volume(const Shape& s)
{
    switch (s.kind) {
    case oracle::kBox: return 8 * s.a * s.b * s.c;
    case oracle::kSphere: return 4.0 / 3 * M_PI * s.a * s.a * s.a;
    case oracle::kCapsule: return M_PI * s.a * s.a * (2 * s.c + 4.0 / 3 * s.a);
    case oracle::kCylinder: return M_PI * s.a * s.a * 2 * s.c;
    default: return 8.0 / 6 * M_PI * s.a * s.b * s.c * 0.5; // a hull inside its ellipsoid, roughly
    }
}

/// The pairs of parts that the enabled dynamics contacts join.
std::set<std::pair<Bk::BkPart*, Bk::BkPart*>> touchingPairs(const Bk::BkUniverse* universe)
{
    std::set<std::pair<Bk::BkPart*, Bk::BkPart*>> pairs;
    for (auto it = universe->dynamicsContactBegin(); it != universe->dynamicsContactEnd(); ++it) {
        if (!*it || !(*it)->isEnabled())
            continue;
        Bk::BkPart *p = nullptr, *q = nullptr;
        (*it)->getPartPair(&p, &q);
        pairs.insert({std::min(p, q), std::max(p, q)});
    }
    return pairs;
}

/// The enabled dynamics contacts of the universe.
int countContacts(const Bk::BkUniverse* universe)
{
    int n = 0;
    for (auto it = universe->dynamicsContactBegin(); it != universe->dynamicsContactEnd(); ++it)
        n += *it && (*it)->isEnabled();
    return n;
}

/// What one run saw: the first broken invariant in a line (empty when none), the positions at
/// the end, and the allocations of the steady steps.
struct Outcome {
    std::string fault, belowFloor;
    bool fieldFloor = false; ///< the floor was the height field
    std::vector<double> state;
    long steadyAllocations = 0;
    int parts = 0, steadySteps = 0;
};

/// The scene of the seed, run for the steps with the solver (0 direct, 1 iterative) on the
/// worker count; with meshes, on the mesh terrain and with mesh boxes among the shapes.
Outcome runScene(unsigned seed, int solver, int workers, int steps, bool meshes)
{
    std::mt19937 rng(seed);
    const int count = 2 + (int)(rng() % 199);
    Scene::Options options;
    options.threads = workers;
    Scene::World world(options);
    world.universe->getSolverParameters(0)->setConstraintSolver(solver);
    const bool boxFloor = rng() % 2 && !meshes;
    // Every fourth seed without a box floor drops its parts onto a flat height field of 100 m
    // instead of the plane (the choice draws nothing, so the other seeds keep their scenes).
    const bool fieldFloor = !boxFloor && seed % 4 == 3;
    if (meshes) {
        Scene::staticPart(world.universe, meshTerrain(), Bk::BkVector3(0, 0, 0));
    } else if (boxFloor) {
        Scene::staticPart(world.universe, new Bk::BkBox(100, 100, 1), Bk::BkVector3(0, 0, -0.5));
    } else if (fieldFloor) {
        Bk::BkArray<double> heights;
        for (int k = 0; k < 51 * 51; ++k)
            heights.push_back(0.0);
        Scene::staticPart(world.universe, new Bk::BkHeightField(50, 50, 2, 2, -50, -50, heights),
                          Bk::BkVector3(0, 0, 0));
    } else {
        Scene::ground(world.universe);
    }
    std::vector<FuzzPart> parts;
    std::uniform_real_distribution<double> u(-1, 1), density(100, 10000);
    // Every shape fits a cube of 2 m as it starts, unturned: one to a cell of 2.1 m in three
    // layers, so that nothing starts in contact and the upper layers fall onto the lower.
    const int side = (int)ceil(sqrt(count / 3.0));
    for (int i = 0; i < count; ++i) {
        Shape s;
        Bk::BkGeometry* g = randomShape(rng, s, meshes);
        const int cell = i % (side * side), layer = i / (side * side);
        const double x = 2.1 * (cell % side - 0.5 * side), y = 2.1 * (cell / side - 0.5 * side);
        const double z = 1.05 + 2.1 * layer + 0.5 * fabs(u(rng));
        Bk::BkPart* p = Scene::body(world.universe, density(rng) * volume(s), g, Bk::BkVector3(x, y, z));
        parts.push_back({p, s});
        if (i > 0 && rng() % 6 == 0) {
            // A joint half-way between this part and the one before it.
            const Bk::BkVector3 a = parts[i - 1].part->getPosition(), b = p->getPosition();
            const double at[3] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2}, axis[3] = {0, 1, 0};
            if (rng() % 2)
                world.universe->addConstraint(new Bk::BkHinge(parts[i - 1].part, p, at, axis));
            else
                world.universe->addConstraint(new Bk::BkBallAndSocket(parts[i - 1].part, p, at, axis));
        }
    }
    Outcome out;
    out.parts = count;
    out.fieldFloor = fieldFloor;
    const double h = Scene::kTimeStep, tolerance = 2 * Bk::BkUniverse::getDefaultContactTolerance();
    double lastEnergy = NAN;
    int lastContacts = -1;
    std::set<std::pair<Bk::BkPart*, Bk::BkPart*>> lastTouching;
    std::ostringstream why;
    for (int step = 0; step < steps && out.fault.empty(); ++step) {
        // A steady step: in the second half of the run, touching the same pairs of parts with as
        // many contacts as the step before it, so that the islands, the solver's sizes and every
        // pool are those an earlier step already grew to.
        const double deepest = Scene::deepestContact(world.universe);
        const long before = sAllocations.load();
        sCounting = step >= steps / 2;
        world.steps(1);
        sCounting = false;
        const int contacts = countContacts(world.universe);
        std::set<std::pair<Bk::BkPart*, Bk::BkPart*>> touching = touchingPairs(world.universe);
        const bool samePairs = touching == lastTouching;
        lastTouching.swap(touching);
        if (step >= steps / 2 && contacts == lastContacts && samePairs) {
            out.steadyAllocations += sAllocations.load() - before;
            ++out.steadySteps;
        }
        lastContacts = contacts;
        double energy = 0, weight = 0;
        for (FuzzPart& fp : parts) {
            const Bk::BkTransform& tm = fp.part->getTransform();
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    fp.shape.tm[i][j] = tm.m[i][j];
            // The fastest any point of the part moves: its centre's speed and its spin times a
            // length at least its farthest point's distance from the centre.
            const Bk::BkVector3 v = fp.part->getLinearVelocity(), w = fp.part->getAngularVelocity();
            const double pointSpeed = sqrt(v.dot(v)) + sqrt(w.dot(w)) * fp.shape.size();
            const double speed = std::max(fp.speed, pointSpeed),
                         lowest = -oracle::support(fp.shape, oracle::v3(0, 0, -1));
            const double m = fp.part->getMass();
            energy += fp.part->getKineticEnergy() + m * Scene::kGravity * tm.m[3][2];
            weight += m * Scene::kGravity;
            if (!std::isfinite(lowest) || !std::isfinite(speed)) {
                why << "step " << step << ": a part's pose or velocity is not finite";
                break;
            }
            const bool overFloor =
                !(boxFloor || fieldFloor || meshes) || (fabs(tm.m[3][0]) < 50 && fabs(tm.m[3][1]) < 50);
            if (overFloor && lowest < -(tolerance + speed * h + 1e-3 * fp.shape.size()) && out.belowFloor.empty()) {
                std::ostringstream why;
                why << "step " << step << ": a " << oracle::kindName(fp.shape.kind) << " of size " << fp.shape.size()
                    << " is " << -lowest << " m below the floor at speed " << speed;
                out.belowFloor = why.str();
            }
            fp.speed = std::max(fp.speed, pointSpeed);
        }
        // The error reduction may lift every part by up to the pair tolerance or the deepest
        // penetration before the step, adding at most the weight times that height.
        const double lift = std::max(tolerance, deepest), bound = weight * lift + 1e-9 * fabs(energy);
        if (why.str().empty() && std::isfinite(lastEnergy) && energy - lastEnergy > bound)
            why << "step " << step << ": the energy grew by " << energy - lastEnergy << " J (bound " << bound << " J)";
        lastEnergy = energy;
        out.fault = why.str();
    }
    for (FuzzPart& fp : parts)
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j)
                out.state.push_back(fp.part->getTransform().m[i][j]);
    return out;
}

std::string reproduction(unsigned seed, int solver, bool meshes)
{
    std::ostringstream s;
    s << "reproduce: " << (meshes ? "BRAKAN_FUZZ_MESHES=1 " : "") << "BRAKAN_FUZZ_FIRST=" << seed
      << " BRAKAN_FUZZ_SCENES=1 build/tests/alloc/allocTests --gtest_filter=SceneFuzz.SeedsOnDemand (solver " << solver
      << ")";
    return s.str();
}

// Broken invariants known and not yet mended: the invariant, the solver (0 direct, 1 iterative)
// and the fault. While listed, such a run is counted, not failed; the fixed seeds must still
// show each, so that the entry leaves the table with its fix.
struct KnownBreak {
    const char* invariant;
    int solver;
    const char* fault;
};
const KnownBreak kKnownBreaks[] = {
    // Seed 2 shows it; the pivoting-only block solve shows it on seeds 6, 8, 9 and 13.
    {"below-floor", 1, "a part ends a step deeper below the floor than its fastest point travels in a step"},
    {"below-field", 0,
     "a convex hull goes through the height-field floor (seed 3 keeps every invariant with its "
     "hulls made spheres)"},
    {"below-field", 1,
     "a convex hull goes through the height-field floor (seed 3 keeps every invariant with its "
     "hulls made spheres)"},
    {"mesh-below-floor", 0,
     "a convex hull goes through the mesh terrain (mesh seed 1, step 31; it does with the mesh "
     "boxes made boxes too, so the mesh-hull pair alone)"},
    {"mesh-below-floor", 1,
     "a convex hull goes through the mesh terrain (mesh seed 1, step 31; it does with the mesh "
     "boxes made boxes too, so the mesh-hull pair alone)"},
    {"mesh-physics", 0,
     "the direct solver's energy grows past the bound (mesh seed 2, step 46; it holds with the "
     "mesh boxes made boxes, so a pair of a dynamic mesh)"},
};

bool knownBreak(const std::string& invariant, int solver)
{
    for (const KnownBreak& k : kKnownBreaks)
        if (invariant == k.invariant && solver == k.solver)
            return true;
    return false;
}

/// Records a broken invariant of the run: a failure unless known, and counted either way.
void broken(const std::string& invariant, int solver, unsigned seed, const std::string& what,
            std::map<std::string, int>& seen)
{
    ++seen[invariant + "/" + std::to_string(solver)];
    if (!knownBreak(invariant, solver))
        ADD_FAILURE() << "seed " << seed << ": " << what << "; "
                      << reproduction(seed, solver, invariant.compare(0, 5, "mesh-") == 0);
}

/// Runs the seed with both solvers at 1 and 8 workers, counting the broken invariants.
void fuzz(unsigned seed, int steps, std::map<std::string, int>& seen, bool meshes = false)
{
    const std::string prefix = meshes ? "mesh-" : "";
    for (int solver : {0, 1}) {
        const Outcome one = runScene(seed, solver, 1, steps, meshes);
        if (!one.fault.empty())
            broken(prefix + "physics", solver, seed, one.fault, seen);
        if (!one.belowFloor.empty())
            broken(prefix + (one.fieldFloor ? "below-field" : "below-floor"), solver, seed, one.belowFloor, seen);
        if (one.steadyAllocations != 0)
            broken(prefix + "steady-allocation", solver, seed,
                   std::to_string(one.steadyAllocations) + " allocations in " + std::to_string(one.steadySteps) +
                       " steady steps",
                   seen);
        const Outcome eight = runScene(seed, solver, 8, steps, meshes);
        if (getenv("BRAKAN_ORACLE_REPORT"))
            printf("fuzz: seed %u solver %d parts %d steady steps %d sank %d\n", seed, solver, one.parts,
                   one.steadySteps, !one.belowFloor.empty());
        if (one.state != eight.state)
            broken(prefix + "workers", solver, seed, "1 and 8 workers differ", seen);
    }
}

/// Every known break of the scenes (mesh or not) must still show in what the seeds saw.
void expectKnownBreaksSeen(std::map<std::string, int>& seen, bool meshes)
{
    for (const KnownBreak& k : kKnownBreaks) {
        if ((strncmp(k.invariant, "mesh-", 5) == 0) != meshes)
            continue;
        EXPECT_GT(seen[std::string(k.invariant) + "/" + std::to_string(k.solver)], 0)
            << k.invariant << " with solver " << k.solver << " holds now: take it out of the known breaks (" << k.fault
            << ")";
    }
}

// A fixed set of seeds in the test command.
TEST(SceneFuzz, FixedSeedsKeepTheInvariants)
{
    std::map<std::string, int> seen;
    for (unsigned seed : {1u, 2u, 3u, 4u})
        fuzz(seed, 240, seen);
    expectKnownBreaksSeen(seen, false);
}

// Fixed seeds of the mesh scenes: mesh boxes among the shapes on the mesh terrain.
TEST(SceneFuzz, MeshScenesKeepTheInvariants)
{
    std::map<std::string, int> seen;
    for (unsigned seed : {1u, 2u})
        fuzz(seed, 240, seen, true);
    expectKnownBreaksSeen(seen, true);
}

// More seeds on demand: BRAKAN_FUZZ_SCENES=N from BRAKAN_FUZZ_FIRST (default 1000), as mesh
// scenes when BRAKAN_FUZZ_MESHES is set.
TEST(SceneFuzz, SeedsOnDemand)
{
    const char* n = getenv("BRAKAN_FUZZ_SCENES");
    if (!n)
        GTEST_SKIP() << "BRAKAN_FUZZ_SCENES is not set";
    const char* first = getenv("BRAKAN_FUZZ_FIRST");
    const unsigned start = first ? (unsigned)atol(first) : 1000u;
    std::map<std::string, int> seen;
    const bool meshes = getenv("BRAKAN_FUZZ_MESHES") != nullptr;
    for (unsigned k = 0; k < (unsigned)atoi(n); ++k)
        fuzz(start + k, 300, seen, meshes);
}

} // namespace
