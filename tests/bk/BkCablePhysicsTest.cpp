#include "Bk/BkBallAndSocket.h"
#include "Bk/BkCable.h"
#include "Bk/BkCableProperties.h"
#include "Bk/BkPrismatic.h"

#include "BkCableTestSupport.h"

#include <cmath>
#include <memory>
#include <vector>

using Bk::BkBallAndSocket;
using Bk::BkCable;
using Bk::BkPart;
using Bk::BkVector3;

namespace {

class CablePhysics : public CableInUniverse {
protected:
    void SetUp() override
    {
        CableInUniverse::SetUp();
        g = universe->getGravity().length();
    }
    // A static part at position, owned by the universe.
    BkPart* anchorAt(const BkVector3& position)
    {
        BkPart* p = add<BkPart>(1.0);
        p->setPosition(position.v);
        p->setControl(BkPart::kControlStatic);
        return p;
    }
    void pin(BkPart* anchor, BkPart* part)
    {
        universe->addConstraint(new BkBallAndSocket(anchor, part, part->getPosition().v, nullptr));
    }
    // A cable of the given positions, density 1, added to the universe.
    BkCable* cableThrough(const std::vector<BkVector3>& points)
    {
        Bk::BkArray<BkVector3> positions;
        for (const BkVector3& p : points)
            positions.push_back(p);
        BkCable* cable = new BkCable("c", positions, 1.0, points.size(), BkVector3(0, 1, 0));
        universe->addAssembly(cable);
        return cable;
    }
    // Bending and torsion nearly free, stretching nearly rigid.
    static void limp(Props* props, double elongation)
    {
        props->setUnitBendingStiffness1(1e-4);
        props->setUnitBendingStiffness2(1e-4);
        props->setUnitBendingDamping1(1e-4);
        props->setUnitBendingDamping2(1e-4);
        props->setUnitTorsionStiffness(1e-4);
        props->setUnitTorsionDamping(1e-4);
        props->setUnitElongationStiffness(elongation);
    }
    double g = 0;
};

// Chain of N uniform rods of length l hanging over a span D: tan(theta_i) = (i - (N-1)/2) l / a,
// with a fixed by sum(l cos(theta_i)) = D.
double chainParameter(int N, double l, double D)
{
    auto span = [N, l](double a) {
        double s = 0;
        for (int i = 0; i < N; ++i)
            s += l * std::cos(std::atan((i - (N - 1) / 2.0) * l / a));
        return s;
    };
    double lo = 1e-3, hi = 1e3;
    for (int k = 0; k < 200; ++k) {
        const double mid = 0.5 * (lo + hi);
        (span(mid) < D ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// Continuous catenary of length L over span D: L = 2a sinh(D / 2a).
double catenaryParameter(double L, double D)
{
    double lo = 1e-3, hi = 1e3;
    for (int k = 0; k < 200; ++k) {
        const double mid = 0.5 * (lo + hi);
        (2 * mid * std::sinh(D / (2 * mid)) > L ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

} // namespace

// A 10 m cable pinned at (0, 0, 0) and (8, 0, 0) settles into the chain of uniform rods, and its
// sag differs from the continuous catenary's by the discretisation only.
TEST_F(CablePhysics, HangingCableTakesTheCatenary)
{
    const double L = 10, D = 8;
    const double aCat = catenaryParameter(L, D);
    const double sagCat = aCat * (std::cosh(D / (2 * aCat)) - 1);
    for (int N : {10, 20, 40}) {
        SCOPED_TRACE(N);
        const double l = L / N;
        // Laid as a V of two straight halves of 5 m.
        std::vector<BkVector3> points;
        const double depth = std::sqrt(25.0 - 16.0);
        for (int i = 0; i <= N; ++i) {
            const double s = i * l;
            points.push_back(s <= 5 ? BkVector3(s * 0.8, 0, -s * depth / 5)
                                    : BkVector3(4 + (s - 5) * 0.8, 0, -(10 - s) * depth / 5));
        }
        BkCable* cable = cableThrough(points);
        Props* props = cable->getCableProperties();
        limp(props, 1e8);
        props->setVelocityDamping(0.3, 0.01);
        pin(anchorAt(BkVector3(0, 0, 0)), cable->getFirstPart());
        pin(anchorAt(BkVector3(D, 0, 0)), cable->getLastPart());
        step(static_cast<int>(30 / h));

        const double a = chainParameter(N, l, D);
        BkVector3 q(0, 0, 0);
        double worst = 0;
        for (int i = 0; i < N; ++i) {
            const double theta = std::atan((i - (N - 1) / 2.0) * l / a);
            q = q + BkVector3(l * std::cos(theta), 0, l * std::sin(theta));
            worst = std::fmax(worst, (cable->getPart(i + 1)->getPosition() - q).length());
        }
        if (N == 20) {
            EXPECT_LT(worst, 1e-3) << "every part on the chain of rods";
            for (int j : {N / 2 - 1, N / 2}) {
                const double theta = std::atan((j - (N - 1) / 2.0) * l / a);
                const double T = 1.0 * g * a / std::cos(theta);
                EXPECT_NEAR(cable->getTension(j), T, 0.01 * T) << j;
            }
        }
        double sagChain = 0;
        for (int i = 0; i < N / 2; ++i)
            sagChain -= l * std::sin(std::atan((i - (N - 1) / 2.0) * l / a));
        const double sag = -cable->getPart(N / 2)->getPosition()[2];
        EXPECT_NEAR(sag, sagCat, std::fabs(sagChain - sagCat) + 1e-3);
        universe->removeAssembly(cable);
        delete cable;
    }
}

// A cable hanging from its static first part stretches rho g L^2 (1 + 1/N) / (2 EA): segment j
// carries the N - j segments below it through a lock of stiffness EA / l.
TEST_F(CablePhysics, HangingCableStretchesByItsWeight)
{
    const double L = 10, EA = 1e4, rho = 1;
    for (int N : {5, 10, 20}) {
        SCOPED_TRACE(N);
        std::vector<BkVector3> points;
        for (int i = 0; i <= N; ++i)
            points.push_back(BkVector3(0, 0, -i * L / N));
        BkCable* cable = cableThrough(points);
        Props* props = cable->getCableProperties();
        limp(props, EA);
        props->setUnitElongationDamping(100);
        props->setVelocityDamping(0.3, 0.01);
        cable->getFirstPart()->setControl(BkPart::kControlStatic);
        step(static_cast<int>(20 / h));
        const double stretch = -cable->getLastPart()->getPosition()[2] - L;
        const double expected = rho * g * L * L * (1 + 1.0 / N) / (2 * EA);
        EXPECT_NEAR(stretch, expected, 0.01 * expected);
        EXPECT_NEAR(cable->getMass(), rho * L, 1e-9) << "the rest length is kept";
        universe->removeAssembly(cable);
        delete cable;
    }
}
