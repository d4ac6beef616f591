// Boxes against triangle lists served by a box generator.

#include "QocBox.h"
#include "QocCapsule.h"
#include "QocTriangleListPairs.h"
#include "Qoc/primitives/PairTestSupport.h"
#include "primitives/QocPrimitiveShared.h"
#include "math/CxTriangleNE.h"

#include <pthread.h>

#include <memory>

#include <vector>

namespace {

// Two triangles tiling the square |x|, |y| ≤ 5 in the plane z = 0, facing +z, indices 7 and 8.
struct Floor {
    // The triangles built below hold pointers into v and n, so a Floor has to stay where it was
    // built: the triangles in a copy would still point at the first object's corners and normal.
    QoReal v[4][3] = {{-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0}};
    QoReal n[3] = {0, 0, 1};
    // Targets for a triangle's edge angle pointers. Cosine 1 with sine 0 is an angle of zero, as
    // between coplanar faces. The constructor links none of them; a test that wants neighbour data
    // does so itself.
    float cosines[3] = {1, 1, 1}, sines[3] = {0, 0, 0};
    QocUserTriangle tri[2];
    int serve = 2; // triangles the generator writes; 0 makes it report nothing

    Floor()
    {
        // Both triangles use corners 0 and 2, the ends of the diagonal x = y, and both run
        // counter-clockwise seen from +z, which agrees with n.
        const int corners[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (int t = 0; t < 2; ++t) {
            QocUserTriangleInit(&tri[t]);
            for (int k = 0; k < 3; ++k)
                tri[t].vertices[k] = v[corners[t][k]];
            tri[t].normal = n;
            tri[t].index = 7 + t;
        }
    }
};

// Ignores the pair and both vectors, so the same triangles are served wherever the other shape is.
// That lets a test move a box out of reach and still have triangles to reject.
int floorGenerator(QocModelPair*, const QoReal*, const QoReal*, QocTriangleList* l)
{
    Floor* f = (Floor*)l->userData;
    if (f->serve == 0)
        return 0;
    // Copying stops at the smallest of the requested number, the two triangles that exist and the
    // room in the list.
    for (int t = 0; t < f->serve && t < 2 && t < l->triangleMaxCount; ++t)
        l->triangleList[t] = f->tri[t];
    l->triangleCount = f->serve;
    return 1;
}

class QocBoxTriangleList : public pairtest::PairFixture {
protected:
    void SetUp() override
    {
        PairFixture::SetUp();
        scratchList = std::make_unique<pairtest::ScratchList>(8);
        scratch = scratchList->list;
    }
    void TearDown() override
    {
        // Tests change this global. Restoring it here rather than at the end of a test also covers
        // a test that a failed ASSERT leaves early.
        gQocBoxTriListContactBufferSize = 400;
        scratchList.reset();
    }
    // A unit box sunk 0.05 into the floor.
    std::unique_ptr<pairtest::Pair> boxOnFloor()
    {
        QocGeometryID list = QocTriangleListCreate2(10, 10, 10, nullptr, floorGenerator, nullptr);
        // The list keeps the address of the fixture's floor, so a test can change floor.serve
        // after the pair is built and the next run sees it.
        QocTriangleListSetUserData(list, &floor);
        auto pr = std::make_unique<pairtest::Pair>(QocBoxCreate(1, 1, 1), list);
        // With half extents of 0.5 the bottom face is at 0.45 - 0.5 = -0.05. The footprint spans x
        // from -0.2 to 0.8 and y from -0.3 to 0.7, so it lies across the diagonal.
        pairtest::place(pr->tm1, 0.3, 0.2, 0.45);
        pr->result.userTriangleList = scratch;
        return pr;
    }

    Floor floor;
    std::unique_ptr<pairtest::ScratchList> scratchList;
    QocTriangleList* scratch = nullptr;
};

} // namespace

TEST_F(QocBoxTriangleList, BoxOnTwoCoplanarTrianglesGetsContactsFromBoth)
{
    auto pr = boxOnFloor();
    ASSERT_EQ(QocBoxGetRadii(pr->g1)[0], 0.5);
    ASSERT_EQ(pr->run(QocBoxTriangleListIntersect), 1);
    ASSERT_GT(pr->result.contactCount, 0);
    bool seen[2] = {false, false};
    for (int i = 0; i < pr->result.contactCount; ++i) {
        const QocContact& c = pr->contacts[i];
        pairtest::expectVec(c.normal, 0, 0, 1);
        EXPECT_NEAR(c.separation, -0.05, 1e-12);
        // The contact point is on the box's bottom face, not on the floor at z = 0.
        EXPECT_NEAR(c.position[2], -0.05, 1e-12);
        EXPECT_EQ(c.indexElement1, -1);
        ASSERT_TRUE(c.indexElement2 == 7 || c.indexElement2 == 8);
        // The ASSERT above keeps this subscript at 0 or 1.
        seen[c.indexElement2 - 7] = true;
    }
    // The box's footprint straddles the diagonal x = y shared by the two triangles.
    EXPECT_TRUE(seen[0] && seen[1]);
    // The reference normal, the sum of the two triangles' normals, comes out of the reduction
    // as its direction.
    pairtest::expectVec(pr->result.normal, 0, 0, 1);
    EXPECT_TRUE(pairtest::contactsFinite(*pr));
}

TEST_F(QocBoxTriangleList, NothingFoundGivesNoContact)
{
    auto pr = boxOnFloor();
    floor.serve = 0;
    EXPECT_EQ(pr->run(QocBoxTriangleListIntersect), 0);
    EXPECT_EQ(pr->result.contactCount, 0);
    pairtest::place(pr->tm1, 0.3, 0.2, 3.0); // served, but out of reach
    floor.serve = 2;
    EXPECT_EQ(pr->run(QocBoxTriangleListIntersect), 0);
}

TEST_F(QocBoxTriangleList, RequestOfNoContactsReturnsAtTheFirstOverlap)
{
    auto pr = boxOnFloor();
    // This is the room in the result, not the number requested. An overlap is still reported by
    // the return value, with nothing written.
    pr->result.contactMaxCount = 0;
    EXPECT_EQ(pr->run(QocBoxTriangleListIntersect), 1);
    EXPECT_EQ(pr->result.contactCount, 0);
    EXPECT_EQ(pr->result.groupCount, 0);
}

TEST_F(QocBoxTriangleList, TriangleWithoutNeighbourDataIsOpen)
{
    floor.tri[0].mateNormalCos[0] = &floor.cosines[0];
    floor.tri[0].mateNormalCos[1] = &floor.cosines[1];
    floor.tri[0].mateNormalCos[2] = &floor.cosines[2];
    for (int k = 0; k < 3; ++k)
        floor.tri[0].mateNormalSin[k] = &floor.sines[k];
    CxTriangleNE tri;
    qocprim::loadEdgeAngles(tri, floor.tri[0]);
    EXPECT_EQ(tri.mMateNormalCos[0], 1.0);
    qocprim::loadEdgeAngles(tri, floor.tri[1]);
    for (int k = 0; k < 3; ++k) {
        // No cosine can be -2, so the value marks an edge without a neighbour and cannot be
        // mistaken for a real angle.
        EXPECT_EQ(tri.mMateNormalCos[k], -2.0);
        EXPECT_EQ(tri.mMateNormalSin[k], 0.0);
    }
}

TEST_F(QocBoxTriangleList, BufferSizeBoundsTheContactsKept)
{
    struct Case {
        int size;
        int ret;
        int most;
    };
    // A size of zero or less yields 0 even though the box overlaps the floor, unlike a result with
    // no room for contacts, which still returns 1. Size 1 must keep exactly one contact.
    const Case cases[] = {{1, 1, 1}, {0, 0, 0}, {-5, 0, 0}, {400, 1, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        auto pr = boxOnFloor();
        gQocBoxTriListContactBufferSize = c.size;
        EXPECT_EQ(pr->run(QocBoxTriangleListIntersect), c.ret);
        EXPECT_LE(pr->result.contactCount, c.most);
        if (c.ret) {
            EXPECT_GE(pr->result.contactCount, 1);
        }
    }
}

namespace {
struct ThreadRun {
    pairtest::Pair* pr;
    // Neither 0 nor 1, so a run that never stored its answer cannot pass for a result.
    int ret = -1;
};
void* runOnThread(void* arg)
{
    ThreadRun* t = (ThreadRun*)arg;
    t->ret = t->pr->run(QocBoxTriangleListIntersect);
    return nullptr;
}
} // namespace

TEST_F(QocBoxTriangleList, LargeBufferRunsOnASmallStack)
{
    // 10,000 contacts (about 1 MB) on a thread of 256 KiB: the buffer is not on the stack.
    auto pr = boxOnFloor();
    gQocBoxTriListContactBufferSize = 10000;
    ThreadRun t{pr.get()};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t th;
    ASSERT_EQ(pthread_create(&th, &attr, runOnThread, &t), 0);
    // The thread writes through a pointer to t, a local of this test, so it has to finish before
    // ret is read and before t goes out of scope.
    pthread_join(th, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_EQ(t.ret, 1);
    EXPECT_GT(pr->result.contactCount, 0);
}

namespace {
// A capsule of radius 0.5 and half length 1 lying along x, sunk 0.05 into the floor.
std::unique_ptr<pairtest::Pair> capsuleOn(QocGeometryID list, QocTriangleList* scratch)
{
    auto pr = std::make_unique<pairtest::Pair>(QocCapsuleCreate(0.5, 2.0), list);
    // The rows are the capsule's own axes in world coordinates. The last one, its length axis,
    // points along world x, and the other two complete a right-handed frame.
    const QoReal axes[3][3] = {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            pr->tm1[i][k] = axes[i][k];
    pr->tm1[3][0] = 0.3;
    pr->tm1[3][1] = 0.2;
    pr->tm1[3][2] = 0.45;
    pr->result.userTriangleList = scratch;
    return pr;
}
} // namespace

TEST_F(QocBoxTriangleList, CapsuleLyingOnTheListTouchesAtBothEnds)
{
    QocGeometryID list = QocTriangleListCreate2(10, 10, 10, nullptr, floorGenerator, nullptr);
    QocTriangleListSetUserData(list, &floor);
    auto pr = capsuleOn(list, scratch);
    ASSERT_EQ(QocCapsuleGetHalfLength(pr->g1), 1.0);
    ASSERT_EQ(pr->run(QocCapsuleTriangleListIntersect), 1);
    ASSERT_GE(pr->result.contactCount, 2);
    for (int i = 0; i < pr->result.contactCount; ++i) {
        EXPECT_NEAR(pr->contacts[i].separation, -0.05, 1e-12);
        pairtest::expectVec(pr->contacts[i].normal, 0, 0, 1);
    }
    pairtest::expectVec(pr->result.normal, 0, 0, 1);

    struct Case {
        const char* name;
        int serve;
        uint64_t room;
        uint64_t request;
        int ret;
    };
    // These cases reuse the pair that has just produced at least two contacts, so the expected
    // count of 0 also shows that an old count does not survive. Room for four is too little and
    // gives 0 despite the overlap, while a request for none still returns 1.
    const Case cases[] = {
        {"nothing served", 0, 16, 16, 0}, {"no room past four", 2, 4, 16, 0}, {"no contacts wanted", 2, 16, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        floor.serve = c.serve;
        pr->result.contactMaxCount = c.room;
        pr->request.contactMaxCount = (int)c.request;
        EXPECT_EQ(pr->run(QocCapsuleTriangleListIntersect), c.ret);
        EXPECT_EQ(pr->result.contactCount, 0);
    }
}
