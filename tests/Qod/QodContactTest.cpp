/*
 * Exercises contacts through creation, reset, destruction, parameter copying and linking, without
 * stepping the world, so the expectations describe the calls alone. Results are read both through
 * the public accessors and from the contact's own record, which rowOf exposes. The lifetime of the
 * material inside a contact is observed from outside: subscribers count its construction and
 * destruction events, and a counting memory table counts allocation attempts. A contact can be
 * ended by its own destroy call, by the generic constraint one or by the end of its world, and the
 * material must end exactly once on each of these routes.
 */
#include "QodContact.h"

#include "Bk/BkFrame.h"
#include "QodJoints.h"
#include "QodTestSupport.h"
#include "QodcContactBuilder.h"
#include "CountingMemoryTable.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

// Counts the destruction events of the objects it subscribed to.
struct DestroyCounter : Bk::BkBase::Subscriber {
    // Adds the comparison's 0 or 1, so other event kinds leave the count unchanged. One counter
    // may be subscribed to several materials and then holds their total.
    void notify(int event, Bk::BkBase*) override { destroyed += event == Bk::BkBase::kEventDestroy; }
    int destroyed = 0;
};

// Counts every object construction reported to the frame.
struct CreateCounter : Bk::BkBase::Subscriber {
    void notify(int event, Bk::BkBase*) override { created += event == Bk::BkBase::kEventCreate; }
    int created = 0;
};

// Returns a reference into the live record, not a copy, so reads made through it after a later
// call see that call's effect.
QodcContact& rowOf(QodContactID c) { return ((QodContact*)c)->bclContact; }

} // namespace

TEST(QodContact, NewContactHasTheResetValues)
{
    TestWorld tw;
    QodContactID c = QodContactCreate(tw.w);
    ASSERT_NE(c, QodContactInvalidID);
    const QodcContact& k = rowOf(c);
    EXPECT_EQ(QodConstraintGetTypeId(c), QodcCONTACT);
    EXPECT_EQ(k.head.max_rows, 6);
    EXPECT_EQ(k.head.n_bodies, 2);
    EXPECT_EQ(c->head.bclFunction, &QodcAddContact);
    // A new contact is disabled; it has to be enabled explicitly.
    EXPECT_FALSE(QodConstraintIsEnabled(c));
    QoReal v[3];
    QodContactGetNormal(c, v);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[1], 1);
    EXPECT_EQ(v[2], 0);
    QodContactGetDirection(c, v);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 0);
    EXPECT_EQ(QodContactGetSurface(c), 1);
    EXPECT_EQ(QodContactGetPenetration(c), 0);
    EXPECT_EQ(QodContactGetGroupIndex(c), -1);
    EXPECT_EQ(QodContactGetNext(c), QodContactInvalidID);
    EXPECT_EQ(QodContactGetWeakContact(c), 0);
    EXPECT_EQ(k.contactMaterialName, nullptr);
    EXPECT_EQ(k.slidingVelocityThreshold, 0);
    EXPECT_EQ(k.tm0, nullptr);
    EXPECT_EQ(k.originalBodies[0], nullptr);
    EXPECT_EQ(k.flags, 0);
    Bk::BkContactMaterial* m = QodContactGetParams(c);
    // The material is embedded in the contact's record, so the pointer from QodContactGetParams
    // points into the contact and is good only as long as the contact is.
    EXPECT_EQ(m, &rowOf(c).params);
    EXPECT_FALSE(m->isLocked());
    EXPECT_EQ(m->getFrictionModel(Bk::BkMaterialBase::kFrictionAxisLinearPrimary),
              Bk::BkMaterialBase::kFrictionModelNone);
    EXPECT_EQ(m->getRestitutionThreshold(), 0.001);
    QodContactDestroy(c);
}

TEST(QodContact, EmbeddedMaterialIsMadeAndDestroyedExactlyOnceAndNotTracked)
{
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    // Tracking is on before the first contact is made, so a creation that switched it off without
    // restoring it would show in the later flag check.
    frame->setEnableMemoryTracking(true);
    CreateCounter creations;
    // Installed before the world is made, so the expected total of 5 also shows that setting up
    // the world reports no construction of its own.
    Bk::BkBase::setConstructorSubscriber(&creations);
    TestWorld tw;
    DestroyCounter destructions;
    QodContactID contacts[5];
    for (QodContactID& c : contacts) {
        c = QodContactCreate(tw.w);
        QodContactGetParams(c)->addSubscriber(Bk::BkBase::kEventDestroy, &destructions);
        EXPECT_FALSE(frame->isBkBaseValid(QodContactGetParams(c))) << "the private material is not a live object";
    }
    // The subscriber is shared by the whole program and points at a local variable, so it has to
    // be cleared before this function returns.
    Bk::BkBase::setConstructorSubscriber(nullptr);
    EXPECT_EQ(creations.created, 5);
    EXPECT_TRUE(frame->getEnableMemoryTracking()) << "the tracking flag is restored";
    for (QodContactID c : contacts) {
        // The second call follows at once, while the record is still unused. With a creation in
        // between, the same handle could name a new live contact, which the call would then
        // destroy.
        QodContactDestroy(c);
        QodContactDestroy(c);
    }
    EXPECT_EQ(destructions.destroyed, 5) << "destroying a returned contact again destroys nothing";

    // A recycled record gets a fresh material.
    QodContactID again = QodContactCreate(tw.w);
    QodContactGetParams(again)->setName("fresh");
    EXPECT_STREQ(QodContactGetParams(again)->getName(), "fresh");
    QodContactDestroy(again);
}

// Resetting a live contact ends its material, with the memory it holds, before the
// default one takes its place; the sanitizer build reports a material left behind.
TEST(QodContact, ResetOfALiveContactReplacesItsMaterial)
{
    Bk::BkFrame::instance();
    TestWorld tw;
    QodContactID c = QodContactCreate(tw.w);
    Bk::BkReal speed[2] = {0, 10}, coeff[2] = {0.01, 0.02};
    // This pointer is still used after the reset: the new material is built at the same address,
    // so m then reads the default values.
    Bk::BkContactMaterial* m = QodContactGetParams(c);
    m->setName("worn");
    m->setRollingResistanceCoeffTable(2, speed, coeff);
    m->setRestitution(0.5);
    DestroyCounter destructions;
    m->addSubscriber(Bk::BkBase::kEventDestroy, &destructions);
    QodContactSetPenetration(c, 0.2);

    QodContactReset(c);
    EXPECT_EQ(destructions.destroyed, 1);
    EXPECT_EQ(QodContactGetParams(c), m);
    EXPECT_EQ(m->getRestitution(), 0.0);
    EXPECT_EQ(m->getRollingResistanceCoeffTable().size, 0);
    EXPECT_STRNE(m->getName(), "worn");
    EXPECT_EQ(QodContactGetPenetration(c), 0.0);
    EXPECT_EQ(rowOf(c).head.tag, QodcCONTACT);
    QodContactDestroy(c);
    EXPECT_EQ(destructions.destroyed, 1) << "the new material has no subscriber of the old one";
}

TEST(QodContact, GenericDestroyPathsAndTheWorldEndTheMaterialOnce)
{
    Bk::BkFrame::instance();
    DestroyCounter destructions;
    Bk::BkReal speed[2] = {0, 10}, coeff[2] = {0.01, 0.02};
    // Held as a plain world because the test destroys it itself and checks the counter afterwards.
    QodWorld* w = QodWorldCreate(4, 8);
    QodBody* body = makeBody(w, 0, 0, 0);
    // Each material holds memory of its own (a name and a table), which the sanitizer
    // build reports when a material is not destroyed.
    auto make = [&](const char* name) {
        QodContactID c = QodContactCreate(w);
        Bk::BkContactMaterial* m = QodContactGetParams(c);
        m->setName(name);
        m->setRollingResistanceCoeffTable(2, speed, coeff);
        m->addSubscriber(Bk::BkBase::kEventDestroy, &destructions);
        return c;
    };

    struct Path {
        const char* name;
        void (*first)(QodBaseConstraint*);
        void (*second)(QodBaseConstraint*);
    } paths[] = {
        {"plain destroy, then the contact's", QodConstraintDestroy, QodContactDestroy},
        {"contact's destroy, then the plain one", QodContactDestroy, QodConstraintDestroy},
        {"plain destroy twice", QodConstraintDestroy, QodConstraintDestroy},
    };
    int expected = 0;
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        QodContactID c = make(p.name);
        // Taken after make, so it includes the new contact: the first destroy lowers the total to
        // before - 1 and the second must leave it there.
        const int before = QodWorldGetTotalConstraints(w);
        p.first(c);
        EXPECT_EQ(destructions.destroyed, ++expected);
        EXPECT_EQ(QodWorldGetTotalConstraints(w), before - 1);
        p.second(c);
        EXPECT_EQ(destructions.destroyed, expected) << "a returned record holds no material";
        EXPECT_EQ(QodWorldGetTotalConstraints(w), before - 1);
    }

    // Live contacts, enabled or not, end with their world, beside a record of another kind.
    QodContactID enabled = make("enabled");
    QodContactSetBodies(enabled, body, nullptr);
    QodConstraintEnable(enabled);
    make("disabled");
    // Its record has already been returned when the world ends, so its material must not be
    // counted a second time.
    QodContactDestroy(make("destroyed"));
    ++expected;
    QodBaseConstraint* hinge = QodHingeCreate(w);
    QodConstraintSetBodies(hinge, body, nullptr);
    QodConstraintEnable(hinge);
    EXPECT_EQ(destructions.destroyed, expected);
    QodWorldDestroy(w);
    // Running total: three paths give 3, the contact destroyed singly makes 4, and the world ends
    // the enabled and the disabled one, giving 6. The hinge adds no event.
    EXPECT_EQ(destructions.destroyed, expected + 2);
}

TEST(QodContact, AccessorsAndTheConstraintInterface)
{
    TestWorld tw;
    QodContactID c = QodContactCreate(tw.w);
    QodContactSetPosition(c, 1, 2, 3);
    QodContactSetPenetration(c, 0.01);
    QodContactSetSurface(c, 0.5);
    QodContactSetGroupIndex(c, 7);
    // The generic axis and position calls act on the contact's normal and position, so either
    // interface reads back what the other wrote.
    QodConstraintSetAxis(c, 0, 0, 2);
    QoReal v[3];
    QodConstraintGetAxis(c, v);
    EXPECT_EQ(v[2], 2) << "the normal is stored unchanged";
    QodConstraintGetPosition(c, v);
    EXPECT_EQ(v[1], 2);
    QodConstraintSetPosition(c, 4, 5, 6);
    QodContactGetPosition(c, v);
    EXPECT_EQ(v[0], 4);
    EXPECT_EQ(QodContactGetPenetration(c), 0.01);
    EXPECT_EQ(QodContactGetSurface(c), 0.5);
    EXPECT_EQ(QodContactGetGroupIndex(c), 7);

    QodContactSetDirection(c, 0, 0, 1);
    // Setting a direction also sets an option bit in the contact's material, a side effect beyond
    // storing the vector.
    EXPECT_TRUE(QodContactGetParams(c)->options & Bk::BkMaterialBase::kContactOptionUseDirection);

    // The argument is not read back as given: after 5 the getter returns 1, and 0 clears the mark.
    QodContactSetWeakContact(c, 5);
    EXPECT_EQ(QodConstraintGetWeak(c), kQodConstraintTemporaryWeak);
    EXPECT_EQ(QodContactGetWeakContact(c), 1);
    QodContactSetWeakContact(c, 0);
    EXPECT_EQ(QodContactGetWeakContact(c), 0);
    QodContactDestroy(c);
}

TEST(QodContact, SetParamsCopiesTheWholeMaterialAndKeepsItsName)
{
    TestWorld tw;
    QodContactID c = QodContactCreate(tw.w);
    Bk::BkContactMaterial source;
    source.setName("rubber+asphalt");
    source.setFrictionModel(Bk::BkMaterialBase::kFrictionAxisLinear, Bk::BkMaterialBase::kFrictionModelScaledBox);
    source.setFrictionCoefficient(Bk::BkMaterialBase::kFrictionAxisLinear, 0.8);
    source.mAutomaticLocking = false;
    QodContactSetParams(c, &source);
    const Bk::BkContactMaterial* p = QodContactGetParams(c);
    // The source was set through the combined linear axis; reading the secondary axis shows that
    // the value reached it too.
    EXPECT_EQ(p->getFrictionCoefficient(Bk::BkMaterialBase::kFrictionAxisLinearSecondary), 0.8);
    // The contact's material ends up locked, although a new contact's is unlocked and the test
    // locks neither.
    EXPECT_TRUE(p->isLocked());
    EXPECT_FALSE(p->mAutomaticLocking);
    EXPECT_STREQ(rowOf(c).contactMaterialName, source.getName());
    QodContactDestroy(c);
}

TEST(QodContact, TheMaterialNameOutlivesItsSource)
{
    TestWorld tw;
    QodContactID c = QodContactCreate(tw.w);
    {
        Bk::BkContactMaterial source;
        source.setName("steel+ice");
        QodContactSetParams(c, &source);
        // Compares addresses, not text. The source is still alive here, so equal pointers would
        // mean that the name is shared.
        EXPECT_NE(rowOf(c).contactMaterialName, source.getName());
    }
    // Read after the source was destroyed: under AddressSanitizer a pointer into the
    // source's name would be a use after free.
    EXPECT_STREQ(rowOf(c).contactMaterialName, "steel+ice");

    // A longer name, then a shorter one, each read back as given.
    const char* names[] = {"a rather longer contact material name", "wood"};
    // The order matters: if the shorter name were written over the longer one without its
    // terminator, leftover characters would follow "wood".
    for (const char* name : names) {
        Bk::BkContactMaterial other;
        other.setName(name);
        QodContactSetParams(c, &other);
        EXPECT_STREQ(rowOf(c).contactMaterialName, name);
    }
    QodContactDestroy(c);
}

TEST(QodContact, RefillingFromTheSameMaterialAllocatesNothing)
{
    TestWorld tw;
    QodContactID c = QodContactCreate(tw.w);
    Bk::BkContactMaterial source;
    source.setName("rubber+asphalt");
    // This first fill runs before the counting table exists, so whatever it allocates for the name
    // is not counted; only the 100 repeats are.
    QodContactSetParams(c, &source);
    CountingMemoryTable table;
    for (int i = 0; i < 100; ++i)
        QodContactSetParams(c, &source);
    EXPECT_EQ(table.attempts(), 0);
    EXPECT_STREQ(rowOf(c).contactMaterialName, "rubber+asphalt");
    QodContactDestroy(c);
}

TEST(QodContact, SettingBodiesKeepsTheAttachmentFrames)
{
    TestWorld tw;
    QodBody* a = makeBody(tw.w, 1, 0, 0, 0.3);
    QodBody* b = makeBody(tw.w, 0, 2, 0, -0.4);
    QodBody* d = makeBody(tw.w, 0, 0, 3, 1.1);
    QodContactID c = QodContactCreate(tw.w);
    double before[6][4][4];
    // Copies the raw bytes of the six 4x4 frames, so the later memcmp demands bit-for-bit
    // equality; frames recomputed from the bodies would fail even on a rounding difference.
    memcpy(before, c->bclH.ref, sizeof before);
    QodContactSetBodies(c, a, b);
    EXPECT_EQ(QodConstraintGetBody(c, 0), a);
    EXPECT_EQ(QodConstraintGetBody(c, 1), b);
    QodContactSetBodies(c, d, nullptr);
    EXPECT_EQ(QodConstraintGetBody(c, 0), d);
    EXPECT_EQ(QodConstraintGetBody(c, 1), nullptr);
    EXPECT_EQ(memcmp(before, c->bclH.ref, sizeof before), 0);
    EXPECT_NE(c->bclH.velocity[0], nullptr);
    // The velocity pointers follow the bodies: replacing b with null must clear the second one,
    // not leave it pointing at b's velocity.
    EXPECT_EQ(c->bclH.velocity[1], nullptr);
    QodContactDestroy(c);
}

TEST(QodContact, InsertAfterLinksIntoTheList)
{
    TestWorld tw;
    QodContactID a = QodContactCreate(tw.w);
    QodContactID b = QodContactCreate(tw.w);
    QodContactID n = QodContactCreate(tw.w);
    QodContactSetNext(a, b);
    // Starting from a -> b, the insertion must give a -> n -> b: n takes over a's old successor
    // before a is pointed at n, or b would drop out of the list.
    QodContactInsertAfter(a, n);
    EXPECT_EQ(QodContactGetNext(a), n);
    EXPECT_EQ(QodContactGetNext(n), b);
    EXPECT_EQ(QodContactGetNext(b), QodContactInvalidID);
    for (QodContactID c : {a, b, n}) {
        QodContactDestroy(c);
    }
}
