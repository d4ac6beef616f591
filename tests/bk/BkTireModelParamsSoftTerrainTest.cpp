/*
 * Checks a tire parameter object that owns three polymorphic parts: one for pressure and sinkage,
 * and one each for external and internal shearing. Setters copy the caller's object into the slot,
 * reusing the held object when the kind is the same, and getters lend out a pointer that is null
 * for an empty slot. Copying, assigning and cloning duplicate the parts, and equality compares
 * them by class and value rather than by address.
 */
#include "Bk/BkTireModelParamsSoftTerrain.h"

#include "Bk/BkPressureSinkageParamsBekker.h"
#include "Bk/BkPressureSinkageParamsMuskeg.h"
#include "Bk/BkPressureSinkageParamsReece.h"
#include "Bk/BkPressureSinkageParamsWong.h"
#include "Bk/BkShearingParamsExponential.h"
#include "Bk/BkShearingParamsHump.h"
#include "Bk/BkShearingParamsWong.h"

#include <gtest/gtest.h>

using namespace Bk;

namespace {
// Returns null for an empty slot as well as for another class. The exact class check is what makes
// the downcast valid; the pointer is borrowed from s.
const BkPressureSinkageParamsBekker* bekkerOf(const BkTireModelParamsSoftTerrain& s)
{
    BkPressureSinkageParams* p = s.getPressureSinkageParams();
    return p && p->isOfExactClassType(kBkPressureSinkageParamsBekker_ID)
               ? static_cast<BkPressureSinkageParamsBekker*>(p)
               : nullptr;
}
// Works like bekkerOf, but takes the part itself, so that it serves both shearing slots.
const BkShearingParamsExponential* exponentialOf(BkShearingParams* p)
{
    return p && p->isOfExactClassType(kBkShearingParamsExponential_ID) ? static_cast<BkShearingParamsExponential*>(p)
                                                                       : nullptr;
}
} // namespace

TEST(BkTireModelParamsSoftTerrain, DefaultsHoldBekkerAndTwoExponentialObjects)
{
    BkTireModelParamsSoftTerrain s;
    const BkPressureSinkageParamsBekker* b = bekkerOf(s);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->kc, 5.7);
    EXPECT_EQ(b->kphi, 2293.0);
    EXPECT_EQ(b->n, 1.0);
    for (BkShearingParams* p : {s.getExternalShearingParams(), s.getInternalShearingParams()}) {
        const BkShearingParamsExponential* e = exponentialOf(p);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->phi, 31.5);
        EXPECT_EQ(e->c, 1.15);
        EXPECT_EQ(e->K, 1.15);
    }
    // The two slots start with equal values but never share one object; otherwise a change to one
    // would show in the other.
    EXPECT_NE(s.getExternalShearingParams(), s.getInternalShearingParams());
    EXPECT_EQ(s.getLugHeight(), 0.0);
    EXPECT_EQ(s.getLugCarcassWidthRatio(), 1.0);
    EXPECT_EQ(s.getLugCarcassAreaRatio(), 1.0);
    EXPECT_EQ(s.getLateralForce().A, 1.5);
    EXPECT_EQ(s.getLateralForce().B, 0.2);
    EXPECT_EQ(s.getLateralForce().MinThresholdCoeff, 0.0);
}

TEST(BkTireModelParamsSoftTerrain, SettingTheSameKindCopiesIntoTheHeldObject)
{
    BkTireModelParamsSoftTerrain s;
    BkPressureSinkageParamsReece reece;
    // Differs from the default of 12, so that the check on gamma_s below can tell a full copy from
    // one that only takes over the changed fields.
    reece.gamma_s = 3;
    s.setPressureSinkageParams(reece);
    BkPressureSinkageParams* held = s.getPressureSinkageParams();
    ASSERT_TRUE(held->isOfExactClassType(kBkPressureSinkageParamsReece_ID));
    EXPECT_NE(held, &reece) << "never the caller's object";
    BkPressureSinkageParamsReece second;
    second.kc2 = 1;
    second.lambda = 2;
    s.setPressureSinkageParams(second);
    // A pointer taken from the getter therefore stays valid, and shows the new values, as long as
    // only the same kind is set.
    EXPECT_EQ(s.getPressureSinkageParams(), held) << "the held object keeps its address";
    const BkPressureSinkageParamsReece& r = *static_cast<BkPressureSinkageParamsReece*>(held);
    EXPECT_EQ(r.kc2, 1);
    EXPECT_EQ(r.lambda, 2);
    EXPECT_EQ(r.gamma_s, 12.0) << "all eight values come from the second object";

    // Here source and target are the same object, so the setter must not destroy the held one
    // before it has read from it.
    s.setPressureSinkageParams(*held);
    EXPECT_EQ(s.getPressureSinkageParams(), held) << "setting the held object itself is harmless";
}

TEST(BkTireModelParamsSoftTerrain, ShearingSlotsAreIndependent)
{
    BkTireModelParamsSoftTerrain s;
    // Taken before the external slot changes, to show that the internal object is neither replaced
    // nor altered.
    BkShearingParams* internal = s.getInternalShearingParams();
    BkShearingParamsHump hump;
    hump.Kw = 2;
    s.setExternalShearingParams(hump);
    ASSERT_TRUE(s.getExternalShearingParams()->isOfExactClassType(kBkShearingParamsHump_ID));
    EXPECT_EQ(static_cast<BkShearingParamsHump*>(s.getExternalShearingParams())->Kw, 2);
    EXPECT_EQ(s.getInternalShearingParams(), internal);
    EXPECT_NE(exponentialOf(internal), nullptr);

    // An object of the base class has no concrete kind to copy, so setting it leaves the slot
    // null. Callers of the getters have to allow for that.
    BkShearingParams plain;
    s.setInternalShearingParams(plain);
    EXPECT_EQ(s.getInternalShearingParams(), nullptr) << "a root object without kind empties the slot";
    BkTireModelParamsSoftTerrain copy(s);
    EXPECT_EQ(copy.getInternalShearingParams(), nullptr) << "an empty slot is copied as empty";
    EXPECT_TRUE(copy == s);
    s.setInternalShearingParams(hump);
    ASSERT_NE(s.getInternalShearingParams(), nullptr) << "the next setter fills the slot again";
    EXPECT_TRUE(s.getInternalShearingParams()->isOfExactClassType(kBkShearingParamsHump_ID));
    EXPECT_FALSE(copy == s);
}

TEST(BkTireModelParamsSoftTerrain, EqualityComparesOwnedObjectsByClassAndFields)
{
    BkTireModelParamsSoftTerrain a;
    BkTireModelParamsSoftTerrain b;
    EXPECT_TRUE(a == b);

    BkShearingParamsExponential changed;
    changed.K = 2;
    b.setInternalShearingParams(changed);
    EXPECT_FALSE(a == b);
    // A fresh object brings K back from 2 to its default of 1.15. The part is now another object
    // than the one in a, yet the two compare equal.
    b.setInternalShearingParams(BkShearingParamsExponential());
    EXPECT_TRUE(a == b);

    // All three values match the Bekker defaults, so only the class can make the comparison fail.
    BkPressureSinkageParamsWong wong;
    wong.kc = 5.7;
    wong.kphi = 2293.0;
    wong.n = 1.0;
    b.setPressureSinkageParams(wong);
    EXPECT_FALSE(a == b) << "a Bekker and a Wong object with the same kc, kphi and n";

    BkTireModelParamsSoftTerrain c;
    c.setLugHeight(0.01);
    EXPECT_FALSE(a == c);
    BkTireModelParamsSoftTerrain d;
    // The getter returns a reference, so this changes d itself.
    d.getLateralForce().MinThresholdCoeff = 0.5;
    EXPECT_FALSE(a == d);
}

TEST(BkTireModelParamsSoftTerrain, CopiesOwnTheirObjects)
{
    // On the heap, so that it can be deleted while its copies live on.
    BkTireModelParamsSoftTerrain* original = new BkTireModelParamsSoftTerrain;
    BkPressureSinkageParamsMuskeg muskeg;
    muskeg.Mm = 50;
    original->setPressureSinkageParams(muskeg);
    // The caller owns the clone and deletes it through the base pointer at the end.
    BkTireModelParams* clone = original->clone();
    BkTireModelParamsSoftTerrain assigned;
    // The target still holds its default Bekker part, so assignment has to change the kind in that
    // slot and not just copy values.
    assigned = *original;
    ASSERT_NE(clone, nullptr);
    ASSERT_TRUE(clone->isOfExactClassType(kBkTireModelParamsSoftTerrain_ID));
    BkTireModelParamsSoftTerrain& copy = *static_cast<BkTireModelParamsSoftTerrain*>(clone);
    EXPECT_NE(copy.getPressureSinkageParams(), original->getPressureSinkageParams());
    EXPECT_NE(assigned.getExternalShearingParams(), original->getExternalShearingParams());
    EXPECT_TRUE(copy == *original);
    EXPECT_TRUE(assigned == *original);
    delete original;
    // Read after the original is gone: a part shared with it would now be freed memory.
    EXPECT_EQ(static_cast<BkPressureSinkageParamsMuskeg*>(copy.getPressureSinkageParams())->Mm, 50);
    EXPECT_EQ(static_cast<BkPressureSinkageParamsMuskeg*>(assigned.getPressureSinkageParams())->Mm, 50);
    delete clone;
}
