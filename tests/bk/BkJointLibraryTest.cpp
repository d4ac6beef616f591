// The fixed data of the joint classes (class identity, equations with their row ids and
// friction records, coordinates with their type, axis and reference part), read from one
// table by one test, and the joints' own setters.

#include "Bk/BkAngular1Position3.h"
#include "Bk/BkAngular2Position3.h"
#include "Bk/BkAngular3.h"
#include "Bk/BkBallAndSocket.h"
#include "Bk/BkConeConstraint.h"
#include "Bk/BkCylindrical.h"
#include "Bk/BkDoubleHinge.h"
#include "Bk/BkHomokinetic.h"
#include "Bk/BkLinear1.h"
#include "Bk/BkLinear2.h"
#include "Bk/BkLinear3.h"
#include "Bk/BkMotorConstraint.h"
#include "Bk/BkPart.h"
#include "Bk/BkPrismatic.h"
#include "Bk/BkRPRO.h"
#include "Bk/BkUniversal.h"
#include "Bk/ConstraintCoordinate.h"
#include "Bk/ConstraintEquation.h"
#include "QodBaseConstraint.h"
#include "QodcLimit.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Bk;

namespace {

// Opens a joint's protected friction map and reset to the test.
template <class Joint> struct Probe : Joint {
    using Joint::_reset;
    using Joint::getConstraintEquationFrictionIndex;
};

const int kNone = -1;
const int L = BkConstraint::kCoordinateLinear;
const int A = BkConstraint::kCoordinateAngular;
const int D = BkConstraint::kCoordinateDistance;

struct Equation {
    const char* name;
    int id;
    int friction; ///< the friction record, kNone for none
};
struct Coordinate {
    const char* name;
    int type;
    int axis;
    int part;
};

struct JointCase {
    const char* className;
    int classId;
    std::vector<Equation> equations;
    std::vector<Coordinate> coordinates;
    std::vector<int> unnamedIds; ///< equation ids without a friction record
    std::function<BkConstraint*()> make;
    std::function<bool(const BkConstraint*, int, int&)> frictionIndex;
    std::function<void(BkConstraint*)> reset;
    std::function<const IDVector&()> ids;
};

template <class Joint>
JointCase joint(const char* className, int classId, std::vector<Equation> equations,
                std::vector<Coordinate> coordinates, std::vector<int> unnamedIds)
{
    JointCase c;
    c.className = className;
    c.classId = classId;
    c.equations = equations;
    c.coordinates = coordinates;
    c.unnamedIds = unnamedIds;
    c.make = [] { return new Probe<Joint>(); };
    c.frictionIndex = [](const BkConstraint* j, int e, int& index) {
        return static_cast<const Probe<Joint>*>(j)->getConstraintEquationFrictionIndex(e, index);
    };
    c.reset = [](BkConstraint* j) { static_cast<Probe<Joint>*>(j)->_reset(); };
    c.ids = [] { return std::cref(Joint::getIDVector()); };
    return c;
}

const char* P0 = "Primary axis position";
const char* P1 = "Secondary axis position";
const char* P2 = "Third axis position";
const char* A0 = "Primary axis orientation";
const char* A1 = "Secondary axis orientation";
const char* A2 = "Third axis orientation";

std::vector<JointCase> jointTable()
{
    return {
        joint<BkPrismatic>("BkPrismatic", 292, {{P1, 0, 1}, {P2, 1, 2}, {A0, 2, 3}, {A1, 3, 4}, {A2, 4, 5}},
                           {{"Linear", L, 0, 0}}, {-1, 5}),
        joint<BkCylindrical>("BkCylindrical", 283, {{P1, 0, 1}, {P2, 1, 2}, {A1, 3, 4}, {A2, 2, 5}},
                             {{"Linear", L, 0, 0}, {"Angular", A, 0, 0}}, {-1, 4}),
        joint<BkBallAndSocket>("BkBallAndSocket", 280, {{P0, 0, 0}, {P1, 1, 1}, {P2, 2, 2}}, {}, {-1, 3}),
        joint<BkUniversal>("BkUniversal", 295, {{P0, 0, 0}, {P1, 1, 1}, {P2, 2, 2}, {A2, 3, 5}},
                           {{"Angular0", A, 0, 0}, {"Angular1", A, 1, 1}}, {-1, 4}),
        joint<BkHomokinetic>("BkHomokinetic", 387, {{P0, 0, 0}, {P1, 1, 1}, {P2, 2, 2}, {A0, 3, 3}}, {}, {-1, 4}),
        joint<BkConeConstraint>("BkConeConstraint", 281, {{A0, 0, kNone}}, {}, {0, 1}),
        joint<BkAngular1Position3>(
            "BkAngular1Position3", 388, {{A1, 0, 4}, {A2, 1, 5}},
            {{"Angular", A, 0, 0}, {"Linear0", L, 0, 0}, {"Linear1", L, 1, 0}, {"Linear2", L, 2, 0}}, {-1, 2}),
        joint<BkAngular2Position3>("BkAngular2Position3", 389, {{A2, 0, 5}},
                                   {{"Angular0", A, 0, 0},
                                    {"Angular1", A, 1, 1},
                                    {"Linear0", L, 0, 0},
                                    {"Linear1", L, 1, 0},
                                    {"Linear2", L, 2, 0}},
                                   {-1, 1}),
        joint<BkAngular3>("BkAngular3", 279, {{A0, 0, kNone}, {A1, 1, kNone}, {A2, 2, kNone}}, {}, {3}),
        joint<BkLinear1>("BkLinear1", 289, {{P0, 0, kNone}}, {}, {1}),
        joint<BkLinear2>("BkLinear2", 290, {{P1, 0, kNone}, {P2, 1, kNone}}, {}, {2}),
        joint<BkLinear3>("BkLinear3", 291, {{P1, 0, kNone}, {P2, 1, kNone}, {A0, 2, kNone}}, {}, {3}),
        joint<BkRPRO>("BkRPRO", 298, {{P0, 0, 0}, {P1, 1, 1}, {P2, 2, 2}, {A0, 3, 3}, {A1, 4, 4}, {A2, 5, 5}}, {},
                      {-1, 6}),
        joint<BkMotorConstraint>("BkMotorConstraint", 407, {}, {{"Coordinate", A, 0, 0}}, {0}),
        joint<BkDoubleHinge>("BkDoubleHinge", 286, {{P0, 1, kNone}, {A1, 3, kNone}, {A2, 2, kNone}},
                             {{"Distance", D, 0, 0}, {"Torsion", A, 0, 0}, {"Wheel", A, 0, 1}}, {0, 4}),
    };
}

// Everything the table fixes, checked on one joint.
void expectFixedData(const JointCase& c, BkConstraint* j)
{
    EXPECT_STREQ(j->getClassName(), c.className);
    EXPECT_TRUE(j->isOfExactClassType(c.classId));
    EXPECT_TRUE(j->isOfClassType(BkConstraint::getStaticClassType()));
    EXPECT_FALSE(j->isOfExactClassType(BkConstraint::getStaticClassType()));
    const IDVector& ids = c.ids();
    const IDVector& base = BkConstraint::getIDVector();
    ASSERT_EQ(ids.size(), base.size() + 1);
    EXPECT_EQ(ids[0], c.classId);
    for (size_t i = 0; i < base.size(); ++i) {
        EXPECT_EQ(ids[i + 1], base[i]);
    }

    ASSERT_EQ(j->getConstraintEquationCount(), static_cast<int>(c.equations.size()));
    for (size_t i = 0; i < c.equations.size(); ++i) {
        const Equation& e = c.equations[i];
        SCOPED_TRACE(e.name);
        const ConstraintEquation* accessor = j->getConstraintEquations()[i];
        EXPECT_EQ(accessor->getEquationName(), e.name);
        EXPECT_EQ(accessor->getIndex(), e.id);
        int index = 77;
        if (e.friction == kNone) {
            EXPECT_FALSE(c.frictionIndex(j, e.id, index));
            EXPECT_EQ(index, 77);
            EXPECT_EQ(j->getConstraintEquationFriction(e.id), nullptr);
        } else {
            EXPECT_TRUE(c.frictionIndex(j, e.id, index));
            EXPECT_EQ(index, e.friction);
            EXPECT_EQ(j->getConstraintEquationFriction(e.id), j->getFriction(e.friction % 3, e.friction < 3));
        }
    }
    for (int id : c.unnamedIds) {
        int index = 77;
        EXPECT_FALSE(c.frictionIndex(j, id, index)) << "id " << id;
        EXPECT_EQ(index, 77) << "id " << id;
    }

    ASSERT_EQ(j->getCoordinateCount(), static_cast<int>(c.coordinates.size()));
    ASSERT_EQ(static_cast<int>(j->getConstraintCoordinates().size()), j->getCoordinateCount());
    for (size_t i = 0; i < c.coordinates.size(); ++i) {
        const Coordinate& k = c.coordinates[i];
        SCOPED_TRACE(k.name);
        const ConstraintCoordinate* accessor = j->getConstraintCoordinates()[i];
        EXPECT_STREQ(accessor->getName(), k.name);
        EXPECT_EQ(accessor->getIndex(), static_cast<int>(i));
        EXPECT_EQ(j->getCoordinateType(static_cast<int>(i)), k.type);
        const QodcLimit* limit = QodConstraintGetIndexedLimit(j->getQoConstraint(), static_cast<int>(i));
        EXPECT_EQ(limit->coord, k.axis);
        EXPECT_EQ(j->getCoordinateReferencePartIndex(static_cast<int>(i)), k.part);
    }
}

} // namespace

TEST(BkJointLibraryTest, FixedDataOfEveryJointClassBeforeAndAfterReset)
{
    for (const JointCase& c : jointTable()) {
        SCOPED_TRACE(c.className);
        std::unique_ptr<BkPart> p0(new BkPart()), p1(new BkPart());
        {
            std::unique_ptr<BkConstraint> j(c.make());
            EXPECT_EQ(j->getMaxPartCount(), 2);
            expectFixedData(c, j.get());
            j->setPart(0, p0.get());
            j->setPart(1, p1.get());
            c.reset(j.get());
            EXPECT_EQ(j->getPart(0), nullptr);
            EXPECT_EQ(j->getPart(1), nullptr);
            EXPECT_EQ(j->getQoConstraint()->head.mConstraint, j.get()) << "the record points back again";
            expectFixedData(c, j.get());
        }
        EXPECT_EQ(p0->getConstraintCount(), 0);
    }
}
