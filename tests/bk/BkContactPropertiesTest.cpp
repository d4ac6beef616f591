/*
 * Checks that a BkContactProperties handle is a thin front to a BkContactMaterial: what is set
 * through the handle is read back on the material's linear friction axes, and the other way round.
 * A default-constructed handle already has a material to hand out, while one built from a pointer
 * works directly on the caller's. The friction type is not just echoed; it is worked out from the
 * models on the two linear axes. Tests that expect warnings put a MessageCapture in scope before
 * the call that raises them.
 */
#include "Bk/BkContactProperties.h"

#include "Bk/BkMaterial.h"
#include "Bk/BkTireModelParamsFiala.h"

#include "MessageCapture.h"

#include <gtest/gtest.h>

using Bk::BkContactMaterial;
using Bk::BkContactProperties;
using Bk::BkMaterialBase;

TEST(BkContactProperties, FrictionTypeSetsTheLinearAxesAndClearsTheAngularOnes)
{
    typedef BkContactProperties P;
    typedef BkMaterialBase B;
    // A model already on an axis survives if the type keeps that axis in use, and an empty axis
    // that comes into use gets Box. Setting TwoDirection on ScaledBox/None therefore gives
    // ScaledBox/Box, and OneDirection on ScaledBox/Box gives ScaledBox/None.
    struct Case {
        B::FrictionModel primaryBefore, secondaryBefore;
        P::FrictionType type;
        B::FrictionModel primaryAfter, secondaryAfter;
        P::FrictionType answer;
    } cases[] = {
        {B::kFrictionModelNone, B::kFrictionModelNone, P::kFrictionTypeOneDirection, B::kFrictionModelBox,
         B::kFrictionModelNone, P::kFrictionTypeOneDirection},
        {B::kFrictionModelScaledBox, B::kFrictionModelBox, P::kFrictionTypeOneDirection, B::kFrictionModelScaledBox,
         B::kFrictionModelNone, P::kFrictionTypeOneDirection},
        {B::kFrictionModelScaledBox, B::kFrictionModelNone, P::kFrictionTypeTwoDirection, B::kFrictionModelScaledBox,
         B::kFrictionModelBox, P::kFrictionTypeTwoDirection},
        {B::kFrictionModelBox, B::kFrictionModelBox, P::kFrictionTypeNone, B::kFrictionModelNone, B::kFrictionModelNone,
         P::kFrictionTypeNone},
        {B::kFrictionModelScaledBox, B::kFrictionModelBox, P::kFrictionTypeUnknown, B::kFrictionModelScaledBox,
         B::kFrictionModelBox, P::kFrictionTypeTwoDirection},
    };
    for (const Case& c : cases) {
        BkContactProperties p;
        BkContactMaterial& m = *p.getContactMaterial();
        m.setFrictionModel(B::kFrictionAxisLinearPrimary, c.primaryBefore);
        m.setFrictionModel(B::kFrictionAxisLinearSecondary, c.secondaryBefore);
        // The angular axes start with a model in place, since a setter that ignored them would
        // otherwise pass the loop below.
        m.setFrictionModel(B::kFrictionAxisAngularNormal, B::kFrictionModelBox);
        m.setFrictionModel(B::kFrictionAxisAngularSecondary, B::kFrictionModelScaledBox);
        p.setFrictionType(c.type);
        EXPECT_EQ(m.getFrictionModel(B::kFrictionAxisLinearPrimary), c.primaryAfter) << c.type;
        EXPECT_EQ(m.getFrictionModel(B::kFrictionAxisLinearSecondary), c.secondaryAfter) << c.type;
        for (int a = B::kFrictionAxisAngularNormal; a < B::kFrictionAxisCount; ++a) {
            EXPECT_EQ(m.getFrictionModel(static_cast<B::FrictionAxis>(a)), B::kFrictionModelNone) << c.type;
        }
        // Differs from the type set in the Unknown row alone: that type leaves both linear models
        // as they were, so the getter finds two active axes and answers TwoDirection.
        EXPECT_EQ(p.getFrictionType(), c.answer);
    }
}

TEST(BkContactProperties, SecondaryAloneWarnsAndAnswersOneDirection)
{
    BkContactProperties p;
    p.setFrictionModelSecondary(BkContactProperties::kFrictionModelBox);
    // Opened after the setter, so the single warning counted below comes from the getter.
    MessageCapture capture;
    EXPECT_EQ(p.getFrictionType(), BkContactProperties::kFrictionTypeOneDirection);
    ASSERT_EQ(capture.warnings.size(), 1u);
    EXPECT_EQ(capture.warnings[0].level, 0);
    EXPECT_EQ(capture.warnings[0].text,
              "BkContactProperties::getFrictionType: The one direction is along the secondary axis\n");
}

TEST(BkContactProperties, ForwardsToTheLinearAxesAndLocksTheMaterial)
{
    Bk::BkMaterial m1;
    Bk::BkMaterial m2;
    BkContactMaterial material(&m1, &m2);
    BkContactProperties p(&material);
    EXPECT_EQ(p.getContactMaterial(), &material);
    EXPECT_FALSE(material.isLocked());
    p.setFrictionCoefficient(0.4);
    EXPECT_TRUE(material.isLocked()) << "a change through the handle locks like the material's own setters";
    p.setSlipSecondary(0.2);
    p.setSlidePrimary(0.1);
    p.setBoxFrictionForcePrimary(7);
    p.setFrictionModel(BkContactProperties::kFrictionModelScaledBox);
    EXPECT_EQ(material.getFrictionCoefficient(BkMaterialBase::kFrictionAxisLinearPrimary), 0.4);
    EXPECT_EQ(material.getFrictionCoefficient(BkMaterialBase::kFrictionAxisLinearSecondary), 0.4);
    // The per-axis setters touch one axis: slip was set on the secondary, so the primary still
    // reads 0, and the box force set on the primary leaves the secondary at 0.
    EXPECT_EQ(material.getSlip(BkMaterialBase::kFrictionAxisLinearPrimary), 0);
    EXPECT_EQ(p.getSlipSecondary(), 0.2);
    EXPECT_EQ(p.getSlidePrimary(), 0.1);
    EXPECT_EQ(p.getBoxFrictionForceSecondary(), 0);
    EXPECT_EQ(p.getFrictionModelSecondary(), BkContactProperties::kFrictionModelScaledBox);
    EXPECT_EQ(material.getFrictionModel(BkMaterialBase::kFrictionAxisAngularNormal),
              BkMaterialBase::kFrictionModelNone);
    p.setCompliance(1e-5);
    EXPECT_TRUE(material.options & BkMaterialBase::kContactOptionCompliant);
    Bk::BkTireModelParamsFiala fiala;
    p.setTireModelParams(&fiala);
    EXPECT_NE(p.getTireModelParams(), nullptr);
    p.reset();
    EXPECT_EQ(material.getCompliance(), 0);
}

TEST(BkContactProperties, AssignmentCopiesTheMaterialByValue)
{
    BkContactProperties a;
    BkContactMaterial target;
    target.setName("target");
    BkContactProperties b(&target);
    a.setRestitution(0.6);
    // Assignment writes the values into the material b already wraps and does not repoint b. The
    // name is not among the copied values.
    b = a;
    EXPECT_EQ(target.getRestitution(), 0.6);
    EXPECT_NE(b.getContactMaterial(), a.getContactMaterial());
    EXPECT_STREQ(target.getName(), "target");

    BkContactMaterial other;
    other = a;
    EXPECT_EQ(other.getRestitution(), 0.6) << "a contact material assigned from a handle";
}
