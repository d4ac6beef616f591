// The object layer's setters and constructors against values that make garbage: NaN, ±inf,
// negative and zero. A refused value is named in a warning with its method and leaves the
// stored value as it was; an allowed value is taken.

#include "Bk/BkBox.h"
#include "Bk/BkCapsule.h"
#include "Bk/BkCylinder.h"
#include "Bk/BkFrame.h"
#include "Bk/BkHinge.h"
#include "Bk/BkMaterial.h"
#include "Bk/BkPart.h"
#include "Bk/BkSphere.h"
#include "Bk/BkUniverse.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

#include <functional>
#include <string>
#include <vector>

using namespace Bk;

namespace {

enum Accepts { kFiniteOnly, kNotNegative };

struct Entry {
    const char* method;
    Accepts accepts;
    std::function<void(double)> set;
    std::function<double()> get;
};

// Every entry point over the bad values: refused ones warn with the method and the value and
// keep the stored value; the others are taken.
void walk(const std::vector<Entry>& entries)
{
    const double values[] = {NAN, INFINITY, -INFINITY, -1.0, 0.0};
    for (const Entry& e : entries) {
        for (double v : values) {
            const double before = e.get();
            MessageCapture messages;
            e.set(v);
            const bool refused = !isfinite(v) || (e.accepts == kNotNegative && v < 0);
            char shown[32];
            snprintf(shown, sizeof shown, "%g", v);
            if (refused) {
                EXPECT_EQ(e.get(), before) << e.method << " " << shown;
                ASSERT_EQ(messages.warnings.size(), 1u) << e.method << " " << shown;
                const std::string& text = messages.warnings[0].text;
                EXPECT_EQ(text.find(e.method), 0u) << text;
                EXPECT_NE(text.find(std::string("value ") + shown + " "), std::string::npos) << text;
            } else {
                EXPECT_EQ(e.get(), v) << e.method << " " << shown;
                EXPECT_TRUE(messages.warnings.empty()) << e.method << " " << shown;
            }
        }
    }
}

} // namespace

TEST(BkValueChecks, ShapeDimensions)
{
    BkBox box(1, 2, 3);
    BkSphere sphere(1);
    BkCapsule capsule(0.5, 2);
    BkCylinder cylinder(0.5, 2);
    double d[3];
    walk({
        {"BkBox::setDimensions", kNotNegative, [&](double v) { box.setDimensions(v, 2, 3); },
         [&] {
             box.getDimensions(d);
             return d[0];
         }},
        {"BkBox::setDimensions", kNotNegative, [&](double v) { box.setDimensions(1, 2, v); },
         [&] {
             box.getDimensions(d);
             return d[2];
         }},
        {"BkSphere::setRadius", kNotNegative, [&](double v) { sphere.setRadius(v); },
         [&] { return sphere.getRadius(); }},
        {"BkCapsule::setRadius", kNotNegative, [&](double v) { capsule.setRadius(v); },
         [&] { return capsule.getRadius(); }},
        {"BkCapsule::setLength", kNotNegative, [&](double v) { capsule.setLength(v); },
         [&] { return capsule.getLength(); }},
        {"BkCylinder::setRadius", kNotNegative, [&](double v) { cylinder.setRadius(v); },
         [&] { return cylinder.getRadius(); }},
        {"BkCylinder::setHeight", kNotNegative, [&](double v) { cylinder.setHeight(v); },
         [&] { return cylinder.getHeight(); }},
    });
}

// A constructor's refused dimension takes the unit size, named in a warning; the others stay.
TEST(BkValueChecks, ShapeConstructorsTakeTheUnitForARefusedDimension)
{
    for (double bad : {double(NAN), double(INFINITY), -double(INFINITY), -1.0}) {
        MessageCapture messages;
        BkBox box(bad, 2, 3);
        BkSphere sphere(bad);
        BkCapsule capsule(0.25, bad);
        BkCylinder cylinder(0.2, bad);
        double d[3];
        box.getDimensions(d);
        EXPECT_EQ(d[0], 1.0);
        EXPECT_EQ(d[1], 2.0);
        EXPECT_EQ(sphere.getRadius(), 1.0);
        EXPECT_EQ(capsule.getRadius(), 0.25);
        EXPECT_EQ(capsule.getLength(), 1.0);
        EXPECT_EQ(cylinder.getRadius(), 0.2);
        EXPECT_EQ(cylinder.getHeight(), 1.0);
        ASSERT_EQ(messages.warnings.size(), 4u) << bad;
        const char* methods[] = {"BkBox::BkBox", "BkSphere::BkSphere", "BkCapsule::BkCapsule",
                                 "BkCylinder::BkCylinder"};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(messages.warnings[i].text.find(methods[i]), 0u) << messages.warnings[i].text;
    }
}

// Friction, restitution, compliance and damping cannot be negative; a restitution above 1 is
// allowed, and zero everywhere.
TEST(BkValueChecks, MaterialParameters)
{
    BkMaterial material;
    BkMaterial* m = &material;
    const BkMaterialBase::FrictionAxis linear = BkMaterialBase::kFrictionAxisLinear;
    const BkMaterialBase::FrictionAxis primary = BkMaterialBase::kFrictionAxisLinearPrimary;
    walk({
        {"BkMaterialBase::setRestitution", kNotNegative, [&](double v) { m->setRestitution(v); },
         [&] { return m->getRestitution(); }},
        {"BkMaterialBase::setRestitutionThreshold", kNotNegative, [&](double v) { m->setRestitutionThreshold(v); },
         [&] { return m->getRestitutionThreshold(); }},
        {"BkMaterialBase::setAdhesiveForce", kNotNegative, [&](double v) { m->setAdhesiveForce(v); },
         [&] { return m->getAdhesiveForce(); }},
        {"BkMaterialBase::setCompliance", kNotNegative, [&](double v) { m->setCompliance(v); },
         [&] { return m->getCompliance(); }},
        {"BkMaterialBase::setDamping", kNotNegative, [&](double v) { m->setDamping(v); },
         [&] { return m->getDamping(); }},
        {"BkMaterialBase::setFrictionCoefficient", kNotNegative,
         [&](double v) { m->setFrictionCoefficient(linear, v); }, [&] { return m->getFrictionCoefficient(primary); }},
        {"BkMaterialBase::setBoxFrictionForce", kNotNegative, [&](double v) { m->setBoxFrictionForce(linear, v); },
         [&] { return m->getBoxFrictionForce(primary); }},
    });
    m->setRestitution(5);
    EXPECT_EQ(m->getRestitution(), 5.0);
}

// Positions and velocities take any finite value; damping cannot be negative.
TEST(BkValueChecks, PartState)
{
    BkFrame::release();
    BkPart* part = new BkPart(2.0);
    BkFrame::instance()->getUniverse().addPart(part);
    walk({
        {"BkPart::setPosition", kFiniteOnly, [&](double v) { part->setPosition(1, v, 3); },
         [&] { return part->getPosition()[1]; }},
        {"BkPart::setLinearVelocity", kFiniteOnly, [&](double v) { part->setLinearVelocity(v, 0, 0); },
         [&] { return part->getLinearVelocity()[0]; }},
        {"BkPart::setAngularVelocity", kFiniteOnly, [&](double v) { part->setAngularVelocity(0, 0, v); },
         [&] { return part->getAngularVelocity()[2]; }},
        {"BkPart::setLinearVelocityDamping", kNotNegative, [&](double v) { part->setLinearVelocityDamping(v); },
         [&] { return part->getLinearVelocityDamping(); }},
        {"BkPart::setAngularVelocityDamping", kNotNegative, [&](double v) { part->setAngularVelocityDamping(v); },
         [&] { return part->getAngularVelocityDamping(); }},
    });
    BkFrame::release();
}

// A mass that is not a finite value above 0, or a tensor that is not symmetric and positive
// definite, is refused with a message and changes nothing.
TEST(BkValueChecks, MassAndInertia)
{
    BkFrame::release();
    BkPart* part = new BkPart(2.0);
    BkFrame::instance()->getUniverse().addPart(part);
    const double unit[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double negative[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
    const double indefinite[3][3] = {{1, 2, 0}, {2, 1, 0}, {0, 0, 1}};
    const double asymmetric[3][3] = {{1, 0.5, 0}, {0, 1, 0}, {0, 0, 1}};
    const double notANumber[3][3] = {{1, 0, 0}, {0, NAN, 0}, {0, 0, 1}};
    const struct {
        double mass;
        const double (*tensor)[3];
    } cases[] = {{NAN, unit},   {INFINITY, unit}, {-1, unit},      {0, unit},
                 {1, negative}, {1, indefinite},  {1, asymmetric}, {1, notANumber}};
    for (const auto& c : cases) {
        MessageCapture messages;
        part->setMassAndInertia(c.mass, c.tensor);
        EXPECT_EQ(part->getMass(), 2.0) << c.mass;
        ASSERT_EQ(messages.warnings.size(), 1u) << c.mass;
        EXPECT_EQ(messages.warnings[0].text.find("BkPart::setMassAndInertia"), 0u) << messages.warnings[0].text;
    }
    for (double bad : {double(INFINITY), -1.0}) {
        MessageCapture messages;
        part->setMass(bad);
        EXPECT_EQ(part->getMass(), 2.0) << bad;
        // A mass not above 0 stays fatal, through the replaceable handler; an infinite one warns.
        EXPECT_EQ(messages.fatals.size(), bad < 0 ? 1u : 0u) << bad;
        EXPECT_EQ(messages.warnings.size(), bad < 0 ? 0u : 1u) << bad;
    }
    MessageCapture messages;
    part->setMassAndInertia(3, unit);
    EXPECT_EQ(part->getMass(), 3.0);
    EXPECT_TRUE(messages.warnings.empty());
    BkFrame::release();
}

// NaN and +inf are no time step; a negative one still asks for the automatic step.
TEST(BkValueChecks, FrameTimeStep)
{
    BkFrame::release();
    BkFrame* frame = BkFrame::instance();
    frame->setTimeStep(0.01);
    for (double bad : {double(NAN), double(INFINITY)}) {
        MessageCapture messages;
        frame->setTimeStep(bad);
        EXPECT_EQ(frame->getTimeStep(), 0.01);
        ASSERT_EQ(messages.warnings.size(), 1u);
        EXPECT_EQ(messages.warnings[0].text.find("BkFrame::setTimeStep"), 0u);
    }
    BkFrame::release();
}

// A joint's lock and relaxation springs take stiffness and damping that are finite and at
// least 0; a limit takes the magnitude of a negative one, but nothing that is not finite.
TEST(BkValueChecks, JointSprings)
{
    BkPart a, b;
    const BkReal position[3] = {0, 0, 0}, axis[3] = {0, 0, 1};
    BkHinge hinge(&a, &b, position, axis);
    const BkConstraint::LimitEnum upper = BkConstraint::kLimitUpper;
    hinge.setLockStiffnessAndDamping(0, 100, 1);
    hinge.setRelaxationStiffnessAndDamping(0, 100, 1);
    hinge.setLimitStiffness(0, upper, 100);
    hinge.setLimitDamping(0, upper, 1);
    walk({
        {"BkConstraint::setLockStiffnessAndDamping", kNotNegative, [&](double v) { hinge.setLockStiffness(0, v); },
         [&] { return hinge.getLockStiffness(0); }},
        {"BkConstraint::setLockStiffnessAndDamping", kNotNegative, [&](double v) { hinge.setLockDamping(0, v); },
         [&] { return hinge.getLockDamping(0); }},
        {"BkConstraint::setRelaxationDamping", kNotNegative, [&](double v) { hinge.setRelaxationDamping(0, v); },
         [&] { return hinge.getRelaxationDamping(0); }},
    });
    // A relaxation's zero stiffness keeps its own refusal in the dynamics layer.
    for (double bad : {double(NAN), double(INFINITY), -double(INFINITY), -1.0}) {
        MessageCapture messages;
        hinge.setRelaxationStiffness(0, bad);
        EXPECT_EQ(hinge.getRelaxationStiffness(0), 100.0) << bad;
        ASSERT_EQ(messages.warnings.size(), 1u) << bad;
        EXPECT_EQ(messages.warnings[0].text.find("BkConstraint::setRelaxationStiffness: value"), 0u);
    }
    for (double bad : {double(NAN), double(INFINITY), -double(INFINITY)}) {
        MessageCapture messages;
        hinge.setLimitStiffness(0, upper, bad);
        hinge.setLimitDamping(0, upper, bad);
        EXPECT_EQ(hinge.getLimitStiffness(0, upper), 100.0) << bad;
        EXPECT_EQ(hinge.getLimitDamping(0, upper), 1.0) << bad;
        EXPECT_EQ(messages.warnings.size(), 2u) << bad;
    }
    hinge.setLimitDamping(0, upper, -2);
    EXPECT_EQ(hinge.getLimitDamping(0, upper), 2.0);
}
