/*
 * Tests the table that keeps materials by index and, for every pair of them, a contact material
 * merged from the two. The merge rules are checked first on loose materials; registration,
 * removal, copying, merging of tables, clearing and dumping follow, often with expectComplete
 * confirming that indices, pairs and dependency lists still agree. A change to a material flows to
 * the contact materials that depend on it, except to locked ones. The merge function is shared by
 * all tables, so code that replaces it has to put the default back.
 */
#include "Bk/BkMaterialTable.h"

#include "Bk/BkContactMaterial.h"
#include "Bk/BkMaterial.h"
#include "Bk/BkSmartPtr.h"
#include "Bk/BkTireModelParamsFiala.h"
#include "Bk/DumpFileHelper.h"

#include "BkDumpTestUtil.h"
#include "MessageCapture.h"
#include "CountingMemoryTable.h"
#include "SourceTreePath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using Bk::BkContactMaterial;
using Bk::BkMaterial;
using Bk::BkMaterialBase;
using Bk::BkMaterialTable;

namespace {

// A single axis stands in for the others in the merge tests; the axes not set here are expected to
// keep their default model.
const BkMaterialBase::FrictionAxis kAxis = BkMaterialBase::kFrictionAxisAngularPrimary;

// The five numbers have the same type, so the compiler can't notice a swap. Their order is that of
// the fields of Side below.
void setAxis(BkMaterial& m, BkMaterialBase::FrictionModel model, QoReal coeff, QoReal box, QoReal slip, QoReal scale,
             QoReal slide)
{
    m.setFrictionModel(kAxis, model);
    m.setFrictionCoefficient(kAxis, coeff);
    m.setBoxFrictionForce(kAxis, box);
    m.setSlip(kAxis, slip);
    m.setStaticFrictionScale(kAxis, scale);
    m.setSlide(kAxis, slide);
}

} // namespace

TEST(BkMaterialTable, DefaultMergeTakesContactValuesFromTheMoreCompliantMaterial)
{
    struct Case {
        QoReal compliance1, compliance2;
        // On equal compliance the second material supplies the values, also when both are 0, so
        // the order of the arguments matters for a tie.
        bool fromSecond;
    } cases[] = {{0.001, 0.002, true}, {0.002, 0.001, false}, {0.001, 0.001, true}, {0, 0, true}};
    for (const Case& c : cases) {
        BkMaterial m1;
        BkMaterial m2;
        m1.setCompliance(c.compliance1);
        m1.setRestitution(0.1);
        m1.setRestitutionThreshold(0.01);
        m1.setDamping(0.3);
        m2.setCompliance(c.compliance2);
        m2.setRestitution(0.2);
        m2.setRestitutionThreshold(0.02);
        m2.setDamping(0.4);
        BkContactMaterial out;
        BkMaterialTable::defaultMergeMaterialFn(m1, m2, &out);
        // Restitution, threshold, compliance and damping come together from one material. With
        // 0.002 against 0.001 the restitution is the 0.1 of m1, not a mean of 0.15.
        const BkMaterial& from = c.fromSecond ? m2 : m1;
        EXPECT_EQ(out.getRestitution(), from.getRestitution()) << c.compliance1 << " " << c.compliance2;
        EXPECT_EQ(out.getRestitutionThreshold(), from.getRestitutionThreshold());
        EXPECT_EQ(out.getCompliance(), from.getCompliance());
        EXPECT_EQ(out.getDamping(), from.getDamping());
        // This holds even in the last row, where both compliances are 0: the merged damping of 0.4
        // is enough to set the option.
        EXPECT_TRUE(out.options & BkMaterialBase::kContactOptionCompliant) << "damping is non-zero";
    }
}

TEST(BkMaterialTable, DefaultMergeOfOneFrictionAxis)
{
    typedef BkMaterialBase B;
    // One material's settings on kAxis, also used for the values expected after the merge.
    struct Side {
        B::FrictionModel model;
        QoReal coeff, box, slip, scale, slide;
    };
    struct Case {
        const char* what;
        Side m1, m2;
        // With equal models each value follows its own rule, so the first row mixes both sides:
        // coefficient min(0.4, 0.6), force min(10, 5), slip max(0.1, 0.3), scale min(1.5, 1.2),
        // slide max(0.2, 0.1). With different models the winning side supplies all values except
        // slide, which stays the larger: in the second row the 0.7 comes from the losing box.
        Side expected;
    } cases[] = {
        {"same model: smaller coefficient, box force and scale, larger slip and slide",
         {B::kFrictionModelScaledBox, 0.4, 10, 0.1, 1.5, 0.2},
         {B::kFrictionModelScaledBox, 0.6, 5, 0.3, 1.2, 0.1},
         {B::kFrictionModelScaledBox, 0.4, 5, 0.3, 1.2, 0.2}},
        {"scaled box outranks box, slide still the larger",
         {B::kFrictionModelBox, 0.9, 20, 0.5, 2, 0.7},
         {B::kFrictionModelScaledBox, 0.3, 1, 0.05, 1.1, 0.2},
         {B::kFrictionModelScaledBox, 0.3, 1, 0.05, 1.1, 0.7}},
        {"none outranks box",
         {B::kFrictionModelBox, 0.9, 20, 0.5, 2, 0},
         {B::kFrictionModelNone, 0, 0, 0, 1, 0},
         {B::kFrictionModelNone, 0, 0, 0, 1, 0}},
        {"neutral gives way",
         {B::kFrictionModelBoxProportionalLow, 0.2, 3, 0.1, 1.3, 0.4},
         {B::kFrictionModelNeutral, 0.8, 9, 0.9, 1.9, 0.1},
         {B::kFrictionModelBoxProportionalLow, 0.2, 3, 0.1, 1.3, 0.4}},
        {"proportional low outranks proportional high",
         {B::kFrictionModelBoxProportionalHigh, 0.2, 3, 0.1, 1.3, 0},
         {B::kFrictionModelBoxProportionalLow, 0.5, 4, 0.2, 1.4, 0},
         {B::kFrictionModelBoxProportionalLow, 0.5, 4, 0.2, 1.4, 0}},
        {"scaled box fast outranks box",
         {B::kFrictionModelScaledBoxFast, 0.2, 3, 0.1, 1.3, 0},
         {B::kFrictionModelBox, 0.5, 4, 0.2, 1.4, 0},
         {B::kFrictionModelScaledBoxFast, 0.2, 3, 0.1, 1.3, 0}},
    };
    for (const Case& c : cases) {
        BkMaterial m1;
        BkMaterial m2;
        setAxis(m1, c.m1.model, c.m1.coeff, c.m1.box, c.m1.slip, c.m1.scale, c.m1.slide);
        setAxis(m2, c.m2.model, c.m2.coeff, c.m2.box, c.m2.slip, c.m2.scale, c.m2.slide);
        BkContactMaterial out;
        BkMaterialTable::defaultMergeMaterialFn(m1, m2, &out);
        EXPECT_EQ(out.getFrictionModel(kAxis), c.expected.model) << c.what;
        // The merge picks values and computes none, so exact comparison of floating-point numbers
        // is right here.
        EXPECT_EQ(out.getFrictionCoefficient(kAxis), c.expected.coeff) << c.what;
        EXPECT_EQ(out.getBoxFrictionForce(kAxis), c.expected.box) << c.what;
        EXPECT_EQ(out.getSlip(kAxis), c.expected.slip) << c.what;
        EXPECT_EQ(out.getStaticFrictionScale(kAxis), c.expected.scale) << c.what;
        EXPECT_EQ(out.getSlide(kAxis), c.expected.slide) << c.what;
        EXPECT_EQ(out.getFrictionModel(BkMaterialBase::kFrictionAxisLinearPrimary), BkMaterialBase::kFrictionModelNone)
            << "other axes merge their own (default) values";
    }
}

TEST(BkMaterialTable, DefaultMergeOfAdhesionAndIntegratedSlipDisplacement)
{
    typedef BkMaterial M;
    // One activated side is enough to switch the flag on, unless the other side says never.
    // Without an activated side it is off.
    struct Case {
        M::IntegratedSlipDisplacement mode1, mode2;
        bool on;
    } cases[] = {
        {M::kIntegratedSlipDisplacementActivated, M::kIntegratedSlipDisplacementNeutral, true},
        {M::kIntegratedSlipDisplacementDeactivated, M::kIntegratedSlipDisplacementActivated, true},
        {M::kIntegratedSlipDisplacementActivated, M::kIntegratedSlipDisplacementNever, false},
        {M::kIntegratedSlipDisplacementNeutral, M::kIntegratedSlipDisplacementDeactivated, false},
    };
    for (const Case& c : cases) {
        BkMaterial m1;
        BkMaterial m2;
        m1.setIntegratedSlipDisplacement(c.mode1);
        m2.setIntegratedSlipDisplacement(c.mode2);
        m1.setAdhesiveForce(2);
        m2.setAdhesiveForce(5);
        BkContactMaterial out;
        // With automatic locking on, a setter call would lock the contact material, and a locked
        // one keeps its values. It is therefore turned off before out is prepared.
        out.mAutomaticLocking = false;
        // Starts from the opposite of the expected flag, so a merge that left it alone would fail.
        out.setIntegratedSlipDisplacement(!c.on);
        BkMaterialTable::defaultMergeMaterialFn(m1, m2, &out);
        EXPECT_EQ(out.getIntegratedSlipDisplacement(), c.on) << c.mode1 << " " << c.mode2;
        // The larger force is taken, not the sum of 7.
        EXPECT_EQ(out.getAdhesiveForce(), 5);
    }
}

namespace {
// A global counter, because the merge function is a plain function that gets no user data.
int sCustomMerges = 0;
void customMerge(const BkMaterial&, const BkMaterial&, BkContactMaterial* out)
{
    ++sCustomMerges;
    // Uses the same setter that locks a contact material when called from outside a merge; the
    // test below checks that it doesn't lock here.
    out->setRestitution(0.75);
}
} // namespace

TEST(BkMaterialTable, MergeFunctionIsReplaceableAndNullIsIgnored)
{
    BkMaterial m1;
    BkMaterial m2;
    m1.setName("a");
    m2.setName("b");
    BkMaterialTable::setMergeMaterialFn(&customMerge);
    BkMaterialTable::setMergeMaterialFn(nullptr);
    // The constructor merges at once with the function in force, so one call is expected.
    // customMerge sets no name, so "a+b" must come from the constructor.
    BkContactMaterial contact(&m1, &m2);
    // The contact material is already merged, so the default can return before the checks without
    // affecting them.
    BkMaterialTable::setMergeMaterialFn(&BkMaterialTable::defaultMergeMaterialFn);
    EXPECT_EQ(sCustomMerges, 1);
    EXPECT_EQ(contact.getRestitution(), 0.75);
    EXPECT_STREQ(contact.getName(), "a+b");
    EXPECT_FALSE(contact.isLocked()) << "the merge's own writes do not lock";
}

namespace {

typedef BkMaterialBase B;

// Checks that the table is complete: material i at index i, and the contact material of every
// pair i <= j merged from materials i and j and listed in the dependencies of both (once for
// a diagonal entry). Returns the number of distinct contact materials.
size_t expectComplete(const BkMaterialTable& t)
{
    const int n = static_cast<int>(t.getMaterialCount());
    // With n materials there are n·(n + 1) / 2 pairs with i <= j, which is where the 1, 3, 6 and
    // 10 in the tests come from.
    size_t contacts = 0;
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(t.getMaterial(i)->getIndex(), i);
        for (int j = i; j < n; ++j) {
            BkContactMaterial* c = t.getContactMaterial(i, j);
            // A missing entry is reported and skipped, because the checks below dereference it.
            if (!c) {
                ADD_FAILURE() << "no contact material (" << i << ", " << j << ")";
                continue;
            }
            ++contacts;
            // Both index orders must lead to the same object; two equal copies would drift apart
            // once one of them is edited.
            EXPECT_EQ(c, t.getContactMaterial(j, i));
            EXPECT_EQ(c->getSourceMaterial1(), t.getMaterial(i));
            EXPECT_EQ(c->getSourceMaterial2(), t.getMaterial(j));
            for (BkMaterial* m : {t.getMaterial(i), t.getMaterial(j)}) {
                const Bk::BkArray<BkContactMaterial*>& deps = m->getDependencies();
                // An exact count is needed: a mere search would miss an entry listed twice. For i
                // == j the same list is looked at twice, which does no harm.
                EXPECT_EQ(std::count(deps.begin(), deps.end(), c), 1) << i << ", " << j;
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        // Each material takes part in n pairs, the one with itself included. The exact size also
        // shows that no entry from a removed material is left behind.
        EXPECT_EQ(t.getMaterial(i)->getDependencies().size(), static_cast<size_t>(n)) << "one per partner";
    }
    return contacts;
}

// Counts the deletion of the material it subscribes to.
struct DeletionCounter : Bk::BkRefCount::Subscriber {
    // Counts rather than flags, so that a second notification would be seen too.
    int deletions = 0;
    void notifyDeleted() override { ++deletions; }
};

// The smallest object that can register itself as a user of a material.
class Geometry : public Bk::BkBase {
public:
    const char* getClassName() const override { return "Geometry"; }
};

} // namespace

TEST(BkMaterialTable, ANewTableAndRegistrationByName)
{
    BkMaterialTable t;
    // A new table is never without a material: the default one already stands at index 0, together
    // with its contact material with itself.
    ASSERT_EQ(t.getMaterialCount(), 1u);
    BkMaterial* def = t.getDefaultMaterial();
    EXPECT_STREQ(def->getName(), "default");
    EXPECT_EQ(t.getMaterial("default"), def);
    BkContactMaterial* dd = t.getContactMaterial(0, 0);
    ASSERT_NE(dd, nullptr);
    EXPECT_STREQ(dd->getName(), "default+default");
    for (int a = 0; a < B::kFrictionAxisCount; ++a) {
        EXPECT_EQ(dd->getFrictionModel(static_cast<B::FrictionAxis>(a)), B::kFrictionModelNone) << a;
    }
    EXPECT_EQ(expectComplete(t), 1u);

    BkMaterial* rubber = t.registerMaterial("rubber");
    ASSERT_NE(rubber, nullptr);
    EXPECT_EQ(rubber->getIndex(), 1);
    // Registering adds the pairs (0, 1) and (1, 1) to the existing (0, 0), which makes three.
    EXPECT_EQ(expectComplete(t), 3u);
    EXPECT_EQ(t.getContactMaterial(0, 0), dd) << "an existing contact material stays";
    // Names identify materials, so a known name returns the registered object and adds nothing.
    EXPECT_EQ(t.registerMaterial("rubber"), rubber);
    EXPECT_EQ(t.getMaterialCount(), 2u);
    EXPECT_EQ(rubber->getDependencies().size(), 2u) << "nothing new";

    EXPECT_EQ(t.getContactMaterial(def, rubber), t.getContactMaterial(rubber, def));
    EXPECT_EQ(t.getContactMaterial(nullptr, rubber), t.getContactMaterial(0, 1)) << "null is the default material";
    EXPECT_EQ(t.getContactMaterial(nullptr, nullptr), dd);
    EXPECT_STREQ(t.getContactMaterial(rubber, rubber)->getName(), "rubber+rubber");

    // Out-of-range and null lookups answer null.
    EXPECT_EQ(t.getMaterial(2), nullptr);
    EXPECT_EQ(t.getMaterial(-1), nullptr);
    EXPECT_EQ(t.getMaterial(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(t.getMaterial("Rubber"), nullptr) << "names compare exactly";
    EXPECT_EQ(t.getContactMaterial(1, 2), nullptr);
    EXPECT_EQ(t.getContactMaterial(-1, 0), nullptr);
    BkMaterial outside;
    EXPECT_EQ(t.getContactMaterial(&outside, rubber), nullptr) << "an unregistered material has index -1";

    MessageCapture capture;
    EXPECT_EQ(t.registerMaterial(static_cast<const char*>(nullptr)), nullptr);
    // The check stops the test here, since the next line reads the first warning.
    ASSERT_EQ(capture.warnings.size(), 1u);
    EXPECT_NE(capture.warnings[0].text.find("BkMaterialTable::registerMaterial"), std::string::npos);
    EXPECT_EQ(t.registerMaterial(static_cast<const BkMaterial*>(nullptr)), nullptr);
    EXPECT_EQ(t.getMaterialCount(), 2u);
}

TEST(BkMaterialTable, RegistrationCopiesAndExtensionNamesNewMaterials)
{
    BkMaterialTable t;
    // Changed before the registration, so that the 0.3 found below shows a copy of material 0 as
    // it is now, not of the built-in defaults.
    t.getDefaultMaterial()->setRestitution(0.3);
    EXPECT_EQ(t.registerMaterial("ice")->getRestitution(), 0.3) << "by name: material 0's parameters";

    // This material lives on the stack. The table must copy it and take no reference, since
    // releasing the last reference deletes the object.
    BkMaterial mine;
    mine.setName("sand");
    mine.setDamping(7);
    BkMaterial* copy = t.registerMaterial(&mine);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &mine);
    EXPECT_EQ(copy->getIndex(), 2);
    EXPECT_EQ(copy->getDamping(), 7);
    EXPECT_EQ(t.registerMaterial(copy), copy) << "the table's own material";
    EXPECT_EQ(mine.getIndex(), -1) << "the caller's object is untouched and never held";
    EXPECT_EQ(mine.referenceCount(), 0);
    EXPECT_TRUE(mine.getDependencies().empty());

    BkMaterial sameName;
    sameName.setName("sand");
    sameName.setDamping(99);
    // The lookup goes by name: the parameters of a second "sand", here a damping of 99, are
    // dropped without a change to the first.
    EXPECT_EQ(t.registerMaterial(&sameName), copy);
    EXPECT_EQ(copy->getDamping(), 7) << "a known name keeps the table's parameters";

    BkMaterialTable two;
    two.registerMaterial("rock");
    // The table has two materials, so two are added to reach four. They get different names
    // because lookups go by name.
    two.extendContactPropertyTable(4);
    ASSERT_EQ(two.getMaterialCount(), 4u);
    EXPECT_STREQ(two.getMaterial(2)->getName(), "Material");
    EXPECT_STREQ(two.getMaterial(3)->getName(), "Material (1)");
    // Four materials give 4·5/2 = 10 contact materials, so the extension fills in the pairs as
    // well.
    EXPECT_EQ(expectComplete(two), 10u);
    two.extendContactPropertyTable(2);
    EXPECT_EQ(two.getMaterialCount(), 4u) << "never shrinks";
}

TEST(BkMaterialTable, MaterialChangesReachTheirContactMaterials)
{
    BkMaterialTable t;
    BkMaterial* def = t.getDefaultMaterial();
    BkMaterial* a = t.registerMaterial("a");
    BkMaterial* b = t.registerMaterial("b");
    // With the same model everywhere the merge takes the smaller coefficient. Lowering a to 0.4
    // must then show in the pairs of a, min(0.9, 0.4), and nowhere else.
    for (BkMaterial* m : {def, a, b}) {
        m->setFrictionModel(kAxis, B::kFrictionModelScaledBox);
        m->setFrictionCoefficient(kAxis, 0.9);
    }
    BkContactMaterial* locked = t.getContactMaterial(a, b);
    // Locked after the values were set, so it holds the merged 0.9 and ignores later changes to a
    // and b.
    locked->setLocked(true);

    a->setFrictionCoefficient(kAxis, 0.4);
    EXPECT_EQ(t.getContactMaterial(def, a)->getFrictionCoefficient(kAxis), 0.4);
    EXPECT_EQ(t.getContactMaterial(a, a)->getFrictionCoefficient(kAxis), 0.4);
    EXPECT_EQ(locked->getFrictionCoefficient(kAxis), 0.9) << "a locked contact material keeps its values";
    EXPECT_EQ(t.getContactMaterial(def, b)->getFrictionCoefficient(kAxis), 0.9) << "not a's";

    a->setName("asphalt");
    // The name is built from the two sources in the order of their indices, so default comes
    // first.
    EXPECT_STREQ(t.getContactMaterial(def, a)->getName(), "default+asphalt");
    EXPECT_STREQ(t.getContactMaterial(b, a)->getName(), "a+b") << "locked: not renamed";
    EXPECT_STREQ(t.getContactMaterial(a, a)->getName(), "asphalt+asphalt");

    b->setIntegratedSlipDisplacement(BkMaterial::kIntegratedSlipDisplacementActivated);
    EXPECT_TRUE(t.getContactMaterial(def, b)->getIntegratedSlipDisplacement()) << "the mode change re-merges";
    EXPECT_FALSE(locked->getIntegratedSlipDisplacement());
}

TEST(BkMaterialTable, RemoveMaterialRefusals)
{
    BkMaterialTable t;
    BkMaterial* a = t.registerMaterial("a");
    BkMaterial* used = t.registerMaterial("used");
    BkMaterial* held = t.registerMaterial("held");
    Geometry user;
    used->registerUsage(&user);
    // A second reference next to the table's own. The holder is declared after the table and so
    // releases the material before the table is destroyed.
    Bk::BkSmartPtr<BkMaterial> holder(held);
    BkMaterialTable other;
    // The foreign material has index 1, which belongs to a here. Going by the index alone would
    // remove the wrong material.
    other.registerMaterial("foreign");
    // Equal to a in name and parameters but another object, so a removal that matched by name
    // would wrongly accept it.
    BkMaterial copyOfA(*a);
    struct Case {
        const char* what;
        BkMaterial* material;
    } cases[] = {
        {"null", nullptr},
        {"another table's material at an index that is a here", other.getMaterial(1)},
        {"a material of no table", &copyOfA},
        {"the default material", t.getDefaultMaterial()},
        {"a material in use", used},
        {"a material held by another reference", held},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(t.removeMaterial(c.material)) << c.what;
        EXPECT_EQ(t.getMaterialCount(), 4u) << c.what;
        // A refusal must leave everything in place, so the pairs and dependency lists are checked
        // after every attempt and not just the return value.
        EXPECT_EQ(expectComplete(t), 10u) << c.what;
    }
    EXPECT_EQ(other.getMaterialCount(), 2u);

    // A user that is gone still counts until the list is searched.
    Geometry* gone = new Geometry;
    a->registerUsage(gone);
    delete gone;
    EXPECT_FALSE(t.removeMaterial(a));
    // Searching for null finds no user; the call is made because the search drops users that no
    // longer exist.
    a->findUsageReference(nullptr);
    EXPECT_TRUE(t.removeMaterial(a));
    EXPECT_EQ(t.getMaterialCount(), 3u);
}

TEST(BkMaterialTable, RemovingAMaterialMovesTheOthersDown)
{
    BkMaterialTable t;
    BkMaterial* a = t.registerMaterial("a");
    BkMaterial* b = t.registerMaterial("b");
    BkMaterial* c = t.registerMaterial("c");
    for (BkMaterial* m : {t.getDefaultMaterial(), a, b, c}) {
        m->setFrictionModel(kAxis, B::kFrictionModelScaledBox);
        m->setFrictionCoefficient(kAxis, 0.8);
    }
    // Kept to show below that this very object moves to its new place and is not merged afresh.
    BkContactMaterial* bc = t.getContactMaterial(b, c);
    DeletionCounter counter;
    // The subscription reports the deletion from outside, since a itself can't be looked at once
    // it is gone.
    a->addBkRefCountSubscriber(&counter);

    // From here on the pointer a is dangling; the material can be asked for only by name.
    ASSERT_TRUE(t.removeMaterial(a));
    EXPECT_EQ(counter.deletions, 1) << "the table's reference was the last one";
    ASSERT_EQ(t.getMaterialCount(), 3u);
    EXPECT_EQ(t.getMaterial(1), b);
    EXPECT_EQ(t.getMaterial(2), c);
    EXPECT_EQ(expectComplete(t), 6u);
    // The indices of b and c go from 2 and 3 to 1 and 2, and their pair moves along with them.
    EXPECT_EQ(t.getContactMaterial(1, 2), bc) << "moved to the new indices";
    EXPECT_EQ(t.getMaterial("a"), nullptr);

    // The merge takes min(0.8, 0.2) = 0.2, then 0.1 once b is lowered, so the links from both
    // materials survived the move. The pair of default and c stays at 0.2.
    c->setFrictionCoefficient(kAxis, 0.2);
    EXPECT_EQ(bc->getFrictionCoefficient(kAxis), 0.2) << "still merged from b and c";
    b->setFrictionCoefficient(kAxis, 0.1);
    EXPECT_EQ(bc->getFrictionCoefficient(kAxis), 0.1);
    EXPECT_EQ(t.getContactMaterial(0, 2)->getFrictionCoefficient(kAxis), 0.2);
}

namespace {

// A merge rule other than the default, to tell which rule made a contact material.
void halfRestitutionMerge(const BkMaterial& m1, const BkMaterial& m2, BkContactMaterial* out)
{
    // For restitutions 0 and 0.2 this gives 0.1. The default rule would take 0.2 from the second
    // material on equal compliance, so the two rules can be told apart.
    out->setRestitution(0.5 * (m1.getRestitution() + m2.getRestitution()));
}

// A table of default, "a" and "b" whose contact materials the given rule merged, with
// (a, b) locked with its own coefficient and a tire model.
struct SampleTable {
    explicit SampleTable(BkMaterialTable::MergeMaterialFnType rule)
    {
        // The rule has to be in force before the registrations and the two setters, because each
        // of these merges contact materials.
        BkMaterialTable::setMergeMaterialFn(rule);
        a = t.registerMaterial("a");
        b = t.registerMaterial("b");
        a->setRestitution(0.2);
        b->setRestitution(0.6);
        BkContactMaterial* ab = t.getContactMaterial(a, b);
        ab->setFrictionCoefficient(kAxis, 0.35); // locks it
        ab->setTireModelParams(&tire);
        // Putting the default back does not merge again: the contact materials keep the values of
        // the given rule.
        BkMaterialTable::setMergeMaterialFn(&BkMaterialTable::defaultMergeMaterialFn);
    }
    BkMaterialTable t;
    BkMaterial* a;
    BkMaterial* b;
    Bk::BkTireModelParamsFiala tire;
};

// The copy's contact materials equal the source's by value, flags included, each with
// tire parameters of its own; materials and contact materials are distinct objects.
void expectCopyOf(const BkMaterialTable& copy, const BkMaterialTable& source)
{
    // An ASSERT here leaves this helper but not the calling test, which goes on after it.
    ASSERT_EQ(copy.getMaterialCount(), source.getMaterialCount());
    const int n = static_cast<int>(source.getMaterialCount());
    for (int i = 0; i < n; ++i) {
        EXPECT_NE(copy.getMaterial(i), source.getMaterial(i));
        EXPECT_STREQ(copy.getMaterial(i)->getName(), source.getMaterial(i)->getName());
        for (int j = i; j < n; ++j) {
            const BkContactMaterial* mine = copy.getContactMaterial(i, j);
            const BkContactMaterial* theirs = source.getContactMaterial(i, j);
            ASSERT_NE(mine, theirs);
            EXPECT_TRUE(*mine == *theirs) << i << ", " << j;
            EXPECT_EQ(mine->isLocked(), theirs->isLocked()) << i << ", " << j;
            // The copy's contact materials must point to the copy's own materials; otherwise
            // changes would be merged from the source table.
            EXPECT_EQ(mine->getSourceMaterial1(), copy.getMaterial(i));
            if (theirs->getTireModelParams()) {
                // Distinct objects are needed so that neither table changes or frees the tire
                // parameters of the other.
                EXPECT_NE(mine->getTireModelParams(), theirs->getTireModelParams());
                EXPECT_TRUE(mine->mOwnTireModel);
            }
        }
    }
    expectComplete(copy);
}

} // namespace

TEST(BkMaterialTable, CopiesAreIndependentAndKeepTheSourceValues)
{
    // The unlocked contact materials of the source hold values of another rule than the one
    // in force when the copies are made: a copy takes the values, it does not re-merge.
    SampleTable s(&halfRestitutionMerge);
    ASSERT_EQ(s.t.getContactMaterial(s.a, s.a)->getRestitution(), 0.2);
    // Half of 0 + 0.2. The default rule would give 0.2 here, so a copy that merged again would
    // differ from its source.
    ASSERT_EQ(s.t.getContactMaterial(0, 1)->getRestitution(), 0.1);

    BkMaterialTable constructed(s.t);
    expectCopyOf(constructed, s.t);
    BkMaterialTable assigned;
    // Gives the target something of its own, to show that assignment replaces the contents and
    // does not add to them.
    assigned.registerMaterial("old");
    assigned = s.t;
    expectCopyOf(assigned, s.t);
    EXPECT_EQ(assigned.getMaterial("old"), nullptr);

    // Changing the source after the copies were made shows that no material or dependency is
    // shared.
    s.a->setRestitution(0.9);
    EXPECT_EQ(assigned.getMaterial("a")->getRestitution(), 0.2) << "independent";
    assigned.getMaterial("b")->setRestitution(0.0);
    EXPECT_EQ(s.b->getRestitution(), 0.6);

    BkMaterial* before = assigned.getMaterial(1);
    // Going through a reference keeps compilers quiet that warn about a plain self-assignment.
    BkMaterialTable& self = assigned;
    assigned = self;
    // The same pointer must remain: clearing the table before copying from itself would lose the
    // materials.
    EXPECT_EQ(assigned.getMaterial(1), before) << "self-assignment changes nothing";
    EXPECT_EQ(assigned.getMaterialCount(), 3u);
}

TEST(BkMaterialTable, MergeTakesParametersAddsNamesAndCopiesLockedContactMaterials)
{
    SampleTable s(&BkMaterialTable::defaultMergeMaterialFn);
    // An unlocked contact material of the source with values no merge gives.
    BkContactMaterial* aa = s.t.getContactMaterial(s.a, s.a);
    // Without automatic locking the setter leaves the contact material unlocked, so 42 is a value
    // found neither in a material nor in a locked entry.
    aa->mAutomaticLocking = false;
    aa->setDamping(42);

    BkMaterialTable target;
    // Here b gets index 1 and a will get 2, the reverse of the source, so a merge that matched by
    // index instead of by name would fail.
    BkMaterial* b = target.registerMaterial("b");
    b->setRestitution(0.1);
    target.merge(s.t);
    ASSERT_EQ(target.getMaterialCount(), 3u);
    EXPECT_EQ(target.getMaterial("b"), b);
    EXPECT_EQ(b->getIndex(), 1) << "keeps its index";
    EXPECT_EQ(b->getRestitution(), 0.6) << "takes the other's parameters";
    BkMaterial* a = target.getMaterial("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getIndex(), 2);
    EXPECT_EQ(a->getRestitution(), 0.2);
    expectComplete(target);

    const BkContactMaterial* ab = target.getContactMaterial(a, b);
    EXPECT_TRUE(ab->isLocked());
    const BkContactMaterial* sourceAB = s.t.getContactMaterial(s.a, s.b);
    EXPECT_EQ(ab->getFrictionCoefficient(kAxis), 0.35) << "the locked one is copied";
    EXPECT_EQ(ab->getRestitution(), sourceAB->getRestitution());
    EXPECT_STREQ(ab->getName(), "b+a") << "in this table b comes first";
    EXPECT_NE(ab->getTireModelParams(), s.t.getContactMaterial(s.a, s.b)->getTireModelParams());
    // The 42 lived in the source's contact material alone. Here the pair is merged from the
    // material a, whose damping is 0.
    EXPECT_EQ(target.getContactMaterial(a, a)->getDamping(), 0) << "an unlocked one is merged here";
    EXPECT_FALSE(target.getContactMaterial(a, a)->isLocked());
}

TEST(BkMaterialTable, ClearWithTheDefaultGivesANewTable)
{
    BkMaterialTable t;
    // Holds a reference of its own, so this material survives the clearing while "dropped" does
    // not.
    Bk::BkSmartPtr<BkMaterial> kept(t.registerMaterial("kept"));
    t.registerMaterial("dropped");
    t.clear(true);
    EXPECT_EQ(t.getMaterialCount(), 1u);
    EXPECT_STREQ(t.getDefaultMaterial()->getName(), "default");
    EXPECT_STREQ(t.getContactMaterial(0, 0)->getName(), "default+default");
    EXPECT_EQ(expectComplete(t), 1u);
    // Index and dependency list are reset as well, so a later setter call on the kept material
    // can't reach contact materials that are gone.
    EXPECT_EQ(kept->getIndex(), -1) << "a material held elsewhere outlives the table's reference, in no table";
    EXPECT_TRUE(kept->getDependencies().empty());

    // Without the default the table is truly empty, a state that a new table never has.
    t.clear(false);
    EXPECT_EQ(t.getMaterialCount(), 0u);
    EXPECT_EQ(t.getDefaultMaterial(), nullptr);
    EXPECT_EQ(t.getContactMaterial(0, 0), nullptr);
    MessageCapture capture;
    // Null stands for material 0, which no longer exists, so the lookup reports a range error and
    // returns null.
    EXPECT_EQ(t.getContactMaterial(nullptr, nullptr), nullptr) << "no default material to stand for";
    ASSERT_EQ(capture.fatals.size(), 1u);
    EXPECT_EQ(capture.fatals[0].text, "BkArray::isValidIndex : range error\n");
}

TEST(BkMaterialTable, SetContactMaterialGoesByTheIndices)
{
    BkMaterialTable t;
    BkMaterial* a = t.registerMaterial("a");
    BkContactMaterial wanted;
    wanted.setRestitution(0.7);
    // Differs from the entry in the table, so the check below shows that this flag is not copied.
    wanted.mAutomaticLocking = false;
    Bk::BkTireModelParamsFiala tire;
    wanted.setTireModelParams(&tire);
    BkMaterial outside;
    // Null is refused here, although getContactMaterial takes it as the default material.
    EXPECT_FALSE(t.setContactMaterial(nullptr, a, wanted));
    EXPECT_FALSE(t.setContactMaterial(a, &outside, wanted)) << "index -1";
    EXPECT_EQ(t.getContactMaterial(0, 1)->getRestitution(), 0) << "nothing changed";

    // The arguments come in the order (1, 0) and must still reach the single entry for (0, 1).
    ASSERT_TRUE(t.setContactMaterial(a, t.getDefaultMaterial(), wanted));
    BkContactMaterial* entry = t.getContactMaterial(0, 1);
    EXPECT_EQ(entry->getRestitution(), 0.7);
    EXPECT_STREQ(entry->getName(), "default+a") << "keeps its name";
    EXPECT_TRUE(entry->mAutomaticLocking) << "keeps its automatic locking";
    // The entry gets tire parameters of its own, so it does not depend on the local tire object
    // above.
    EXPECT_NE(entry->getTireModelParams(), wanted.getTireModelParams());
    EXPECT_TRUE(entry->mOwnTireModel);
}

// The bridge looks up a contact material per colliding pair per step: no allocation.
TEST(BkMaterialTable, ContactMaterialLookupDoesNotAllocate)
{
    BkMaterialTable t;
    BkMaterial* m[3] = {t.getDefaultMaterial(), t.registerMaterial("a"), t.registerMaterial("b")};
    // Created after the registrations, which are free to allocate; from here on only the lookups
    // are counted.
    CountingMemoryTable memory;
    const BkContactMaterial* last = nullptr;
    for (int k = 0; k < 1000; ++k) {
        // The two indices run through all nine ordered pairs every nine steps; k = 5, for example,
        // looks up m[2] with m[1].
        last = t.getContactMaterial(m[k % 3], m[(k / 3) % 3]);
    }
    // Lookups that failed early would pass the allocation check as well, so the last one has to
    // have found something.
    EXPECT_NE(last, nullptr);
    EXPECT_EQ(memory.attempts(), 0);
}

TEST(BkMaterialTable, DumpOfThreeMaterials)
{
    BkMaterialTable t;
    // Registering returns the table's own material, so the setter changes what the dump will show.
    t.registerMaterial("rubber")->setFrictionModel(B::kFrictionAxisLinearPrimary, B::kFrictionModelBox);
    t.getMaterial("rubber")->setBoxFrictionForce(B::kFrictionAxisLinearPrimary, 2);
    t.registerMaterial("steel")->setCompliance(1e-4);
    BkTempDumpFile file;
    t.dump(file.path.c_str());
    // The expected text stands in a file found relative to this source file, not to the working
    // directory.
    EXPECT_EQ(file.read(), BkTempDumpFile::readFile(sourceTreePath(__FILE__, "golden/BkMaterialTable.dump").c_str()));

    // Inside an outer dump, a dump writes into the outer file, whatever name it is given.
    BkTempDumpFile outer;
    BkTempDumpFile inner;
    {
        // The block ends the helper's life, and with it the outer dump, before the outer file is
        // read.
        Bk::DumpFileHelper helper(outer.path.c_str());
        t.dump(inner.path.c_str());
    }
    EXPECT_EQ(outer.read(), file.read());
    // The inner name was given but must not be used, so its file stays empty.
    EXPECT_EQ(inner.read(), "");

    // The directory doesn't exist, so the file can't be opened. The dump has to return quietly and
    // leave no file behind.
    const char* unopenable = "/nonexistent-directory/table.dump";
    t.dump(unopenable);
    EXPECT_NE(access(unopenable, F_OK), 0);
}
