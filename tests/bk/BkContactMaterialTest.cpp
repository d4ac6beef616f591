/*
 * Checks how a contact material gets its values from two source materials and when it stops
 * following them. A change to a source flows into the contact material until a change of its own
 * locks it, and unlocking merges the sources again. The tests also pin down what construction by
 * copy, assignment and copyAllInternal each carry over, and who owns the tire model afterwards,
 * since a copy shares the pointer while the setter stores a clone. The rest covers equality, the
 * rolling-resistance formulas and the text of the dump.
 */
#include "Bk/BkContactMaterial.h"

#include "Bk/BkMaterial.h"
#include "Bk/BkTireModelParamsFiala.h"
#include "Bk/BkTireModelParamsMagicFormula.h"
#include "Bk/BkTireModelParamsSoftTerrain.h"

#include "BkDumpTestUtil.h"

#include <gtest/gtest.h>

#include <math.h>

using Bk::BkContactMaterial;
using Bk::BkMaterial;
using Bk::BkMaterialBase;
using Bk::BkReal;
using Bk::BkRollingResistanceCoeffParams;

namespace {

const BkMaterialBase::FrictionAxis kPrimary = BkMaterialBase::kFrictionAxisLinearPrimary;

// Two named materials with scaled-box friction on the primary axis, and their contact
// material listed as their dependant the way a material table lists it.
struct MergedPair {
    // The sources are set up before the contact material is built, because its constructor merges
    // whatever they hold at that moment. Listing it with both sources is what lets their later
    // changes reach it.
    MergedPair()
    {
        m1.setName("steel");
        m2.setName("ice");
        m1.setFrictionModel(kPrimary, BkMaterialBase::kFrictionModelScaledBox);
        m2.setFrictionModel(kPrimary, BkMaterialBase::kFrictionModelScaledBox);
        m1.setFrictionCoefficient(kPrimary, 0.6);
        m2.setFrictionCoefficient(kPrimary, 0.1);
        contact = new BkContactMaterial(&m1, &m2);
        m1._addDependency(contact);
        m2._addDependency(contact);
    }
    // The destructor's body runs before the members are destroyed, so the contact material goes
    // while both of its sources still exist.
    ~MergedPair() { delete contact; }
    BkMaterial m1;
    BkMaterial m2;
    BkContactMaterial* contact;
};

} // namespace

TEST(BkContactMaterial, MergedOnConstructionAndReMergedWhileUnlocked)
{
    MergedPair p;
    EXPECT_STREQ(p.contact->getName(), "steel+ice");
    EXPECT_FALSE(p.contact->isLocked());
    // Of the coefficients 0.6 and 0.1 the merged value is the smaller one, and it is still the
    // smaller one after the second source rises to 0.3.
    EXPECT_EQ(p.contact->getFrictionCoefficient(kPrimary), 0.1);
    p.m2.setFrictionCoefficient(kPrimary, 0.3);
    EXPECT_EQ(p.contact->getFrictionCoefficient(kPrimary), 0.3) << "a source change re-merges at once";
    EXPECT_FALSE(p.contact->isLocked());
}

TEST(BkContactMaterial, OwnChangeLocksAndUnlockingRestoresTheMergedValue)
{
    MergedPair p;
    p.contact->setFrictionCoefficient(kPrimary, 0.9);
    EXPECT_TRUE(p.contact->isLocked());
    p.contact->update(false);
    EXPECT_EQ(p.contact->getFrictionCoefficient(kPrimary), 0.9) << "update(false) leaves a locked material alone";
    // This change does not show while the material is locked, but it is not lost: unlocking merges
    // 0.6 with 0.2 and gives 0.2, neither the own value 0.9 nor the 0.1 from construction.
    p.m2.setFrictionCoefficient(kPrimary, 0.2);
    EXPECT_EQ(p.contact->getFrictionCoefficient(kPrimary), 0.9) << "source changes no longer reach it";
    p.contact->setLocked(false);
    EXPECT_FALSE(p.contact->isLocked());
    EXPECT_EQ(p.contact->getFrictionCoefficient(kPrimary), 0.2);
}

TEST(BkContactMaterial, WithoutAutomaticLockingChangesDoNotLock)
{
    MergedPair p;
    // Must be cleared before the setters run, since a setter locks at the time of the change.
    p.contact->mAutomaticLocking = false;
    p.contact->setIntegratedSlipDisplacement(true);
    p.contact->setRestitution(0.4);
    EXPECT_FALSE(p.contact->isLocked());
}

TEST(BkContactMaterial, UpdateNeedsBothSources)
{
    BkMaterial m1;
    m1.setRestitution(0.5);
    // With one source missing there is nothing to merge, so the restitution of 0.5 in m1 never
    // arrives, not even through update(true).
    BkContactMaterial c(&m1, nullptr);
    EXPECT_EQ(c.getRestitution(), 0);
    c.update(true);
    EXPECT_EQ(c.getRestitution(), 0);
}

TEST(BkContactMaterial, CopyIsLockedWithoutAutomaticLockingAndSharesTheTireModel)
{
    MergedPair p;
    p.contact->setRollingResistanceBaseCoeff(0.02);
    BkReal speeds[] = {0, 10};
    BkReal coeffs[] = {1, 3};
    p.contact->setRollingResistanceCoeffTable(2, speeds, coeffs);
    Bk::BkTireModelParamsFiala fiala;
    p.contact->setTireModelParams(&fiala);
    // The copy is declared after the pair and so is destroyed first, which matters because it
    // holds the pair's tire model without owning it.
    BkContactMaterial copy(*p.contact);
    // Locked and without automatic locking, the copy stands as a snapshot, although it still names
    // the same source materials.
    EXPECT_TRUE(copy.isLocked());
    EXPECT_FALSE(copy.mAutomaticLocking);
    EXPECT_STREQ(copy.getName(), "steel+ice");
    EXPECT_EQ(copy.getSourceMaterial1(), &p.m1);
    EXPECT_EQ(copy.getTireModelParams(), p.contact->getTireModelParams());
    EXPECT_FALSE(copy.mOwnTireModel);
    EXPECT_TRUE(copy == *p.contact);
    // The source's table is changed after the copy was made; a shared table would now show 20 in
    // the copy.
    speeds[1] = 20;
    p.contact->setRollingResistanceCoeffTable(2, speeds, coeffs);
    EXPECT_EQ(copy.getRollingResistanceCoeffTable().x[1], 10) << "the table is a deep copy";
}

// Assignment differs from construction by copy: the target keeps its own name, sources and
// automatic locking, and takes the lock state from the right-hand side.
TEST(BkContactMaterial, AssignmentSharesTireModelAndKeepsOwnSourcesAndAutomaticLocking)
{
    MergedPair p;
    Bk::BkTireModelParamsMagicFormula formula;
    p.contact->setTireModelParams(&formula);
    // Allocated on the heap so that it can be destroyed in mid-test, while the material it shares
    // with lives on.
    BkContactMaterial* target = new BkContactMaterial();
    target->setName("target");
    // The target first owns a clone of its own, so the assignment has to replace an owned model
    // with a shared one.
    target->setTireModelParams(&formula);
    target->mAutomaticLocking = false;
    *target = *p.contact;
    EXPECT_STREQ(target->getName(), "target");
    EXPECT_EQ(target->getSourceMaterial1(), nullptr);
    EXPECT_FALSE(target->mAutomaticLocking);
    EXPECT_EQ(target->isLocked(), p.contact->isLocked());
    EXPECT_EQ(target->getFrictionCoefficient(kPrimary), 0.1);
    EXPECT_EQ(target->getTireModelParams(), p.contact->getTireModelParams());
    EXPECT_FALSE(target->mOwnTireModel);
    delete target;
    ASSERT_NE(p.contact->getTireModelParams(), nullptr);
    EXPECT_TRUE(*static_cast<Bk::BkTireModelParamsMagicFormula*>(p.contact->getTireModelParams()) == formula)
        << "destroying the sharing target leaves the source's parameters intact";

    *p.contact = *p.contact;
    // Assignment from another material ends with this flag false. If self-assignment did the same,
    // the only owner would give up its model and nobody would free it.
    EXPECT_TRUE(p.contact->mOwnTireModel) << "self-assignment changes nothing";
}

TEST(BkContactMaterial, CopyAllInternalAlsoTakesSourcesAndAutomaticLocking)
{
    MergedPair p;
    p.contact->setSlide(kPrimary, 0.5);
    BkContactMaterial copy;
    // Cleared first, so that the true found below can only have come from the source.
    copy.mAutomaticLocking = false;
    copy.copyAllInternal(*p.contact);
    EXPECT_EQ(copy.getSourceMaterial1(), &p.m1);
    EXPECT_EQ(copy.getSourceMaterial2(), &p.m2);
    EXPECT_TRUE(copy.mAutomaticLocking);
    // The lock comes from the source, which setSlide locked above.
    EXPECT_TRUE(copy.isLocked());
    EXPECT_EQ(copy.getSlide(kPrimary), 0.5);
    copy.copyAllInternal(copy);
    EXPECT_EQ(copy.getSlide(kPrimary), 0.5);
}

TEST(BkContactMaterial, SetTireModelParamsAlwaysEndsOwningWhatItHolds)
{
    Bk::BkTireModelParamsFiala fiala;
    // A recognisable value, used further down to show that a clone carries the contents along.
    fiala.mu0 = 0.5;
    BkContactMaterial a;
    a.setTireModelParams(&fiala);
    ASSERT_NE(a.getTireModelParams(), nullptr);
    EXPECT_NE(a.getTireModelParams(), &fiala) << "a clone is held";
    EXPECT_TRUE(a.mOwnTireModel);

    BkContactMaterial b;
    // After this b holds a's model without owning it, the starting point for the next call.
    b = a;
    Bk::BkTireModelParams* shared = b.getTireModelParams();
    // The pointer passed in is the one already held, so comparing pointers alone would leave b not
    // owning it. Ownership has to be looked at as well, and b ends with its own clone.
    b.setTireModelParams(shared);
    EXPECT_TRUE(b.mOwnTireModel);
    EXPECT_NE(b.getTireModelParams(), shared) << "the shared pointer is replaced by an own clone";
    EXPECT_EQ(static_cast<Bk::BkTireModelParamsFiala*>(b.getTireModelParams())->mu0, 0.5);

    Bk::BkTireModelParams* owned = b.getTireModelParams();
    // Here the same pointer is already owned. Freeing the old model before cloning the new one
    // would read freed memory, so the call must leave it in place.
    b.setTireModelParams(owned);
    EXPECT_EQ(b.getTireModelParams(), owned) << "an owned pointer set again stays";
    b.setTireModelParams(nullptr);
    EXPECT_EQ(b.getTireModelParams(), nullptr);
    EXPECT_FALSE(b.mOwnTireModel);
}

TEST(BkContactMaterial, EqualityComparesTireModelsByKind)
{
    Bk::BkTireModelParamsFiala fiala;
    Bk::BkTireModelParamsMagicFormula formula;
    Bk::BkTireModelParamsSoftTerrain soft;
    Bk::BkTireModelParams plain;
    struct Case {
        const Bk::BkTireModelParams* left;
        const Bk::BkTireModelParams* right;
        bool equal;
    } cases[] = {
        {nullptr, nullptr, true},  {&fiala, nullptr, false},  {nullptr, &fiala, false}, {&fiala, &fiala, true},
        {&fiala, &formula, false}, {&formula, &fiala, false}, {&soft, &soft, true},     {&soft, &fiala, false},
    };
    int index = 0;
    // Mixed pairs appear in both orders, as the comparison must not depend on which side is asked.
    // Each material clones its model, so the equal rows hold different pointers and match by kind
    // and contents.
    for (const Case& c : cases) {
        BkContactMaterial l;
        BkContactMaterial r;
        l.setName("same");
        r.setName("same");
        l.setTireModelParams(c.left);
        r.setTireModelParams(c.right);
        EXPECT_EQ(l == r, c.equal) << "case " << index;
        EXPECT_EQ(l != r, !c.equal) << "case " << index;
        ++index;
    }
    // The base set clones to nothing, so it can only be shared, through assignment.
    BkContactMaterial holdsPlain;
    // Written to the member directly, because the setter would store a clone and this set has
    // none.
    holdsPlain.mTireModelParams = &plain;
    BkContactMaterial l;
    BkContactMaterial r;
    l = holdsPlain;
    r = holdsPlain;
    // Assignment leaves names alone, so they are made equal here to keep them from deciding the
    // comparison.
    l.setName("same");
    r.setName("same");
    EXPECT_TRUE(l == r) << "two models of no known kind match";
    r.setTireModelParams(&fiala);
    EXPECT_FALSE(l == r);
    // These pointers lead to a local object, so they are cleared before the destructors run. r
    // needs no such step, as it now owns a clone of the Fiala set.
    holdsPlain.mTireModelParams = nullptr;
    l.mTireModelParams = nullptr;
}

TEST(BkContactMaterial, EqualityComparesRollingResistanceAndIgnoresLocks)
{
    BkContactMaterial l;
    BkContactMaterial r;
    l.setName("x");
    r.setName("x");
    r.setLocked(true);
    r.mAutomaticLocking = false;
    EXPECT_TRUE(l == r);
    BkReal speeds[] = {0, 10};
    BkReal coeffs[] = {1, 3};
    l.setRollingResistanceCoeffTable(2, speeds, coeffs);
    EXPECT_FALSE(l == r);
    r.setRollingResistanceCoeffTable(2, speeds, coeffs);
    EXPECT_TRUE(l == r);
    coeffs[1] = 4;
    r.setRollingResistanceCoeffTable(2, speeds, coeffs);
    EXPECT_FALSE(l == r) << "a table value differs";
    // Brings the tables back into agreement, so that the nominal pressure is the one difference
    // left for the last check.
    r = l;
    r.setName("x");
    r.setRollingResistanceNominalPressure(2e5);
    EXPECT_FALSE(l == r);
}

TEST(BkContactMaterial, RollingResistanceFormulas)
{
    BkContactMaterial c;
    c.setRollingResistanceBaseCoeff(0.01);
    c.setRollingResistanceSpeedFactor(0.002);
    EXPECT_FALSE(c.isLocked()) << "rolling-resistance setters do not lock";
    EXPECT_EQ(c.getRollingResistanceCoeffType(), BkRollingResistanceCoeffParams::kSecondOrderFormula);
    // The second-order formula uses the square of the speed: 0.01 + 0.002 * 9 = 0.028. The
    // first-order one below uses the speed itself: 0.01 + 0.002 * 3 = 0.016.
    EXPECT_DOUBLE_EQ(c.getRollingResistanceCoefficient(3), 0.01 + 0.002 * 9);
    c.setRollingResistanceCoeffType(BkRollingResistanceCoeffParams::kFirstOrderFormula);
    EXPECT_DOUBLE_EQ(c.getRollingResistanceCoefficient(3), 0.01 + 0.002 * 3);
    // For this type the longer form takes a pressure and a normal force but does not let them
    // change the result.
    EXPECT_DOUBLE_EQ(c.getRollingResistanceCoefficient(3, 1e5, 100), 0.01 + 0.002 * 3);

    c.setRollingResistanceCoeffType(BkRollingResistanceCoeffParams::kTable);
    BkReal speeds[] = {0, 10};
    BkReal coeffs[] = {1, 3};
    c.setRollingResistanceCoeffTable(2, speeds, coeffs);
    // Between entries the table is interpolated linearly, so speed 5 lies halfway between 1 and 3
    // and gives 2. Outside it the nearest end value holds: 1 for -5 and 3 for 20.
    struct Lookup {
        BkReal v, expected;
    } lookups[] = {{-5, 1}, {0, 1}, {5, 2}, {10, 3}, {20, 3}};
    for (const Lookup& l : lookups) {
        EXPECT_DOUBLE_EQ(c.getRollingResistanceCoefficient(l.v), l.expected) << l.v;
        EXPECT_DOUBLE_EQ(c.getRollingResistanceCoefficient(l.v, 0, 0), l.expected) << l.v;
    }
    c.setRollingResistanceCoeffTable(0, speeds, coeffs);
    EXPECT_EQ(c.getRollingResistanceCoefficient(5), 0) << "an empty table gives 0";

    // A value outside the enumeration matches no formula, and both forms then give 0.
    c.setRollingResistanceCoeffType(static_cast<BkRollingResistanceCoeffParams::RollingResistanceCoeffType>(9));
    EXPECT_EQ(c.getRollingResistanceCoefficient(5), 0);
    EXPECT_EQ(c.getRollingResistanceCoefficient(5, 1, 1), 0);
}

TEST(BkContactMaterial, RollingResistancePressureModel)
{
    BkContactMaterial c;
    c.setRollingResistanceCoeffType(BkRollingResistanceCoeffParams::kPressureModel);
    c.setRollingResistanceBaseCoeff(0.01);
    c.setRollingResistanceSpeedFactor(0.001);
    c.setRollingResistanceSpeedFactorPressureModel(0.0001);
    const BkReal V = 4;
    // With V = 4 this is 0.01 + 0.004 + 0.0016 = 0.0156, the part that the pressure and force
    // terms multiply.
    const BkReal base = 0.01 + 0.001 * V + 0.0001 * V * V;
    EXPECT_EQ(c.getRollingResistanceCoefficient(V), 0) << "the one-argument form has no pressure model";
    EXPECT_DOUBLE_EQ(c.getRollingResistanceCoefficient(V, 0, 5000), base)
        << "no tire pressure and a normal-force exponent of 1 leave the polynomial";
    const BkReal P0 = c.getRollingResistanceNominalPressure();
    // The pressure enters as its ratio to nominal, raised to -0.4, so twice the nominal pressure
    // scales the coefficient by about 0.76.
    EXPECT_DOUBLE_EQ(c.getRollingResistanceCoefficient(V, 2 * P0, 5000), base * pow(2.0, -0.4))
        << "a pressure above nominal lowers the coefficient";
    c.setRollingResistanceNormalForceExponent(1.5);
    // The force enters with its exponent less 1: 400 to the power 0.5 is 20. With the exponent of
    // 1 used before, the factor was 1 for whatever force was given.
    EXPECT_DOUBLE_EQ(c.getRollingResistanceCoefficient(V, 0, 400), base * 20);
    // A nominal pressure of 0 cannot serve as a divisor, so the pressure term drops out even
    // though a tire pressure is given.
    c.setRollingResistanceNominalPressure(0);
    EXPECT_DOUBLE_EQ(c.getRollingResistanceCoefficient(V, 2e5, 400), base * 20)
        << "no nominal pressure, no pressure term";
}

TEST(BkContactMaterial, DumpAppendsTheContactMaterialLines)
{
    MergedPair p;
    // Besides switching the option on, this change locks the material, which is why the expected
    // text says Locked.
    p.contact->setIntegratedSlipDisplacement(true);
    BkTempDumpFile file;
    p.contact->dump(file.path.c_str());
    const std::string text = file.read();
    const std::string tail = "options                                  0\n"
                             "This material is : Locked\n"
                             "This material is : Automat Locking\n"
                             "Integrated Slip Displacement : Activated\n"
                             "This material doesn't have a tire model\n"
                             "\n";
    // Guards the subtraction below: the sizes are unsigned, so a text shorter than the tail would
    // wrap to a huge start position.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_EQ(text.find("Axis kFrictionAxisLinearPrimary: Friction Model Scaled Box\n"), 0u);

    BkContactMaterial fresh;
    // With automatic locking off, setting the tire model cannot lock the material, so the dump
    // shows the opposite wording on every one of these lines.
    fresh.mAutomaticLocking = false;
    Bk::BkTireModelParamsFiala fiala;
    fresh.setTireModelParams(&fiala);
    BkTempDumpFile second;
    fresh.dump(second.path.c_str());
    const std::string freshText = second.read();
    EXPECT_NE(freshText.find("This material is : Not Locked\nThis material is : Not Automat Locking\n"
                             "Integrated Slip Displacement : Not Activated\nThis material has a tire model\n\n"),
              std::string::npos);
}
