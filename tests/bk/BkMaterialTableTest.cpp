#include "Bk/BkMaterialTable.h"

#include "Bk/BkContactMaterial.h"
#include "Bk/BkMaterial.h"

#include <gtest/gtest.h>

using Bk::BkContactMaterial;
using Bk::BkMaterial;
using Bk::BkMaterialBase;
using Bk::BkMaterialTable;

namespace {

const BkMaterialBase::FrictionAxis kAxis = BkMaterialBase::kFrictionAxisAngularPrimary;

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
        const BkMaterial& from = c.fromSecond ? m2 : m1;
        EXPECT_EQ(out.getRestitution(), from.getRestitution()) << c.compliance1 << " " << c.compliance2;
        EXPECT_EQ(out.getRestitutionThreshold(), from.getRestitutionThreshold());
        EXPECT_EQ(out.getCompliance(), from.getCompliance());
        EXPECT_EQ(out.getDamping(), from.getDamping());
        EXPECT_TRUE(out.options & BkMaterialBase::kContactOptionCompliant) << "damping is non-zero";
    }
}

TEST(BkMaterialTable, DefaultMergeOfOneFrictionAxis)
{
    typedef BkMaterialBase B;
    struct Side {
        B::FrictionModel model;
        QoReal coeff, box, slip, scale, slide;
    };
    struct Case {
        const char* what;
        Side m1, m2;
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
        out.mAutomaticLocking = false;
        out.setIntegratedSlipDisplacement(!c.on);
        BkMaterialTable::defaultMergeMaterialFn(m1, m2, &out);
        EXPECT_EQ(out.getIntegratedSlipDisplacement(), c.on) << c.mode1 << " " << c.mode2;
        EXPECT_EQ(out.getAdhesiveForce(), 5);
    }
}

namespace {
int sCustomMerges = 0;
void customMerge(const BkMaterial&, const BkMaterial&, BkContactMaterial* out)
{
    ++sCustomMerges;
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
    BkContactMaterial contact(&m1, &m2);
    BkMaterialTable::setMergeMaterialFn(&BkMaterialTable::defaultMergeMaterialFn);
    EXPECT_EQ(sCustomMerges, 1);
    EXPECT_EQ(contact.getRestitution(), 0.75);
    EXPECT_STREQ(contact.getName(), "a+b");
    EXPECT_FALSE(contact.isLocked()) << "the merge's own writes do not lock";
}
