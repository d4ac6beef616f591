/*
 * Builds a column of boxes, steps it while tracking extremes, and judges the result at the end.
 * The constructor records each box's starting transform, step() updates the running measures, and
 * report() compares these and the final poses with fixed bounds. The checks assume that kSteps
 * steps have been taken first.
 */
#include "Scene02StackOfTen.h"

#include <math.h>

#include "Bk/BkBox.h"
#include "Bk/BkLineSegIntersect.h"

namespace Scene {

StackOfTen::StackOfTen(const Options& options) : mWorld(options)
{
    ground(mWorld.universe);
    for (int k = 0; k < kBoxes; ++k) {
        // Box k starts k mm above its settled height: box 9 at 9.509 against 9.5, so the stack has
        // 9 mm to close at the top.
        mBoxes[k] = body(mWorld.universe, 1, new Bk::BkBox(1, 1, 1), Bk::BkVector3(0, 0, 0.5 + 1.001 * k));
        mStart[k] = mBoxes[k]->getTransform();
    }
}

void StackOfTen::step()
{
    mWorld.steps(1);
    ++mSteps;
    // The 1 mm gaps lie within the pair tolerance: the boxes hold each other from the first
    // step, and no contact is ever deep.
    mDeepest = fmax(mDeepest, deepestContact(mWorld.universe));
    // With kSteps at 600 this covers steps 301 to 600, leaving the settling out. Until then
    // mTopLow and mTopHigh keep their huge starting values and their difference means nothing.
    if (mSteps > kSteps - 300) {
        const double z = mBoxes[kBoxes - 1]->getPosition()[2];
        mTopLow = fmin(mTopLow, z);
        mTopHigh = fmax(mTopHigh, z);
    }
}

void StackOfTen::run(int count)
{
    for (int i = 0; i < count; ++i)
        step();
}

Report StackOfTen::report() const
{
    Report report("scene 2, stack of ten");
    double horizontal = 0, height = 0, turned = 0;
    for (int k = 0; k < kBoxes; ++k) {
        // Box k rests on k boxes of 1 m: its centre at 0.5 + k over the ground's origin.
        const Bk::BkVector3 p = mBoxes[k]->getPosition();
        // Each measure keeps the worst box, so a single stray box is enough to fail the check.
        horizontal = fmax(horizontal, hypot(p[0], p[1]));
        height = fmax(height, fabs(p[2] - (0.5 + k)));
        turned = fmax(turned, turn(mStart[k], mBoxes[k]->getTransform()));
    }
    report.below("largest horizontal drift (m)", horizontal, 0.005);
    report.below("largest height off 0.5 + k (m)", height, 0.01);
    report.below("largest turn (rad)", turned, 0.01);
    report.below("top box's height change over the last 5 s (m)", mTopHigh - mTopLow, 0.001);
    report.below("deepest contact (m)", mDeepest, 0.002);

    Bk::BkLineSegIntersectResult hit;
    const bool hits =
        Bk::BkLineSegIntersect(mWorld.universe, Bk::BkVector3(0, 0, 20), Bk::BkVector3(0, 0, -1), false, &hit, nullptr);
    // Each box was built with one geometry, so the first in the list identifies the top box.
    const Bk::BkCollisionGeometry* top = *mBoxes[kBoxes - 1]->getCollisionGeometries().begin();
    report.holds("a ray down the axis hits the top box", hits && hit.mCg == top);
    report.within("the ray's hit height, the stack's top 10 m (m)", hit.mPosition[2], 10.0, 0.01);
    const Bk::BkVector3 up(0, 0, 1);
    report.below("the ray's hit normal's distance from (0, 0, 1)", sqrt((hit.mNormal - up).dot(hit.mNormal - up)),
                 1e-9);
    return report;
}

Report stackOfTen(const Options& options)
{
    StackOfTen scene(options);
    scene.run(StackOfTen::kSteps);
    return scene.report();
}

} // namespace Scene
