#ifndef BRAKAN_SCENE02_STACK_OF_TEN_H
#define BRAKAN_SCENE02_STACK_OF_TEN_H

#include "SceneCommon.h"

namespace Scene {

/// Ten unit boxes of 1 kg stacked 1 mm apart on the ground. The stack settles and stands:
/// each box stays over the ground's origin, one metre above the one below, without
/// turning or sinking into it, and a ray from above meets the top box's top face.
class StackOfTen {
public:
    static const int kBoxes = 10;
    static const int kSteps = 600;

    explicit StackOfTen(const Options& options = Options());

    /// One step, noting the deepest contact, and the top box's height over the last 5 s.
    void step();
    void run(int count);
    int stepsTaken() const { return mSteps; }
    Bk::BkUniverse* universe() const { return mWorld.universe; }
    const Bk::BkPart* box(int k) const { return mBoxes[k]; }
    Bk::BkFrame* frame() const { return mWorld.frame; }

    /// The checks, after kSteps steps.
    Report report() const;

private:
    World mWorld;
    Bk::BkPart* mBoxes[kBoxes];
    Bk::BkTransform mStart[kBoxes];
    int mSteps = 0;
    double mDeepest = 0;
    double mTopLow = 1e300, mTopHigh = -1e300;
};

/// The whole scene: kSteps steps, then the checks.
Report stackOfTen(const Options& options = Options());

} // namespace Scene

#endif
