// Grasp analysis: the cone-edge wrenches of a contact, the normal-cone test, and the quality
// as the distance from the wrench-space origin to the nearest hull facet, checked on hulls whose
// answer is known in closed form and on grasps that must or must not hold.
#include "Bk/BkContactMaterial.h"
#include "Bk/BkDynamicsContact.h"
#include "Bk/BkGrasp.h"
#include "Bk/BkMaterialTable.h"

#include "BkPartTestSupport.h"
#include "CountingMemoryTable.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include <memory>
#include <string>
#include <vector>

using namespace Bk;

namespace {

const double kPi = 3.141592653589793;

// The tangent addContact picks for a normal.
BkVector3 tangentOf(const BkVector3& n)
{
    if (fabs(n[0]) + fabs(n[2]) > fabs(n[1]))
        return BkVector3(n[2], 0, -n[0]) * (1.0 / sqrt(n[0] * n[0] + n[2] * n[2]));
    return BkVector3(0, -n[2], n[1]) * (1.0 / sqrt(n[1] * n[1] + n[2] * n[2]));
}

void addPointContact(BkGrasp& grasp, const BkVector3& n, const BkVector3& p, double angle, double penetration)
{
    grasp.addWrench(n, p, tangentOf(n), angle, penetration);
}

// Contacts at the six face centres of a unit cube centred on c, each pushing inwards; the
// normals turned by rotation.
void cubeGrasp(BkGrasp& grasp, const BkTransform& placement, double angle)
{
    for (int axis = 0; axis < 3; ++axis) {
        for (double side : {-1.0, 1.0}) {
            BkVector3 out(0, 0, 0);
            out[axis] = side;
            addPointContact(grasp, placement.rotate(out * -1.0), placement.transform(out * 0.5), angle, 0.0);
        }
    }
}

void expectOrthonormalRows(const BkTransform& tm)
{
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(tm.axis(i).norm(), 1.0, 1e-9) << "row " << i;
        for (int j = i + 1; j < 3; ++j)
            EXPECT_NEAR(tm.axis(i).dot(tm.axis(j)), 0.0, 1e-9) << "rows " << i << ", " << j;
    }
}

bool anyContains(const std::vector<MessageCapture::Message>& list, const std::string& text)
{
    for (const auto& m : list)
        if (m.text.find(text) != std::string::npos)
            return true;
    return false;
}

} // namespace

// The four edges of one contact: unit forces at angle α from the normal, along ±d1 and ±d2
// (d2 = d1 × n), applied at the contact, or at points offset by the penetration.
TEST(BkGrasp, OneContactGivesFourConeEdges)
{
    struct Case {
        double angle, usedAngle, penetration;
        bool frictionTorque, translate;
    } cases[] = {
        {0.3, 0.3, 0.0, true, true},         // zero penetration: the four points together
        {0.3, 0.3, 0.05, true, true},        // offset points
        {0.3, 0.3, 0.05, false, true},       // no friction torque: together again
        {-0.1, kPi / 4, 0.0, true, true},    // out of range: π/4
        {kPi / 2, kPi / 4, 0.0, true, true}, // π/2 is out of range too
        {NAN, kPi / 4, 0.0, true, true},     // not a number: π/4
        {0.2, 0.2, 0.05, true, false},       // torques about the world origin
    };
    const BkVector3 n = BkVector3(0.3, -0.5, 0.8) * (1.0 / sqrt(0.98)), p(1, 2, -3);
    for (const Case& c : cases) {
        BkGrasp grasp(nullptr);
        grasp.setSimulateFrictionTorque(c.frictionTorque);
        grasp.setTranslatePosition(c.translate);
        const BkVector3 d1 = tangentOf(n), d2 = d1.cross(n);
        grasp.addWrench(n, p, d1, c.angle, c.penetration);
        ASSERT_EQ(grasp.getWrenchListSize(), 4u);
        const double ca = cos(c.usedAngle), sa = sin(c.usedAngle);
        const BkVector3 forces[4] = {n * ca + d1 * sa, n * ca - d1 * sa, n * ca + d2 * sa, n * ca - d2 * sa};
        const double e = c.frictionTorque && c.penetration > 0 ? c.penetration : 0.0;
        const BkVector3 points[4] = {p + d2 * e, p - d2 * e, p + d1 * e, p - d1 * e};
        for (int i = 0; i < 4; ++i) {
            const BkVector6& w = grasp.getWrenchList()[i];
            const BkVector3 second = c.translate ? points[i] : forces[i].cross(points[i]);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(w.getVector0()[k], forces[i][k], 1e-12) << c.angle << " edge " << i;
                EXPECT_NEAR(w.getVector1()[k], second[k], 1e-12) << c.angle << " edge " << i;
            }
            EXPECT_NEAR(forces[i].dot(n), ca, 1e-12);
        }
        // One cone alone cannot oppose itself: its widest angle 2α plus α stays below π.
        EXPECT_FALSE(grasp.testNormalCone()) << c.angle;
    }
}

TEST(BkGrasp, TranslatedPositionsKeepPointsUntilTheQualityIsComputed)
{
    BkGrasp grasp(nullptr);
    const BkVector3 a(1, 0, 0), b(-1, 2, 0);
    addPointContact(grasp, BkVector3(-1, 0, 0), a, 0.3, 0.0);
    addPointContact(grasp, BkVector3(1, 0, 0), b, 0.3, 0.0);
    EXPECT_EQ(grasp.getWrenchList()[0].getVector1()[0], 1.0); // a point, not a torque
    grasp.computeGraspQuality();
    BkVector3 origin;
    grasp.getTorqueSpaceOrigin(origin);
    EXPECT_NEAR(origin[0], 0.0, 1e-15);
    EXPECT_NEAR(origin[1], 1.0, 1e-15);
    EXPECT_EQ(grasp.getWrenchList()[4].getVector1()[1], 2.0); // the list itself kept its points

    // translateWrenchPosition: torques about the mean, divided by the mean arm on request.
    BkArray<BkVector6> list;
    list.push_back(BkVector6(BkVector3(0, 0, 1), BkVector3(2, 0, 0)));
    list.push_back(BkVector6(BkVector3(0, 0, 1), BkVector3(-2, 0, 0)));
    BkArray<BkVector6> normalized = list;
    BkVector3 pos;
    BkGrasp::translateWrenchPosition(list, pos, false);
    EXPECT_EQ(pos[0], 0.0);
    EXPECT_NEAR(list[0].getVector1()[1], 2.0, 1e-15); // (0, 0, 1) × (2, 0, 0)
    EXPECT_NEAR(list[1].getVector1()[1], -2.0, 1e-15);
    BkGrasp::translateWrenchPosition(normalized, pos, true);
    EXPECT_NEAR(normalized[0].getVector1()[1], 1.0, 1e-15); // divided by the mean arm 2
}

// Contacts from the dynamics: a contact whose second part is the grabbed one is built on the
// reversed normal; contacts of other parts are skipped.
class GraspContacts : public PartInUniverse {};

TEST_F(GraspContacts, SecondPartGrabbedReversesTheNormal)
{
    BkPart* grabbed = add(1);
    BkPart* finger = add(1);
    BkPart* other = add(1);
    BkContactMaterial* material = universe->getMaterialTable()->getContactMaterial(0, 0);
    double position[3] = {0, 0, 1}, normal[3] = {0, 0, 1};
    BkArray<BkDynamicsContact*> contacts;
    contacts.push_back(universe->createUserDynamicsContact(finger, grabbed, material, position, normal, 0.0));
    contacts.push_back(universe->createUserDynamicsContact(grabbed, finger, material, position, normal, 0.0));
    contacts.push_back(universe->createUserDynamicsContact(finger, other, material, position, normal, 0.0));
    for (BkDynamicsContact* c : contacts)
        ASSERT_NE(c, nullptr);
    BkGrasp grasp(universe);
    grasp.addContacts(contacts, grabbed, 0.0);
    ASSERT_EQ(grasp.getWrenchListSize(), 8u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(grasp.getWrenchList()[i].getVector0()[2], -1.0); // second part grabbed: reversed
        EXPECT_EQ(grasp.getWrenchList()[4 + i].getVector0()[2], 1.0);
    }
}

TEST_F(GraspContacts, ConeAngleFromTheContactMaterial)
{
    BkContactMaterial* material = universe->getMaterialTable()->getContactMaterial(0, 0);
    material->setFrictionModel(BkMaterialBase::kFrictionAxisLinearPrimary, BkMaterialBase::kFrictionModelScaledBox);
    material->setFrictionCoefficient(BkMaterialBase::kFrictionAxisLinearPrimary, 0.5);
    BkGrasp grasp(universe);
    EXPECT_NEAR(grasp.getFrictionConeAngleFromContactProperties(size_t(0), size_t(0)), kPi / 12, 1e-15);
    EXPECT_NEAR(grasp.getFrictionConeAngleFromContactProperties(nullptr, nullptr), kPi / 12, 1e-15);

    // Above 1 the arcsine is not a number; addWrench takes that to π/4.
    material->setFrictionCoefficient(BkMaterialBase::kFrictionAxisLinearPrimary, 1.5);
    const double angle = grasp.getFrictionConeAngleFromContactProperties(size_t(0), size_t(0));
    EXPECT_TRUE(std::isnan(angle));
    grasp.addWrench(BkVector3(0, 0, 1), BkVector3(0, 0, 0), BkVector3(1, 0, 0), angle, 0.0);
    for (const BkVector6& w : grasp.getWrenchList()) {
        for (int k = 0; k < 6; ++k)
            EXPECT_FALSE(std::isnan(w[k]));
        EXPECT_NEAR(w.getVector0()[2], cos(kPi / 4), 1e-15);
    }

    material->setFrictionModel(BkMaterialBase::kFrictionAxisLinearPrimary, BkMaterialBase::kFrictionModelBox);
    MessageCapture messages;
    EXPECT_EQ(grasp.getFrictionConeAngleFromContactProperties(size_t(0), size_t(0)), 0.0);
    ASSERT_EQ(messages.infos.size(), 1u);
    EXPECT_EQ(messages.infos[0].text, "getFrictionConeAngleFromContactProperties: contact property should be set to "
                                      "kFrictionModelScaledBox for a valid friction cone angle.\n");
}

// The normal-cone test adds the largest half-angle used so far: two cones 2.0 rad apart with
// half-angle 0.1 fail (2.2 + 0.1 < π). A third cone whose angle −0.1 becomes π/4 widens the
// spread to 2.0 + π/4 + 0.1 and records π/4, which lifts the sum over π; had 0.1 stayed the
// largest, 2.985 + 0.1 would still fail.
TEST(BkGrasp, ConeAngleMaxRecordsTheSubstitutedAngle)
{
    const BkVector3 n1(0, 0, 1), n2(sin(2.0), 0, cos(2.0));
    BkGrasp grasp(nullptr);
    addPointContact(grasp, n1, BkVector3(0, 0, 0), 0.1, 0.0);
    addPointContact(grasp, n2, BkVector3(0, 0, 0), 0.1, 0.0);
    EXPECT_FALSE(grasp.testNormalCone());
    addPointContact(grasp, n1, BkVector3(0, 0, 0), -0.1, 0.0);
    EXPECT_TRUE(grasp.testNormalCone());
}

// One contact of half-angle π/4 fails the normal-cone test (π/2 + π/4 < π) and gives 0 before
// qhull: the computation allocates nothing at all.
TEST(BkGrasp, FailedNormalConeGivesZeroWithoutQhull)
{
    BkGrasp grasp(nullptr);
    addPointContact(grasp, BkVector3(0, 0, 1), BkVector3(0, 0, 0), kPi / 4, 0.1);
    CountingMemoryTable table;
    EXPECT_EQ(grasp.computeGraspQuality(), 0.0);
    EXPECT_EQ(table.attempts(), 0);
    EXPECT_EQ(grasp.getMinDistance(), DBL_MAX);
}

// Forces ±e_a applied at ±s·e_b (b ≠ a) give the 24 wrench points (±e_a, ±s·e_c), c the third
// axis. The polar of their hull is {u : |u_a| + s|t_c| ≤ 1 for a ≠ c}, whose farthest vertices
// are (±1, ±1, ±1, 0, 0, 0) and (0, 0, 0, ±1/s, ±1/s, ±1/s): the inradius of the hull, the
// quality, is min(1, s)/√3. Normalising the torques by the mean arm s brings s back to 1.
TEST(BkGrasp, QualityOfAKnownHullIsItsInradius)
{
    struct Case {
        double arm;
        bool normalize, translate;
        double expected;
    } cases[] = {
        {1.0, false, true, 1 / sqrt(3.0)}, {0.5, false, true, 0.5 / sqrt(3.0)},    {0.5, true, true, 1 / sqrt(3.0)},
        {2.0, false, true, 1 / sqrt(3.0)}, {0.25, false, false, 0.25 / sqrt(3.0)},
    };
    for (const Case& c : cases) {
        CountingMemoryTable table; // every block qhull and the grasp take is given back
        std::unique_ptr<BkGrasp> owned(new BkGrasp(nullptr));
        BkGrasp& grasp = *owned;
        grasp.setNormalizeWrenchTorque(c.normalize);
        grasp.setTranslatePosition(c.translate);
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b) {
                if (a == b)
                    continue;
                for (double fs : {-1.0, 1.0}) {
                    for (double ps : {-1.0, 1.0}) {
                        BkVector3 f(0, 0, 0), p(0, 0, 0);
                        f[a] = fs;
                        p[b] = ps * c.arm;
                        grasp.addWrench(f, p);
                    }
                }
            }
        }
        ASSERT_EQ(grasp.getWrenchListSize(), 24u);
        MessageCapture messages;
        const double q = grasp.computeGraspQuality();
        EXPECT_NEAR(q, c.expected, 1e-9) << c.arm << " " << c.normalize;
        EXPECT_NEAR(grasp.getMinDistance(), q, 1e-15);
        EXPECT_FALSE(anyContains(messages.warnings, "did not free"));
        owned.reset();
        EXPECT_EQ(table.liveBlocks(), 0u);
    }
}

// Two opposite point contacts without penetration act along one line: no torque about it, so
// their wrenches span five dimensions at most, qhull refuses them and the quality is 0. With a
// penetration the offset edges resist that torque too, and the grasp holds.
TEST(BkGrasp, OppositeContactsHoldOnlyWithFrictionTorque)
{
    for (double penetration : {0.0, 0.1}) {
        BkGrasp grasp(nullptr);
        addPointContact(grasp, BkVector3(0, 0, -1), BkVector3(0, 0, 0.5), 0.3, penetration);
        addPointContact(grasp, BkVector3(0, 0, 1), BkVector3(0, 0, -0.5), 0.3, penetration);
        ASSERT_TRUE(grasp.testNormalCone());
        const double q = grasp.computeGraspQuality();
        if (penetration == 0.0)
            EXPECT_EQ(q, 0.0);
        else
            EXPECT_GT(q, 0.0);
    }
}

// The six face centres of a cube hold it; the quality does not change when the whole grasp is
// moved, or turned by 90° about a coordinate axis (the edges' tangents follow the world axes,
// so only such turns keep the edge set).
TEST(BkGrasp, CubeGraspQualityIsInvariantUnderMotion)
{
    BkGrasp reference(nullptr);
    cubeGrasp(reference, BkTransform::kIdentity, 0.3);
    MessageCapture messages;
    CountingMemoryTable table;
    const double q = reference.computeGraspQuality();
    ASSERT_GT(q, 0.0);
    ASSERT_LE(q, 2.0);
    EXPECT_EQ(reference.getMinDistance(), q);
    EXPECT_EQ(reference.computeGraspQuality(), q); // a second computation, the same hull
    EXPECT_EQ(reference.getMinDistance(), q);
    BkTransform frame;
    int torqueAxis, force0, force1;
    // Its weakest facet resists torque only: no force row, yet the rows are orthonormal.
    ASSERT_TRUE(reference.extractWeakFrame(frame, torqueAxis, force0, force1));
    expectOrthonormalRows(frame);
    EXPECT_EQ(torqueAxis, 0);
    BkTransform moved = BkTransform::createTranslation(10, -3, 7);
    BkTransform turnedX = BkTransform::kIdentity, turnedZ = BkTransform::kIdentity;
    turnedX.rotateSelf(BkVector3(1, 0, 0), kPi / 2);
    turnedZ.rotateSelf(BkVector3(0, 0, 1), kPi / 2);
    turnedZ.setTranslation(BkVector3(10, -3, 7));
    for (const BkTransform& placement : {moved, turnedX, turnedZ}) {
        BkGrasp grasp(nullptr);
        cubeGrasp(grasp, placement, 0.3);
        EXPECT_NEAR(grasp.computeGraspQuality(), q, 1e-9);
    }
    EXPECT_FALSE(anyContains(messages.warnings, "did not free"));
    reference.clear();
    EXPECT_EQ(reference.getWrenchListSize(), 0u);
    EXPECT_EQ(reference.getMinDistance(), DBL_MAX);
}

// A box in a V-groove: the walls are tilted ±β (1.0 rad), four contacts on each, cones of
// half-angle α = 0.4. The normal-cone test passes (2(β + α) + α > π), yet every edge force
// points up by at least cos(β + α) ≈ 0.17: nothing holds the box down, so the origin lies
// outside the hull and the quality is 0, with qhull run (its facets are kept).
TEST(BkGrasp, VGrooveGraspPassesTheConeTestYetDoesNotHold)
{
    const double beta = 1.0, alpha = 0.4;
    BkGrasp grasp(nullptr);
    for (double side : {-1.0, 1.0}) {
        const BkVector3 n(-side * sin(beta), 0, cos(beta)); // the wall's push on the box
        const BkVector3 along(side * cos(beta), 0, sin(beta));
        for (double s : {0.2, 0.6})
            for (double y : {-0.5, 0.5})
                addPointContact(grasp, n, along * s + BkVector3(0, y, 0), alpha, 0.0);
    }
    ASSERT_EQ(grasp.getWrenchListSize(), 32u);
    for (const BkVector6& w : grasp.getWrenchList())
        EXPECT_GE(w.getVector0()[2], cos(beta + alpha) - 1e-12);
    EXPECT_TRUE(grasp.testNormalCone());
    EXPECT_EQ(grasp.computeGraspQuality(), 0.0);
    EXPECT_LE(grasp.getMinDistance(), 0.0); // qhull ran: a facet leaves the origin outside
}

TEST(BkGrasp, NewGraspHasNoFacetsAndFewWrenchesFail)
{
    BkGrasp grasp(nullptr);
    EXPECT_EQ(grasp.getMinDistance(), DBL_MAX);
    BkTransform frame = BkTransform::createTranslation(1, 2, 3);
    int a = 5, b = 5, c = 5;
    EXPECT_FALSE(grasp.extractWeakFrame(frame, a, b, c));
    EXPECT_TRUE(frame == BkTransform::kIdentity);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);
    EXPECT_EQ(c, -1);
    EXPECT_EQ(grasp.computeGraspQuality(), 0.0); // no wrench at all
    // Six wrenches cannot span six dimensions around the origin: qhull fails, quality 0.
    for (int k = 0; k < 3; ++k) {
        BkVector3 f(0, 0, 0);
        f[k] = 1;
        grasp.addWrench(f, BkVector3(0, 0, 0));
        grasp.addWrench(f * -1.0, BkVector3(0, 0, 0));
    }
    EXPECT_EQ(grasp.computeGraspQuality(), 0.0);
}

// A narrow-coned cube grasp with an extra pair of contacts on a long lever: whatever frame the
// weakest facets give has orthonormal rows.
TEST(BkGrasp, WeakFrameOfALopsidedHull)
{
    BkGrasp grasp(nullptr);
    cubeGrasp(grasp, BkTransform::kIdentity, 0.05);
    addPointContact(grasp, BkVector3(0, 0, -1), BkVector3(0, 5, 0.5), 0.05, 0.0);
    addPointContact(grasp, BkVector3(0, 0, 1), BkVector3(0, 5, -0.5), 0.05, 0.0);
    const double q = grasp.computeGraspQuality();
    ASSERT_GT(q, 0.0);
    BkTransform frame;
    int torqueAxis, force0, force1;
    if (grasp.extractWeakFrame(frame, torqueAxis, force0, force1)) {
        expectOrthonormalRows(frame);
        EXPECT_EQ(torqueAxis, 0);
        EXPECT_GE(force0, 0);
    }
}
