// On-demand queries of a part or geometry against the pairs its universe keeps, and the
// direct test of one pair.

#include "Bk/BkBridge.h"
#include "Bk/BkCollisionPairRequest.h"
#include "Bk/BkIntersect.h"
#include "Bk/BkIntersectFilter.h"
#include "Bk/BkIntersectResult.h"
#include "Bk/BkSphere.h"
#include "BkGroundScene.h"
#include "MessageCapture.h"

#include <math.h>

#include <functional>
#include <string>
#include <vector>

using namespace Bk;
typedef BkIntersect::IntersectSubscriber Sub;

namespace {

// Answers the filter with one action and records the geometries it is told of.
struct Query : Sub {
    explicit Query(IntersectAction a = kIntersectionTest, bool more = true) : action(a), goOn(more) {}
    IntersectAction collisionFilter(BkCollisionGeometry* cg) override
    {
        filtered.push_back(cg);
        return action;
    }
    bool notify(BkCollisionGeometry* cg) override
    {
        notified.push_back(cg);
        touching.push_back(mResult->isPairTouching());
        BkReal n[3] = {0, 0, 0};
        if (mResult->getContactCount() > 0)
            mResult->getContact(0).getNormal(n);
        normals.push_back(n[2]);
        lateral.push_back(fabs(n[0]) + fabs(n[1]));
        return goOn;
    }
    IntersectAction action;
    bool goOn;
    std::vector<BkCollisionGeometry*> filtered, notified;
    std::vector<bool> touching;
    std::vector<double> normals, lateral;
};

// Vetoes every pair that holds a chosen geometry.
struct Veto : BkIntersectFilter {
    bool isPairEnabled(BkCollisionGeometry* a, BkCollisionGeometry* b) override { return a != cg && b != cg; }
    BkCollisionGeometry* cg = nullptr;
};

class Intersect : public GroundScene {
protected:
    // A box resting on the ground and a sphere of radius 1/2 sunk 1 cm into its top face.
    void SetUp() override
    {
        GroundScene::SetUp();
        boxPart = box(0, 0, 0.5);
        sphere = body(new BkSphere(0.5), 0, 0, 1.49);
        frame->step();
        sphere->setPosition(0, 0, 1.49);
        boxPart->setPosition(0, 0, 0.5);
    }
    BkCollisionGeometry* cgOf(BkPart* p) { return *p->getCollisionGeometries().begin(); }
    BkPart* boxPart = nullptr;
    BkPart* sphere = nullptr;
};

TEST_F(Intersect, SphereOnBoxNotifiesTheBoxWithATouchingResultAlongTheVertical)
{
    Query q;
    EXPECT_TRUE(BkIntersect::intersect(sphere, &q, true));
    ASSERT_EQ(q.notified.size(), 1u);
    EXPECT_EQ(q.notified[0], cgOf(boxPart));
    EXPECT_TRUE(q.touching[0]);
    EXPECT_DOUBLE_EQ(fabs(q.normals[0]), 1.0);
    EXPECT_NEAR(q.lateral[0], 0.0, 1e-12);
    EXPECT_EQ(q.mTestCg, cgOf(sphere));
    EXPECT_EQ(q.mResult, nullptr);
    // The geometry form answers the same, and without a subscriber the first touch does.
    EXPECT_TRUE(BkIntersect::intersect(cgOf(sphere), nullptr, false));
}

TEST_F(Intersect, FilterAnswersDecideWhatIsTested)
{
    struct Case {
        Sub::IntersectAction action;
        bool touched;
        size_t notified;
    };
    for (const Case& c : {Case{Sub::kStop, false, 0}, Case{Sub::kNoIntersectionTest, false, 0},
                          Case{Sub::kIntersectionTest, true, 1}, Case{Sub::kForceIntersectionTest, true, 1}}) {
        Query q(c.action);
        EXPECT_EQ(BkIntersect::intersect(sphere, &q, false), c.touched) << c.action;
        EXPECT_EQ(q.notified.size(), c.notified) << c.action;
        EXPECT_FALSE(q.filtered.empty()) << c.action;
    }
    // A part with two geometries whose filter stops at once touches nothing.
    sphere->addCollisionGeometry(new BkCollisionGeometry(new BkSphere(0.25)));
    Query stop(Sub::kStop);
    EXPECT_FALSE(BkIntersect::intersect(sphere, &stop, true));
}

TEST_F(Intersect, AVetoedPairIsTestedOnlyWhenForced)
{
    Veto veto;
    veto.cg = cgOf(boxPart);
    cgOf(sphere)->setIntersectFilter(&veto);
    Query rules(Sub::kIntersectionTest), forced(Sub::kForceIntersectionTest);
    EXPECT_FALSE(BkIntersect::intersect(sphere, &rules, false));
    EXPECT_TRUE(BkIntersect::intersect(sphere, &forced, false));
    EXPECT_EQ(forced.notified.size(), 1u);
    cgOf(sphere)->setIntersectFilter(nullptr);
}

TEST_F(Intersect, OutsideAUniverseOrNullIsRefused)
{
    BkPart loose(1);
    BkCollisionGeometry* cg = new BkCollisionGeometry(new BkSphere(1));
    loose.addCollisionGeometry(cg);
    BkCollisionGeometry orphan(new BkSphere(1));
    MessageCapture capture;
    Query q;
    EXPECT_FALSE(BkIntersect::intersect(&loose, &q, true));
    EXPECT_FALSE(BkIntersect::intersect(cg, &q, true));
    EXPECT_FALSE(BkIntersect::intersect(&orphan, &q, true));
    EXPECT_EQ(q.mTestCg, &orphan);
    ASSERT_EQ(capture.warnings.size(), 3u);
    EXPECT_EQ(capture.warnings[0].text,
              "BkIntersect::intersect: This method requires the sensor to be added to the universe.\n");
    EXPECT_EQ(capture.warnings[1].text,
              "BkIntersect::intersect: This method requires the collision geometry to be added to the universe.\n");
    EXPECT_EQ(capture.warnings[2].text, capture.warnings[1].text);
    EXPECT_FALSE(BkIntersect::intersect(static_cast<BkPart*>(nullptr), &q, true));
    EXPECT_FALSE(BkIntersect::intersect(static_cast<BkCollisionGeometry*>(nullptr), &q, true));
    ASSERT_EQ(capture.fatals.size(), 2u);
    for (const MessageCapture::Message& m : capture.fatals)
        EXPECT_NE(m.text.find("BkIntersect::intersect: collision geometry is NULL\n"), std::string::npos);
}

TEST_F(Intersect, DirectPairTestFillsTheResultOrLeavesItUntouched)
{
    BkIntersectResult result(16);
    result.reset();
    BkIntersect::intersectPair(cgOf(sphere), cgOf(boxPart), &result);
    EXPECT_TRUE(result.isPairTouching());
    ASSERT_GT(result.getContactCount(), 0);
    BkReal n[3];
    result.getContact(0).getNormal(n);
    EXPECT_DOUBLE_EQ(fabs(n[2]), 1.0);

    // Far apart: the earlier outcome stays as it was.
    BkPart* far = body(new BkSphere(0.5), 40, 0, 10);
    const int before = result.getContactCount();
    BkIntersect::intersectPair(cgOf(far), cgOf(boxPart), &result);
    EXPECT_TRUE(result.isPairTouching());
    EXPECT_EQ(result.getContactCount(), before);
    BkCollisionPairRequest request;
    BkIntersect::intersectPair(cgOf(far), cgOf(boxPart), &request, &result);
    EXPECT_EQ(result.getContactCount(), before);
}

// Runs a query from inside the step's notifications.
struct QueryDuringStep : BkUniverse::IntersectSubscriber {
    void notifyIntersect(BkUniverse::eIntersectEventType, BkIntersectResult*, BkDynamicsResponseInput*) override
    {
        if (query)
            query();
    }
    void notifyDisjoint(BkUniverse::eIntersectEventType, BkIntersectResult*) override {}
    std::function<void()> query;
};

TEST_F(Intersect, QueriesFromASubscriberUseTheStepsPairsAndSkipTheUpdate)
{
    QueryDuringStep during;
    int touched = 0;
    during.query = [&]() {
        Query q;
        touched += BkIntersect::intersect(sphere, &q, true) ? 1 : 0;
    };
    universe->addIntersectSubscriber(BkUniverse::kResponsePart, BkUniverse::kResponsePart, BkUniverse::kEventActive,
                                     &during, 0);
    MessageCapture capture;
    frame->step();
    frame->step();
    universe->removeIntersectSubscriber(BkUniverse::kResponsePart, BkUniverse::kResponsePart, BkUniverse::kEventActive,
                                        &during);
    EXPECT_GT(touched, 0);
    EXPECT_TRUE(capture.fatals.empty());
    ASSERT_FALSE(capture.warnings.empty());
    for (const MessageCapture::Message& m : capture.warnings)
        EXPECT_NE(m.text.find("cannot be updated during the step"), std::string::npos) << m.text;
}

} // namespace
