/*
 * Tests the parameter set of a base material through a minimal concrete subclass that counts
 * change notifications. Setters are checked for the axes they write and for notifying once, and
 * the compliant option for following compliance and damping. Copying, assigning, comparing and
 * resetting are checked for what they take along, since name, user pointer and parameters are
 * treated differently. The dump is compared with exact text, so a change of a default value or of
 * the column layout shows up there as well.
 */
#include "Bk/BkMaterialBase.h"

#include "BkDumpTestUtil.h"

#include <gtest/gtest.h>

#include <math.h>

using Bk::BkMaterialBase;

namespace {

// The least concrete material: counts the change notifications.
class CountingMaterial : public BkMaterialBase {
public:
    const char* getClassName() const override { return "CountingMaterial"; }
    // The setters call this hook after a change; counting the calls makes missing or doubled
    // notifications visible.
    void updateValue() override { ++updates; }
    // The implicit copy operations carry this count along, so the count of a copied material does
    // not start from zero.
    int updates = 0;
};

// Written whether or not an axis has a model, and after the axis sections. The padding is part of
// the expected text.
const char* const kTrailingLinesOfDefaults = "restitution                              0\n"
                                             "velThreshold                         0.001\n"
                                             "compliance                               0\n"
                                             "damping                                  0\n"
                                             "max_adhesive_force                       0\n"
                                             "options                                  0\n";

} // namespace

TEST(BkMaterialBase, FreshMaterialDumpsOnlyTheTrailingLines)
{
    CountingMaterial m;
    BkTempDumpFile file;
    m.dump(file.path.c_str());
    EXPECT_EQ(file.read(), kTrailingLinesOfDefaults);
}

TEST(BkMaterialBase, DumpWritesEachAxisWithAModelInOrder)
{
    CountingMaterial m;
    // The angular axis is set before the linear one, yet the linear one is expected first: the
    // dump follows the order of the axes, not that of the calls.
    m.setFrictionModel(BkMaterialBase::kFrictionAxisAngularPrimary, BkMaterialBase::kFrictionModelBoxProportionalHigh);
    // With this model the dump prints the box force as "max accel", hence the 7 in that line.
    m.setBoxFrictionForce(BkMaterialBase::kFrictionAxisAngularPrimary, 7);
    m.setFrictionModel(BkMaterialBase::kFrictionAxisLinearPrimary, BkMaterialBase::kFrictionModelScaledBox);
    m.setFrictionCoefficient(BkMaterialBase::kFrictionAxisLinearPrimary, 0.5);
    m.setSlip(BkMaterialBase::kFrictionAxisLinearPrimary, 0.25);
    // A neutral axis gets no section in the expected text, just like an axis without a model.
    m.setFrictionModel(BkMaterialBase::kFrictionAxisLinearSecondary, BkMaterialBase::kFrictionModelNeutral);
    // A non-zero compliance also sets the compliant option, which is the 4 in the last line of the
    // dump.
    m.setCompliance(2e-5);
    BkTempDumpFile file;
    m.dump(file.path.c_str());
    EXPECT_EQ(file.read(), "Axis kFrictionAxisLinearPrimary: Friction Model Scaled Box\n"
                           "   coefficient                        0.5\n"
                           "   slip                               0.25\n"
                           "   slide                                 0\n"
                           "   static friction scale                 1\n"
                           "Axis kFrictionAxisAngularPrimary: Friction Model Box proportional High\n"
                           "   max accel                           7\n"
                           "   slip                                  0\n"
                           "   slide                                 0\n"
                           "   static friction scale                 1\n"
                           "restitution                              0\n"
                           "velThreshold                         0.001\n"
                           "compliance                           2e-05\n"
                           "damping                                  0\n"
                           "max_adhesive_force                       0\n"
                           "options                                  4\n");
}

TEST(BkMaterialBase, LinearAxisSetterWritesBothLinearAxesWithOneNotification)
{
    // Pointers to members let one loop run the same checks over five setter and getter pairs.
    typedef void (BkMaterialBase::*RealSetter)(BkMaterialBase::FrictionAxis, QoReal);
    typedef QoReal (BkMaterialBase::*RealGetter)(BkMaterialBase::FrictionAxis) const;
    struct Case {
        const char* name;
        RealSetter set;
        RealGetter get;
    } cases[] = {
        {"slip", &BkMaterialBase::setSlip, &BkMaterialBase::getSlip},
        {"slide", &BkMaterialBase::setSlide, &BkMaterialBase::getSlide},
        {"box force", &BkMaterialBase::setBoxFrictionForce, &BkMaterialBase::getBoxFrictionForce},
        {"coefficient", &BkMaterialBase::setFrictionCoefficient, &BkMaterialBase::getFrictionCoefficient},
        {"static scale", &BkMaterialBase::setStaticFrictionScale, &BkMaterialBase::getStaticFrictionScale},
    };
    for (const Case& c : cases) {
        CountingMaterial m;
        // Read from an untouched axis before the write, so the default needn't be spelled out: it
        // is 1 for the static scale and 0 for the others.
        const QoReal before = (m.*c.get)(BkMaterialBase::kFrictionAxisAngularNormal);
        (m.*c.set)(BkMaterialBase::kFrictionAxisLinear, 3.5);
        EXPECT_EQ(m.updates, 1) << c.name;
        EXPECT_EQ((m.*c.get)(BkMaterialBase::kFrictionAxisLinearPrimary), 3.5) << c.name;
        EXPECT_EQ((m.*c.get)(BkMaterialBase::kFrictionAxisLinearSecondary), 3.5) << c.name;
        // The two linear axes have the values 0 and 1, so the loop over the untouched ones starts
        // at 2.
        for (int a = 2; a < BkMaterialBase::kFrictionAxisCount; ++a) {
            EXPECT_EQ((m.*c.get)(static_cast<BkMaterialBase::FrictionAxis>(a)), before) << c.name << " axis " << a;
        }
    }
    // The friction model is an enum and doesn't fit the QoReal signatures of the table, so it is
    // checked separately.
    CountingMaterial m;
    m.setFrictionModel(BkMaterialBase::kFrictionAxisLinear, BkMaterialBase::kFrictionModelBox);
    EXPECT_EQ(m.updates, 1);
    EXPECT_EQ(m.getFrictionModel(BkMaterialBase::kFrictionAxisLinearSecondary), BkMaterialBase::kFrictionModelBox);
    EXPECT_EQ(m.getFrictionModel(BkMaterialBase::kFrictionAxisAngularNormal), BkMaterialBase::kFrictionModelNone);
}

TEST(BkMaterialBase, EveryScalarSetterNotifiesOnce)
{
    CountingMaterial m;
    m.setRestitution(0.5);
    m.setRestitutionThreshold(0.2);
    m.setAdhesiveForce(3);
    m.setCompliance(1e-4);
    m.setDamping(0.1);
    // Compliance and damping also update the compliant option, and the total of 5 shows that this
    // adds no further notification.
    EXPECT_EQ(m.updates, 5);
    EXPECT_EQ(m.getRestitution(), 0.5);
    EXPECT_EQ(m.getRestitutionThreshold(), 0.2);
    EXPECT_EQ(m.getAdhesiveForce(), 3);
}

TEST(BkMaterialBase, CompliantOptionFollowsComplianceAndDamping)
{
    CountingMaterial m;
    // An unrelated bit is set first, so that a setter which overwrites the options instead of
    // changing one bit is caught.
    m.addOptions(BkMaterialBase::kContactOptionUseDirection);
    m.setDamping(0.2);
    EXPECT_EQ(m.options, BkMaterialBase::kContactOptionUseDirection | BkMaterialBase::kContactOptionCompliant);
    // Compliance is 0 already; the call shows that the bit depends on both values, since damping
    // is still 0.2.
    m.setCompliance(0);
    EXPECT_TRUE(m.options & BkMaterialBase::kContactOptionCompliant) << "damping alone keeps the option";
    m.setDamping(0);
    EXPECT_EQ(m.options, BkMaterialBase::kContactOptionUseDirection) << "both zero clear only the compliant bit";
    m.setCompliance(1e-6);
    EXPECT_TRUE(m.options & BkMaterialBase::kContactOptionCompliant);
}

TEST(BkMaterialBase, EqualityNeedsEqualNamesAndParameters)
{
    CountingMaterial a;
    CountingMaterial b;
    a.setName("steel");
    b.setName("rubber");
    a.setRestitution(0.3);
    a.setFrictionModel(BkMaterialBase::kFrictionAxisAngularSecondary, BkMaterialBase::kFrictionModelBox);
    int user = 0;
    a.mUserData = &user;

    // Assignment takes the parameters and the user pointer but leaves the name. Copy construction,
    // tested below, does the reverse with those two.
    b = a;
    EXPECT_STREQ(b.getName(), "rubber") << "assignment keeps the name";
    EXPECT_EQ(b.mUserData, &user);
    EXPECT_FALSE(a == b) << "same parameters, different names";
    b.setName("steel");
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    b.mUserData = nullptr;
    EXPECT_TRUE(a == b) << "the user pointer is not compared";

    // A difference as small as 1e-9 counts: the comparison is exact and has no tolerance.
    b.setSlide(BkMaterialBase::kFrictionAxisAngularSecondary, 1e-9);
    EXPECT_FALSE(a == b) << "a per-axis difference";
    // Makes both materials equal again, names included, so that the next inequality can come from
    // the damping alone.
    b = a;
    // The setter refuses a NaN; one written into the field still compares unequal.
    b.damping = NAN;
    // Both sides now hold a NaN, and a NaN is not equal even to itself.
    a.damping = NAN;
    EXPECT_FALSE(a == b) << "a NaN makes two materials unequal";
}

TEST(BkMaterialBase, CopyConstructionCopiesNameAndParametersButNotUserPointer)
{
    CountingMaterial a;
    a.setName("ice");
    a.setSlip(BkMaterialBase::kFrictionAxisAngularNormal, 0.7);
    a.mUserData = &a;
    CountingMaterial b(a);
    EXPECT_STREQ(b.getName(), "ice");
    EXPECT_EQ(b.getSlip(BkMaterialBase::kFrictionAxisAngularNormal), 0.7);
    EXPECT_EQ(b.mUserData, nullptr);
    // The materials differ in their user pointers, &a against null, and still compare equal.
    EXPECT_TRUE(a == b);
}

TEST(BkMaterialBase, ResetRestoresDefaultsWithoutNotifying)
{
    CountingMaterial m;
    m.setName("kept");
    // The scale defaults to 1, not 0, so a reset that merely zeroed the parameters would be caught
    // by the loop below.
    m.setStaticFrictionScale(BkMaterialBase::kFrictionAxisLinear, 2);
    m.setStaticFrictionScale(BkMaterialBase::kFrictionAxisAngularSecondary, 3);
    m.setRestitutionThreshold(5);
    // Also sets the compliant option, which gives the check of the options after the reset
    // something to clear.
    m.setCompliance(1);
    m.setFrictionModel(BkMaterialBase::kFrictionAxisAngularNormal, BkMaterialBase::kFrictionModelBox);
    // Taken after the setters, which have notified, so that the comparison covers reset alone.
    const int updates = m.updates;
    m.reset();
    EXPECT_EQ(m.updates, updates);
    EXPECT_STREQ(m.getName(), "kept");
    for (int a = 0; a < BkMaterialBase::kFrictionAxisCount; ++a) {
        const BkMaterialBase::FrictionAxis axis = static_cast<BkMaterialBase::FrictionAxis>(a);
        EXPECT_EQ(m.getStaticFrictionScale(axis), 1.0);
        EXPECT_EQ(m.getFrictionModel(axis), BkMaterialBase::kFrictionModelNone);
    }
    EXPECT_EQ(m.getRestitutionThreshold(), 0.001);
    EXPECT_EQ(m.options, 0);
    EXPECT_EQ(m.getCompliance(), 0);
}
