/*
 * Checks how a material keeps its followers up to date and what copying it carries over. Contact
 * materials are built from two sources and registered with them through _addDependency; a later
 * change to a source merges them again unless they are locked. Users are held in a separate list
 * whose entries turn null when a user is destroyed, and a search clears those out. The remaining
 * tests cover deletion through smart pointers and the text of a dump.
 */
#include "Bk/BkMaterial.h"

#include "Bk/BkContactMaterial.h"
#include "Bk/BkSmartPtr.h"

#include "BkDumpTestUtil.h"
#include "SourceTreePath.h"

#include <gtest/gtest.h>

#include <vector>

using Bk::BkContactMaterial;
using Bk::BkMaterial;
using Bk::BkMaterialBase;

namespace {

const BkMaterialBase::FrictionAxis kAxis = BkMaterialBase::kFrictionAxisLinearSecondary;

// Counts its deletion.
class CountedMaterial : public BkMaterial {
public:
    explicit CountedMaterial(int* deletions) : mDeletions(deletions) {}
    // Writes through the pointer during destruction, so the counter has to outlive the material.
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
    // Merged here while a still has None and b has Neutral, so the friction model starts as None.
    // The lock set below freezes that value when a changes to Box.
    BkContactMaterial locked(&a, &b);
    BkContactMaterial self(&a, &a);
    for (BkContactMaterial* c : {&open, &locked, &self}) {
        a._addDependency(c);
    }
    // Registering open with a twice, and with b as well, must not alter the merged result.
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
    // self left the dependants while its slide was 0, so it keeps 0 while open takes 0.3.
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
    // Gives source a count of 1, so a count of 0 on the copy proves that references are not
    // copied. source lives on the stack, hence the release through unref_nodelete() at the end.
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
    // Assignment takes over the mode but not the name, and it must reach dependant without a
    // separate setter call.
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
        // Sharing raises the count to 2. At the end of the block it falls to 1 and then 0, and
        // only the last step may delete, so the counter ends at 1.
        Bk::BkSmartPtr<BkMaterial> second(first);
        EXPECT_EQ(first->referenceCount(), 2);
        EXPECT_STREQ(first->getClassName(), "BkMaterial");
    }
    EXPECT_EQ(deletions, 1);
}

namespace {

// A user of a material: any object of the object layer.
class User : public Bk::BkBase {
public:
    const char* getClassName() const override { return "User"; }
};

// Flattens the list to raw pointers in list order. An entry whose user was destroyed stays in the
// result as null, so positions and sizes still match the list.
std::vector<Bk::BkBase*> usersOf(const BkMaterial& m)
{
    std::vector<Bk::BkBase*> users;
    for (const Bk::BkPointer<Bk::BkBase>& entry : m.getUsageReferenceList()) {
        users.push_back(entry.get());
    }
    return users;
}

} // namespace

TEST(BkMaterial, UsageReferencesKeepOneEntryPerUserAndDropDestroyedOnesOnSearch)
{
    BkMaterial m;
    User first;
    User second;
    // On the heap, so that it can be destroyed while still registered.
    User* third = new User;
    m.registerUsage(&first);
    m.registerUsage(&second);
    // Neither the repeated user nor the null one below adds an entry: five calls leave three.
    m.registerUsage(&first);
    m.registerUsage(third);
    m.registerUsage(nullptr);
    EXPECT_EQ(usersOf(m), (std::vector<Bk::BkBase*>{&first, &second, third})) << "one entry per user, in order";

    m.unregisterUsage(&first);
    // Removing a user that is no longer listed does nothing.
    m.unregisterUsage(&first);
    EXPECT_EQ(usersOf(m), (std::vector<Bk::BkBase*>{&second, third})) << "the others keep their order";

    delete third;
    EXPECT_EQ(m.getUsageReferenceList().size(), 2u) << "a destroyed user counts until the next search";
    EXPECT_EQ(usersOf(m)[1], nullptr);
    // Looking for the destroyed user erases the null entry, taking the list from two entries to
    // one, and reports end(). The end iterator is fetched after the search because the search can
    // change the list.
    const BkMaterial::UsageReferenceList::iterator found = m.findUsageReference(third);
    EXPECT_EQ(found, m.getUsageReferenceList().end());
    EXPECT_EQ(usersOf(m), (std::vector<Bk::BkBase*>{&second}));
    EXPECT_EQ(m.findUsageReference(&second), m.getUsageReferenceList().begin());

    // A registration searches too; the entry that survives the erase still follows its user.
    User* fourth = new User;
    m.registerUsage(fourth);
    User* fifth = new User;
    m.registerUsage(fifth);
    // The list is now second, null, fifth. Registering first drops the null, moves fifth to index
    // 1 and appends first, giving second, fifth, first. Deleting fifth must then null index 1,
    // which works only if the entry follows its user after moving.
    delete fourth;
    m.registerUsage(&first);
    EXPECT_EQ(usersOf(m), (std::vector<Bk::BkBase*>{&second, fifth, &first}));
    delete fifth;
    EXPECT_EQ(usersOf(m)[1], nullptr) << "the moved entry re-subscribed to its user";
}

TEST(BkMaterial, CopyStartsOutsideAnyTableWithTheOrigin)
{
    BkMaterial source;
    source.setName("clay");
    source._setIndex(3);
    // Serves only as a recognisable pointer value to compare; the test never reads through it.
    source._setMaterialOrigin(reinterpret_cast<BkPersistence::BkFile*>(&source));
    source._setMaterialOriginFilename("clay.mat");
    BkMaterial other;
    BkContactMaterial dependant(&source, &other);
    source._addDependency(&dependant);
    User user;
    source.registerUsage(&user);
    source.ref();

    // The origin and its filename are copied, but the index returns to -1 and both follower lists
    // start empty.
    BkMaterial copy(source);
    EXPECT_EQ(copy.getIndex(), -1);
    EXPECT_TRUE(copy.getDependencies().empty());
    EXPECT_TRUE(copy.getUsageReferenceList().empty());
    EXPECT_EQ(copy.referenceCount(), 0);
    EXPECT_EQ(copy.getMaterialOrigin(), source.getMaterialOrigin());
    EXPECT_EQ(copy.getMaterialOriginFilename(), "clay.mat");

    BkMaterial target;
    target.setName("target");
    target._setIndex(7);
    // The target keeps its own index 7 instead of taking 3 or being reset to -1, while the origin
    // filename does come across.
    target = source;
    EXPECT_STREQ(target.getName(), "target");
    EXPECT_EQ(target.getIndex(), 7);
    EXPECT_EQ(target.getMaterialOriginFilename(), "clay.mat");
    EXPECT_TRUE(target.getUsageReferenceList().empty());
    source.unref_nodelete();
}

// The name and the slip-displacement mode are inputs of the merge: changing either re-merges
// the unlocked dependants at once.
TEST(BkMaterial, RenameAndModeChangeReMergeTheDependants)
{
    BkMaterial a;
    BkMaterial b;
    a.setName("a");
    b.setName("b");
    BkContactMaterial open(&a, &b);
    BkContactMaterial locked(&a, &b);
    a._addDependency(&open);
    a._addDependency(&locked);
    locked.setLocked(true);

    // Both contacts were named "a+b" when built; only the unlocked one picks up the new first
    // half.
    a.setName("asphalt");
    EXPECT_STREQ(open.getName(), "asphalt+b") << "first source first";
    EXPECT_STREQ(locked.getName(), "a+b");

    a.setIntegratedSlipDisplacement(BkMaterial::kIntegratedSlipDisplacementActivated);
    EXPECT_TRUE(open.getIntegratedSlipDisplacement());
    EXPECT_FALSE(locked.getIntegratedSlipDisplacement());
    EXPECT_FALSE(open.isLocked());
}

TEST(BkMaterial, DumpIsTheBaseDumpThenTheModeLine)
{
    BkMaterial m;
    m.setFrictionModel(BkMaterialBase::kFrictionAxisLinearPrimary, BkMaterialBase::kFrictionModelScaledBox);
    m.setFrictionCoefficient(BkMaterialBase::kFrictionAxisLinearPrimary, 0.6);
    m.setIntegratedSlipDisplacement(BkMaterial::kIntegratedSlipDisplacementActivated);
    BkTempDumpFile file;
    m.dump(file.path.c_str());
    // The stored file is found relative to this source file and compared as a whole string, so any
    // change to the dump format needs a matching change there.
    EXPECT_EQ(file.read(), BkTempDumpFile::readFile(sourceTreePath(__FILE__, "golden/BkMaterial.dump").c_str()));
}
