/*
 * Checks the view that treats a physics-engine contact record as a BkDynamicsContact, together
 * with the input object that walks, duplicates and regroups a chain of such records. The fixture
 * creates the records in the universe's world and keeps them in a vector in the same order as the
 * engine's own chain, so tests can start from the first record and compare the two. Records are
 * destroyed before the base fixture is torn down, and a record that a test obtains by other means
 * has to be put in the vector too. Some fields are written straight into the record, to set up
 * states such as a matched contact.
 */
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometryPair.h"
#include "Bk/BkCollisionPairRequest.h"
#include "Bk/BkContactMaterial.h"
#include "Bk/BkContactProperties.h"
#include "Bk/BkDynamicsContact.h"
#include "Bk/BkDynamicsContactInput.h"
#include "Bk/BkDynamicsResponseInput.h"
#include "Bk/BkIntersectResult.h"
#include "Bk/BkMaterial.h"
#include "Bk/BkMaterialTable.h"
#include "BkPartTestSupport.h"
#include "QocContact.h"
#include "QocModelPair.h"
#include "QocRequest.h"
#include "QodBaseConstraint.h"
#include "QodBody.h"
#include "QodContact.h"

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

using namespace Bk;

namespace {

// The record must really be a contact, since the cast is unchecked. A reference is returned, so
// assignments through it change the record that the view reads.
QodcContact& rowOf(BkDynamicsContact* c) { return reinterpret_cast<QodContact*>(c->getRecord())->bclContact; }

BkReal dot(const BkReal* a, const BkReal* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Two dynamic parts in the universe, and contact records between their bodies made in the
// universe's world, linked into one list in the order made.
class BkDynamicsContactTest : public PartInUniverse {
protected:
    // The base fixture is set up first because add() and make() work on its universe. The masses
    // differ, but the tests tell the parts apart by their pointers.
    void SetUp() override
    {
        PartInUniverse::SetUp();
        a = add(1.0);
        b = add(2.0);
        a->setControl(BkPart::kControlDynamic);
        b->setControl(BkPart::kControlDynamic);
    }
    // The contacts were made in the universe's world, so they are destroyed while it still exists,
    // and the base tear-down comes last.
    void TearDown() override
    {
        for (QodBaseConstraint* c : records)
            QodContactDestroy(c);
        records.clear();
        PartInUniverse::TearDown();
    }
    // Either body may be null, which stands for the static world. The bodies are attached before
    // the contact is enabled, and the returned view is not owned: the record in the vector is what
    // gets destroyed.
    BkDynamicsContact* make(QodBody* b0, QodBody* b1, bool enable = true)
    {
        QodBaseConstraint* c = QodContactCreate(universe->getQodWorld());
        EXPECT_NE(c, nullptr);
        QodContactSetBodies(c, b0, b1);
        // Linking behind the previous record keeps the engine's chain in step with the vector.
        // Iteration and regrouping start at the first record and rely on this.
        if (!records.empty())
            QodContactInsertAfter(records.back(), c);
        records.push_back(c);
        if (enable)
            QodConstraintEnable(c);
        return BkDynamicsContact::fromRecord(c);
    }
    BkDynamicsContact* make() { return make(a->getQodBody(), b->getQodBody()); }

    ProbePart* a = nullptr;
    ProbePart* b = nullptr;
    std::vector<QodBaseConstraint*> records;
};

} // namespace

TEST_F(BkDynamicsContactTest, ClassIdentityWithoutVirtualOperations)
{
    EXPECT_EQ(BkDynamicsContact::getStaticClassType(), 349);
    BkDynamicsContact* c = make();
    EXPECT_TRUE(c->isOfExactClassType(349));
    // The inherited id is accepted by the general test but refused by the exact one, which tells
    // the two queries apart.
    EXPECT_TRUE(c->isOfClassType(kBkBase_ID));
    EXPECT_FALSE(c->isOfExactClassType(kBkBase_ID));
    EXPECT_STREQ(c->getClassName(), "BkDynamicsContact");
    // The view is the record's own address.
    EXPECT_EQ(static_cast<void*>(c), static_cast<void*>(records[0]));

    EXPECT_EQ(BkDynamicsResponseInput::getStaticClassType(), 318);
    EXPECT_EQ(BkDynamicsContactInput::getStaticClassType(), 276);
    BkDynamicsContactInput input(records[0]);
    // Asking through the base reference must still report the derived class, so the exact test
    // accepts 276 and refuses the base's own 318.
    const BkDynamicsResponseInput& base = input;
    EXPECT_TRUE(base.isOfClassType(318));
    EXPECT_TRUE(base.isOfClassType(276));
    EXPECT_TRUE(base.isOfExactClassType(276));
    EXPECT_FALSE(base.isOfExactClassType(318));
    const IDVector& ids = BkDynamicsContactInput::getIDVector();
    ASSERT_EQ(ids.size(), 2u);
    // One number checks both entries and their order: 276 · 1000 + 318 = 276318, with the class's
    // own id first and the base's after it.
    EXPECT_EQ(ids[0] * 1000 + ids[1], 276318);
    EXPECT_STREQ(input.getClassName(), "BkDynamicsContactInput");
}

TEST_F(BkDynamicsContactTest, CollisionGeometryPairReadsItsModelPair)
{
    BkCollisionGeometry g1(new BkBox(1, 1, 1)), g2(new BkBox(1, 1, 1));
    QocModelPair pair;
    // The pair is filled by hand instead of by a collision query. Zeroing it first gives clear
    // flags and null user data, so the first intersection check has a known answer.
    memset(&pair, 0, sizeof pair);
    pair.model1 = g1.getQocModel();
    pair.model2 = g2.getQocModel();
    BkCollisionGeometryPair* view = BkCollisionGeometryPair::fromModelPair(&pair);
    BkCollisionGeometry *c1 = nullptr, *c2 = nullptr;
    view->getCollisionGeometryPair(&c1, &c2);
    EXPECT_EQ(c1, &g1);
    EXPECT_EQ(c2, &g2);
    EXPECT_FALSE(view->getWasIntersecting());
    // The change is made after the view was obtained and must be seen through it, because the view
    // reads the pair itself and holds no copy of the flags.
    pair.m_flags = 1;
    EXPECT_TRUE(view->getWasIntersecting());
    int data = 0;
    view->setUserData(&data);
    EXPECT_EQ(pair.userData, &data);
    EXPECT_EQ(view->getUserData(), &data);
    EXPECT_STREQ(view->getClassName(), "BkCollisionGeometryPair");
}

TEST_F(BkDynamicsContactTest, PartsPositionsAndDirections)
{
    BkDynamicsContact* c = make();
    BkPart *p = nullptr, *q = nullptr;
    c->getPartPair(&p, &q);
    EXPECT_EQ(p, a);
    EXPECT_EQ(q, b);
    // The original bodies are kept apart from the current ones: the first slot now names b,
    // although the current pair still starts with a. The second slot has not been written and
    // reads back as a null part.
    rowOf(c).originalBodies[0] = b->getQodBody();
    c->getOriginalPartPair(&p, &q);
    EXPECT_EQ(p, b);
    EXPECT_EQ(q, nullptr);

    // setPartPair leaves the contact enabled, also when it was disabled.
    for (bool before : {true, false}) {
        c->enableContact(before);
        c->setPartPair(b, nullptr);
        EXPECT_TRUE(c->isEnabled()) << before;
        c->getPartPair(&p, &q);
        EXPECT_EQ(p, b);
        EXPECT_EQ(q, nullptr);
    }
    // The return value is the state after the call, not the one before: the contact is enabled
    // when the first of these calls returns false.
    EXPECT_FALSE(c->enableContact(false));
    EXPECT_FALSE(c->enableContact(false));
    EXPECT_TRUE(c->enableContact(true));

    // The normal has unit length, 0.36 + 0.64 = 1, and the direction is perpendicular to it, so
    // the secondary direction below is well defined.
    const BkReal pos[3] = {1, 2, 3}, normal[3] = {0, 0.6, 0.8}, dir[3] = {1, 0, 0};
    c->setPosition(pos);
    c->setNormal(normal);
    c->setPenetration(0.01);
    c->setSurface(0.5);
    c->setPrimaryDirection(dir);
    c->setGroupIndex(3);
    c->setWeakContact(true);
    BkReal v[3];
    c->getPosition(v);
    EXPECT_EQ(v[0] + v[1] + v[2], 6.0);
    c->getNormal(v);
    EXPECT_EQ(v[1], 0.6);
    c->getDirection(v);
    EXPECT_EQ(v[0], 1.0);
    EXPECT_EQ(c->getPenetration(), 0.01);
    EXPECT_EQ(c->getSurface(), 0.5);
    EXPECT_EQ(c->getGroupIndex(), 3);
    EXPECT_TRUE(c->getWeakContact());
    // Setting the primary direction must also switch on the material option that makes use of it,
    // which no line above does explicitly.
    EXPECT_TRUE(c->getContactMaterial()->options & BkMaterialBase::kContactOptionUseDirection);

    // The secondary direction is perpendicular to both and of unit length.
    BkReal s[3];
    // The cross product of (1, 0, 0) and (0, 0.6, 0.8) is (0, -0.8, 0.6), of length 1. Its sign is
    // left open here, since the three checks hold for the opposite vector too.
    c->getSecondaryDirection(s);
    EXPECT_NEAR(dot(s, s), 1.0, 1e-12);
    EXPECT_NEAR(dot(s, dir), 0.0, 1e-12);
    EXPECT_NEAR(dot(s, normal), 0.0, 1e-12);
    // This is twice the normal, so the cross product vanishes and no perpendicular can be derived.
    // The result must be a zero vector and not the NaN that dividing by a zero length would give.
    const BkReal alongNormal[3] = {0, 1.2, 1.6};
    c->setPrimaryDirection(alongNormal);
    c->getSecondaryDirection(s);
    EXPECT_EQ(dot(s, s), 0.0);

    c->setForcePartKinematicResponse(a);
    EXPECT_EQ(c->getForcePartKinematicResponse(), a);
    c->setForcePartKinematicResponse(nullptr);
    EXPECT_EQ(c->getForcePartKinematicResponse(), nullptr);
    EXPECT_EQ(c->getContactProperties(), c->getContactProperties());
    EXPECT_EQ(c->getContactProperties()->getContactMaterial(), c->getContactMaterial());
    EXPECT_FALSE(c->getMatched());
    // The flags are overwritten as a whole, and with this value the contact reads as matched.
    rowOf(c).flags = 4;
    EXPECT_TRUE(c->getMatched());
}

TEST_F(BkDynamicsContactTest, SlidingThresholdFromTheBodiesSleepVelocities)
{
    const BkReal initial = BkDynamicsContact::getSlidingVelocityThresholdScale();
    EXPECT_EQ(initial, 0.1);
    // The scale is static and so shared by all contacts in the process. Zero and negative values
    // must leave the old one in force.
    for (BkReal refused : {0.0, -1.0}) {
        BkDynamicsContact::setSlidingVelocityThresholdScale(refused);
        EXPECT_EQ(BkDynamicsContact::getSlidingVelocityThresholdScale(), initial);
    }
    // The body thresholds are squared speeds, hence the root below: 0.04 and 0.09 mean 0.2 and
    // 0.3. With the scale 0.1 the three cases give 0.03, 0.02 and 0.03, a missing body counting as
    // 0.
    QodBodySetAutoDisableVelocityThreshold(a->getQodBody(), 0.04);
    QodBodySetAutoDisableVelocityThreshold(b->getQodBody(), 0.09);
    const struct {
        QodBody *b0, *b1;
        BkReal a0, a1;
    } cases[] = {{a->getQodBody(), b->getQodBody(), 0.04, 0.09},
                 {a->getQodBody(), nullptr, 0.04, 0},
                 {nullptr, b->getQodBody(), 0, 0.09}};
    for (const auto& k : cases) {
        BkDynamicsContact* c = make(k.b0, k.b1);
        c->resetSlidingVelocityThreshold();
        EXPECT_DOUBLE_EQ(c->getSlidingVelocityThreshold(), sqrt(fmax(k.a0, k.a1)) * initial);
    }
    EXPECT_FALSE(BkDynamicsContact::getForceContactMatching());
    BkDynamicsContact::setForceContactMatching(true);
    EXPECT_TRUE(BkDynamicsContact::getForceContactMatching());
    // This switch is static as well, so it is put back for the tests that run later in the same
    // process.
    BkDynamicsContact::setForceContactMatching(false);
}

// Rigid-body kinematics: the point r from the centre of a body moving at v and turning at ω
// moves at v + ω × r. Body at the origin, v = (1, 0, 0), ω = (0, 0, 2), normal (0, 0, 1),
// primary direction (1, 0, 0), so the secondary one is d₁ × n = (0, -1, 0).
TEST_F(BkDynamicsContactTest, SlidingVelocityFollowsRigidBodyKinematics)
{
    QodBody* body = a->getQodBody();
    QodBodySetPosition(body, 0, 0, 0);
    QodBodySetLinearVelocity(body, 1, 0, 0);
    QodBodySetAngularVelocity(body, 0, 0, 2);
    const BkReal n[3] = {0, 0, 1}, d1[3] = {1, 0, 0};
    const BkReal v[3] = {1, 0, 0}, w[3] = {0, 0, 2};
    // At y = -0.5 the turning adds (1, 0, 0) and the point slides at 2; at y = 0.5 it adds (-1, 0,
    // 0) and the point rests. With the body second the sign turns and gives -2, and a surface
    // slide of 0.75 leaves 2 - 0.75 = 1.25.
    const struct {
        const char* what;
        BkReal y;      // the contact point (0, y, 0)
        bool reversed; // the static world first
        BkReal slide;  // along the primary direction
    } cases[] = {{"slides at -y", -0.5, false, 0},
                 {"rolls at +y", 0.5, false, 0},
                 {"other order", -0.5, true, 0},
                 {"conveyor", -0.5, false, 0.75}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        BkDynamicsContact* c = k.reversed ? make(nullptr, body) : make(body, nullptr);
        const BkReal p[3] = {0, k.y, 0};
        c->setPosition(p);
        c->setNormal(n);
        c->setPrimaryDirection(d1);
        c->getContactMaterial()->setSlide(BkMaterialBase::kFrictionAxisLinearPrimary, k.slide);
        const BkReal wxr[3] = {w[1] * p[2] - w[2] * p[1], w[2] * p[0] - w[0] * p[2], w[0] * p[1] - w[1] * p[0]};
        // The velocity is that of the first body relative to the second, so it changes sign when
        // the static world comes first.
        const BkReal sign = k.reversed ? -1.0 : 1.0;
        BkReal expected[3];
        for (int i = 0; i < 3; ++i)
            expected[i] = sign * (v[i] + wxr[i]);
        // Sliding is tangential, so the part along the normal is taken out, and the material's
        // slide is subtracted along the primary direction in the same step.
        const BkReal vn = dot(expected, n);
        for (int i = 0; i < 3; ++i)
            expected[i] -= vn * n[i] + k.slide * d1[i];
        const BkVector3 s = c->getSlidingVelocity();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(s[i], expected[i], 1e-12) << i;
        BkReal s1 = 0, s2 = 0;
        c->getSlidingVelocity(s1, s2);
        EXPECT_NEAR(s1, expected[0], 1e-12);
        // The secondary direction is (0, -1, 0), so the second component is the negated y value.
        EXPECT_NEAR(s2, -expected[1], 1e-12);
    }
    // The records were made in the order of the cases. These literal speeds, 2 and 0, check the
    // result without going through the formula used in the loop.
    EXPECT_NEAR(BkDynamicsContact::fromRecord(records[0])->getSlidingVelocity()[0], 2.0, 1e-12);
    EXPECT_NEAR(BkDynamicsContact::fromRecord(records[1])->getSlidingVelocity()[0], 0.0, 1e-12);

    // |v| = 2 at the first point: sliding above a threshold of 2, not below it.
    BkDynamicsContact* c = BkDynamicsContact::fromRecord(records[0]);
    // An integrated displacement is reported for a matched contact whose material has the option
    // on, so both are set up here along with two different slip values.
    rowOf(c).flags = 4;
    rowOf(c).slip_displacement[0] = 0.1;
    rowOf(c).slip_displacement[1] = 0.2;
    c->getContactMaterial()->setIntegratedSlipDisplacement(true);
    const struct {
        BkReal threshold;
        bool sliding;
    } thresholds[] = {{1.99, true}, {2.01, false}};
    for (const auto& t : thresholds) {
        c->setSlidingVelocityThreshold(t.threshold);
        EXPECT_EQ(c->getIsSliding(), t.sliding) << t.threshold;
        // The presets of -1 show that both outputs are written in either case: zeros with a false
        // return while sliding, else the stored slip with true.
        BkReal e1 = -1, e2 = -1;
        EXPECT_EQ(c->getIntegratedDisplacement(e1, e2), !t.sliding);
        EXPECT_EQ(e1, t.sliding ? 0.0 : 0.1);
        EXPECT_EQ(e2, t.sliding ? 0.0 : 0.2);
    }
}

TEST_F(BkDynamicsContactTest, IterationAndDuplicates)
{
    for (int i = 0; i < 3; ++i) {
        BkDynamicsContact* c = make();
        // The groups become 4, 5 and 6 and the x positions 0, 1 and 2, so a duplicate can be
        // traced to its source and its new group told from the old ones.
        c->setGroupIndex(i + 4);
        c->setSurface(0.3);
        const BkReal p[3] = {BkReal(i), 0, 0};
        c->setPosition(p);
    }
    // A disabled contact must still be visited by the iterator, and it is also the source of the
    // duplicate below.
    BkDynamicsContact::fromRecord(records[1])->enableContact(false);
    BkDynamicsContactInput input(records[0]);
    std::vector<QodBaseConstraint*> visited;
    for (auto it = input.dynamicsContactBegin(); it != input.dynamicsContactEnd(); ++it)
        visited.push_back((*it)->getRecord());
    EXPECT_EQ(visited, records);

    BkDynamicsContactInput::DynamicsContactIterator second = input.dynamicsContactBegin();
    second++;
    BkDynamicsContact* source = *second;
    source->getContactMaterial()->setSlide(BkMaterialBase::kFrictionAxisLinearPrimary, 0.4);
    auto added = input.addDuplicateContact(second);
    ASSERT_NE(added, input.dynamicsContactEnd());
    BkDynamicsContact* d = *added;
    // The duplicate is a new record that the fixture did not make, so it is handed over here to be
    // destroyed in TearDown.
    records.push_back(d->getRecord());
    // The duplicate goes to the end of the chain, not next to its source.
    EXPECT_EQ(QodContactGetNext(records[2]), d->getRecord());
    EXPECT_EQ(QodContactGetNext(d->getRecord()), nullptr);
    // The duplicate gets a group of its own, 6 + 1 = 7, with surface 1 in place of the source's
    // 0.3, and is enabled although the source is not. Position, material and parts are copied.
    EXPECT_EQ(d->getGroupIndex(), 7);
    EXPECT_EQ(d->getSurface(), 1.0);
    EXPECT_TRUE(d->isEnabled());
    EXPECT_FALSE(d->getWeakContact());
    BkReal p[3];
    d->getPosition(p);
    EXPECT_EQ(p[0], 1.0);
    EXPECT_EQ(d->getContactMaterial()->getSlide(BkMaterialBase::kFrictionAxisLinearPrimary), 0.4);
    BkPart *e1 = nullptr, *e2 = nullptr;
    d->getPartPair(&e1, &e2);
    EXPECT_EQ(e1, a);
    EXPECT_EQ(e2, b);
    // The end iterator names no contact to copy, so end comes back.
    EXPECT_EQ(input.addDuplicateContact(input.dynamicsContactEnd()), input.dynamicsContactEnd());
}

// Four enabled contacts, two along z and two along x, under a request of 4 contacts and 4
// groups, form two groups; a disabled contact stays disabled, and a contact that no kept
// contact stands for ends disabled.
TEST_F(BkDynamicsContactTest, RecomputeContactGroupsRegroupsTheEnabledContacts)
{
    const struct {
        BkReal p[3], n[3];
        bool enabled;
    } specs[] = {{{0, 0, 0}, {0, 0, 1}, true},
                 {{1, 0, 0}, {0, 0, 1}, true},
                 {{0, 0, 2}, {1, 0, 0}, false},
                 {{0, 1, 0}, {1, 0, 0}, true},
                 {{0, 1, 1}, {1, 0, 0}, true}};
    for (const auto& s : specs) {
        BkDynamicsContact* c = make(a->getQodBody(), b->getQodBody(), s.enabled);
        c->setPosition(s.p);
        c->setNormal(s.n);
        c->setPenetration(0.01);
    }
    // The pair starts with its own request, while the regrouping is given another one. The checks
    // on pair.request show that the pair's own is in place again afterwards.
    QocRequest own;
    QocRequestInit(&own);
    QocModelPair pair;
    memset(&pair, 0, sizeof pair);
    pair.request = &own;
    BkCollisionPairRequest request(4, false);
    request.getQocRequest()->groupMaxCount = 4;
    BkIntersectResult result(16);
    // The result is the link by which the regrouping reaches the pair, so it must be set before
    // the call.
    result.getQocIntersectResult()->pair = &pair;

    BkDynamicsContactInput input(records[0]);
    input.recomputeContactGroups(&result, &request);
    EXPECT_EQ(pair.request, &own);
    EXPECT_EQ(result.getGroupCount(), 2);
    const QocIntersectResult* r = result.getQocIntersectResult();
    int kept = 0;
    for (QodBaseConstraint* record : records) {
        BkDynamicsContact* c = BkDynamicsContact::fromRecord(record);
        const QocContact* stand = nullptr;
        int group = -1, first = 0;
        // The contacts lie in one flat array, group after group, and first is the offset of the
        // current group. With groups of two and two, the second starts at index 2. The search
        // stops as soon as the contact is found.
        for (int g = 0; g < r->groupCount && !stand; ++g) {
            for (int k = 0; k < (int)r->groupResult[g].contactCount; ++k)
                if (r->contacts[first + k].internalData == c) {
                    stand = r->contacts + first + k;
                    group = g;
                }
            first += (int)r->groupResult[g].contactCount;
        }
        // Enabled and kept must agree in both directions. This also covers the contact that was
        // disabled from the start, which must not appear in the result.
        EXPECT_EQ(c->isEnabled(), stand != nullptr);
        if (!stand)
            continue;
        ++kept;
        EXPECT_EQ(c->getGroupIndex(), group);
        EXPECT_EQ(c->getSurface(), r->groupResult[group].surface);
        BkReal n[3];
        c->getNormal(n);
        // Both normals have unit length, so a product of 1 means the same direction, not just the
        // same axis.
        EXPECT_NEAR(dot(n, r->groupResult[group].normal), 1.0, 1e-9);
    }
    // Two groups with at least one contact each give this lower bound. The exact number is left
    // open, because the reduction may drop contacts.
    EXPECT_GE(kept, 2);
    EXPECT_FALSE(BkDynamicsContact::fromRecord(records[2])->isEnabled());
    // No contact taken from the pool during the regrouping may still be in use.
    EXPECT_EQ(QoPoolGetUsed(r->contactPool), 0u);

    // With no enabled contact, the pair's own request is back as well.
    for (QodBaseConstraint* record : records)
        BkDynamicsContact::fromRecord(record)->enableContact(false);
    input.recomputeContactGroups(&result, &request);
    EXPECT_EQ(pair.request, &own);
}

// The table may delete a contact material while a contact made from it lives: the contact
// keeps the name (read after the free, the sanitizer build would report it).
TEST_F(BkDynamicsContactTest, TheMaterialNameOutlivesTheTablesMaterial)
{
    const struct {
        const char* what;
        bool clear; // clear the table, else remove the material
    } cases[] = {{"removeMaterial", false}, {"clear", true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        BkMaterialTable table;
        BkMaterial* rubber = table.registerMaterial("rubber");
        BkContactMaterial* cm = table.getContactMaterial(rubber, rubber);
        ASSERT_NE(cm, nullptr);
        // The name is copied now, because the pointer from getName() may not be used once the
        // table has deleted the material.
        const std::string name = cm->getName();
        BkDynamicsContact* c = make();
        // The parameters are taken from the table's material before it goes. The contact then
        // outlives the table as well, which ends with this round while the record stays until
        // TearDown.
        QodContactSetParams(c->getRecord(), cm);
        if (k.clear)
            table.clear(true);
        else
            ASSERT_TRUE(table.removeMaterial(rubber));
        EXPECT_EQ(std::string(c->getContactMaterialName()), name);
    }
}

namespace {
// The callback is a plain function pointer without user data, so it reports what it was called
// with through these two variables. Each case resets them before the call.
QodBody* sCalledBody = nullptr;
QodContactID sCalledContact = nullptr;
void recordFrictionCall(QodBodyID body, QodContactID contact)
{
    sCalledBody = body;
    sCalledContact = contact;
}
} // namespace

// Body 0's friction-direction callback when it has one, else body 1's.
TEST_F(BkDynamicsContactTest, FrictionDirectionCallbackOfTheFirstBodyThatHasOne)
{
    QodBody* b0 = a->getQodBody();
    QodBody* b1 = b->getQodBody();
    const QodFrictionDirectionCB saved0 = b0->frictionDirectionCB, saved1 = b1->frictionDirectionCB;
    const struct {
        bool on0, on1;
        QodBody* called;
    } cases[] = {{true, true, b0}, {false, true, b1}, {true, false, b0}, {false, false, nullptr}};
    // One contact serves all four cases, because the callbacks are read from its bodies on each
    // call and not stored when it is made.
    BkDynamicsContact* c = make();
    for (const auto& k : cases) {
        b0->frictionDirectionCB = k.on0 ? recordFrictionCall : nullptr;
        b1->frictionDirectionCB = k.on1 ? recordFrictionCall : nullptr;
        sCalledBody = nullptr;
        sCalledContact = nullptr;
        c->applyFrictionDirectionSubscriber();
        EXPECT_EQ(sCalledBody, k.called) << k.on0 << k.on1;
        // With no callback on either body nothing runs, and the contact stays at the null set
        // before the call.
        EXPECT_EQ(sCalledContact, k.called ? c->getRecord() : nullptr);
    }
    b0->frictionDirectionCB = saved0;
    b1->frictionDirectionCB = saved1;
}
