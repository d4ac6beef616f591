#include "Bk/BkMaterial.h"

#include "Bk/BkContactMaterial.h"
#include "Bk/BkSmartPtr.h"

#include <gtest/gtest.h>

using Bk::BkContactMaterial;
using Bk::BkMaterial;
using Bk::BkMaterialBase;

namespace {

const BkMaterialBase::FrictionAxis kAxis = BkMaterialBase::kFrictionAxisLinearSecondary;

// Counts its deletion.
class CountedMaterial : public BkMaterial {
public:
    explicit CountedMaterial(int* deletions) : mDeletions(deletions) {}
    ~CountedMaterial() override { ++*mDeletions; }
    int* mDeletions;
};

} // namespace

TEST(BkMaterial, ParameterChangesReMergeOnlyUnlockedDependants)
{
    BkMaterial a;
    BkMaterial b;
    a.setName("a");
    b.setName("b");
    b.setFrictionModel(kAxis, BkMaterialBase::kFrictionModelNeutral);
    BkContactMaterial open(&a, &b);
    BkContactMaterial locked(&a, &b);
    BkContactMaterial self(&a, &a);
    for (BkContactMaterial* c : {&open, &locked, &self}) {
        a._addDependency(c);
    }
    a._addDependency(&open);
    b._addDependency(&open);
    b._addDependency(&locked);
    locked.setLocked(true);

    a.setFrictionModel(kAxis, BkMaterialBase::kFrictionModelBox);
    EXPECT_EQ(open.getFrictionModel(kAxis), BkMaterialBase::kFrictionModelBox) << "Neutral on b gives way";
    EXPECT_EQ(self.getFrictionModel(kAxis), BkMaterialBase::kFrictionModelBox);
    EXPECT_EQ(locked.getFrictionModel(kAxis), BkMaterialBase::kFrictionModelNone) << "merged before the change";
    EXPECT_FALSE(open.isLocked());

    a._removeDependency(&self);
    a.setSlide(kAxis, 0.3);
    EXPECT_EQ(open.getSlide(kAxis), 0.3);
    EXPECT_EQ(self.getSlide(kAxis), 0) << "a removed dependency no longer follows";
}

TEST(BkMaterial, CopyAndAssignment)
{
    BkMaterial source;
    source.setName("gravel");
    source.setRestitution(0.4);
    source.setIntegratedSlipDisplacement(BkMaterial::kIntegratedSlipDisplacementActivated);
    source.ref();
    BkMaterial copy(source);
    EXPECT_STREQ(copy.getName(), "gravel");
    EXPECT_EQ(copy.getRestitution(), 0.4);
    EXPECT_EQ(copy.getIntegratedSlipDisplacement(), BkMaterial::kIntegratedSlipDisplacementActivated);
    EXPECT_EQ(copy.referenceCount(), 0);

    BkMaterial target;
    BkMaterial other;
    target.setName("target");
    other.setName("other");
    BkContactMaterial dependant(&target, &other);
    target._addDependency(&dependant);
    target = source;
    EXPECT_STREQ(target.getName(), "target");
    EXPECT_EQ(target.getIntegratedSlipDisplacement(), BkMaterial::kIntegratedSlipDisplacementActivated);
    EXPECT_TRUE(dependant.getIntegratedSlipDisplacement()) << "assignment re-merges the dependants";
    source.unref_nodelete();
}

TEST(BkMaterial, LastReferenceDeletesIt)
{
    int deletions = 0;
    {
        Bk::BkSmartPtr<BkMaterial> first(new CountedMaterial(&deletions));
        Bk::BkSmartPtr<BkMaterial> second(first);
        EXPECT_EQ(first->referenceCount(), 2);
        EXPECT_STREQ(first->getClassName(), "BkMaterial");
    }
    EXPECT_EQ(deletions, 1);
}
