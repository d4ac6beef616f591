/*
 * Checks a cable without stepping it: first the answers and default settings of a chain whose
 * parts are all parked, then the length, mass and stiffness sums of a chain put together by hand.
 * The second test pulls constraints from the cable's pool and strings them on a HandChain, which
 * shares the cable's properties.
 */
#include "Bk/BkCable.h"
#include "Bk/BkCableBase.h"
#include "Bk/BkCableProperties.h"
#include "Bk/BkConstraintFriction.h"
#include "Bk/BkPrismatic.h"

#include "BkCableTestSupport.h"
#include "MessageCapture.h"

#include <cfloat>
#include <memory>
#include <string>

using Bk::BkCable;
using Bk::BkCableBase;
using Bk::BkConstraint;
using Bk::BkPrismatic;

namespace {

class Cables : public CableInUniverse {};

// A chain laid out by hand from the cable's parked constraints.
class HandChain : public BkCableBase {
public:
    explicit HandChain(const BkCableBase& main) : BkCableBase(main) {}
    // Adds to the constraint list alone, with no parts, which is enough for the length, mass and
    // relaxation calls tested here.
    void append(BkConstraint* c) { mConstraintList.push_back(c); }
};

} // namespace

TEST_F(Cables, ClassIdentityAndTheEmptyChain)
{
    std::unique_ptr<BkCable> cable(makeCable());
    EXPECT_EQ(std::string(cable->getClassName()), "BkCable");
    EXPECT_TRUE(cable->isOfClassType(Bk::kBkCable_ID));
    EXPECT_TRUE(cable->isOfClassType(Bk::kBkAssembly_ID));
    EXPECT_TRUE(cable->isOfExactClassType(Bk::kBkCable_ID));
    EXPECT_FALSE(cable->isOfExactClassType(Bk::kBkAssembly_ID));
    EXPECT_EQ(cable->getPartCount(), 0u);
    EXPECT_EQ(cable->getFirstPart(), nullptr);
    EXPECT_EQ(cable->getLastPart(), nullptr);
    EXPECT_EQ(cable->getSegmentConstraint(0), nullptr);
    // Parked parts stay in the assembly's part list, so begin() can be read, yet the part is in no
    // chain and the lookup fails.
    EXPECT_FALSE(cable->getPartIndex(*cable->getParts().begin()).first);
    EXPECT_TRUE(cable->getNeedRebuild());
    EXPECT_EQ(cable->getDistanceJointStiffnessScale(), 1.0);
    EXPECT_EQ(cable->getCableCount(), 1u);
    EXPECT_EQ(cable->getCurrentLargestSegmentLength(0), 0.0) << "an empty chain";
    EXPECT_EQ(cable->getCurrentLargestSegmentLength(1), 0.0) << "past the sub-cables";
    EXPECT_EQ(cable->getCable(0), static_cast<BkCableBase*>(cable.get()));
    {
        // The inner scope limits the capture to the one call that goes out of range, which reports
        // a fatal message and still returns null.
        MessageCapture capture;
        EXPECT_EQ(cable->getCable(1), nullptr);
        ASSERT_EQ(capture.fatals.size(), 1u);
        EXPECT_EQ(capture.fatals[0].text, "BkArray::isValidIndex : range error\n");
    }
    EXPECT_EQ(cable->getMass(), 0.0);
    EXPECT_FALSE(cable->getAutoAngularDampingEnabled());
    EXPECT_EQ(cable->getAutoAngularDampingTensionRatio(), 0.005);

    const Bk::BkConstraintFriction* f = cable->getCableAngularFriction();
    EXPECT_FALSE(f->getEnabled());
    EXPECT_EQ(f->getMaxForce(), DBL_MAX);
    EXPECT_EQ(f->getLoss(), 0.0001);
    EXPECT_EQ(f->getCoefficient(), 0.05);
    EXPECT_EQ(f->getStaticFrictionScale(), 1.0);
    EXPECT_TRUE(f->getProportional());
}

TEST_F(Cables, RelaxUpdateSkipsTheFirstConstraintAndLengthsReadTheRecords)
{
    std::unique_ptr<BkCable> cable(makeCable());
    Props* props = cable->getCableProperties();
    HandChain chain(*cable);
    EXPECT_EQ(chain.getCableProperties(), props);
    BkConstraint* first = props->pullConstraint();
    BkConstraint* second = props->pullConstraint();
    BkConstraint* third = props->pullConstraint();
    chain.append(first);
    chain.append(second);
    chain.append(third);
    props->setConstraintLength(third, 1.5);
    first->setLockPosition(0, 0.75);

    EXPECT_TRUE(chain.containsConstraint(second));
    EXPECT_EQ(chain.getSegmentConstraint(2), third);
    EXPECT_DOUBLE_EQ(chain._getCurrentLargestSegmentLength(), 1.5);
    // The first constraint counts with its lock position of 0.75, the second with the built length
    // of 10 over nine segments, the third with the 1.5 set above: about 3.361 in all.
    EXPECT_DOUBLE_EQ(chain.getRestLength(), 0.75 + 10.0 / 9 + 1.5);
    EXPECT_DOUBLE_EQ(chain.getCableMass(), chain.getRestLength() * props->getLinearDensity());

    props->setUnitTorsionStiffness(3000);
    chain.updateCableRelax();
    // Unit stiffness is divided by segment length. The first constraint keeps 25000 / (10 / 9) =
    // 22500, while the update gives the second 3000 / (10 / 9) = 2700 and the third 3000 / 1.5 =
    // 2000.
    EXPECT_DOUBLE_EQ(first->getRelaxationStiffness(BkPrismatic::kConstraintA0), 25000 / (10.0 / 9));
    EXPECT_DOUBLE_EQ(second->getRelaxationStiffness(BkPrismatic::kConstraintA0), 3000 / (10.0 / 9));
    EXPECT_DOUBLE_EQ(third->getRelaxationStiffness(BkPrismatic::kConstraintA0), 3000 / 1.5);

    // A stored length that is not positive warns instead.
    Props::getData(second)->len = 0;
    MessageCapture capture;
    chain.updateCableRelax();
    // One warning is expected because just the second constraint has a bad length; zero is refused
    // like a negative one.
    ASSERT_EQ(capture.warnings.size(), 1u);
    EXPECT_EQ(capture.warnings[0].text, "BkCableProperties::setConstraintLength: should never get a negative length\n");
}
