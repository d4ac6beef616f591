/*
 * Tests that convex hulls placed in resting position stay there, and that threading does not
 * change the result. runConvexHulls sets up the copies, steps them while tracking the deepest
 * contact, then measures each hull against its starting transform. convexHullsReport checks a
 * single serial copy, then compares the final transforms of a serial and a threaded run.
 */
#include "Scene09ConvexHulls.h"

#include <math.h>
#include <string.h>

#include "Bk/BkBox.h"
#include "Bk/BkConvexMesh.h"

namespace Scene {

namespace {

Bk::BkPart* hull(Bk::BkUniverse* u, double x, double y, double z)
{
    static const double corners[8][3] = {{-0.5, -0.5, -0.5}, {0.5, -0.5, -0.5}, {-0.5, 0.5, -0.5}, {0.5, 0.5, -0.5},
                                         {-0.5, -0.5, 0.5},  {0.5, -0.5, 0.5},  {-0.5, 0.5, 0.5},  {0.5, 0.5, 0.5}};
    // The 0.01 fatness moves each face out to 0.51 from the centre, and the heights used below
    // depend on it.
    return body(u, 1, new Bk::BkConvexMesh(corners, 8, 0.01), Bk::BkVector3(x, y, z));
}

// True when every transform of a equals b's, bit for bit.
bool sameTransforms(const std::vector<Bk::BkTransform>& a, const std::vector<Bk::BkTransform>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Compares bytes, so even 0.0 against -0.0 counts as a difference.
        if (memcmp(a[i].constCast(), b[i].constCast(), sizeof(double[4][4])) != 0)
            return false;
    }
    return true;
}

} // namespace

ConvexHullsRun runConvexHulls(int copies, const Options& options)
{
    World world(options);
    Bk::BkUniverse* u = world.universe;
    ground(u);
    std::vector<Bk::BkPart*> hulls;
    for (int c = 0; c < copies; ++c) {
        const double y = 5.0 * c;
        // The lower hull rests at 0.51 with its top at 1.02, so the next sits at 1.02 + 0.51 =
        // 1.53. The third stands on a box whose top is at 1, hence 1.51.
        hulls.push_back(hull(u, 0, y, 0.51));
        hulls.push_back(hull(u, 0, y, 1.53));
        hulls.push_back(hull(u, 3, y, 1.51));
        staticPart(u, new Bk::BkBox(1, 1, 1), Bk::BkVector3(3, y, 0.5));
    }
    std::vector<Bk::BkTransform> start;
    for (Bk::BkPart* p : hulls)
        start.push_back(p->getTransform());

    ConvexHullsRun run;
    for (int i = 1; i <= 600; ++i) {
        world.steps(1);
        const double d = deepestContact(u);
        run.deepest = fmax(run.deepest, d);
        // Skips the first 300 steps, where the hulls may still be settling.
        if (i > 300)
            run.deepestSettled = fmax(run.deepestSettled, d);
    }
    for (size_t k = 0; k < hulls.size(); ++k) {
        const Bk::BkTransform& t = hulls[k]->getTransform();
        run.drift = fmax(run.drift, drift(hulls[k], start[k].t()));
        run.turn = fmax(run.turn, turn(start[k], t));
        // Stored by value, so the result stays usable after this World releases its frame.
        run.transforms.push_back(t);
    }
    return run;
}

Report convexHullsReport()
{
    const ConvexHullsRun run = runConvexHulls(1);
    Report report("Scene 9: convex hulls");
    report.below("largest drift, m", run.drift, 0.002);
    report.below("largest turn, rad", run.turn, 1e-3);
    // Set exactly touching, a pair reports its first contacts once it penetrates: after one
    // step of free fall, g*h^2 deep.
    report.below("deepest contact, m, below g*h^2", run.deepest, kGravity * kTimeStep * kTimeStep);
    report.below("deepest contact of the last 5 s, m", run.deepestSettled, 0.002);
    Options threaded;
    threaded.threads = 4;
    report.holds("four copies on 4 threads: every transform bit-identical to the serial run",
                 sameTransforms(runConvexHulls(4).transforms, runConvexHulls(4, threaded).transforms));
    return report;
}

} // namespace Scene
