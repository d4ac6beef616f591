/*
 * Checks a single model from creation to destruction: initial values, pool reuse, swept bounds,
 * velocities derived from a move, relative frames and mass properties. The model works through
 * pointers to arrays the caller owns, so a test hands over its own matrices and velocity vectors
 * and reads the results straight from them. Matrices hold the axes in rows 0 to 2 and the
 * translation in row 3. Most tests share the fixture's box and identity transform, which keeps the
 * expected numbers short enough to work out by hand.
 */
#include "QocTestTypes.h"

#include "Bk/BkThread.h"
#include "QoMemoryAPI.h"
#include "QoPool.h"
#include "QocModel.h"

#include <gtest/gtest.h>

#include <math.h>

using namespace qoctest;

namespace {

// Holds one model around a box with half extents (0.5, 1, 1.5). The three sizes differ so that a
// swapped axis shows up in bounds and inertia.
class QocModelTest : public FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        // The type is registered before a box of it is made and given to a model.
        registerTestBox(kQocGeometryBox);
        box = makeBox(kQocGeometryBox, 0.5, 1.0, 1.5);
        setIdentity(tm);
        m = QocModelCreate(&box.header);
        ASSERT_NE(m, nullptr);
        QocModelSetTransformPtr(m, tm);
    }
    void TearDown() override
    {
        QocModelDestroy(m);
        FrameworkTest::TearDown();
    }
    // The model stores the address of this header, and of tm below, so both must outlive it; as
    // members they last until after TearDown.
    TestBox box;
    QoMatrix4 tm;
    QocModelID m = nullptr;
};

TEST_F(QocModelTest, NewModelHasTheInitialValues)
{
    EXPECT_EQ(m->mGeometry, &box.header);
    EXPECT_EQ(m->mDensity, 1.0);
    EXPECT_EQ(m->mSpaceID, -1);
    EXPECT_EQ(m->mSpace, nullptr);
    EXPECT_EQ(m->linearVelocity, QocDefault0Velocity);
    EXPECT_EQ(m->angularVelocity, QocDefault0Velocity);
    EXPECT_EQ(m->linearAcceleration, QocDefault0Velocity);
    // The padding starts from a float literal. 0.005f widened to double differs from 0.005, so an
    // exact comparison needs the cast.
    EXPECT_EQ(m->mPadding, static_cast<double>(0.005f));
    EXPECT_EQ(m->mSetVelocityPtrFn, QocModelSetVelocityPtr);
    EXPECT_EQ(m->mTemporaryDisabledStatus, kNotTemporaryDisabled);
    EXPECT_FALSE(m->mFastMoving);
    EXPECT_EQ(m->mMutex, nullptr);
    EXPECT_EQ(m->mRequestID, 0);
    EXPECT_EQ(m->mResponseID, 0);

    // The default is set before the model is created, because it is at creation that the new model
    // takes it.
    QocModelSetDefaultContactTolerance(0.001);
    QocModelID other = QocModelCreate(&box.header);
    EXPECT_EQ(QocModelGetContactTolerance(other), 0.001);
    QocModelDestroy(other);
}

TEST_F(QocModelTest, DestroyedModelsGoBackToThePoolWithTheirMutexFreed)
{
    QocModelID other = QocModelCreate(&box.header);
    other->mMutex = Bk::BkMutexCreate(); // freed by destroy (a leak shows under ASan)
    QocModelDestroy(other);
    EXPECT_EQ(QocModelCreate(&box.header), other); // the pool hands back the last element returned
    QocModelDestroy(other);
}

void* failingCreate(size_t) { return nullptr; }

TEST_F(QocModelTest, AnExhaustedPoolGivesNoModel)
{
    QoPool pool = {};
    // Room for one element: the first model uses it up, so the second has to ask the allocator for
    // more.
    QoPoolInit(&pool, 1, (int)sizeof(QocModel), 0);
    QocModelID first = QocModelCreateInPool(&box.header, &pool);
    ASSERT_NE(first, nullptr);
    // The swap comes after the ASSERT above, whose early return would otherwise leave the failing
    // allocator installed for later tests.
    const QoMemoryAPIStruct saved = QoMemoryAPI;
    QoMemoryAPI.create = failingCreate;
    QoMemoryAPI.createZeroed = failingCreate;
    QocModelID second = QocModelCreateInPool(&box.header, &pool);
    // Restored before anything is checked or released, so that only the one creation runs without
    // memory.
    QoMemoryAPI = saved;
    EXPECT_EQ(second, nullptr);
    QocModelDestroyInPool(first, &pool);
    QoPoolTerm(&pool);
}

TEST_F(QocModelTest, PathBoxOfAFastModelCoversItsMotion)
{
    QoReal v[3] = {10, 0, 0}, w[3] = {0, 0, 0}, a[3] = {0, 0, 0};
    QocModelSetVelocityPtr(m, v, w, a);
    // Laid out as min and max per axis: x in 0 and 1, y in 2 and 3, z in 4 and 5.
    const QoReal current[6] = {-0.5, 0.5, -1.0, 1.0, -1.5, 1.5};
    struct Case {
        bool fast;
        QoReal duration;
        QoReal extraX; // the box grows by v·duration in x, only for a fast model over a duration
    } cases[] = {{true, 0.1, 10 * 0.1}, {false, 0.1, 0.0}, {true, 0.0, 0.0}};
    // Moving along +x, only the upper x face is pushed out: the fast case gives 0.5 + 10 · 0.1 =
    // 1.5, while the lower face stays at -0.5.
    for (const Case& c : cases) {
        m->mFastMoving = c.fast;
        QoReal lo[3], hi[3];
        QocModelGetPathAABB(m, lo, hi, c.duration);
        EXPECT_NEAR(hi[0], current[1] + c.extraX, 1e-12) << c.fast << c.duration;
        EXPECT_NEAR(lo[0], current[0], 1e-12);
        for (int i = 1; i < 3; ++i) {
            EXPECT_NEAR(lo[i], current[2 * i], 1e-12);
            EXPECT_NEAR(hi[i], current[2 * i + 1], 1e-12);
        }
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(m->mBounds[i], current[i], 1e-12) << "mBounds keeps the current box";
    }
}

TEST_F(QocModelTest, PathBoxFollowsAnAccelerationWhenOneIsSet)
{
    // With zero velocity, any growth of the box comes from the acceleration alone: 0.5 · 10 · 0.2²
    // = 0.2, so the lower z face goes from -1.5 to -1.7.
    QoReal v[3] = {0, 0, 0}, w[3] = {0, 0, 0}, acc[3] = {0, 0, -10};
    QocModelSetVelocityPtr(m, v, w, acc);
    m->mFastMoving = true;
    QoReal lo[3], hi[3];
    const QoReal h = 0.2;
    QocModelGetPathAABB(m, lo, hi, h);
    EXPECT_NEAR(lo[2], -1.5 - 0.5 * 10 * h * h, 1e-12); // a·h²/2
    QocModelSetVelocityPtr(m, v, w, nullptr);           // no acceleration array: no acceleration
    QocModelGetPathAABB(m, lo, hi, h);
    EXPECT_NEAR(lo[2], -1.5, 1e-12);
}

TEST_F(QocModelTest, MoveToDerivesVelocitiesOverTheStep)
{
    // The nines are neither expected result, so a component that MoveTo fails to write is noticed.
    QoReal v[3] = {9, 9, 9}, w[3] = {9, 9, 9};
    QocModelSetVelocityPtr(m, v, w, nullptr);
    QoMatrix4 to;
    setIdentity(to);
    to[3][0] = 1;
    to[3][1] = 2;
    to[3][2] = 3;
    // The model starts at the origin, so (1, 2, 3) over 0.5 gives velocities (2, 4, 6).
    QocModelMoveTo(m, to, 0.5);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(v[i], (i + 1) / 0.5, 1e-12) << i; // displacement over the step
        EXPECT_NEAR(w[i], 0.0, 1e-12) << i;
        EXPECT_EQ(tm[3][i], to[3][i]);
    }

    // A quarter turn about z: q = (cos π/4, 0, 0, sin π/4), ω = 2·q.xyz / h.
    setTurnZ(to, M_PI / 2, 1, 2, 3);
    // The translation is unchanged, so the linear velocity falls back to zero. The angular formula
    // uses the sine of the half angle: it gives about 2.83 here, where the exact rate is π/2 /
    // 0.5, about 3.14. The two agree only for small turns.
    QocModelMoveTo(m, to, 0.5);
    EXPECT_NEAR(w[2], 2.0 * sin(M_PI / 4) / 0.5, 1e-12);
    EXPECT_NEAR(w[0], 0.0, 1e-12);
    EXPECT_NEAR(v[0], 0.0, 1e-12);

    // A step of 1e-7 or less only copies the transform.
    setIdentity(to);
    to[3][0] = 5;
    // Copied out because MoveTo writes into v itself. Dividing the x displacement of 4 by 1e-7
    // would give 4e7, which the short-step rule prevents.
    const QoReal before[3] = {v[0], v[1], v[2]};
    QocModelMoveTo(m, to, 1e-7);
    EXPECT_EQ(tm[3][0], 5.0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(v[i], before[i]);
}

TEST_F(QocModelTest, MoveToNeverWritesTheSharedZeroVelocity)
{
    // Models without velocity arrays all point at one zero vector; a write through that pointer
    // would set every one of them moving.
    QoReal v[3] = {0, 0, 0};
    QocModelSetLinearVelocityPtr(m, v); // the angular pointer stays at the shared zero vector
    QoMatrix4 to;
    // The turn gives a nonzero angular velocity, so there is something that must not be stored.
    setTurnZ(to, M_PI / 2, 2, 0, 0);
    QocModelMoveTo(m, to, 1.0);
    EXPECT_NEAR(v[0], 2.0, 1e-12);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(QocDefault0Velocity[i], 0.0) << i;

    QocModelID still = QocModelCreate(&box.header); // still pointing at the shared vector
    QoMatrix4 stillTM;
    setIdentity(stillTM);
    QocModelSetTransformPtr(still, stillTM);
    // Both velocity pointers are the shared vector here, yet the transform is still copied.
    QocModelMoveTo(still, to, 1.0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(QocDefault0Velocity[i], 0.0) << i;
    EXPECT_EQ(stillTM[3][0], 2.0);
    QocModelDestroy(still);
}

TEST_F(QocModelTest, RelativeModelsMoveTheirReferenceFrame)
{
    QoMatrix4 rel, ref, world;
    setTurnZ(rel, M_PI / 2, 1, 0, 0);
    setIdentity(ref);
    QocModelSetRelativeTransformPtrs(m, rel, ref, world);
    EXPECT_EQ(QocModelGetReferenceTransformPtr(m), ref);
    EXPECT_EQ(m->mTransformUpdateFn, QocModelCompoundTransforms);

    QoMatrix4 to;
    setIdentity(to);
    to[3][1] = 3;
    // A zero step derives no velocities. The target lands in ref, not in world, and world is
    // recomposed from rel and ref: (1, 0, 0) moved by (0, 3, 0) is (1, 3, 0).
    QocModelMoveTo(m, to, 0.0);
    EXPECT_EQ(ref[3][1], 3.0);
    // The world transform is the relative one followed by the reference frame.
    EXPECT_NEAR(world[3][0], 1.0, 1e-12);
    EXPECT_NEAR(world[3][1], 3.0, 1e-12);
    EXPECT_NEAR(world[0][1], 1.0, 1e-12);

    // Its box follows: half extents (0.5, 1, 1.5) turned a quarter about z swap x and y.
    QoReal lo[3], hi[3];
    QocModelGetAABB(m, lo, hi);
    EXPECT_NEAR(hi[0] - lo[0], 2.0, 1e-12);
    EXPECT_NEAR(hi[1] - lo[1], 1.0, 1e-12);

    QoMatrix4 other;
    setIdentity(other);
    // The same setter has two targets: the reference frame while relative transforms are set, and
    // the global transform once they are cleared with null below.
    QocModelSetReferenceTransformPtr(m, other);
    EXPECT_EQ(m->mRefTM, other);
    QocModelSetRelativeTransformPtrs(m, nullptr, nullptr, tm);
    EXPECT_EQ(m->mTransformUpdateFn, nullptr);
    QocModelSetReferenceTransformPtr(m, other);
    EXPECT_EQ(m->mGlobalTM, other);
}

TEST_F(QocModelTest, CentreOfMassOffsetIsTakenIntoTheModelFrame)
{
    const QoReal com[3] = {1, 2, 3};
    // With no relative transform the offset is simply the negated position; with one, the position
    // is first taken into the model's axes.
    QocModelSetCOMRelativePosition(m, com);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m->mCOMOffset[i], -com[i]);

    QoMatrix4 rel, ref, world;
    setTurnZ(rel, M_PI / 2, 1, 0, 0); // model x is reference y
    setIdentity(ref);
    QocModelSetRelativeTransformPtrs(m, rel, ref, world);
    QocModelSetCOMRelativePosition(m, com);
    // d = com − t = (0, 2, 3); in model axes (r0·d, r1·d, r2·d) = (2, 0, 3).
    EXPECT_NEAR(m->mCOMOffset[0], -2.0, 1e-12);
    EXPECT_NEAR(m->mCOMOffset[1], 0.0, 1e-12);
    EXPECT_NEAR(m->mCOMOffset[2], -3.0, 1e-12);
}

TEST_F(QocModelTest, MassScalesWithDensityAndTurnsWithTheRelativeFrame)
{
    // Volume is 8 · 0.75 = 6, so the mass is 12 and the diagonal of the inertia is (13, 10, 5).
    QocModelSetDensity(m, 2.0);
    QoMatrix4 relOut;
    QoReal I[3][3], volume, mass;
    QocModelGetMassProperties(m, relOut, I, &volume, &mass);
    const QoReal h[3] = {0.5, 1.0, 1.5};
    EXPECT_NEAR(volume, 8 * h[0] * h[1] * h[2], 1e-12);
    EXPECT_NEAR(mass, 2.0 * volume, 1e-12);
    EXPECT_NEAR(I[0][0], mass * (h[1] * h[1] + h[2] * h[2]) / 3, 1e-12);
    EXPECT_NEAR(I[1][1], mass * (h[0] * h[0] + h[2] * h[2]) / 3, 1e-12);
    EXPECT_NEAR(I[2][2], mass * (h[0] * h[0] + h[1] * h[1]) / 3, 1e-12);

    // Turned a quarter about z, the model's x axis is the reference y axis: xx and yy swap,
    // and the centre of mass (the model origin) moves to the relative translation.
    QoMatrix4 rel, ref, world;
    setTurnZ(rel, M_PI / 2, 4, 5, 6);
    setIdentity(ref);
    QocModelSetRelativeTransformPtrs(m, rel, ref, world);
    QoReal J[3][3];
    QocModelGetMassProperties(m, relOut, J, &volume, &mass);
    // The diagonal becomes (10, 13, 5). The translation (4, 5, 6) adds nothing to it, so the
    // inertia is about the centre of mass, not the reference origin.
    EXPECT_NEAR(J[0][0], I[1][1], 1e-12);
    EXPECT_NEAR(J[1][1], I[0][0], 1e-12);
    EXPECT_NEAR(J[2][2], I[2][2], 1e-12);
    EXPECT_NEAR(J[0][1], 0.0, 1e-12);
    EXPECT_NEAR(relOut[3][0], 4.0, 1e-12);
    EXPECT_NEAR(relOut[3][1], 5.0, 1e-12);
    EXPECT_NEAR(relOut[3][2], 6.0, 1e-12);
}

TEST_F(QocModelTest, BoundingSphereCentreIsTakenToTheWorld)
{
    // Written after the pointer was handed over: the model reads the matrix at the time of the
    // query.
    tm[3][0] = 7;
    QoReal c[3], r;
    QocModelGetBSphere(m, c, &r);
    EXPECT_EQ(c[0], 7.0);
    EXPECT_NEAR(r, sqrt(0.25 + 1.0 + 2.25), 1e-12);
}

TEST_F(QocModelTest, DisabledStatusIsRecorded)
{
    // Long term first, then short term, shows that the later status replaces the earlier one.
    QocModelSetTemporaryDisabledStatus(m, kTemporaryDisabledLongTerm);
    EXPECT_EQ(QocModelGetTemporaryDisabledStatus(m), kTemporaryDisabledLongTerm);
    QocModelSetTemporaryDisabledStatus(m, kTemporaryDisabledShortTerm);
    EXPECT_EQ(QocModelGetTemporaryDisabledStatus(m), kTemporaryDisabledShortTerm);
}

} // namespace
