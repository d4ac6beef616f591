/*
 * Exercises how a cable's properties object hands out, parks, makes and destroys segment parts and
 * constraints, and how geometry, fluid, material and contact settings reach them. The default
 * cable starts with 40 parked parts and 39 constraints; pullPart takes a parked part or makes one
 * from the reserve, pushPart parks it again, and the pool size counts parked parts plus reserve.
 * The records kept for parts and constraints sit in arrays that move on a resize, so several tests
 * end by checking that objects and records still point at each other. Later tests use the
 * fixture's universe, because contact subscriptions are held there.
 */
#include "Bk/BkBox.h"
#include "Bk/BkCable.h"
#include "Bk/BkCableProperties.h"
#include "Bk/BkCompositeCollisionGeometry.h"
#include "Bk/BkFluidInteractionForces.h"
#include "Bk/BkPrismatic.h"
#include "Bk/BkSphere.h"

#include "BkCableTestSupport.h"
#include "MessageCapture.h"

#include <memory>
#include <string>

using Bk::BkCable;
using Bk::BkCollisionGeometry;
using Bk::BkCompositeCollisionGeometry;
using Bk::BkConstraint;
using Bk::BkPart;
using Bk::BkUniverse;

namespace {

class CablePools : public CableInUniverse {
protected:
    // The number a part got when it was made. The first forty parts have 0 to 39, so 40 identifies
    // a part made later from the reserve.
    static int indexOf(const BkPart* p) { return p->userData().getValue("Index").getValueInteger(); }
    // Follows the link in both directions: from object to record through getData, then from the
    // record back to the object. A pointer left over from before the arrays moved could pass the
    // null check but fail the second one. ASSERT_NE returns from this helper only, so the calling
    // test goes on after such a failure.
    static void expectRecordsReachTheirObjects(const BkCable* cable)
    {
        for (BkPart* p : parts(cable)) {
            ASSERT_NE(Props::getData(p), nullptr) << p->getName();
            EXPECT_EQ(Props::getData(p)->part, p) << p->getName();
        }
        for (BkConstraint* c : cable->getConstraints()) {
            ASSERT_NE(Props::getData(c), nullptr) << c->getName();
            EXPECT_EQ(Props::getData(c)->constraint, c) << c->getName();
        }
    }
    // Pulls until the pool size equals the reserve, which means no parked part is left and the
    // next pull has to make one. With 40 parked parts and a reserve of 3 the size falls from 43 to
    // 3. Draining down to zero instead would spend the reserve too.
    static void drainParts(Props* props, BkCable* cable)
    {
        while (props->getPoolSize() > props->getPoolReserve())
            props->pullPart(cable);
    }
    // The cast is unchecked, so call this only for a part whose geometry is known to be a
    // composite, from the cable's geometry kind or from an earlier class check.
    static const BkCompositeCollisionGeometry* composite(const BkPart* p)
    {
        return static_cast<const BkCompositeCollisionGeometry*>(geometry(p));
    }
};

} // namespace

TEST_F(CablePools, PullingFromAnEmptyPoolMakesOneSegmentFromTheReserve)
{
    // Once no parked part is left, a pull makes one even at a reserve of 0, so both rounds must
    // end alike with 41 parts. A reserve of 1 drops to 0, and a reserve of 0 must stay there
    // instead of going below zero.
    for (size_t reserve : {size_t(1), size_t(0)}) {
        std::unique_ptr<BkCable> cable(makeCable());
        Props* props = cable->getCableProperties();
        props->setPoolReserve(reserve);
        drainParts(props, cable.get());
        // Opened after the drain, so that only messages from the one pull being tested are
        // counted.
        MessageCapture capture;
        BkPart* made = props->pullPart(cable.get());
        EXPECT_TRUE(capture.fatals.empty()) << "reserve " << reserve;
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(indexOf(made), 40);
        EXPECT_EQ(std::string(made->getName()), "cable_part_40");
        // A pulled part is owned by the cable it was pulled for. The cast brings both sides to the
        // base pointer type before they are compared.
        EXPECT_EQ(Props::getData(made)->owner, static_cast<Bk::BkCableBase*>(cable.get()));
        EXPECT_EQ(props->getPoolMaxSize(), 41u);
        EXPECT_EQ(props->getPoolReserve(), 0u);
        // The new part brings one constraint with it: 40 parts go with 39 constraints, 41 parts
        // with 40.
        EXPECT_EQ(cable->getConstraints().size(), 40u);
        // The constraint made last is the next one handed out. The 39 older ones are numbered 0 to
        // 38, so its number is 39, and it is still disabled because pulling does not enable it.
        BkConstraint* newest = props->pullConstraint();
        EXPECT_EQ(std::string(newest->getName()), "c_constraint_39");
        EXPECT_FALSE(newest->isEnabled());
        expectRecordsReachTheirObjects(cable.get());
    }
}

TEST_F(CablePools, ReserveChangesResizeTheRecordsAndRepointThem)
{
    std::unique_ptr<BkCable> cable(makeCable());
    Props* props = cable->getCableProperties();
    // Records are sized for the existing parts plus the reserve: 40 + 3 = 43 here, and 40 again
    // once the reserve is gone.
    props->setPoolReserve(3);
    EXPECT_EQ(props->getInternalPoolMaxSize(), 43u);
    // A change that would take the reserve below zero stops at zero: 3 - 5 gives 0.
    props->addPoolReserve(-5);
    EXPECT_EQ(props->getPoolReserve(), 0u);
    EXPECT_EQ(props->getInternalPoolMaxSize(), 40u);
    // Growing moves both record arrays; every object must still reach its own record.
    props->addPoolReserve(100);
    EXPECT_EQ(props->getPoolSize(), 140u);
    expectRecordsReachTheirObjects(cable.get());
    // Flags are written in one pass and read in another, after the records have moved. A write
    // that found no record would be dropped and read back as false.
    for (BkPart* p : parts(cable.get()))
        props->setPartSubdivideFlag(p, true);
    for (BkPart* p : parts(cable.get()))
        EXPECT_TRUE(props->getPartSubdivideFlag(p));
}

TEST_F(CablePools, PoolSizeKeepsOrDestroysTheParkedSegments)
{
    std::unique_ptr<BkCable> cable(makeCable());
    Props* props = cable->getCableProperties();
    // Parked parts count towards the requested size first and the reserve covers the rest: 45 with
    // 40 parked gives a reserve of 5, and no part is made yet.
    props->setPoolSize(45);
    EXPECT_EQ(cable->getParts().size(), 40u);
    EXPECT_EQ(props->getPoolReserve(), 5u);
    EXPECT_EQ(props->getPoolSize(), 45u);

    // Going below the number of parked parts destroys them with their constraints instead of
    // keeping three. The requested size is then held as reserve alone.
    props->setPoolSize(3);
    EXPECT_EQ(cable->getParts().size(), 0u);
    EXPECT_EQ(cable->getConstraints().size(), 0u);
    EXPECT_EQ(props->getPoolMaxSize(), 0u);
    EXPECT_EQ(props->getPoolReserve(), 3u);
    EXPECT_EQ(props->getPoolSize(), 3u);

    // The first part of an empty pool starts a chain: no constraint comes with it.
    MessageCapture capture;
    // This pull and the next spend one unit of reserve each, so 3 drops to 1 while the number of
    // existing parts rises to 2.
    BkPart* first = props->pullPart(cable.get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cable->getConstraints().size(), 0u);
    // The second part has a predecessor to be joined to, so the first constraint appears with it.
    BkPart* second = props->pullPart(cable.get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(cable->getConstraints().size(), 1u);
    EXPECT_EQ(props->getPoolMaxSize(), 2u);
    EXPECT_EQ(props->getPoolReserve(), 1u);
    EXPECT_TRUE(capture.fatals.empty());
    expectRecordsReachTheirObjects(cable.get());
}

// Parts and constraints in use keep their records: a chain of N parts holds N - 1 constraints,
// k chains hold N - k, and the records must still cover N - 1 for later segments.
TEST_F(CablePools, PoolSizeKeepsTheRecordsOfTheSegmentsInUse)
{
    struct Case {
        int chains;
    } cases[] = {{1}, {2}, {3}};
    for (const Case& k : cases) {
        std::unique_ptr<BkCable> cable(makeCable());
        Props* props = cable->getCableProperties();
        const size_t used = 6;
        std::vector<BkPart*> inUse;
        for (size_t i = 0; i < used; ++i)
            inUse.push_back(props->pullPart(cable.get()));
        // Pulls and enables as many constraints as the chains would hold over six parts: 5, 4 and
        // 3 for 1, 2 and 3 chains.
        for (size_t j = 0; j + k.chains < used; ++j)
            props->pullConstraint()->enable(true);

        MessageCapture capture;
        // Only parked parts may go. The 34 unused ones are destroyed and the 6 pulled ones stay,
        // although the requested size is smaller than the number in use.
        props->setPoolSize(1);
        EXPECT_EQ(props->getPoolMaxSize(), used) << k.chains << " chains";
        EXPECT_EQ(cable->getParts().size(), used);
        // Five remain whatever the number of chains. With 3 chains only 3 constraints are in use,
        // so 2 unused ones must survive with them.
        EXPECT_EQ(cable->getConstraints().size(), used - 1) << k.chains << " chains";
        expectRecordsReachTheirObjects(cable.get());
        // The owner is stored in the record, so it has to come through the resize together with
        // the link to the part.
        for (BkPart* p : inUse)
            EXPECT_EQ(Props::getData(p)->owner, static_cast<Bk::BkCableBase*>(cable.get()));

        // A seventh part needs a sixth constraint. A resize that made room only for the
        // constraints in use would fall short here as soon as there is more than one chain.
        BkPart* added = props->pullPart(cable.get());
        EXPECT_NE(added, nullptr);
        EXPECT_TRUE(capture.fatals.empty()) << k.chains << " chains";
        EXPECT_EQ(cable->getConstraints().size(), used) << k.chains << " chains";
        expectRecordsReachTheirObjects(cable.get());
    }
}

TEST_F(CablePools, LongTermParkReachesOnlyNewlyParkedParts)
{
    std::unique_ptr<BkCable> cable(makeCable());
    Props* props = cable->getCableProperties();
    std::vector<BkPart*> pulled;
    for (int i = 0; i < 3; ++i)
        pulled.push_back(props->pullPart(cable.get()));
    // The status is set to short-term just before parking, so the change to long-term can be seen
    // afterwards.
    for (BkPart* p : pulled) {
        geometry(p)->setTemporaryDisabledStatus(BkCollisionGeometry::kTemporaryDisabledShortTerm);
        props->pushPart(p);
    }
    props->forceLongTermPark();
    for (BkPart* p : pulled)
        EXPECT_EQ(geometry(p)->getTemporaryDisabledStatus(), BkCollisionGeometry::kTemporaryDisabledLongTerm);
    // The status is put back by hand, without parking the part again. The second call must leave
    // it alone, since it handles the parts parked since the previous call and not the whole pool.
    geometry(pulled[0])->setTemporaryDisabledStatus(BkCollisionGeometry::kTemporaryDisabledShortTerm);
    props->forceLongTermPark();
    EXPECT_EQ(geometry(pulled[0])->getTemporaryDisabledStatus(), BkCollisionGeometry::kTemporaryDisabledShortTerm)
        << "the second call changes nothing";
}

TEST_F(CablePools, RecordAccessorsWithoutARecord)
{
    std::unique_ptr<BkCable> cable(makeCable());
    Props* props = cable->getCableProperties();
    // Neither object was ever part of a cable, so neither has a record. Reads fall back to null,
    // 0.0 or false, and a write is dropped.
    BkPart stranger;
    Bk::BkPrismatic loose;
    EXPECT_EQ(Props::getData(&stranger), nullptr);
    EXPECT_EQ(Props::getData(&loose), nullptr);
    EXPECT_EQ(props->getConstraintLength(&loose), 0.0);
    props->setPartSubdivideFlag(&stranger, true);
    EXPECT_FALSE(props->getPartSubdivideFlag(&stranger));

    BkConstraint* c = props->pullConstraint();
    const double stiffness = c->getLockStiffness(0);
    MessageCapture capture;
    // Zero is refused as well. The stiffness is a unit value divided by the length, so accepting 0
    // would divide by zero; the old length of 10 / 9 and the stiffness derived from it both stay.
    props->setConstraintLength(c, 0);
    ASSERT_EQ(capture.warnings.size(), 1u);
    EXPECT_EQ(capture.warnings[0].text, "BkCableProperties::setConstraintLength: should never get a negative length\n");
    EXPECT_DOUBLE_EQ(props->getConstraintLength(c), 10.0 / 9);
    EXPECT_EQ(c->getLockStiffness(0), stiffness);

    Bk::BkTransform tm;
    tm.setTranslation(1, 2, 3);
    // Only the frame with index 1 is set. Element (3, 2) is the z component of the translation, so
    // it reads 3 there and still 0 for index 0: the two frames are stored apart.
    props->setConstraintRefKinTm(c, tm, 1);
    EXPECT_EQ(props->getConstraintRefKinTm(c, 1)(3, 2), 3);
    EXPECT_EQ(props->getConstraintRefKinTm(c, 0)(3, 2), 0);

    // Valid indices run from 0 to 39 for parts and from 0 to 38 for constraints. One past the end
    // and -1 give null instead of reading outside the list.
    EXPECT_EQ(props->getPartFromAssembly(40), nullptr) << "past the end";
    EXPECT_EQ(props->getConstraintFromAssembly(39), nullptr);
    EXPECT_EQ(props->getConstraintFromAssembly(-1), nullptr);
    EXPECT_EQ(props->getPartFromAssembly(0), *cable->getParts().begin());
}

TEST_F(CablePools, ConstraintAttachmentsFollowTheReferenceLength)
{
    std::unique_ptr<BkCable> cable(makeCable());
    Props* props = cable->getCableProperties();
    BkConstraint* c = props->pullConstraint();
    BkPart* a = props->pullPart(cable.get());
    BkPart* b = props->pullPart(cable.get());
    // On the first part the attachment stays at z = 0 even with a factor of 2.0. On the second
    // part it lies at minus the factor times the reference length: -0.5 * 10 / 9, about -0.56.
    props->setConstraintFirstPart(c, a, 2.0);
    props->setConstraintSecondPart(c, b, 0.5);
    double position[3], primary[3], secondary[3];
    c->getPartAttachmentPositionRel(0, position);
    EXPECT_EQ(position[2], 0.0);
    c->getPartAttachmentPositionRel(1, position);
    EXPECT_DOUBLE_EQ(position[2], -0.5 * 10.0 / 9);
    c->getPartAttachmentAxesRel(1, primary, secondary);
    EXPECT_DOUBLE_EQ(primary[2], -1);
    EXPECT_DOUBLE_EQ(secondary[1], 1);
    EXPECT_EQ(c->getPart(0), a);
    EXPECT_EQ(c->getPart(1), b);
}

// --- geometry kinds, in a universe

TEST_F(CablePools, GeometryKindTransitions)
{
    BkCable* cable = cableInUniverse(Props::kCableGeometryNone);
    Props* props = cable->getCableProperties();
    for (BkPart* p : parts(cable))
        EXPECT_TRUE(p->getCollisionGeometries().empty());

    // Coming from no geometry, the parts get capsules of the minimum segment length 1.0, centred
    // half a length below the part origin at z = -0.5. The parts are parked, so their new
    // geometries must be long-term disabled too.
    props->setCableGeometryType(Props::kCableGeometryCapsule, 0.1);
    for (BkPart* p : parts(cable)) {
        ASSERT_EQ(p->getCollisionGeometries().size(), 1u);
        EXPECT_DOUBLE_EQ(capsule(p)->getLength(), props->getSegmentLengthMin());
        EXPECT_DOUBLE_EQ(geometry(p)->getTransformRelative()(3, 2), -props->getSegmentLengthMin() / 2);
        EXPECT_EQ(geometry(p)->getTemporaryDisabledStatus(), BkCollisionGeometry::kTemporaryDisabledLongTerm);
    }
    EXPECT_EQ(props->getIntersectSubscriber()->getContactCullingIndex(), 1);

    // Enabled while the parts have capsules, since enabling requires geometries. The changes of
    // kind that follow must carry the settings over.
    props->setFluidInteraction(true, 1, 1);
    props->setCableGeometryType(Props::kCableGeometrySphere, 0.2);
    const Bk::BkGeometry* shared = geometry(parts(cable)[0])->getGeometry();
    ASSERT_TRUE(shared->isOfExactClassType(Bk::BkSphere::getStaticClassType()));
    EXPECT_DOUBLE_EQ(static_cast<const Bk::BkSphere*>(shared)->getRadius(), 0.2);
    for (BkPart* p : parts(cable)) {
        EXPECT_EQ(geometry(p)->getGeometry(), shared) << "one sphere for every segment";
        EXPECT_DOUBLE_EQ(geometry(p)->getTransformRelative()(3, 2), -0.5) << "kept from the capsule";
        EXPECT_EQ(geometry(p)->getFluidInteractionForceFn(), &Bk::BkAddSphereFluidInteractionForce);
    }
    EXPECT_EQ(props->getIntersectSubscriber()->getContactCulling(), 1) << "culling kept";
    // The geometry is fetched again instead of read through shared, so the check holds whether the
    // sphere was altered in place or replaced.
    props->setCableGeometryType(Props::kCableGeometrySphere, 0.3);
    EXPECT_DOUBLE_EQ(static_cast<const Bk::BkSphere*>(geometry(parts(cable)[0])->getGeometry())->getRadius(), 0.3);

    // The composite is now the part's only direct geometry, and the capsule sits inside it as a
    // child.
    props->setCableGeometryType(Props::kCableGeometryCapsuleComposite, 0.1);
    for (BkPart* p : parts(cable)) {
        ASSERT_EQ(p->getCollisionGeometries().size(), 1u);
        ASSERT_TRUE(geometry(p)->isOfExactClassType(BkCompositeCollisionGeometry::getStaticClassType()));
        EXPECT_EQ(geometry(p)->getRequestID(), 4);
        ASSERT_EQ(composite(p)->getCollisionGeometries().size(), 1u);
        EXPECT_EQ(geometry(p)->getTemporaryDisabledStatus(), BkCollisionGeometry::kTemporaryDisabledLongTerm);
    }
    // After these two calls the composites carry request id 6 in place of 4. The new radius has to
    // be read from the child capsule, because the composite has no radius of its own.
    props->setCompositeRequestID(6);
    props->setCableGeometryType(Props::kCableGeometryCapsuleComposite, 0.25);
    for (BkPart* p : parts(cable)) {
        EXPECT_EQ(geometry(p)->getRequestID(), 6);
        const BkCollisionGeometry* child = *composite(p)->getCollisionGeometries().begin();
        EXPECT_DOUBLE_EQ(static_cast<const Bk::BkCapsule*>(child->getGeometry())->getRadius(), 0.25);
    }

    props->setCableGeometryType(Props::kCableGeometryNone, 0.1);
    for (BkPart* p : parts(cable))
        EXPECT_TRUE(p->getCollisionGeometries().empty());
    EXPECT_TRUE(props->getFluidInteractionEnabled()) << "kind none leaves the fluid settings";

    // The fluid settings come back with the geometries, though the old kind had none.
    MessageCapture capture;
    props->setCableGeometryType(Props::kCableGeometryCapsule, 0.1);
    EXPECT_TRUE(capture.warnings.empty());
    for (BkPart* p : parts(cable))
        EXPECT_EQ(geometry(p)->getFluidInteractionForceFn(), &Bk::BkAddCableSegmentFluidInteractionForce);
    // Steps the simulation once the last change is made, with geometries that replaced others on
    // parts already in the universe.
    step(2);
}

TEST_F(CablePools, SegmentsMadeFromTheReserveGetTheKindsGeometry)
{
    for (Props::CableGeometryType kind : {Props::kCableGeometrySphere, Props::kCableGeometryCapsuleComposite,
                                          Props::kCableGeometryCapsule, Props::kCableGeometryNone}) {
        std::unique_ptr<BkCable> cable(makeCable(kind));
        Props* props = cable->getCableProperties();
        // One unit of reserve and no parked part left force the next pull to build a part, which
        // must follow the cable's current geometry kind.
        props->setPoolReserve(1);
        drainParts(props, cable.get());
        BkPart* made = props->pullPart(cable.get());
        EXPECT_EQ(indexOf(made), 40);
        if (kind == Props::kCableGeometryNone) {
            EXPECT_TRUE(made->getCollisionGeometries().empty());
            // The checks below read the part's geometry, and this kind has none.
            continue;
        }
        ASSERT_EQ(made->getCollisionGeometries().size(), 1u) << kind;
        const BkCollisionGeometry* cg = geometry(made);
        EXPECT_EQ(cg->getTemporaryDisabledStatus(), BkCollisionGeometry::kNotTemporaryDisabled)
            << "enabled until the cable uses or parks it";
        if (kind == Props::kCableGeometrySphere) {
            EXPECT_EQ(cg->getGeometry(), geometry(props->getPartFromAssembly(0))->getGeometry()) << "shared sphere";
        } else if (kind == Props::kCableGeometryCapsuleComposite) {
            ASSERT_TRUE(cg->isOfExactClassType(BkCompositeCollisionGeometry::getStaticClassType()));
            // A newly made composite has no child yet, unlike those set up by
            // setCableGeometryType, which hold one capsule. Code reading the first child must not
            // count on one here.
            EXPECT_TRUE(composite(made)->getCollisionGeometries().empty());
            EXPECT_EQ(cg->getRequestID(), props->getCompositeRequestID());
        } else {
            EXPECT_DOUBLE_EQ(capsule(made)->getLength(), 1.0);
            EXPECT_DOUBLE_EQ(capsule(made)->getRadius(), 0.1);
        }
    }
}

TEST_F(CablePools, FluidInteractionBySegmentShape)
{
    std::unique_ptr<BkCable> cable(makeCable());
    Props* props = cable->getCableProperties();
    {
        MessageCapture capture;
        // Zero scales draw the warning and leave the enabled flag false, yet the force function
        // and its zero coefficients still reach the geometries, as the loop below checks. A
        // function pointer on a geometry therefore does not prove that the interaction is enabled.
        props->setFluidInteraction(true, 0, 0);
        ASSERT_EQ(capture.warnings.size(), 1u);
        EXPECT_EQ(capture.warnings[0].text, "BkCableProperties::setFluidInteraction: enabling fluid interaction "
                                            "requires positive drag and buoyancy scale.\n");
    }
    EXPECT_FALSE(props->getFluidInteractionEnabled());
    // Every segment part, the one of lowest address included: the cable has no first part yet.
    for (BkPart* p : parts(cable.get())) {
        EXPECT_EQ(geometry(p)->getFluidInteractionForceFn(), &Bk::BkAddCableSegmentFluidInteractionForce)
            << p->getName();
        ASSERT_NE(geometry(p)->getFluidInteractionData(), nullptr);
        EXPECT_EQ(geometry(p)->getFluidInteractionData()->getDragCoefficient()[0], 0.0);
        EXPECT_EQ(geometry(p)->getFluidInteractionData()->getBuoyancyForceScale(), 0.0);
    }
    props->setFluidInteraction(false, 0, 0);
    for (BkPart* p : parts(cable.get()))
        EXPECT_EQ(geometry(p)->getFluidInteractionForceFn(), nullptr);

    props->setFluidInteraction(true, 2, 3);
    // The caller owns the returned geometry, hence the delete below. It belongs to no part, but
    // already carries the current fluid settings, a drag of 2 among them, and has the requested
    // length.
    BkCollisionGeometry* spare = props->getCompositeCapsuleGeometry(0.7);
    EXPECT_EQ(spare->getFluidInteractionForceFn(), &Bk::BkAddCableSegmentFluidInteractionForce);
    EXPECT_EQ(spare->getFluidInteractionData()->getDragCoefficient()[0], 2.0);
    EXPECT_DOUBLE_EQ(static_cast<const Bk::BkCapsule*>(spare->getGeometry())->getLength(), 0.7);
    delete spare;

    props->setCableGeometryType(Props::kCableGeometryCapsuleComposite, 0.1);
    // Force functions sit on two levels: the composite has one for composites, and the child
    // capsule inside it has the cable segment one.
    for (BkPart* p : parts(cable.get())) {
        EXPECT_EQ(geometry(p)->getFluidInteractionForceFn(), &Bk::BkAddCompositeFluidInteractionForce);
        const BkCollisionGeometry* child = *composite(p)->getCollisionGeometries().begin();
        EXPECT_EQ(child->getFluidInteractionForceFn(), &Bk::BkAddCableSegmentFluidInteractionForce);
    }

    std::unique_ptr<BkCable> bare(makeCable(Props::kCableGeometryNone));
    // Declared after the cable without geometry is built, so warning 0 comes from
    // setFluidInteraction.
    MessageCapture capture;
    bare->getCableProperties()->setFluidInteraction(true, 1, 1);
    ASSERT_EQ(capture.warnings.size(), 1u);
    EXPECT_EQ(capture.warnings[0].text, "BkCableProperties::setFluidInteraction: enabling fluid interaction requires "
                                        "collision geometries.\n");
    EXPECT_FALSE(bare->getCableProperties()->getFluidInteractionEnabled());
    // The static setter works on a single part without going through the cable's own check, so it
    // reports a missing geometry with a warning of its own.
    Props::setFluidInteractionOnPart(parts(bare.get())[0], true, Bk::BkVector3(1, 0, 0), 1, Bk::BkVector3());
    ASSERT_EQ(capture.warnings.size(), 2u);
    EXPECT_EQ(capture.warnings[1].text, "BkCableProperties::setFluidInteractionOnPart: Fluid interaction need "
                                        "collision geometries\n.");
}

TEST_F(CablePools, MaterialReachesEverySegmentGeometry)
{
    BkCable* cable = cableInUniverse();
    Props* props = cable->getCableProperties();
    EXPECT_EQ(std::string(props->getMaterial()), universe->getMaterialTable()->getMaterial(0)->getName());
    // This is the entry a cable in the universe reports before a material is set. setMaterial
    // takes the object while getMaterial returns its name, so names are compared as strings.
    Bk::BkMaterial* steel = universe->getMaterialTable()->getMaterial(0);
    props->setMaterial(steel);
    for (BkPart* p : parts(cable))
        EXPECT_EQ(geometry(p)->getMaterial(), steel);
    EXPECT_EQ(std::string(props->getMaterial()), steel->getName());
}

// --- contact subscription

TEST_F(CablePools, SubscriptionFollowsTheUniverse)
{
    BkCable* cable = cableInUniverse();
    Props* props = cable->getCableProperties();
    EXPECT_TRUE(subscribed(universe, props, BkUniverse::kEventFirst)) << "capsules cull, so the cable subscribes";
    EXPECT_TRUE(subscribed(universe, props, BkUniverse::kEventActive));
    EXPECT_FALSE(subscribed(universe, props, BkUniverse::kEventDisjoint));

    BkPart* used = props->pullPart(cable);
    // Parked parts are static, so a part has to be made dynamic before waking can be checked.
    used->setControl(BkPart::kControlDynamic);
    props->setUniverse(nullptr);
    EXPECT_FALSE(subscribed(universe, props, BkUniverse::kEventFirst));
    // Put to sleep while the cable has no universe, so that only the following setUniverse can
    // account for the part being awake.
    used->wakeDynamics(false);
    ASSERT_FALSE(used->isDynamicsAwake());
    props->setUniverse(universe);
    EXPECT_TRUE(used->isDynamicsAwake()) << "moving into a universe wakes the dynamic parts";

    std::unique_ptr<BkUniverse> other(new BkUniverse(100, 100, nullptr));
    // A direct move from one universe to another has to drop the old subscription as well as make
    // the new one.
    props->setUniverse(other.get());
    EXPECT_FALSE(subscribed(universe, props, BkUniverse::kEventFirst));
    EXPECT_TRUE(subscribed(other.get(), props, BkUniverse::kEventActive));
    // Goes back to the fixture's universe before the other one is destroyed at the end of the
    // test, so that the properties are not left in a dead universe.
    props->setUniverse(universe);
    EXPECT_FALSE(subscribed(other.get(), props, BkUniverse::kEventActive));
}

TEST_F(CablePools, ListedGeometriesSubscribeAndKeepTheirOrder)
{
    BkCable* cable = cableInUniverse(Props::kCableGeometrySphere);
    Props* props = cable->getCableProperties();
    EXPECT_FALSE(subscribed(universe, props, BkUniverse::kEventFirst)) << "spheres do not cull";
    // These geometries live on the stack and the list holds their addresses, so they are taken off
    // again before the test ends.
    BkCollisionGeometry a, b, c;
    props->addCollisionGeometryToBeCulledWithinLength(&a);
    EXPECT_TRUE(subscribed(universe, props, BkUniverse::kEventFirst));
    props->addCollisionGeometryToBeCulledWithinLength(&b);
    // The second add of the same geometry has no effect: three entries result, not four.
    props->addCollisionGeometryToBeCulledWithinLength(&a);
    props->addCollisionGeometryToBeCulledWithinLength(&c);
    // Held by reference, so the checks below see the list as it is after the removals.
    const Bk::BkCableIntersectSub::CollisionGeometryVect& listed =
        props->getIntersectSubscriber()->getCollisionGeometries();
    ASSERT_EQ(listed.size(), 3u);
    // Removal closes the gap and keeps the order: a, b, c becomes b, c. Moving the last entry into
    // the gap would give c, b.
    props->removeCollisionGeometryToBeCulledWithinLength(&a);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0], &b);
    EXPECT_EQ(listed[1], &c);
    props->removeCollisionGeometryToBeCulledWithinLength(&b);
    props->removeCollisionGeometryToBeCulledWithinLength(&c);
    EXPECT_TRUE(subscribed(universe, props, BkUniverse::kEventFirst)) << "the subscription stays";

    props->setContactCullingMaxPenetration(0.01);
    props->setCullingLength(2);
    props->setForceSubdivisionOnContact(false);
    EXPECT_EQ(props->getIntersectSubscriber()->getMaxPenetrationForCulling(), 0.01);
    EXPECT_EQ(props->getIntersectSubscriber()->getLength(), 2);
    EXPECT_FALSE(props->getForceSubdivisionOnContact());
}

TEST_F(CablePools, DestroyingTheCableLeavesTheUniverseSubscriberLists)
{
    BkPart* ground = new BkPart();
    ground->setControl(BkPart::kControlStatic);
    ground->addCollisionGeometry(new BkCollisionGeometry(new Bk::BkBox(10, 10, 1)));
    universe->addPart(ground);
    BkPart* box = new BkPart(1.0);
    box->addCollisionGeometry(new BkCollisionGeometry(new Bk::BkBox(1, 1, 1)));
    box->setPosition(0, 0, 1.2);
    universe->addPart(box);

    BkCable* cable = cableInUniverse();
    // Kept so the subscriber can still be looked up by address once the cable is gone. The test
    // itself does not dereference it after the delete.
    const Bk::BkCableIntersectSub* sub = cable->getCableProperties()->getIntersectSubscriber();
    ASSERT_TRUE(subscribed(universe, cable->getCableProperties(), BkUniverse::kEventFirst));
    // The assembly leaves the universe before it is deleted, so the universe does not keep a
    // pointer to a freed cable.
    universe->removeAssembly(cable);
    delete cable;
    // A priority of -1 is the answer for a subscriber that is not in the list.
    EXPECT_EQ(universe->getIntersectSubscriberPriority(BkUniverse::kResponsePart, BkUniverse::kResponsePart,
                                                       BkUniverse::kEventFirst, sub),
              -1);
    // A falling box touches the ground; its events must not reach the freed subscriber.
    step(30);
    EXPECT_LT(box->getPosition()[2], 1.2) << "the box fell onto the ground";
}
