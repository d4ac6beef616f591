#include "Scene11MergedCompound.h"

#include <math.h>

#include "Bk/BkBox.h"
#include "QodBody.h"

namespace Scene {

namespace {

// The lowest height of the box's eight corners.
double bottom(const Bk::BkPart* p)
{
    const Bk::BkTransform& t = p->getTransform();
    double low = 1e300;
    for (int i = 0; i < 8; ++i)
        low = fmin(low, t.transform(Bk::BkVector3(i & 1 ? 0.5 : -0.5, i & 2 ? 0.5 : -0.5, i & 4 ? 0.5 : -0.5))[2]);
    return low;
}

// The largest speed of the box's corners: its centre's speed plus the spin times the
// half-diagonal bounds it, and reaches it for a spin about the centre.
double cornerSpeed(const Bk::BkPart* p)
{
    return p->getLinearVelocity().norm() + p->getAngularVelocity().norm() * sqrt(0.75);
}

// The largest difference of two transforms' entries.
double largestDifference(const Bk::BkTransform& was, const Bk::BkTransform& now)
{
    double d = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            d = fmax(d, fabs(was(r, c) - now(r, c)));
    return d;
}

} // namespace

MergedCompoundRun runMergedCompound()
{
    World world;
    Bk::BkUniverse* u = world.universe;
    Bk::BkPart* floor = ground(u);
    Bk::BkPart* a = body(u, 1, new Bk::BkBox(1, 1, 1), Bk::BkVector3(-0.5, 0, 1));
    Bk::BkPart* b = body(u, 1, new Bk::BkBox(1, 1, 1), Bk::BkVector3(0.5, 0, 1));

    Bk::BkPart::merge(a, b);
    MergedCompoundRun run;
    // b in a's frame: b's transform, then a's inverse.
    Bk::BkTransform start;
    start.compoundFirstThenInverseSecond(b->getTransform(), a->getTransform());
    QodBody* compound = a->getRootQodBody();
    run.mass = QodBodyGetMass(compound);
    QoVector3 inertia[3];
    QodBodyGetInertiaTensor(compound, inertia);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            run.inertia[r][c] = inertia[r][c];
    for (int i = 0; i < 300; ++i) {
        world.steps(1);
        Bk::BkTransform rel;
        rel.compoundFirstThenInverseSecond(b->getTransform(), a->getTransform());
        run.maxRelativeChange = fmax(run.maxRelativeChange, largestDifference(start, rel));
        run.mergedPairContacts += contactsBetween(u, a, b);
    }
    run.bottomA = bottom(a);
    run.bottomB = bottom(b);
    b->unMerge(false);
    run.separated = !b->isMerged() && !a->isMerged();
    world.steps(300);
    run.speedA = cornerSpeed(a);
    run.speedB = cornerSpeed(b);
    run.groundContactsA = contactsBetween(u, a, floor);
    run.groundContactsB = contactsBetween(u, b, floor);
    return run;
}

Report mergedCompoundReport()
{
    const MergedCompoundRun run = runMergedCompound();
    Report report("Scene 11: merged compound");
    report.below("largest change of b's transform relative to a while merged", run.maxRelativeChange, 1e-9);
    report.within("compound mass, kg = 2 * 1", run.mass, 2, 1e-12);
    // Two unit cubes side by side along x: a 2 x 1 x 1 box of 2 kg, I = m (b^2 + c^2) / 12.
    report.within("compound inertia xx, kg m^2 = 2 (1 + 1) / 12", run.inertia[0][0], 1.0 / 3, 1e-12);
    report.within("compound inertia yy, kg m^2 = 2 (4 + 1) / 12", run.inertia[1][1], 5.0 / 6, 1e-12);
    report.within("compound inertia zz, kg m^2 = 2 (4 + 1) / 12", run.inertia[2][2], 5.0 / 6, 1e-12);
    report.below("enabled a-b contacts listed while merged", run.mergedPairContacts, 1);
    report.below("a's bottom from z = 0 at the unmerge, m", fabs(run.bottomA), 0.002);
    report.below("b's bottom from z = 0 at the unmerge, m", fabs(run.bottomB), 0.002);
    report.holds("unmerged", run.separated);
    report.below("a's largest corner speed at the end, m/s", run.speedA, 0.01);
    report.below("b's largest corner speed at the end, m/s", run.speedB, 0.01);
    report.above("a's ground contacts at the end", run.groundContactsA, 0);
    report.above("b's ground contacts at the end", run.groundContactsB, 0);
    return report;
}

} // namespace Scene
