/*
 * Checks the forces that the fluid functions put on spheres, capsules, cylinders, boxes and meshes
 * against closed-form values for buoyancy, drag and added mass. Most tests place a geometry with
 * body(), call a force function directly with the fixture's fluid, and read either what
 * RecordingSub was offered or, with no subscriber set, the part's own force and torque. The
 * fixture's fluid is not added to the universe, so the tests that step the frame build a fluid of
 * their own and add that one. When a part is moved before a direct call, its geometry's absolute
 * transform has to be refreshed first, since no step does it.
 */
#include "Bk/BkBox.h"
#include "Bk/BkCapsule.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkConvexMesh.h"
#include "Bk/BkCylinder.h"
#include "Bk/BkFluidInteractionForces.h"
#include "Bk/BkFluidInteractionUniverseUpdate.h"
#include "Bk/BkFluidState.h"
#include "Bk/BkFrame.h"
#include "Bk/BkHeightField.h"
#include "Bk/BkMessage.h"
#include "Bk/BkPart.h"
#include "Bk/BkSphere.h"
#include "Bk/BkTriangleMeshBVTree.h"
#include "Bk/BkUniverse.h"
#include "BkFluidTestSupport.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Bk;

namespace {

const double kPi = 3.14159265358979323846;

// Records every accumulated force it is offered and lets it through unchanged.
class RecordingSub : public BkFluidState::Subscriber {
public:
    // The force and torque come by reference and could be changed here. Leaving them alone and
    // returning true lets the test compare the raw value that the force function worked out.
    bool notifyFluidInteraction(BkCollisionGeometry*, BkVector3& force, BkVector3& torque, bool allIn) override
    {
        forces.push_back(force);
        torques.push_back(torque);
        lastAllIn = allIn;
        return true;
    }
    // Sums what was recorded since the list was last cleared, so a test that makes several calls
    // has to clear forces between them.
    BkVector3 total() const
    {
        BkVector3 s(0, 0, 0);
        for (const BkVector3& f : forces)
            s += f;
        return s;
    }
    std::vector<BkVector3> forces, torques;
    bool lastAllIn = false;
};

class BkFluidForcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The frame is a singleton, so releasing it first gives each test a universe without parts
        // or fluids from the one before.
        BkFrame::release();
        mFrame = BkFrame::instance();
        mUniverse = &mFrame->getUniverse();
        mFluid = new FlatFluid(1000, 0);
        mSub = new RecordingSub;
        mFluid->setSubscriber(mSub);
    }
    void TearDown() override
    {
        // The fixture has to delete this fluid itself because the universe was not given it; the
        // subscriber goes with the fluid.
        delete mFluid;
        BkFrame::release();
    }

    // A dynamic part of the given mass at pos holding one geometry of the shape.
    BkCollisionGeometry* body(BkGeometry* shape, const BkVector3& pos, BkReal mass = 1)
    {
        BkPart* p = new BkPart();
        p->setControl(BkPart::kControlDynamic);
        BkCollisionGeometry* cg = new BkCollisionGeometry(shape);
        p->addCollisionGeometry(cg);
        p->setMass(mass);
        p->setPosition(pos[0], pos[1], pos[2]);
        mUniverse->addPart(p);
        cg->updateAbsoluteTransform();
        return cg;
    }
    // Weight of a unit volume of the fixture's fluid: density 1000 times the 9.8 that a new fluid
    // state starts with, not the universe's 9.80665.
    static BkReal rhoG() { return 1000 * 9.8; }

    BkFrame* mFrame = nullptr;
    BkUniverse* mUniverse = nullptr;
    FlatFluid* mFluid = nullptr;
    RecordingSub* mSub = nullptr; // owned by mFluid
};

void expectNear(const BkVector3& a, const BkVector3& b, double tol, const char* what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], tol) << what << " axis " << i;
}

} // namespace

// --- states ---------------------------------------------------------------------------------

TEST_F(BkFluidForcesTest, NewStateDefaultsAndGravity)
{
    FlatFluid f;
    expectNear(f.getUpVector(), BkVector3(0, 0, 1), 0, "up");
    expectNear(f.getGravity(), BkVector3(0, 0, -9.8), 1e-15, "gravity");
    EXPECT_EQ(f.getDefaultDensity(), 1000);
    const double p[3] = {1, 2, 3};
    // Filled with 9 so that a getVelocity that wrote nothing would fail the check for zero.
    double v[3] = {9, 9, 9};
    f.getVelocity(p, v);
    expectNear(BkVector3(v[0], v[1], v[2]), BkVector3(0, 0, 0), 0, "velocity");
    EXPECT_EQ(f.getTemperature(p), 0);
    EXPECT_NE(dynamic_cast<BkFluidState::DefaultFluidStateSub*>(f.getSubscriber()), nullptr);
    // The default is the float 0.4 widened to double, which differs from the double 0.4, so the
    // exact comparison needs the cast.
    EXPECT_EQ(BkFluidState::getDefaultSphereDragCoefficient(), static_cast<double>(0.4f));

    // Zero gravity has no direction to derive an up vector from, so the earlier one, +z, is
    // expected to stay.
    f.setGravity(BkVector3(0, 0, 0));
    EXPECT_EQ(f.getGravityMagnitude(), 0);
    expectNear(f.getUpVector(), BkVector3(0, 0, 1), 0, "up of no gravity");
    // The state splits gravity into a magnitude and an up vector against it: (0, -3, 0) gives 3
    // and +y, and getGravity puts the two together again.
    f.setGravity(0, -3, 0);
    EXPECT_EQ(f.getGravityMagnitude(), 3);
    expectNear(f.getUpVector(), BkVector3(0, 1, 0), 1e-15, "up");
    expectNear(f.getGravity(), BkVector3(0, -3, 0), 1e-15, "gravity back");
    f.setGravity(BkVector3(0, NAN, 0)); // refused
    EXPECT_EQ(f.getGravityMagnitude(), 3);
}

// The default subscriber limits the acceleration that a force would give the part. Here 392 on a
// mass of 1 comes back as 196, a factor of 0.5. The torque is scaled by the square of that factor,
// so 10 becomes 10 · 0.25 = 2.5.
TEST_F(BkFluidForcesTest, DefaultSubscriberCapsTheAccelerationBySquaredTorque)
{
    BkCollisionGeometry* cg = body(new BkSphere(0.1), BkVector3(0, 0, 0), 1);
    BkFluidState::DefaultFluidStateSub sub;
    BkVector3 force(0, 0, 392), torque(10, 0, 0);
    EXPECT_TRUE(sub.notifyFluidInteraction(cg, force, torque, false));
    expectNear(force, BkVector3(0, 0, 196), 1e-12, "force");
    expectNear(torque, BkVector3(2.5, 0, 0), 1e-12, "torque");
    // A geometry without a part has no mass: the force is scaled to nothing.
    BkCollisionGeometry massless(new BkSphere(1));
    force = BkVector3(0, 0, 1);
    EXPECT_TRUE(sub.notifyFluidInteraction(&massless, force, torque, false));
    expectNear(force, BkVector3(0, 0, 0), 0, "zero mass");
}

TEST_F(BkFluidForcesTest, SubscriberAndDensityOrder)
{
    RecordingSub* held = static_cast<RecordingSub*>(mFluid->getSubscriber());
    mFluid->setSubscriber(held); // the same again: kept, not deleted
    EXPECT_EQ(mFluid->getSubscriber(), held);
    FlatFluid* light = new FlatFluid(800);
    FlatFluid* dense = new FlatFluid(1000);
    // The lighter fluid goes in first, so finding the dense one at index 0 shows that the list is
    // ordered by density and not by insertion.
    mUniverse->addFluidState(light);
    mUniverse->addFluidState(dense);
    EXPECT_EQ(mUniverse->getFluidState(0), dense);
    // Changing the density of a fluid already in the list has to move it: 2000 now beats 1000
    // without the fluid being added again.
    light->setDefaultDensity(2000);
    EXPECT_EQ(mUniverse->getFluidState(0), light);
    EXPECT_EQ(mUniverse->getFluidStateCount(), 2);
}

TEST_F(BkFluidForcesTest, BoxCellLengthsRefuseZeroAndClampTinyOnes)
{
    // The cell lengths are static and so shared by all boxes. They are saved here and put back at
    // the end, because the cell counts expected in BoxCellsAndHalfBuoyancy depend on them.
    const BkVector3 old = BkFluidState::getBoxSubdivisionSideMaxLengthXYZ();
    // Each component is judged alone: 0 and infinity are refused and leave the old x and y, while
    // the 2 for z is taken.
    BkFluidState::setBoxSubdivisionSideMaxLengthXYZ(BkVector3(0, INFINITY, 2));
    expectNear(BkFluidState::getBoxSubdivisionSideMaxLengthXYZ(), BkVector3(old[0], old[1], 2), 0, "lengths");
    // A side of 1 divided by 1e-300 asks for about 1e300 cells, far more than an int holds. The
    // query count below shows that 1024 are used.
    BkFluidState::setBoxSubdivisionSideMaxLengthXYZ(BkVector3(1e-300, 1, 1));
    // The box crosses the surface: the cell count along x is clamped, not overflowed.
    BkCollisionGeometry* cg = body(new BkBox(1, 1, 1), BkVector3(0, 0, 0));
    // Replacing the subscriber gives up the one mFluid owned, so mSub must not be used in the rest
    // of this test.
    mFluid->setSubscriber(nullptr);
    EXPECT_TRUE(BkAddBoxFluidInteractionForce(cg, mFluid));
    // Each cell asks for the level once, and so does each of the 4 quarters of the 6 faces, which
    // adds 24.
    EXPECT_EQ(mFluid->mLevelQueries.load(), 1024 * 2 * 2 + 24); // cells, then the face quarters
    BkFluidState::setBoxSubdivisionSideMaxLengthXYZ(old);
}

// --- spheres, capsules, cylinders ----------------------------------------------------------

TEST_F(BkFluidForcesTest, SphereBuoyancyIsRhoGTimesSubmergedVolume)
{
    BkCollisionGeometry* cg = body(new BkSphere(1), BkVector3(0, 0, 0));
    EXPECT_TRUE(BkAddSphereFluidInteractionForce(cg, mFluid));
    ASSERT_EQ(mSub->forces.size(), 1u);
    // Half of the unit sphere is 2π/3, so the force is 9800 · 2.0944 ≈ 20525 straight up. The
    // sphere is at rest, so no drag mixes in, and the x and y axes are checked to be zero.
    expectNear(mSub->forces[0], BkVector3(0, 0, rhoG() * 2 * kPi / 3), 1e-9, "half sphere");
    mSub->forces.clear();
    // The level swept through the sphere: the buoyancy is the cap volume each time.
    for (double lv = -0.9; lv < 1; lv += 0.3) {
        mFluid->mLevel = lv;
        mSub->forces.clear();
        ASSERT_TRUE(BkAddSphereFluidInteractionForce(cg, mFluid));
        // s is the depth of the sphere below the level, from its lowest point at -1. The cap
        // volume is πs²(3 - s)/3 for radius 1; s = 1 gives 2π/3 again, the half sphere.
        const double s = 1 + lv;
        EXPECT_NEAR(mSub->forces[0][2], rhoG() * kPi * s * s * (3 - s) / 3, 1e-8) << lv;
    }
    // The level now lies below the lowest point of the sphere at -1. A dry shape has to return
    // false without calling the subscriber.
    mFluid->mLevel = -1.5;
    mSub->forces.clear();
    EXPECT_FALSE(BkAddSphereFluidInteractionForce(cg, mFluid));
    EXPECT_TRUE(mSub->forces.empty());
}

TEST_F(BkFluidForcesTest, CapsulesAndCylindersFloatByTheirVolumes)
{
    struct Case {
        const char* name;
        BkGeometry* shape;
        BkFluidInteractionForceFn fn;
        // Volume under the level 0, which cuts each shape through its centre. The cylinder has a
        // cross-section of 0.25π and 1 of its 2 units of length under. The cable segment expects
        // the same, so its round ends do not count. The long capsule has 2π + 4π/3 = 10π/3 in all,
        // and half of that is 5π/3.
        BkReal expectedVolume;
    } cases[] = {
        {"short capsule as a sphere", new BkCapsule(1, 0.05), BkAddCapsuleFluidInteractionForce, 2 * kPi / 3},
        {"upright cylinder half under", new BkCylinder(0.5, 2), BkAddCylinderFluidInteractionForce, 0.25 * kPi},
        {"cable segment half under", new BkCapsule(0.5, 2), BkAddCableSegmentFluidInteractionForce, 0.25 * kPi},
        // A capsule of L 2, r 1 acts as a cylinder of half-height 5/3.
        {"long capsule", new BkCapsule(1, 2), BkAddCapsuleFluidInteractionForce, kPi * 5 / 3},
    };
    // The bodies of all cases pile up at the origin, which does no harm because the frame is not
    // stepped and no contacts arise.
    for (const Case& c : cases) {
        BkCollisionGeometry* cg = body(c.shape, BkVector3(0, 0, 0));
        mSub->forces.clear();
        EXPECT_TRUE(c.fn(cg, mFluid)) << c.name;
        EXPECT_NEAR(mSub->total()[2], rhoG() * c.expectedVolume, 1e-8) << c.name;
    }
}

TEST_F(BkFluidForcesTest, LyingCylinderTakesFiveSlices)
{
    BkCollisionGeometry* cg = body(new BkCylinder(0.5, 2), BkVector3(0, 0, 0));
    BkTransform tm;
    // A cylinder's axis is its local z, so a quarter turn about x lays it flat with the surface
    // running along its axis.
    tm.rotateSelf(BkVector3(1, 0, 0), kPi / 2);
    cg->getPart()->setTransform(tm);
    cg->updateAbsoluteTransform();
    mFluid->setSubscriber(nullptr);
    EXPECT_TRUE(BkAddCylinderFluidInteractionForce(cg, mFluid));
    // Without a subscriber the force goes straight to the part. The part was not stepped or pushed
    // before, so its force is this one call's result: half of the volume π · 0.25 · 2, times 9800.
    const BkVector3 f = cg->getPart()->getForce();
    EXPECT_NEAR(f[2], rhoG() * 0.5 * kPi * 0.25 * 2, 1e-8);
}

TEST_F(BkFluidForcesTest, SubmergedCylinderMovingSidewaysMeetsSideDrag)
{
    BkCollisionGeometry* cg = body(new BkCylinder(0.5, 2), BkVector3(0, 0, -5));
    cg->getPart()->setLinearVelocity(2, 0, 0);
    EXPECT_TRUE(BkAddCylinderSideFluidInteractionForce(cg, mFluid));
    const BkReal r = 0.5, hh = 1, v = 2, Cside = BkFluidState::sCylinderDragCoeff;
    // Drag is ½ρv² times the coefficient and the side area 2r · 2hh; the ½ cancels one of the
    // twos. With these numbers it is 4000 · Cside against the motion.
    EXPECT_NEAR(mSub->total()[0], -2 * r * hh * Cside * 1000 * v * v, 1e-9);
    // The cable segment moving along its axis: no end force.
    BkCollisionGeometry* seg = body(new BkCapsule(0.1, 1), BkVector3(0, 0, -5));
    seg->getPart()->setLinearVelocity(0, 0, 3);
    mSub->forces.clear();
    EXPECT_TRUE(BkAddCableSegmentFluidInteractionForce(seg, mFluid));
    // Buoyancy alone, for the volume π · 0.1² · 1. Drag on the ends would act along z as well and
    // would show up in this sum.
    EXPECT_NEAR(mSub->total()[2], rhoG() * kPi * 0.01 * 1, 1e-9);
}

// --- boxes ----------------------------------------------------------------------------------

TEST_F(BkFluidForcesTest, BoxCellsAndHalfBuoyancy)
{
    struct Case {
        BkReal hx, hy, hz;
        int cells;
    } cases[] = {{0.5, 0.5, 0.5, 8}, {3.7, 1, 0.2, 12}};
    for (const Case& c : cases) {
        BkCollisionGeometry* cg = body(new BkBox(2 * c.hx, 2 * c.hy, 2 * c.hz), BkVector3(0, 0, 0));
        BkCollisionGeometry::FluidInteractionData fd;
        // With drag and added mass off the face quarters are not sampled, so the number of level
        // queries equals the number of cells.
        fd.setDragCoefficient(BkVector3(0, 0, 0));
        fd.setAddedMassCoefficient(BkVector3(0, 0, 0));
        cg->setFluidInteractionData(fd);
        // The fluid is shared by both cases, so its counter and the recorded forces have to start
        // again for each.
        mFluid->mLevelQueries = 0;
        mSub->forces.clear();
        EXPECT_TRUE(BkAddBoxFluidInteractionForce(cg, mFluid));
        EXPECT_EQ(mFluid->mLevelQueries.load(), c.cells);
        // 4 · hx · hy · hz is half the box volume 8 · hx · hy · hz. The second case gives 4 · 3.7
        // · 1 · 0.2 = 2.96, so 29008 upwards.
        EXPECT_NEAR(mSub->total()[2], rhoG() * 4 * c.hx * c.hy * c.hz, 1e-8);
    }
}

TEST_F(BkFluidForcesTest, SubmergedBoxDragAndMomentAboutY)
{
    BkCollisionGeometry* cg = body(new BkBox(1, 0.6, 0.3), BkVector3(0, 0, -5));
    mFluid->setSubscriber(nullptr);
    BkCollisionGeometry::FluidInteractionData fd;
    fd.setAddedMassCoefficient(BkVector3(0, 0, 0));
    // Three different coefficients show which of them enter the moment: about y the faces across x
    // (2) and across z (5) resist, while the y faces turn in their own plane and the 3 stays out.
    fd.setDragMomentCoefficient(BkVector3(2, 3, 5));
    cg->setFluidInteractionData(fd);
    const BkReal w = 1.5, dx = 1, dy = 0.6, dz = 0.3;
    cg->getPart()->setAngularVelocity(0, w, 0);
    EXPECT_TRUE(BkAddBoxFluidInteractionForce(cg, mFluid));
    const BkVector3 t = cg->getPart()->getTorque();
    // A face of span d and width dy that turns about its middle meets a speed of w·x at distance
    // x. Integrating ½ρ(wx)²·x over both halves gives ρw²·dy·d⁴/64. The z faces span dx and the x
    // faces span dz; together that is about -105.8 here.
    EXPECT_NEAR(t[1], -w * w * 1000 * dy * (2 * std::pow(dz, 4) + 5 * std::pow(dx, 4)) / 64, 1e-9);

    cg->getPart()->setAngularVelocity(0, 0, 0);
    cg->getPart()->setLinearVelocity(2, 0, 0);
    // The first recorder went when the subscriber was set to null above, so a new one is needed,
    // and mFluid owns it in turn.
    mFluid->setSubscriber(new RecordingSub);
    RecordingSub* sub = static_cast<RecordingSub*>(mFluid->getSubscriber());
    EXPECT_TRUE(BkAddBoxFluidInteractionForce(cg, mFluid));
    // The drag coefficients were left at their defaults, and the result corresponds to 1 along x:
    // -½ · 1000 · (0.6 · 0.3) · 2² = -360.
    EXPECT_NEAR(sub->total()[0], -0.5 * 1000 * dy * dz * 4, 1e-9);
    fd.setDragCoefficient(BkVector3(0, 1, 1));
    cg->setFluidInteractionData(fd);
    sub->forces.clear();
    EXPECT_TRUE(BkAddBoxFluidInteractionForceNoAddedMass(cg, mFluid));
    // The tolerance is zero because a coefficient of 0 along the motion has to remove the x force
    // exactly, not just make it small.
    EXPECT_NEAR(sub->total()[0], 0, 0);
}

TEST_F(BkFluidForcesTest, FloatingBoxSettlesAtItsArchimedesDraft)
{
    const BkReal g = 9.80665;
    for (BkReal m : {400.0, 1000.0, 1600.0}) {
        // Each mass gets a new frame, so the previous box and water are gone. mUniverse has to be
        // fetched again because body() adds the part through it.
        BkFrame::release();
        mFrame = BkFrame::instance();
        mUniverse = &mFrame->getUniverse();
        FlatFluid* water = new FlatFluid(1000, 0);
        // The fluid is given the same gravity as the box. With its default of 9.8 the draft would
        // come out deeper by the factor 9.80665/9.8.
        water->setGravity(0, 0, -g);
        mUniverse->addFluidState(water);
        BkCollisionGeometry* cg = body(new BkBox(2, 2, 0.5), BkVector3(0, 0, 0.3), m);
        cg->setFluidInteractionEnabled(true);
        for (int i = 0; i < 3000; ++i)
            mFrame->step();
        BkReal pos[3];
        cg->getPart()->getPosition(pos);
        // The footprint is 2 · 2 = 4, so the draft is m/4000 and the centre floats at half the
        // height less the draft: 0.15 for 400, 0 for 1000 and -0.15 for 1600. The box would go
        // under entirely from a mass of 2000.
        EXPECT_NEAR(pos[2], 0.25 - m / (4 * 1000), 1e-3) << m;
    }
}

// --- meshes ---------------------------------------------------------------------------------

TEST_F(BkFluidForcesTest, ConvexCubeBuoyancyEntirelyAndHalfUnder)
{
    const double cube[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    BkConvexMesh* mesh = new BkConvexMesh(cube, 8, 0.0);
    // The cube has its corner at its local origin, not its centre. Shifting x and y by -0.5
    // centres it, and z = -5 makes it span -5 to -4, wholly under.
    BkCollisionGeometry* cg = body(mesh, BkVector3(-0.5, -0.5, -5));
    EXPECT_TRUE(BkAddConvexMeshFluidInteractionForce(cg, mFluid));
    EXPECT_NEAR(mSub->total()[2], rhoG() * mesh->getVolume(), 1e-8);
    EXPECT_TRUE(mSub->lastAllIn);
    // The cube now spans -0.5 to 0.5, so the level 0 halves it; at z = 3 further down it is dry.
    cg->getPart()->setPosition(-0.5, -0.5, -0.5);
    cg->updateAbsoluteTransform();
    mSub->forces.clear();
    EXPECT_TRUE(BkAddConvexMeshFluidInteractionForce(cg, mFluid));
    EXPECT_NEAR(mSub->total()[2], rhoG() * 0.5, 1e-8);
    cg->getPart()->setPosition(-0.5, -0.5, 3);
    cg->updateAbsoluteTransform();
    mSub->forces.clear();
    EXPECT_FALSE(BkAddConvexMeshFluidInteractionForce(cg, mFluid));
    EXPECT_TRUE(mSub->forces.empty());
    // The mesh-data function on a convex shape warns and does nothing.
    EXPECT_FALSE(BkAddTriangleMeshDataFluidInteractionForce(cg, mFluid));
}

// --- motion in still fluid -----------------------------------------------------------------

TEST_F(BkFluidForcesTest, SinkingSphereReachesTerminalSpeed)
{
    const BkReal g = 9.80665, gf = 9.8, r = 0.1, m = 10, rho = 1000;
    // A level of 1000 keeps the sphere under for the whole fall, so buoyancy stays constant.
    FlatFluid* water = new FlatFluid(rho, 1000);
    water->setSubscriber(nullptr);
    mUniverse->addFluidState(water);
    BkCollisionGeometry* cg = body(new BkSphere(r), BkVector3(0, 0, 0), m);
    cg->setFluidInteractionEnabled(true);
    for (int i = 0; i < 3000; ++i)
        mFrame->step();
    const BkReal V = 4 * kPi * r * r * r / 3;
    const BkReal Cd = BkFluidState::sSphereDragCoeff;
    // At terminal speed the weight less the buoyancy, 98.07 - 41.05 = 57.02, equals the drag
    // Cd·ρ·πr²·v². There is no factor ½ in this drag, so it must not be added here.
    const BkReal terminal = std::sqrt((m * g - rho * V * gf) / (Cd * rho * kPi * r * r));
    EXPECT_NEAR(-cg->getPart()->getLinearVelocity()[2], terminal, 0.005 * terminal);
}

TEST_F(BkFluidForcesTest, AddedMassSlowsAPushedCubeAlongEachAxis)
{
    // A neutrally buoyant cube with drag off, pushed along one axis at a time.
    const BkReal rho = 1000, side = 0.5, V = side * side * side, m = rho * V, F = 50;
    struct Case {
        int axis;
        // The entries for the axes not pushed differ from the one that counts, so reading the
        // wrong axis changes the result.
        BkVector3 CA;
    } cases[] = {{0, BkVector3(1, 2, 3)}, {1, BkVector3(3, 2, 1)}, {2, BkVector3(2, 3, 1)}};
    for (const Case& c : cases) {
        BkFrame::release();
        mFrame = BkFrame::instance();
        mUniverse = &mFrame->getUniverse();
        // Both gravities are off, so the push and the resistance of the fluid are all that acts.
        mUniverse->setGravity(0, 0, 0);
        FlatFluid* water = new FlatFluid(rho, 1000);
        water->setGravity(0, 0, 0);
        water->setSubscriber(nullptr);
        mUniverse->addFluidState(water);
        BkCollisionGeometry* cg = body(new BkBox(side, side, side), BkVector3(0, 0, 0), m);
        BkCollisionGeometry::FluidInteractionData fd;
        fd.setDragCoefficient(BkVector3(0, 0, 0));
        fd.setAddedMassCoefficient(c.CA);
        cg->setFluidInteractionData(fd);
        cg->setFluidInteractionEnabled(true);
        BkVector3 push(0, 0, 0);
        push[c.axis] = F;
        const BkReal dt = mFrame->getTimeStep();
        BkReal vBefore = 0;
        for (int i = 0; i < 400; ++i) {
            vBefore = cg->getPart()->getLinearVelocity()[c.axis];
            // The push is added again before each step, so that it acts throughout the run.
            cg->getPart()->addForce(push);
            mFrame->step();
        }
        // Taken over the last step alone, so that the first steps from rest do not enter the
        // measured acceleration.
        const BkReal a = (cg->getPart()->getLinearVelocity()[c.axis] - vBefore) / dt;
        // A coefficient of 1 adds no mass; what exceeds it adds that multiple of the displaced
        // mass ρV = 125. Axis 0 has 1 and gives 50/125 = 0.4, axis 1 has 2 and gives 50/250 = 0.2,
        // and axis 2 has 1 again.
        const BkReal expected = F / (m + (c.CA[c.axis] - 1) * rho * V);
        EXPECT_NEAR(a, expected, 0.005 * expected) << "axis " << c.axis;
    }
}

namespace {

// A unit cube centred at the origin as 12 triangles wound counter-clockwise seen from outside.
BkTriangleMeshBVTree* cubeMesh()
{
    BkTriangleMeshBVTree* mesh = new BkTriangleMeshBVTree(12, BkTriangleMeshBVTree::OptionDefault);
    double v[8][3];
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the signs of x, y and z: corner 5 is binary 101, so (0.5, -0.5,
        // 0.5). The index table below relies on this numbering.
        v[i][0] = i & 1 ? 0.5 : -0.5;
        v[i][1] = i & 2 ? 0.5 : -0.5;
        v[i][2] = i & 4 ? 0.5 : -0.5;
    }
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const int* q : quads) {
        // Both triangles keep the corner order of the quad and so its winding. The outward
        // normals, and with them the signs of volume and force, depend on it.
        mesh->addTriangleByVertexCopy(v[q[0]], v[q[1]], v[q[2]]);
        mesh->addTriangleByVertexCopy(v[q[0]], v[q[2]], v[q[3]]);
    }
    mesh->build();
    return mesh;
}

// A flat fluid answering NaN at points near one spot.
class NaNSpotFluid : public FlatFluid {
public:
    BkReal getLevel(const double* p) const override
    {
        // Tests x alone, so the whole plane x = 0.5 answers NaN. With the cube at the origin that
        // covers both triangles of its +x face.
        return std::fabs(p[0] - 0.5) < 1e-9 ? NAN : FlatFluid::getLevel(p);
    }
};

// A flat fluid whose density is not a number: the buoyancy is not either.
class NaNDensityFluid : public FlatFluid {
public:
    BkReal getDensity(const double*) const override { return NAN; }
};

} // namespace

TEST_F(BkFluidForcesTest, TriangleMeshCubeBuoyancyAndTheNaNFluid)
{
    BkTriangleMeshBVTree* mesh = cubeMesh();
    BkCollisionGeometry* cg = body(mesh, BkVector3(0, 0, -5));
    EXPECT_TRUE(BkAddTriangleMeshDataFluidInteractionForce(cg, mFluid));
    EXPECT_NEAR(mSub->total()[2], rhoG() * mesh->getVolume(), 1e-8);
    cg->getPart()->setPosition(0, 0, 0);
    cg->updateAbsoluteTransform();
    for (BkFluidInteractionForceFn fn :
         {BkAddTriangleMeshDataFluidInteractionForce, BkAddTriangleMeshFluidInteractionForcePlanar}) {
        mSub->forces.clear();
        EXPECT_TRUE(fn(cg, mFluid));
        // With the level through the middle the side faces are partly under, so both mesh
        // functions have to count just the wet part to arrive at 0.5.
        EXPECT_NEAR(mSub->total()[2], rhoG() * 0.5, 1e-8);
    }
    // A face moving into the fluid while the cube lies wholly under meets −½ρAv² along its normal.
    cg->getPart()->setPosition(0, 0, -5);
    cg->getPart()->setLinearVelocity(0, 0, -2);
    cg->updateAbsoluteTransform();
    mSub->forces.clear();
    EXPECT_TRUE(BkAddTriangleMeshDataFluidInteractionForce(cg, mFluid));
    // Buoyancy of the unit cube plus ½ · 1000 · 1 · 2² = 2000 on the bottom face, 11800 in all.
    // The top face moves away from the fluid and adds nothing.
    EXPECT_NEAR(mSub->total()[2], rhoG() * 1 + 0.5 * 1000 * 1 * 4, 1e-8);

    // The fluid answers NaN at the centroid of the triangles of the face x = 0.5: nothing at all.
    NaNSpotFluid nan;
    // Owned by nan from the next line on, so it can be read as long as nan lives.
    RecordingSub* sub = new RecordingSub;
    nan.setSubscriber(sub);
    cg->getPart()->setPosition(0, 0, 0);
    cg->updateAbsoluteTransform();
    EXPECT_FALSE(BkAddTriangleMeshDataFluidInteractionForce(cg, &nan));
    EXPECT_TRUE(sub->forces.empty());
    // Moving, so that drag accumulates before the buoyancy turns out not to be a number.
    NaNDensityFluid nanDensity;
    RecordingSub* sub2 = new RecordingSub;
    nanDensity.setSubscriber(sub2);
    cg->getPart()->setLinearVelocity(0, 0, -2);
    // One bad number has to discard the entire result: returning false without a call to the
    // subscriber shows that the drag already summed is not applied on its own.
    EXPECT_FALSE(BkAddTriangleMeshDataFluidInteractionForce(cg, &nanDensity));
    EXPECT_TRUE(sub2->forces.empty());
}

// --- height-field fluid ---------------------------------------------------------------------

TEST_F(BkFluidForcesTest, HeightFieldFluidLevelsFollowTheTurnedGrid)
{
    // A ramp of height x over x, y in [-2, 2], turned 90° about x: its local z is world −y.
    BkArray<double> heights;
    // Five samples a side for four cells, with x running fastest. Sample i lies at x = -2 + i and
    // has just that height, so interpolation gives x exactly.
    for (int j = 0; j <= 4; ++j)
        for (int i = 0; i <= 4; ++i)
            heights.push_back(-2.0 + i);
    BkPart* ground = new BkPart();
    ground->setControl(BkPart::kControlStatic);
    BkCollisionGeometry* surface = new BkCollisionGeometry(new BkHeightField(4, 4, 1, 1, -2, -2, heights));
    ground->addCollisionGeometry(surface);
    BkTransform tm;
    tm.rotateSelf(BkVector3(1, 0, 0), kPi / 2);
    ground->setTransform(tm);
    mUniverse->addPart(ground);
    surface->updateAbsoluteTransform();
    const BkVector3 normal = surface->getTransformAbsolute().axis(2);
    BkHeightFieldFluidState fluid(surface);
    // The fluid's up vector has to agree with the grid's turned z axis, because heights are
    // measured along it.
    fluid.setGravity(normal * -9.8);
    // Local (x, y) = (world x, world z) for this turn.
    for (double x : {-1.5, 0.25, 1.75}) {
        // The 7 lies along the up vector and must not affect the level, which depends on the place
        // in the grid alone.
        const double p[3] = {x, 7, 0.5};
        EXPECT_NEAR(fluid.getLevel(p), x, 1e-9) << x;
    }
    const double outside[3] = {5, 0, 0};
    // Off the grid the level is the lowest double, so that any point counts as above the fluid.
    EXPECT_EQ(fluid.getLevel(outside), -std::numeric_limits<double>::max());
    const double lo[3] = {10, 10, 10}, hi[3] = {11, 11, 11};
    double mn, mx;
    fluid.getMinMaxLevel(lo, hi, &mn, &mx);
    EXPECT_EQ(mx, -std::numeric_limits<double>::max());

    // A geometry without a height field: the report, and nothing is ever in the fluid.
    MessageCapture messages;
    BkCollisionGeometry sphere(new BkSphere(1));
    BkHeightFieldFluidState wrong(&sphere);
    ASSERT_EQ(messages.fatals.size(), 1u);
    EXPECT_NE(messages.fatals[0].text.find("BkHeightFieldFluidState::BkHeightFieldFluidState: the given collision "
                                           "geometry must contain a BkHeightField.\n"),
              std::string::npos);
    EXPECT_EQ(wrong.getLevel(outside), -std::numeric_limits<double>::max());
}
