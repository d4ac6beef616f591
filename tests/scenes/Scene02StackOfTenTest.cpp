#include <string.h>

#include <vector>

#include "Scene02StackOfTen.h"
#include "SceneTestSupport.h"

namespace {

// Every box's transform after the whole scene, serially or on threads.
std::vector<Bk::BkTransform> finalTransforms(int threads, Scene::Report* report)
{
    Scene::Options options;
    options.threads = threads;
    Scene::StackOfTen scene(options);
    scene.run(Scene::StackOfTen::kSteps);
    std::vector<Bk::BkTransform> out;
    for (int k = 0; k < Scene::StackOfTen::kBoxes; ++k)
        out.push_back(scene.box(k)->getTransform());
    *report = scene.report();
    return out;
}

} // namespace

TEST(Scene02StackOfTen, StandsStraightAndTheRayMeetsTheTopBox) { expectPassed(Scene::stackOfTen()); }

// The ten settled pairs are more than the pool's nine threads' share: the threaded
// collision and dynamics then run, and must give the serial run's transforms bit for bit.
TEST(Scene02StackOfTenThreaded, FourThreadsGiveTheSerialTransforms)
{
    Scene::Report serialReport("serial"), threadedReport("threaded");
    const std::vector<Bk::BkTransform> serial = finalTransforms(0, &serialReport);
    const std::vector<Bk::BkTransform> threaded = finalTransforms(4, &threadedReport);
    expectPassed(threadedReport);
    for (size_t k = 0; k < serial.size(); ++k)
        EXPECT_EQ(memcmp(serial[k].m, threaded[k].m, sizeof serial[k].m), 0) << "box " << k;
}
