/*
 * Exercises how a BkPart gets its mass, centre of mass and inertia from collision geometries, when
 * locks hold those values, and what it reports as bounds and contacts. The mass tests build a
 * part, change its geometries or mass, and compare a snapshot of all three quantities with a
 * closed form or an earlier snapshot. Closed forms are compared within a tolerance, while values
 * that must not change are compared exactly. Parts that should carry mass are made dynamic first
 * or constructed with a mass, because a default part stays at mass 0 even after setMass.
 */
#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkCompositeCollisionGeometry.h"
#include "Bk/BkFrame.h"
#include "Bk/BkMassProperties.h"
#include "Bk/BkPart.h"
#include "Bk/BkPlane.h"
#include "Bk/BkSphereHole.h"
#include "Bk/BkUniverse.h"
#include "MessageCapture.h"
#include "QodBaseConstraint.h"
#include "QodBody.h"
#include "QodContact.h"
#include "QodJoints.h"
#include "QodWorld.h"

#include <math.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

using namespace Bk;

namespace {

// Releases the BkFrame singleton on both sides of each test, so a universe set up through
// instance(), with its gravity and sleep settings, does not leak into the next test.
class BkPartGeometryTest : public ::testing::Test {
protected:
    void SetUp() override { BkFrame::release(); }
    void TearDown() override { BkFrame::release(); }
};

// The box is centred at the given point in the part's frame. The caller owns the result until a
// part or composite accepts it; a refused or removed geometry is the test's to delete.
BkCollisionGeometry* boxAt(BkReal dx, BkReal dy, BkReal dz, const BkVector3& at)
{
    return new BkCollisionGeometry(new BkBox(dx, dy, dz), nullptr, BkTransform::createTranslation(at));
}
BkCollisionGeometry* cubeAt(BkReal x) { return boxAt(1, 1, 1, BkVector3(x, 0, 0)); }

// Snapshot of what a part reports. The inertia is taken about the centre of mass, not the part's
// origin, and com is the offset of that centre in the part's frame.
struct MassReading {
    double mass;
    double inertia[3][3];
    double com[3];
};

MassReading read(const BkPart& p)
{
    MassReading r;
    r.mass = p.getMass();
    p.getInertiaLocal(r.inertia);
    p.getCOMOffset(r.com);
    return r;
}

// Off-diagonal elements must vanish too, so this also checks that the principal axes lie along the
// part's axes.
void expectDiagonal(const double I[3][3], double a, double b, double c, const std::string& what)
{
    const double d[3] = {a, b, c};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(I[i][j], i == j ? d[i] : 0.0, 1e-12) << what << " I[" << i << "][" << j << "]";
}

// Compares with exact equality on purpose: a locked or refused change must leave the stored
// numbers alone, and a recomputation that only came close would show here. A NaN in either reading
// fails as well.
void expectSame(const MassReading& a, const MassReading& b, const std::string& what)
{
    EXPECT_EQ(a.mass, b.mass) << what;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a.com[i], b.com[i]) << what;
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(a.inertia[i][j], b.inertia[i][j]) << what;
    }
}

// A unit cube's inertia per unit mass about its centre: (1² + 1²)/12.
const double kCube = 1.0 / 6.0;

} // namespace

// --- mass against closed forms -------------------------------------------------------------

TEST_F(BkPartGeometryTest, MassPropertiesFromGeometriesMatchClosedForms)
{
    struct Case {
        const char* name;
        std::function<void(BkPart&)> build;
        double mass;
        double I[3];
        double com[3];
    } cases[] = {
        // Box a × b × c of density 1: m = abc, I_x = m(b² + c²)/12 and so on.
        {"box 1x2x3",
         [](BkPart& p) { p.addCollisionGeometry(boxAt(1, 2, 3, BkVector3(0, 0, 0))); },
         6,
         {6 * (4 + 9) / 12.0, 6 * (1 + 9) / 12.0, 6 * (1 + 4) / 12.0},
         {0, 0, 0}},
        // Two unit cubes at x = 0 and x = 3: centre the mean 1.5; about it the parallel-axis
        // theorem adds m·d² = 2 × 1.5² to the y and z moments.
        {"two cubes",
         [](BkPart& p) {
             p.addCollisionGeometry(cubeAt(0));
             p.addCollisionGeometry(cubeAt(3));
         },
         2,
         {2 * kCube, 2 * kCube + 2 * 1.5 * 1.5, 2 * kCube + 2 * 1.5 * 1.5},
         {1.5, 0, 0}},
        {"relative density 2",
         [](BkPart& p) {
             // Density 2 doubles the mass of the 1x2x3 box from 6 to 12 and its moments from 6.5,
             // 5 and 2.5 to 13, 10 and 5. The centre does not depend on a uniform density.
             BkCollisionGeometry* g = boxAt(1, 2, 3, BkVector3(0, 0, 0));
             g->setRelativeDensity(2);
             p.addCollisionGeometry(g);
         },
         12,
         {12 * (4 + 9) / 12.0, 12 * (1 + 9) / 12.0, 12 * (1 + 4) / 12.0},
         {0, 0, 0}},
        {"mass disabled",
         [](BkPart& p) {
             // If this cube counted, the mass would be 2 and the centre would lie at x = 1.5. The
             // expected values are those of the first cube alone, so the flag removes it from all
             // three quantities.
             BkCollisionGeometry* off = cubeAt(3);
             off->setMassEnabled(false);
             p.addCollisionGeometry(cubeAt(0));
             p.addCollisionGeometry(off);
         },
         1,
         {kCube, kCube, kCube},
         {0, 0, 0}},
        // After setMass(10) the mass stays and the inertia takes the cube's shape times 10.
        {"locked mass",
         [](BkPart& p) {
             // Only the mass is locked here, so the centre still moves to the cube at x = 2. The
             // moments stay 10/6 each because they are taken about that centre, with no 10·2² term
             // from the part's origin.
             p.setMass(10);
             p.addCollisionGeometry(cubeAt(2));
         },
         10,
         {10 * kCube, 10 * kCube, 10 * kCube},
         {2, 0, 0}},
        // A composite of cubes at x = ±1: I_y = 2·(1/6) + 2·1·1².
        {"composite",
         [](BkPart& p) {
             // The part sees a single geometry, so the children's offsets have to be combined
             // inside the composite before the part reads the result.
             BkCompositeCollisionGeometry* c = new BkCompositeCollisionGeometry();
             c->addCollisionGeometry(cubeAt(-1));
             c->addCollisionGeometry(cubeAt(1));
             p.addCollisionGeometry(c);
         },
         2,
         {2 * kCube, 2 * kCube + 2, 2 * kCube + 2},
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        BkPart p;
        // Has to precede build, since a part left in its default animated state takes no mass.
        p.setControl(BkPart::kControlDynamic);
        c.build(p);
        const MassReading r = read(p);
        EXPECT_NEAR(r.mass, c.mass, 1e-12) << c.name;
        expectDiagonal(r.inertia, c.I[0], c.I[1], c.I[2], c.name);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(r.com[i], c.com[i], 1e-12) << c.name;
        // The body gets what the part holds.
        EXPECT_NEAR(p.getQodBody()->mass, c.mass, 1e-12) << c.name;
    }
}

TEST_F(BkPartGeometryTest, LockedPropertiesWaitForAReset)
{
    // Mass 7 with moments 1, 2 and 3 cannot come from unit cubes, so any recomputation on add or
    // remove would be visible in the second reading.
    BkPart p;
    p.setControl(BkPart::kControlDynamic);
    BkMassProperties mp;
    mp.setMass(7);
    const double I[3][3] = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
    mp.setInertiaTensorLocal(I);
    p.setMassProperties(mp);
    const MassReading before = read(p);
    p.addCollisionGeometry(cubeAt(0));
    BkCollisionGeometry* second = cubeAt(3);
    p.addCollisionGeometry(second);
    // Removing hands the geometry back without destroying it, which is why the test deletes it
    // afterwards.
    p.removeCollisionGeometry(second);
    expectSame(read(p), before, "locked by setMassProperties");
    delete second;
    // The reset clears all three locks and computes from what is still attached. Only the cube at
    // the origin remains, so the mass goes from 7 to 1.
    p.resetMassPropertiesFromCollisionGeometry();
    EXPECT_EQ(p.getMass(), 1.0);
    EXPECT_FALSE(p.getLockMass() || p.getLockCOM() || p.getLockInertia());
}

TEST_F(BkPartGeometryTest, SetMassLocksAndStartsFromIdentityAtZero)
{
    BkPart p;
    p.setControl(BkPart::kControlDynamic);
    p.addCollisionGeometry(cubeAt(0));
    ASSERT_FALSE(p.getLockMass());
    const MassReading before = read(p);
    // Setting the value already held still has an effect: it turns the lock on, while mass, centre
    // and inertia stay exactly as they were.
    p.setMass(p.getMass());
    EXPECT_TRUE(p.getLockMass()) << "the current mass only locks";
    expectSame(read(p), before, "same mass");

    BkPart empty;
    empty.setControl(BkPart::kControlDynamic);
    ASSERT_EQ(empty.getMass(), 0.0);
    // A part of mass 0 has no inertia that could be scaled to the new mass, so it starts from mass
    // times the identity: 3 on each axis.
    empty.setMass(3);
    double I[3][3];
    empty.getInertiaLocal(I);
    expectDiagonal(I, 3, 3, 3, "m times the identity");
}

TEST_F(BkPartGeometryTest, PlaneOnlyAndDestroyedGeometriesKeepTheMass)
{
    // A plane contributes no mass, so the constructor's mass 2 and its inertia of 2 times the
    // identity survive the addition instead of being replaced by zeros.
    BkPart p(2);
    p.addCollisionGeometry(new BkCollisionGeometry(new BkPlane()));
    MassReading r = read(p);
    EXPECT_EQ(r.mass, 2.0);
    expectDiagonal(r.inertia, 2, 2, 2, "plane");
    for (double c : r.com)
        EXPECT_EQ(c, 0.0);

    BkPart q;
    q.setControl(BkPart::kControlDynamic);
    q.addCollisionGeometry(cubeAt(0));
    q.addCollisionGeometry(cubeAt(3));
    const MassReading before = read(q);
    // No lock was set beforehand, so it is the call itself that keeps the values. Removing the
    // cubes one by one with recomputation would take the mass from 2 down instead.
    q.destroyCollisionGeometries();
    EXPECT_TRUE(q.getCollisionGeometries().empty());
    expectSame(read(q), before, "destroyCollisionGeometries");
    EXPECT_FALSE(q.getLockMass() || q.getLockCOM() || q.getLockInertia()) << "the locks come back";
}

TEST_F(BkPartGeometryTest, HolesAndRepeatsAreRefused)
{
    BkPart p;
    MessageCapture messages;
    // The refusal gives false and one warning, and the hole still belongs to the test, which must
    // delete it.
    BkCollisionGeometry* hole = new BkCollisionGeometry(new BkSphereHole(1));
    EXPECT_FALSE(p.addCollisionGeometry(hole));
    ASSERT_EQ(messages.warnings.size(), 1u);
    EXPECT_EQ(messages.warnings[0].text, "BkPart::addCollisionGeometry: hole collision geometries can only be added to "
                                         "a BkCompositeCollisionGeometry.\n");
    delete hole;
    BkCollisionGeometry* g = cubeAt(0);
    EXPECT_TRUE(p.addCollisionGeometry(g));
    EXPECT_FALSE(p.addCollisionGeometry(g));
    // Null is handled without a crash but not uniformly: adding it fails, removing it returns
    // null, and destroying it counts as success.
    EXPECT_FALSE(p.addCollisionGeometry(nullptr));
    EXPECT_EQ(p.removeCollisionGeometry(nullptr), nullptr);
    EXPECT_TRUE(p.destroyCollisionGeometry(nullptr));
    // Lives on the stack, so the part must not delete a geometry it does not hold; false reports
    // that nothing was destroyed.
    BkCollisionGeometry stranger;
    EXPECT_FALSE(p.destroyCollisionGeometry(&stranger));
    // Frees g, so the pointer must not be used after this line.
    EXPECT_TRUE(p.destroyCollisionGeometry(g));
    EXPECT_TRUE(p.getCollisionGeometries().empty());
}

// --- the refusals that keep the body sound ---------------------------------------------------

TEST_F(BkPartGeometryTest, MasslessGeometryGivesNoInertiaShape)
{
    BkPart p;
    p.setControl(BkPart::kControlDynamic);
    p.addCollisionGeometry(cubeAt(0));
    const MassReading before = read(p);
    // May live on the stack because setInertiaAndCOMFromGeometry only reads it; it is never
    // attached to the part.
    BkCollisionGeometry massless(new BkBox(1, 1, 1));
    massless.setRelativeDensity(0);
    p.setInertiaAndCOMFromGeometry(&massless);
    expectSame(read(p), before, "geometry of mass 0");
    EXPECT_FALSE(p.getLockCOM() || p.getLockInertia()) << "the locks too stay";

    // The working case: the mass stays, the shape of inertia is the geometry's.
    BkCollisionGeometry big(new BkBox(2, 2, 2));
    // The 2x2x2 box alone has mass 8 and moments 8·8/12 = 5.33. Scaled to the part's mass of 1
    // they become 0.67, and this time the centre and inertia locks go on.
    p.setInertiaAndCOMFromGeometry(&big);
    const MassReading r = read(p);
    EXPECT_EQ(r.mass, 1.0);
    expectDiagonal(r.inertia, 8.0 / 12, 8.0 / 12, 8.0 / 12, "1 × (2² + 2²)/12");
    EXPECT_TRUE(p.getLockCOM() && p.getLockInertia());
}

TEST_F(BkPartGeometryTest, NonPositiveMassIsRefused)
{
    // NaN is in the list because it compares false with everything: a check written as mass <= 0
    // would let it through.
    for (double bad : {0.0, -1.0, double(NAN)}) {
        BkPart p(2);
        const MassReading before = read(p);
        MessageCapture messages;
        p.setMass(bad);
        ASSERT_EQ(messages.fatals.size(), 1u) << bad;
        EXPECT_NE(messages.fatals[0].text.find("BkPart::setMass: mass must be larger than 0.\n"), std::string::npos);
        expectSame(read(p), before, "refused mass");
        EXPECT_EQ(p.getQodBody()->mass, 2.0);
    }
    // Opposite densities that sum to no mass leave the part as it was.
    BkPart p;
    p.setControl(BkPart::kControlDynamic);
    p.addCollisionGeometry(cubeAt(0));
    const MassReading before = read(p);
    BkCollisionGeometry* hollow = cubeAt(3);
    // The cubes' masses 1 and -1 sum to 0, and a weighted centre would divide by that sum. The
    // part keeps its earlier mass, centre and inertia instead.
    hollow->setRelativeDensity(-1);
    p.addCollisionGeometry(hollow);
    expectSame(read(p), before, "combined mass 0");
}

// --- motion with the computed mass -------------------------------------------------------

TEST_F(BkPartGeometryTest, SpinningTwoCubePartTurnsAboutItsCentreOfMass)
{
    BkFrame* frame = BkFrame::instance();
    BkUniverse& u = frame->getUniverse();
    // With gravity and auto sleep off, nothing but the velocities set below can move the part or
    // stop it.
    u.setGravity(0, 0, 0);
    u.setAutoSleep(false);
    BkPart* p = new BkPart();
    p->setControl(BkPart::kControlDynamic);
    BkCollisionGeometry* atOrigin = cubeAt(0);
    p->addCollisionGeometry(atOrigin);
    p->addCollisionGeometry(cubeAt(3));
    u.addPart(p);
    frame->step(); // applies the control
    p->setAngularVelocity(0, 0, 1);
    // Zero here means a centre of mass at rest, not an origin at rest: the origin cube travels
    // round the centre at x = 1.5 while the centre stays put.
    p->setLinearVelocity(0, 0, 0);
    double com0[3];
    p->getCOMPosition(com0);
    EXPECT_NEAR(com0[0], 1.5, 1e-12);
    const double h = frame->getTimeStep();
    // Rounds 2 seconds to a whole number of steps. The expected positions use steps * h, the time
    // really simulated, so the check holds for a step that does not divide 2 evenly.
    const int steps = static_cast<int>(lround(2.0 / h));
    for (int i = 0; i < steps; ++i)
        frame->step();
    double com[3];
    p->getCOMPosition(com);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(com[i], com0[i], 1e-9) << "the centre of mass stays";
    // The origin cube lies on the 1.5 m circle about the centre of mass, turned by ω·t.
    const double t = steps * h;
    const BkVector3 at = atOrigin->getTransformAbsolute().t();
    // For t = 2 the cube should be near x = 1.5 + 0.624 = 2.124 and y = -1.364. The tolerance is
    // wider than for the centre because the angle is the result of many integration steps.
    EXPECT_NEAR(at[0], 1.5 - 1.5 * cos(t), 1e-6);
    EXPECT_NEAR(at[1], -1.5 * sin(t), 1e-6);
    const BkVector3 w = p->getAngularVelocity();
    EXPECT_NEAR(w[0], 0, 1e-9);
    EXPECT_NEAR(w[1], 0, 1e-9);
    EXPECT_NEAR(w[2], 1, 1e-9) << "z is a principal axis";
}

// --- bounding volumes and contacts -------------------------------------------------------

TEST_F(BkPartGeometryTest, BoundsWithoutEnabledGeometryAnswerThePosition)
{
    BkPart p;
    p.setPosition(1, 2, 3);
    // The radius starts at -5 so that the later check for 0 proves the call wrote it. Although
    // both calls return false, the outputs are filled with the part's position and an empty
    // extent.
    double lo[3], hi[3], c[3], r = -5;
    EXPECT_FALSE(p.getBoundingBox(lo, hi));
    EXPECT_FALSE(p.getBoundingSphere(c, &r));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lo[i], i + 1.0);
        EXPECT_EQ(hi[i], i + 1.0);
        EXPECT_EQ(c[i], i + 1.0);
    }
    EXPECT_EQ(r, 0.0);

    BkCollisionGeometry* near = cubeAt(0);
    BkCollisionGeometry* far = cubeAt(10);
    p.addCollisionGeometry(near);
    p.addCollisionGeometry(far);
    // The part sits at x = 1, so the near cube ends at 1.5 and the far one at 11.5. The upper
    // bound shows which of them counted, both now and after the status is put back.
    far->setTemporaryDisabledStatus(BkCollisionGeometry::kTemporaryDisabledShortTerm);
    EXPECT_TRUE(p.getBoundingBox(lo, hi));
    EXPECT_NEAR(hi[0], 1.5, 1e-12) << "the disabled geometry is left out";
    far->setTemporaryDisabledStatus(BkCollisionGeometry::kNotTemporaryDisabled);
    EXPECT_TRUE(p.getBoundingBox(lo, hi));
    EXPECT_NEAR(hi[0], 11.5, 1e-12);
}

TEST_F(BkPartGeometryTest, ContactsFollowTheBodysList)
{
    BkUniverse u(10, 10, nullptr);
    BkPart* p = new BkPart();
    BkPart* q = new BkPart();
    u.addPart(p);
    u.addPart(q);
    QodWorld* w = u.getQodWorld();
    // Asking for an index beyond the current count yields a handle, not null. Its getContact()
    // answers null until a sixth contact exists, and the handle keeps its address.
    BkPart::Contact* sixth = p->getContact(5);
    EXPECT_EQ(sixth->getIndex(), 5u);
    EXPECT_EQ(sixth->getContact(), nullptr);

    // A joint record on the same body is not a contact.
    QodBaseConstraint* joint = QodBSJointCreate(w);
    // Puts a constraint other than a contact among the body's records, so counting and iterating
    // have to filter by type. Without filtering, the final count would be 7.
    QodConstraintSetBodies(joint, p->getQodBody(), q->getQodBody());
    QodConstraintEnable(joint);
    QodContactID contacts[6];
    for (int i = 0; i < 6; ++i) {
        contacts[i] = QodContactCreate(w);
        QodContactSetBodies(contacts[i], p->getQodBody(), q->getQodBody());
        QodConstraintEnable((QodBaseConstraint*)contacts[i]);
        if (i == 1) {
            EXPECT_EQ(p->getContactCount(), 2);
            EXPECT_EQ(sixth->getContact(), nullptr) << "two contacts";
        }
    }
    EXPECT_EQ(p->getContactCount(), 6);
    int walked = 0;
    for (BkPart::DynamicsContactIterator it = p->dynamicsContactBegin(); it != p->dynamicsContactEnd(); ++it) {
        QodBaseConstraint* record = reinterpret_cast<QodBaseConstraint*>(*it);
        EXPECT_EQ(QodConstraintGetTypeId(record), QodcCONTACT);
        ++walked;
    }
    EXPECT_EQ(walked, 6);
    EXPECT_NE(sixth->getContact(), nullptr);
    EXPECT_EQ(p->getContact(5), sixth) << "a stable address";
    // Index access and iteration must agree on the order: index 0 is the first contact the
    // iterator gives.
    EXPECT_EQ(p->getContact(0)->getContact(), *p->dynamicsContactBegin());
}

TEST_F(BkPartGeometryTest, CentreOfMassFrameReachesTheBodyOutsideAUniverse)
{
    BkPart p;
    p.setControl(BkPart::kControlDynamic);
    p.addCollisionGeometry(cubeAt(0));
    double com[3];
    p.getCOMOffset(com);
    EXPECT_NEAR(com[0], 0.0, 1e-12);
    // Equal cubes at x = 0 and x = 2 put the centre at 1. Row 3 of the body's relative transform
    // holds the translation, so the same 1 must appear there without any step or universe.
    p.addCollisionGeometry(cubeAt(2));
    p.getCOMOffset(com);
    EXPECT_NEAR(com[0], 1.0, 1e-12);
    QoVector4 rel[4];
    QodBodyGetCenterOfMassRelativeTransform(p.getQodBody(), rel);
    EXPECT_NEAR(rel[3][0], 1.0, 1e-12) << "the body's centre-of-mass frame follows, out of a universe too";
}

TEST_F(BkPartGeometryTest, SettersLockWhatTheySetAndUnlockingRecomputes)
{
    BkPart p;
    p.setControl(BkPart::kControlDynamic);
    p.addCollisionGeometry(cubeAt(0));
    p.addCollisionGeometry(cubeAt(3));

    // Moves the centre off the geometries' own (1.5, 0, 0) and locks only that quantity; the mass
    // lock stays off.
    p.setCOMOffset(0, 1, 0);
    EXPECT_TRUE(p.getLockCOM());
    EXPECT_FALSE(p.getLockMass());
    double com[3];
    p.getCOMOffset(com);
    EXPECT_EQ(com[1], 1.0);
    QoVector4 rel[4];
    QodBodyGetCenterOfMassRelativeTransform(p.getQodBody(), rel);
    EXPECT_NEAR(rel[3][1], 1.0, 1e-12) << "the body's centre-of-mass frame follows";
    // Unlocking recomputes at once, so the manual offset of 1 on y is dropped without a separate
    // reset.
    p.setLockCOM(false);
    p.getCOMOffset(com);
    EXPECT_NEAR(com[0], 1.5, 1e-12) << "unlocked: back to the geometries' centre";
    EXPECT_NEAR(com[1], 0.0, 1e-12);

    // Refused: a mass or a diagonal element not above 0.
    const MassReading before = read(p);
    const double good[3][3] = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
    // The middle moment is 0. Together with the call using mass -1, this tries each refusal with
    // the other argument valid, and neither call may change a value or set a lock.
    const double flat[3][3] = {{1, 0, 0}, {0, 0, 0}, {0, 0, 3}};
    p.setMassAndInertia(-1, good);
    p.setMassAndInertia(5, flat);
    expectSame(read(p), before, "refused setMassAndInertia");
    EXPECT_FALSE(p.getLockMass() || p.getLockInertia());
    p.setMassAndInertia(5, good);
    EXPECT_EQ(p.getMass(), 5.0);
    EXPECT_TRUE(p.getLockMass() && p.getLockInertia());

    // Another part's properties and locks.
    BkPart q;
    q.setControl(BkPart::kControlDynamic);
    // The locks are copied along with the values. The centre lock of p was released above, so q's
    // stays off while its mass and inertia locks go on.
    q.setMassFromPart(&p);
    EXPECT_EQ(q.getMass(), 5.0);
    EXPECT_TRUE(q.getLockMass() && q.getLockInertia());
    EXPECT_FALSE(q.getLockCOM());

    // An animated part takes no mass.
    BkPart animated;
    animated.setMass(4);
    EXPECT_EQ(animated.getMass(), 0.0);
    double I[3][3];
    animated.getInertiaLocal(I);
    expectDiagonal(I, 0, 0, 0, "animated");
}

TEST_F(BkPartGeometryTest, CompositeGivesItsMassWeightedInertiaAsOneGeometry)
{
    // The composite's own mass properties are those of its children together: cubes at
    // x = ±1 of density 1 give m = 2 and I_y = 2·(1/6) + 2·1·1², as through the part.
    BkCompositeCollisionGeometry composite;
    composite.addCollisionGeometry(cubeAt(-1));
    composite.addCollisionGeometry(cubeAt(1));
    BkPart p;
    p.setControl(BkPart::kControlDynamic);
    // Reads the composite without attaching it and locks all three quantities, unlike
    // addCollisionGeometry, which leaves the locks off.
    p.setMassPropertiesFromGeometry(&composite);
    const MassReading r = read(p);
    EXPECT_NEAR(r.mass, 2.0, 1e-12);
    expectDiagonal(r.inertia, 2 * kCube, 2 * kCube + 2, 2 * kCube + 2, "composite");
    EXPECT_TRUE(p.getLockMass() && p.getLockCOM() && p.getLockInertia());
}
