/*
 * Steps small scenes with a probe whose pre and post callbacks receive a BkPartitionFilter, and
 * compares what the filter shows with known statics, known geometry or the solver's own store. A
 * pre callback sees the rows before the solve and can overwrite them; a post callback reads the
 * forces the solve produced. Callbacks write into locals captured by reference, so each is
 * assigned before frame->step() and its results are checked afterwards. Other tests need no
 * callback: they build a filter over a hand-made range or without a universe, or wrap a single
 * body as a Part.
 */
#include "Bk/BkPartitionFilter.h"
#include "Bk/BkSolverParameters.h"
#include "MessageCapture.h"
#include "BkStepCheckScene.h"
#include "QodBody.h"
#include "QodWorld.h"
#include "QodsConstraintFrames.h"
#include "QodsConstraints.h"

#include <math.h>

#include <set>
#include <string>

using namespace Bk;
typedef BkPartitionFilter::Constraint FC;

namespace {

// Universe, frame and the scene builders are inherited. The two helpers are static and hold no
// state, so the probe's callbacks can use them in the middle of a step.
class BkPartitionFilterTest : public StepCheckScene {
protected:
    // The index of part within the constraint, -1 when it is not one of its parts.
    static int sideOf(const FC& c, const BkPart* part)
    {
        // Parts are matched by pointer and the first match wins. The result is the index that
        // getPartForce and the Jacobian accessors expect, so callers check it for >= 0 before
        // passing it on.
        for (int i = 0; i < c.getPartCount(); ++i)
            if (c.getPart(i).getBkPart() == part)
                return i;
        return -1;
    }
    // Calls visit on every constraint of every partition of the slice.
    static void eachConstraint(BkPartitionFilter& f, const std::function<void(FC&)>& visit)
    {
        for (int p = 0; p < f.getPartitionCount(); ++p) {
            BkPartitionFilter::Partition partition = f.getPartition(p);
            for (int c = 0; c < partition.getConstraintCount(); ++c) {
                // The handle is a local that ends with this iteration, so visit must not keep the
                // reference. Values set through it still reach the solver, because it refers to
                // the solver's rows and holds no copy of them.
                FC constraint = partition.getConstraint(c);
                // An ASSERT that fails inside visit returns from that one call only; the loop goes
                // on to the next constraint.
                visit(constraint);
            }
        }
    }
};

} // namespace

// The hanging bar and the resting box touch no common constraint, so they must land in two
// partitions: one with the hinge, one with the box's four contacts.
TEST_F(BkPartitionFilterTest, ShowsTheSlicesPartitionsPartsAndConstraints)
{
    BkHinge* hinge = pendulum(BkVector3(0, 0, 3));
    BkPart* rest = box(1, 5, 0, 0.5);
    restOnGround(rest);
    SliceProbe* probe = install(new SliceProbe);
    std::set<BkPart*> parts;
    int partitions = 0, primaries = 0, contacts = 0, hinges = 0;
    // A start value that neither step expects, so a callback that never ran cannot pass as solver
    // 0 or 1.
    unsigned solver = 99;
    MessageCapture capture;
    probe->pre = [&](BkPartitionFilter& f) {
        EXPECT_EQ(f.getUniverse(), universe);
        // Totals are added up over callbacks, so they hold whether the step hands over both
        // partitions in one slice or in several.
        partitions += f.getPartitionCount();
        for (int p = 0; p < f.getPartitionCount(); ++p) {
            BkPartitionFilter::Partition partition = f.getPartition(p);
            primaries += partition.isPrimary();
            solver = partition.getConstraintSolver();
            for (int i = 0; i < partition.getPartCount(); ++i)
                parts.insert(partition.getPart(i).getBkPart());
        }
        eachConstraint(f, [&](FC& c) {
            if (c.isContact()) {
                ++contacts;
                EXPECT_STREQ(c.getBkConstraintClassName(), "BkDynamicsContact");
                // Asking a contact for its BkConstraint is reported as a fatal message and yields
                // null. The capture outlives the callback and each contact adds a report, so the
                // count is compared with the one just before the call.
                const size_t before = capture.fatals.size();
                EXPECT_EQ(c.getBkConstraint(), nullptr);
                ASSERT_EQ(capture.fatals.size(), before + 1);
                EXPECT_NE(capture.fatals.back().text.find(
                              "BkPartitionFilter::Constraint::getBkConstraint: No BkConsrtaint for a contact"),
                          std::string::npos);
                // The normal row: linear and position-based, not controlled.
                EXPECT_EQ(c.getRowMode(0), 10);
                EXPECT_TRUE(FC::isRowLinear(10) && FC::isRowPosition(10) && !FC::isRowControlled(10));
            } else {
                ++hinges;
                EXPECT_STREQ(c.getBkConstraintClassName(), "BkHinge");
                EXPECT_EQ(c.getBkConstraint(), hinge);
            }
        });
    };
    frame->step();
    EXPECT_EQ(partitions, 2);
    EXPECT_EQ(primaries, 2);
    // Equality of the whole set also shows that nothing else is listed, such as a null part
    // standing for the ground.
    EXPECT_EQ(parts, (std::set<BkPart*>{bar, rest}));
    EXPECT_EQ(contacts, 4);
    EXPECT_EQ(hinges, 1);
    EXPECT_EQ(solver, 0u);

    // The filter must show the changed parameter on the next step. That step runs the same
    // callback and adds to the counters again, which is why they are checked before it.
    universe->getSolverParameters(0)->setConstraintSolver(1);
    frame->step();
    EXPECT_EQ(solver, 1u);
}

TEST_F(BkPartitionFilterTest, OnlyTheLastSliceIsTheLastCallBack)
{
    for (int i = 0; i < 3; ++i)
        box(1, 3.0 * i, 0, 5);
    // With this splitting and a partition threshold of 1, each box's partition comes in a slice of
    // its own. The callback appends to a plain vector without a lock and the order matters, so the
    // callbacks must run one after another, hence one simultaneous solver.
    universe->setSolverPartitionSplitting(BkUniverse::kPartitionSplittingGroup);
    universe->setMaxSimultaneousSolverCount(1);
    QodWorldSetQodWorldOnePassPartitionCountTreshold(1);
    SliceProbe* probe = install(new SliceProbe);
    std::vector<bool> last;
    probe->pre = [&](BkPartitionFilter& f) { last.push_back(f.isLastCallBack()); };
    frame->step();
    // The threshold is set without naming a world, so it outlasts this test's universe. It is put
    // back right after the step, before the check.
    QodWorldSetQodWorldOnePassPartitionCountTreshold(100);
    // The length matters as much as the values: three entries mean three slices, one for each box.
    EXPECT_EQ(last, (std::vector<bool>{false, false, true}));
}

// Seven free boxes make seven one-body partitions; the test then lays out the sorted
// order and the counters by hand.
TEST_F(BkPartitionFilterTest, ASliceReadsItsFramesAndTheOutputAtItsSortedPositions)
{
    universe->setGravity(0, 0, 0);
    for (int i = 0; i < 7; ++i)
        box(1, 3.0 * i, 0, 5);
    // The step fills the partition output and the constraint frames that the rest of the test
    // reads and edits by hand.
    frame->step();
    QodWorld* w = universe->getQodWorld();
    QodPartitionOutput& po = w->partitionOutput;
    // The loop below writes seven entries of refIndex, so any other partition count has to stop
    // the test here.
    ASSERT_EQ(po.nPartitions, 7);
    // A shuffled order tells a sorted position from a partition number: position 4 holds partition
    // 3, so code that mixes up the two reads the wrong entry.
    const int sorted[7] = {6, 5, 4, 2, 3, 1, 0};
    for (int i = 0; i < 7; ++i)
        po.refIndex[i] = sorted[i];
    QodsConstraints* frame0 = QodsConstraintFramesGetFrame(w->constraint_frames, 0);

    // The range is half open: positions 4, 5 and 6, that is partitions 3, 1 and 0, which gives 7 -
    // 4 = 3.
    BkPartitionFilter f(universe, 4, 7);
    EXPECT_EQ(f.getPartitionCount(), 3);
    BkPartitionFilter::Partition p = f.getPartition(0);
    // Two index schemes meet here. The slice's first partition uses frame 0 although the slice
    // starts at 4, while the thread ID is the sorted position 4 and the partition ID is the entry
    // found there, 3.
    EXPECT_EQ(p.mQodsConstraints, frame0);
    EXPECT_EQ(p.mThreadID, 4);
    EXPECT_EQ(p.mPartitionID, sorted[4]);
    // Bodies of all partitions lie in one flat array, and bodiesStart gives the offset of a
    // partition's first body.
    EXPECT_EQ(p.getPart(0).mB, po.bodies[po.bodiesStart[sorted[4]]]);

    frame0->lcp_iteration_count = 35;
    struct Case {
        // The frame's count of 35 is divided by the coupling count in whole numbers: 35 / 5 = 7
        // and 35 / 4 = 8, the remainder dropped. Coupling counts 0 and 1 both leave 35, so zero
        // never becomes a divisor.
        int coupling, expected;
    } cases[] = {{5, 7}, {0, 35}, {1, 35}, {4, 8}};
    for (const Case& c : cases) {
        // The handle p was made before this write, so the getter has to read the output on every
        // call and not a value kept from construction.
        po.coupling_iterations[sorted[4]] = c.coupling;
        EXPECT_EQ(p.getLcpIterationCount(), c.expected) << c.coupling;
    }
}

TEST_F(BkPartitionFilterTest, WritesToTheRowBoundsReachTheSolver)
{
    BkPart* falling = box(1, 0, 0, 0.5);
    restOnGround(falling);
    SliceProbe* probe = install(new SliceProbe);
    probe->pre = [&](BkPartitionFilter& f) {
        eachConstraint(f, [&](FC& c) {
            if (c.isContact() && sideOf(c, falling) >= 0)
                for (int r = 0; r < c.getRowCount(); ++r) {
                    // Equal bounds of zero leave zero as the only force the solver may choose. All
                    // rows of the contact are closed this way, not just the normal row 0.
                    c.setRowUpperForce(r, 0);
                    c.setRowLowerForce(r, 0);
                }
        });
    };
    // Taken before the step, so the check below sees the change over one step. Had the writes been
    // lost, the ground would hold the box and the change would be near zero.
    const double vz = falling->getLinearVelocity()[2];
    frame->step();
    // Without contact forces the box falls freely: Δv = −g·h.
    EXPECT_NEAR(falling->getLinearVelocity()[2] - vz, -g * h, 1e-9);
}

TEST_F(BkPartitionFilterTest, SolvedForcesBalanceGravityAtRest)
{
    pendulum(BkVector3(0, 0, 3));
    BkPart* rest = box(1, 5, 0, 0.5);
    restOnGround(rest);
    SliceProbe* probe = install(new SliceProbe);
    BkVector3 onBox(0, 0, 0), onBar(0, 0, 0);
    // Forces are read after the solve. They are summed because the box's weight is shared among
    // several contacts, and only the sum has a known value.
    probe->post = [&](BkPartitionFilter& f) {
        eachConstraint(f, [&](FC& c) {
            const int boxSide = sideOf(c, rest), barSide = sideOf(c, bar);
            if (c.isContact() && boxSide >= 0)
                onBox = onBox + c.getPartForce(boxSide);
            if (!c.isContact() && barSide >= 0)
                onBar = onBar + c.getPartForce(barSide);
        });
    };
    frame->step();
    // Statics: the supports carry the weight, m·g upwards.
    const double mg = 1 * g;
    // The balance holds only for bodies in equilibrium; a bar released from the side would
    // accelerate, and its hinge would not carry exactly m·g. The allowed error is one percent of
    // the weight, on the sideways axes too.
    EXPECT_NEAR(onBox[0], 0, 0.01 * mg);
    EXPECT_NEAR(onBox[1], 0, 0.01 * mg);
    EXPECT_NEAR(onBox[2], mg, 0.01 * mg);
    EXPECT_NEAR(onBar[0], 0, 0.01 * mg);
    EXPECT_NEAR(onBar[1], 0, 0.01 * mg);
    EXPECT_NEAR(onBar[2], mg, 0.01 * mg);
}

TEST_F(BkPartitionFilterTest, HingePositionRowsAreThePointVelocityJacobian)
{
    const BkVector3 pivot(0, 0, 3);
    pendulum(pivot);
    SliceProbe* probe = install(new SliceProbe);
    int checked = 0;
    probe->post = [&](BkPartitionFilter& f) {
        eachConstraint(f, [&](FC& c) {
            const int side = sideOf(c, bar);
            ASSERT_GE(side, 0);
            // The attachment point's velocity along e_k is e_k·v + (r × e_k)·ω.
            const BkVector3 r = pivot - bar->getTransform().getTranslation();
            for (int k = 0; k < 3; ++k) {
                // A row holds six numbers: three factors for the linear velocity, then three for
                // the angular velocity.
                const BkReal* row = *c.getPartJacobianRow(side, k);
                ASSERT_TRUE(FC::isRowLinear(c.getRowMode(k)) && FC::isRowPosition(c.getRowMode(k)));
                BkVector3 e(0, 0, 0);
                e[k] = 1;
                // The constraint may store this side's row with either sign. The sign is taken
                // from the row's own entry on axis k, and all six numbers must then agree with it.
                const double sign = row[k] < 0 ? -1 : 1;
                // For a lever r = (0, 0, d) and k = 0, r × e is (0, d, 0), so the full row is (1,
                // 0, 0, 0, d, 0), or its negative.
                const BkVector3 lever = r.cross(e) * sign;
                for (int j = 0; j < 3; ++j) {
                    EXPECT_NEAR(row[j], sign * e[j], 1e-12) << k << j;
                    EXPECT_NEAR(row[3 + j], lever[j], 1e-12) << k << j;
                }
                // J M⁻¹ scales the linear half by the inverse mass.
                const BkReal* rowM = *c.getPartJacobianMRow(side, k);
                // Only the linear half has this simple form; the angular half would be multiplied
                // by the inverse inertia.
                for (int j = 0; j < 3; ++j)
                    EXPECT_NEAR(rowM[j], row[j] / BkHingeScene::kMass, 1e-12) << k << j;
                ++checked;
            }
        });
    };
    frame->step();
    // One hinge times three rows. Without this count the test would also pass if the callback
    // never ran.
    EXPECT_EQ(checked, 3);
}

TEST_F(BkPartitionFilterTest, MassMatrixPackingAndItsInverse)
{
    BkPart* body = box(2, 0, 0, 5);
    QodsBody& zb = body->getQodBody()->zorBody;
    memset(zb._I, 0, sizeof zb._I);
    // Three different diagonal values show up a swapped axis, and powers of two have exact
    // inverses. An invmass of 0.5 must come back as mass 2.
    zb._I[0][0] = 1;
    zb._I[1][1] = 2;
    zb._I[2][2] = 4;
    zb.invmass = 0.5;
    const BkTransform m = BkPartitionFilter::Part(body->getQodBody()).getMassMatrix();
    // The packing puts the inertia in the upper left 3×3 block, the mass at (0, 3), zeros below it
    // and 1 in the corner.
    EXPECT_EQ(m(0, 3), 2);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(m(i, j), zb._I[i][j]);
    EXPECT_EQ(m(1, 3), 0);
    EXPECT_EQ(m(2, 3), 0);
    EXPECT_EQ(m(3, 3), 1);

    BkTransform inv;
    // Block and mass are inverted separately: the diagonal 1, 2, 4 becomes 1, 0.5, 0.25 and mass 2
    // becomes 0.5. The corner of the result is 0, unlike the 1 in the input.
    ASSERT_TRUE(BkPartitionFilter::Part::inverseMassMatrix(m, inv));
    EXPECT_DOUBLE_EQ(inv(0, 3), 0.5);
    EXPECT_DOUBLE_EQ(inv(0, 0), 1);
    EXPECT_DOUBLE_EQ(inv(1, 1), 0.5);
    EXPECT_DOUBLE_EQ(inv(2, 2), 0.25);
    EXPECT_EQ(inv(0, 1), 0);
    EXPECT_EQ(inv(3, 3), 0);

    // A zero row makes the inertia block singular while the mass stays valid, so the block alone
    // must cause the refusal.
    BkTransform singular = m;
    for (int j = 0; j < 3; ++j)
        singular(1, j) = 0;
    BkTransform untouched = BkTransform::kIdentity;
    // The stray 7 makes the output differ from a plain identity, so a failed call that resets it
    // to identity is noticed as well.
    untouched(2, 1) = 7;
    BkTransform out = untouched;
    EXPECT_FALSE(BkPartitionFilter::Part::inverseMassMatrix(singular, out));
    EXPECT_EQ(memcmp(out.m, untouched.m, sizeof out.m), 0);
}

// Every index accessor, at its count: the report, and nothing read or written outside the store.
TEST_F(BkPartitionFilterTest, EveryIndexAtItsCountIsReported)
{
    pendulum(BkVector3(0, 0, 3));
    SliceProbe* probe = install(new SliceProbe);
    std::vector<std::string> reports;
    MessageCapture capture;
    probe->pre = [&](BkPartitionFilter& f) {
        BkPartitionFilter::Partition p = f.getPartition(0);
        FC c = p.getConstraint(0);
        // The hinge is the only constraint, so the constraint's row count equals the partition's.
        // Row index rows of the constraint is therefore row all of the store, the very entry an
        // unchecked write would hit.
        const int parts = c.getPartCount(), rows = c.getRowCount(), all = p.getRowCount();
        struct Case {
            const char* text;
            std::function<void()> call;
        } cases[] = {
            {"BkPartitionFilter::getPartition index out of bounds", [&] { f.getPartition(f.getPartitionCount()); }},
            {"BkPartitionFilter::Partition::getPart index out of bounds", [&] { p.getPart(p.getPartCount()); }},
            {"BkPartitionFilter::Partition::getConstraint index out of bounds",
             [&] { p.getConstraint(p.getConstraintCount()); }},
            {"BkPartitionFilter::Partition::getRHS: invalid row index", [&] { p.getRHS(all); }},
            {"BkPartitionFilter::Partition::setRHS: invalid row index", [&] { p.setRHS(all, 1); }},
            {"BkPartitionFilter::Constraint::getPart: invalid part index", [&] { c.getPart(parts); }},
            {"BkPartitionFilter::Constraint::getPartBlockIndex: invalid part index", [&] { c.getPartIndex(parts); }},
            {"BkPartitionFilter::Constraint::getPartForce: invalid part index", [&] { c.getPartForce(parts); }},
            {"BkPartitionFilter::Constraint::getPartTorque: invalid part index", [&] { c.getPartTorque(parts); }},
            {"Constraint::getPartJacobianRow: invalid part id", [&] { c.getJacobian(parts); }},
            {"Constraint::getPartJacobianRow: invalid part id", [&] { c.getJacobianM(parts); }},
            {"Constraint::getPartJacobianRow: invalid part id", [&] { c.getPartJacobianRow(parts, 0); }},
            {"Constraint::getPartJacobianRow: invalid part id", [&] { c.getPartJacobianMRow(parts, 0); }},
            {"BkPartitionFilter::Constraint::getPartJacobianRow: invalid row index",
             [&] { c.getPartJacobianRow(0, rows); }},
            {"BkPartitionFilter::Constraint::getRowMode: invalid row index", [&] { c.getRowMode(rows); }},
            {"BkPartitionFilter::Constraint::getRowPhi: invalid row index", [&] { c.getRowPhi(rows); }},
            {"BkPartitionFilter::Constraint::setRowPhi: invalid row index", [&] { c.setRowPhi(rows, 1); }},
            {"BkPartitionFilter::Constraint::getRowVelocityTerm: invalid row index",
             [&] { c.getRowVelocityTerm(rows); }},
            {"BkPartitionFilter::Constraint::setRowVelocityTerm: invalid row index",
             [&] { c.setRowVelocityTerm(rows, 1); }},
            {"BkPartitionFilter::Constraint::getRowUpperForce: invalid row index", [&] { c.getRowUpperForce(rows); }},
            {"BkPartitionFilter::Constraint::setRowUpperForce: invalid row index",
             [&] { c.setRowUpperForce(rows, 1); }},
            {"BkPartitionFilter::Constraint::getRowLowerForce: invalid row index", [&] { c.getRowLowerForce(rows); }},
            {"BkPartitionFilter::Constraint::setRowLowerForce: invalid row index",
             [&] { c.setRowLowerForce(rows, 1); }},
            {"BkPartitionFilter::Constraint::getRowEpsilon: invalid row index", [&] { c.getRowEpsilon(rows); }},
            {"BkPartitionFilter::Constraint::setRowEpsilon: invalid row index", [&] { c.setRowEpsilon(rows, 1); }},
            {"BkPartitionFilter::Constraint::getRowGamma: invalid row index", [&] { c.getRowGamma(rows); }},
            {"BkPartitionFilter::Constraint::setRowGamma: invalid row index", [&] { c.setRowGamma(rows, 1); }},
        };
        // The store's rows past the constraint's are the next one's or unused: they keep their values.
        QodsConstraints* store = p.mQodsConstraints;
        const double phiAfter = store->phi[all], rhsAfter = store->rhs[all];
        for (const Case& k : cases) {
            // Cleared before each call, so exactly one report has to come from this accessor
            // alone.
            capture.fatals.clear();
            k.call();
            ASSERT_EQ(capture.fatals.size(), 1u) << k.text;
            EXPECT_NE(capture.fatals[0].text.find(k.text), std::string::npos) << capture.fatals[0].text;
        }
        EXPECT_EQ(store->phi[all], phiAfter);
        EXPECT_EQ(store->rhs[all], rhsAfter);
        EXPECT_EQ(rows, all);
    };
    frame->step();
    // The last case leaves its single report behind. One entry here shows that the callback ran
    // and that the rest of the step reported nothing.
    EXPECT_TRUE(capture.fatals.size() == 1u);
}

// The count comes from the bounds alone, 5 - 2 = 3, but without a universe even index 0 is
// reported as out of bounds. The partition returned then is empty and can still be asked for its
// counts.
TEST(BkPartitionFilter, AFilterOutsideAUniverseCountsButHasNoPartitions)
{
    MessageCapture capture;
    BkPartitionFilter f(nullptr, 2, 5);
    EXPECT_EQ(f.getPartitionCount(), 3);
    EXPECT_EQ(f.getUniverse(), nullptr);
    EXPECT_FALSE(f.isLastCallBack());
    BkPartitionFilter::Partition p = f.getPartition(0);
    ASSERT_EQ(capture.fatals.size(), 1u);
    EXPECT_NE(capture.fatals[0].text.find("BkPartitionFilter::getPartition index out of bounds"), std::string::npos);
    EXPECT_EQ(p.getPartCount(), 0);
    EXPECT_EQ(p.getRowCount(), 0);
}
