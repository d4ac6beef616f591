// The GJK queries from eight threads at once: each thread walks the same warm-started query
// sequences with records of its own, and every answer equals the one computed serially.

#include "CxGjkShapes.h"

#include "Qoc/primitives/PairTestSupport.h"
#include "convex/QocGjkSupport.h"

#include <thread>

namespace {

using namespace gjktest;

enum { kThreads = 8, kSteps = 120 };

struct Step {
    QoReal value;
    lsVec3 normal;
    bool operator==(const Step& o) const { return value == o.value && normal == o.normal; }
};

// Body 2 sweeps from beyond the margins through contact into overlap, turning as it goes.
lsTransform pose(int step)
{
    lsTransform t = rotation(lsVec3(0.6, 0.0, 0.8), 0.02 * step);
    t.setTranslation(lsVec3(5.0 - 0.05 * step, 0.4, -0.3));
    return t;
}

std::vector<Step> polyhedronSequence(CnvPolyhedron* p1, CnvPolyhedron* p2)
{
    std::vector<Step> out;
    const lsTransform t1 = at(0, 0, 0);
    const Convex c1{p1, &t1, 0.2};
    Simplex s;
    lsVec3 dir;
    for (int step = 0; step < kSteps; ++step) {
        const lsTransform t2 = pose(step);
        const Convex c2{p2, &t2, 0.2};
        if (step == 0)
            SimplexInit(&s, nullptr, nullptr, &dir, &c1, &c2);
        Step r;
        r.normal.set(0, 0, 0);
        r.value = GjkMe(&c1, &c2, &s, nullptr, nullptr, &r.normal);
        out.push_back(r);
    }
    return out;
}

std::vector<Step> coneSequence()
{
    std::vector<Step> out;
    pairtest::Pair pr(QocConeCreatePointed(2.0, 0.6), QocBoxCreate(1, 1, 1));
    for (int step = 0; step < kSteps; ++step) {
        pairtest::place(pr.tm2, 3.0 - 0.04 * step, 0.2, 0.2);
        lsVec3 dir, p1, p2;
        Step r;
        r.value = -1;
        const bool overlapping = GjkSupDistance(&pr.m1, &pr.m2, &dir, false, &p1, &p2, &r.value);
        r.normal = overlapping ? lsVec3(1, 1, 1) : p2 - p1;
        out.push_back(r);
    }
    return out;
}

class QocConvexGjkThreaded : public pairtest::PairFixture {};

TEST_F(QocConvexGjkThreaded, EightThreadsGiveTheSerialAnswers)
{
    std::mt19937 rng(8);
    Hull small(cloud(rng, 8)), large(cloud(rng, 64)), cube(box(0.7)), tet(tetra());
    const std::pair<CnvPolyhedron*, CnvPolyhedron*> pairs[] = {
        {small.poly(), large.poly()}, {cube.poly(), large.poly()}, {tet.poly(), cube.poly()}};

    std::vector<std::vector<Step>> serial;
    for (const auto& p : pairs)
        serial.push_back(polyhedronSequence(p.first, p.second));
    serial.push_back(coneSequence());

    std::vector<std::vector<std::vector<Step>>> threaded(kThreads);
    std::vector<std::thread> workers;
    for (int w = 0; w < kThreads; ++w)
        workers.emplace_back([&, w] {
            for (const auto& p : pairs)
                threaded[w].push_back(polyhedronSequence(p.first, p.second));
            threaded[w].push_back(coneSequence());
        });
    for (std::thread& t : workers)
        t.join();
    for (int w = 0; w < kThreads; ++w)
        for (size_t k = 0; k < serial.size(); ++k)
            EXPECT_TRUE(threaded[w][k] == serial[k]) << "thread " << w << " sequence " << k;

    // The sequences cross from apart to overlapping, so both kinds of answer are compared.
    EXPECT_GT(serial[0].front().value, 0.4);
    EXPECT_LT(serial[0].back().value, 0.0);
    const std::vector<Step>& cones = serial.back();
    const auto overlapping = [](const Step& r) { return r.normal == lsVec3(1, 1, 1); };
    EXPECT_FALSE(overlapping(cones.front()));
    EXPECT_TRUE(overlapping(cones[kSteps * 3 / 4])); // the box at x = -0.6 reaches over the axis
}

} // namespace
