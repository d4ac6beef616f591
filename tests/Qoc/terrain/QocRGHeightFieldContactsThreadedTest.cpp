// Boxes and spheres against one height field from 8 workers at once: the serial contacts while
// no buffer fills, and buffer sizes that only double (never torn, never lowered) while they do.

#include "QocBox.h"
#include "QocSphere.h"
#include "Qoc/terrain/HeightFieldPairSupport.h"

#include <random>
#include <thread>

namespace {

struct Pose {
    bool box;
    QoMatrix4 tm;
};

// What a run of the pair leaves: the touch and the contacts' positions and separations.
struct Seen {
    int touch = 0;
    std::vector<double> values;
    bool operator==(const Seen& o) const { return touch == o.touch && values == o.values; }
};

// Runs one pose against the field through the table, on the calling thread's own pool.
Seen runPose(const Pose& pose, QocGeometryID box, QocGeometryID sphere, QocModel& field)
{
    QoMatrix4 tm;
    memcpy(tm, pose.tm, sizeof tm);
    QocModel m = primtest::model(pose.box ? box : sphere, tm);
    m.mPadding = 0.001;
    m.linearVelocity = m.angularVelocity = QocDefault0Velocity;
    QocModelPair pair;
    QocModelPairReset(&pair, &m, &field);
    QocRequest request;
    QocRequestInit(&request);
    request.contactMaxCount = 8;
    QocHelloWithRequest(&pair, &request);
    QocContact contacts[8];
    QoPool pool;
    QoPoolInit(&pool, 1, 1024 * (int)sizeof(QocContact), 8);
    QocIntersectResult result;
    memset(&result, 0, sizeof result);
    result.pair = &pair;
    result.contacts = contacts;
    result.contactMaxCount = 8;
    result.contactPool = &pool;
    Seen seen;
    seen.touch = QocIntersect(&pair, &result);
    for (int c = 0; c < result.contactCount; ++c) {
        seen.values.insert(seen.values.end(), contacts[c].position, contacts[c].position + 3);
        seen.values.push_back(contacts[c].separation);
    }
    QoPoolTerm(&pool);
    QocGoodbye(&pair);
    return seen;
}

// Whether size is start times a power of two.
bool startTimesPowerOfTwo(int size, int start)
{
    if (size < start || size % start != 0)
        return false;
    const int q = size / start;
    return (q & (q - 1)) == 0;
}

class QocRGHeightFieldContactsThreaded : public hfpair::Fixture {};

TEST_F(QocRGHeightFieldContactsThreaded, WorkersGiveTheSerialContactsAndSizesOnlyDouble)
{
    std::mt19937 rng(79);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    hfpair::Heights heights(33, [&](int, int) { return 0.3 * u(rng); });
    QocGeometryID g = QocRGHeightFieldCreate(heights.h.data(), heights.disabled.get(), 33, 33, 0.25, 0.25, 0, 0);
    QoMatrix4 fieldTM;
    primtest::identity(fieldTM);
    QocModel field = primtest::model(g, fieldTM);
    field.mPadding = 0.001;
    field.linearVelocity = field.angularVelocity = QocDefault0Velocity;
    QocGeometryID box = QocBoxCreate(0.8, 0.5, 0.6), sphere = QocSphereCreate(0.4);

    std::vector<Pose> poses(64);
    for (size_t i = 0; i < poses.size(); ++i) {
        poses[i].box = i % 2 == 0;
        primtest::randomTransform(rng, poses[i].tm, 1.0);
        poses[i].tm[3][0] = 1.0 + 6.0 * u(rng);
        poses[i].tm[3][1] = 1.0 + 6.0 * u(rng);
        poses[i].tm[3][2] = 0.2 + 0.4 * u(rng);
    }
    std::vector<Seen> serial;
    int touching = 0;
    for (const Pose& p : poses) {
        serial.push_back(runPose(p, box, sphere, field));
        touching += serial.back().touch;
    }
    ASSERT_GT(touching, 16);
    ASSERT_EQ(512, gQocBoxRGHeightFieldContactBufferSize.load());

    std::vector<int> mismatches(8, 0);
    std::vector<std::thread> workers;
    for (int w = 0; w < 8; ++w)
        workers.emplace_back([&, w] {
            for (int round = 0; round < 4; ++round)
                for (size_t i = 0; i < poses.size(); ++i) {
                    const size_t k = (i + 7 * w) % poses.size();
                    if (!(runPose(poses[k], box, sphere, field) == serial[k]))
                        ++mismatches[w];
                }
        });
    for (std::thread& t : workers)
        t.join();
    for (int w = 0; w < 8; ++w)
        EXPECT_EQ(0, mismatches[w]) << w;
    EXPECT_EQ(512, gQocBoxRGHeightFieldContactBufferSize.load());
    EXPECT_EQ(128, gQocSphereRGHeightFieldContactBufferSize.load());

    // Sizes small enough to fill: every worker doubles what it read; the sizes end at their
    // start times a power of two.
    hfpair::QuietWarnings quiet;
    gQocBoxRGHeightFieldContactBufferSize = 3;
    gQocSphereRGHeightFieldContactBufferSize = 1;
    workers.clear();
    for (int w = 0; w < 8; ++w)
        workers.emplace_back([&, w] {
            for (size_t i = 0; i < poses.size(); ++i)
                runPose(poses[(i + 5 * w) % poses.size()], box, sphere, field);
        });
    for (std::thread& t : workers)
        t.join();
    const int boxSize = gQocBoxRGHeightFieldContactBufferSize.load(),
              sphereSize = gQocSphereRGHeightFieldContactBufferSize.load();
    EXPECT_GT(boxSize, 3);
    EXPECT_TRUE(startTimesPowerOfTwo(boxSize, 3)) << boxSize;
    EXPECT_TRUE(startTimesPowerOfTwo(sphereSize, 1)) << sphereSize;

    QocGeometryDestroy(box);
    QocGeometryDestroy(sphere);
    QocGeometryDestroy(g);
}

} // namespace
