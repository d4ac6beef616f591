#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <limits.h>
#include <string>
#include <vector>

#include "MessageCapture.h"
#include "QodBodyForce.h"
#include "QodJoints.h"
#include "QodcRowFactors.h"

#include "Bk/BkFrame.h"
#include "Bk/BkFrameStepperOption.h"
#include "Qod/QodPendulumScene.h"
#include "QodWorld.h"
#include "QodsConstraintFrames.h"

namespace {

const double kG = 9.80665;

struct StepWorld {
    QodWorld* w;
    StepWorld()
    {
        Bk::BkFrame::instance();
        w = QodWorldCreate(16, 16);
        QodWorldSetGravity(w, 0, 0, -kG);
    }
    ~StepWorld() { QodWorldDestroy(w); }
};

double angleOf(QodBody* b)
{
    double p[3];
    QodBodyGetPosition(b, p);
    return atan2(p[0], -p[2]);
}

} // namespace

TEST(QodWorldStep, FreeFallFollowsTheSemiImplicitIntegrator)
{
    StepWorld s;
    QodBody* b = QodBodyCreate(s.w);
    QodBodySetMass(b, 2.0);
    QodBodyEnable(b);
    const double h = QodWorldGetTimeStep(s.w);
    stepWorld(s.w);
    double v[3], p[3];
    QodBodyGetLinearVelocity(b, v);
    QodBodyGetPosition(b, p);
    // v = -g h, then x = v h: the position moves with the new velocity.
    EXPECT_NEAR(v[2], -kG * h, 1e-12);
    EXPECT_NEAR(p[2], -kG * h * h, 1e-12);
    EXPECT_DOUBLE_EQ(v[0], 0.0);
    EXPECT_DOUBLE_EQ(p[0], 0.0);
}

TEST(QodWorldStep, EmptyWorldSolvesNothing)
{
    StepWorld s;
    s.w->finalSlicedStep = 1;
    QodWorldStepOne(s.w);
    EXPECT_EQ(s.w->finalSlicedStep, 0);
    EXPECT_EQ(s.w->partitionOutput.nPartitions, 0);
}

TEST(QodWorldStep, UserPendulumKeepsItsLengthAndPeriod)
{
    StepWorld s;
    const double L = 1.0, theta0 = 0.1;
    double pivot[3] = {0, 0, 0}, bob[3] = {L * sin(theta0), 0, -L * cos(theta0)}, length = 0;
    QodBody* b = addPendulum(s.w, pivot, bob, &length);
    const double h = QodWorldGetTimeStep(s.w);

    double maxDrift = 0, lastAngle = angleOf(b), firstCrossing = -1, lastCrossing = -1;
    int crossings = 0;
    for (int i = 1; i <= 1000; ++i) {
        stepWorld(s.w);
        double p[3];
        QodBodyGetPosition(b, p);
        maxDrift = fmax(maxDrift, fabs(sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) - L));
        const double a = angleOf(b);
        if ((lastAngle > 0) != (a > 0)) {
            // Linear interpolation of the crossing time between the two steps.
            const double t = (i - 1 + lastAngle / (lastAngle - a)) * h;
            if (firstCrossing < 0)
                firstCrossing = t;
            lastCrossing = t;
            ++crossings;
        }
        lastAngle = a;
    }
    EXPECT_LT(maxDrift, 1e-3);
    ASSERT_GE(crossings, 3);
    const double period = 2 * (lastCrossing - firstCrossing) / (crossings - 1);
    const double expected = 2 * M_PI * sqrt(L / kG);
    EXPECT_NEAR(period, expected, 0.01 * expected);
    EXPECT_TRUE(QodBodyIsEnabled(b));
}

namespace {

// A scene stepped serially and again with the solver threaded, on pools of several
// sizes: the threaded step must give the serial results bit for bit.
struct ThreadScene {
    StepWorld s;
    std::vector<double> lengths;
    std::vector<QodBody*> bodies;
    ThreadScene(int threaded, bool chains, unsigned solver)
    {
        QodWorldSetSolverThreaded(s.w, threaded);
        QodWorldSetConstraintSolver(s.w, solver);
        if (chains) {
            addChains();
        } else {
            addPendulums();
        }
    }
    // 1,000 independent pendulums of different lengths: many one-body partitions.
    void addPendulums()
    {
        lengths.resize(1000);
        for (int i = 0; i < 1000; ++i) {
            double pivot[3] = {2.0 * i, 0, 0}, bob[3] = {2.0 * i + 0.3 + 0.0001 * i, 0.1, -1.0};
            bodies.push_back(addPendulum(s.w, pivot, bob, &lengths[i]));
        }
    }
    // Ball-joint chains of 1 to 24 links, each hung from the world: partitions of every
    // size, so that work units of one and of many partitions both occur.
    void addChains()
    {
        const double len = 0.2;
        for (int k = 0; k < 40; ++k) {
            const int n = 1 + (k * 7) % 24;
            const double x0 = 3.0 * k, tilt = 0.1 + 0.01 * k;
            const double dir[3] = {sin(tilt), 0, -cos(tilt)};
            QodBody* previous = nullptr;
            for (int i = 0; i < n; ++i) {
                QodBody* b = QodBodyCreate(s.w);
                QodBodySetPosition(b, x0 + (i + 0.5) * len * dir[0], 0, (i + 0.5) * len * dir[2]);
                QodBodySetMass(b, 0.5);
                QodBodySetSphericalInertiaTensor(b, 0.5 * len * len / 12);
                QodBodyEnable(b);
                QodBaseConstraint* j = QodBSJointCreate(s.w);
                QodConstraintSetBodies(j, b, previous);
                QodConstraintSetPosition(j, x0 + i * len * dir[0], 0, i * len * dir[2]);
                QodConstraintEnable(j);
                bodies.push_back(b);
                previous = b;
            }
        }
    }
    void run()
    {
        for (int i = 0; i < 60; ++i)
            stepWorld(s.w);
    }
};

// The frame's pool is made with the frame's thread count on first use; a new frame
// gives a pool of the count asked for.
void useWorkers(int workers)
{
    Bk::BkFrame::release();
    Bk::BkFrame::instance()->setMaxThreadCount(workers);
}

} // namespace

TEST(QodWorldStep, SerialAndThreadedStepsAgreeBitForBit)
{
    const int defaultWorkers = Bk::BkFrame::instance()->getMaxThreadCount();
    for (int scene = 0; scene < 4; ++scene) {
        // Both scenes with the direct (0) and the iterative (1) solver.
        const bool chains = scene % 2 != 0;
        const unsigned solver = scene / 2;
        ThreadScene serial(0, chains, solver);
        serial.run();
        for (int workers : {1, 2, 4, 8}) {
            useWorkers(workers);
            ThreadScene threaded(1, chains, solver);
            threaded.run();
            ASSERT_EQ(serial.bodies.size(), threaded.bodies.size());
            int differing = 0;
            for (size_t i = 0; i < serial.bodies.size(); ++i) {
                const QodsBody& a = serial.bodies[i]->zorBody;
                const QodsBody& b = threaded.bodies[i]->zorBody;
                differing += memcmp(a.tm, b.tm, sizeof a.tm) != 0 || memcmp(a.vel, b.vel, sizeof a.vel) != 0 ||
                             memcmp(a.velrot, b.velrot, sizeof a.velrot) != 0;
            }
            EXPECT_EQ(differing, 0) << (chains ? "chains" : "pendulums") << ", solver " << solver << ", " << workers
                                    << " workers";
            EXPECT_EQ(threaded.s.w->partitionOutput.nPartitions, chains ? 40 : 1000);
            // Independent partitions that iterate once are packed and read back in the
            // solve's own pass, one slice a step.
            EXPECT_EQ(threaded.s.w->constraint_frames->packed_in_pass, 60);
            EXPECT_EQ(serial.s.w->constraint_frames->packed_in_pass, 0);
        }
    }
    useWorkers(defaultWorkers);
}

namespace {

// Each constraint notes whether it was built in the step's last slice; the first one
// built can abort the step. Slices are packed on the stepping thread in these tests
// whenever the abort is used.
struct SliceProbe {
    QodWorld* w;
    int seen[20];
};
SliceProbe* sProbe = nullptr;
bool sAbortOnBuild = false;

int probeRows(QodsConstraints*, void* header, const QodcConstraintParameters*)
{
    int* seen = (int*)((QodcUserConstraint*)header)->userConstraint;
    *seen = 1 + sProbe->w->finalSlicedStep;
    if (sAbortOnBuild)
        Bk::BkFrame::instance()->setStepAborted();
    return 0;
}

// Ten single-body partitions with the given row bounds (multiples of 16); returns the
// number of partitions built in the last slice.
struct SliceWorld {
    StepWorld s;
    SliceProbe probes[10];
    QodBody* bodies[10];
    explicit SliceWorld(const std::vector<int>& rows)
    {
        for (int i = 0; i < 10; ++i) {
            probes[i].w = s.w;
            bodies[i] = QodBodyCreate(s.w);
            QodBodyEnable(bodies[i]);
            for (int k = 0; k < rows[(size_t)i] / 16; ++k) {
                QodUserConstraint* u = QodUserConstraintCreate(s.w);
                QodConstraintSetBodies((QodBaseConstraint*)u, bodies[i], nullptr);
                QodUserConstraintSetFunction(u, probeRows);
                QodUserConstraintSetConstraintData(u, &probes[i].seen[k]);
                u->bclUser.head.max_rows = 16;
                QodConstraintEnable((QodBaseConstraint*)u);
            }
        }
    }
    int step()
    {
        for (SliceProbe& p : probes)
            for (int& v : p.seen)
                v = 0;
        sProbe = &probes[0];
        QodWorldStepOne(s.w);
        int last = 0;
        for (SliceProbe& p : probes)
            last += p.seen[0] == 2;
        return last;
    }
    // Integrates after an aborted step: under gravity (and any push) no body moves, and
    // the forces are cleared.
    void integrateAborted()
    {
        QodWorldIntegrate(s.w);
        for (QodBody* b : bodies) {
            double p[3], v[3], f[3];
            QodBodyGetPosition(b, p);
            QodBodyGetLinearVelocity(b, v);
            QodBodyGetForce(b, f);
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(p[k], 0.0) << k;
                EXPECT_EQ(v[k], 0.0) << k;
                EXPECT_EQ(f[k], 0.0) << k;
            }
        }
    }
};

std::vector<int> sizes(int first, int second, int rest)
{
    std::vector<int> r(10, rest);
    r[0] = first;
    r[1] = second;
    return r;
}

} // namespace

TEST(QodWorldStep, ModeChoiceOfTheAutomaticMode)
{
    struct Case {
        const char* name;
        std::vector<int> rows;
        int maxZorFrames;
        int threaded;
        int builtInLastSlice;
    };
    const Case cases[] = {
        {"default frame limit: one pass", sizes(304, 208, 160), INT_MAX, 1, 10},
        {"largest 304 rows is not 128 times 208: slices of 4", sizes(304, 208, 160), 4, 1, 2},
        {"largest below 128 rows: one pass", sizes(96, 96, 96), 4, 1, 10},
        {"serial solver: sliced, 10 partitions within the count threshold", sizes(304, 208, 160), INT_MAX, 0, 10},
        {"serial solver with 4 frames: slices of 4", sizes(304, 208, 160), 4, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SliceWorld sw(c.rows);
        sw.s.w->maxZorFrames = c.maxZorFrames;
        QodWorldSetSolverThreaded(sw.s.w, c.threaded);
        EXPECT_EQ(sw.step(), c.builtInLastSlice);
        EXPECT_EQ(sw.s.w->finalSlicedStep, 0);
        // Every partition was built in some slice.
        for (const SliceProbe& p : sw.probes)
            EXPECT_NE(p.seen[0], 0);
    }
}

TEST(QodWorldStep, OnePassRatioBelowOneIsIgnored)
{
    // 304 rows against 208: one pass once the ratio is 1 (304 > 208), sliced at 128.
    struct Case {
        const char* name;
        QoReal ratio;
        int builtInLastSlice;
    };
    const Case cases[] = {
        {"ratio 1: the largest partition dominates, one pass", 1.0, 10},
        {"ratio 0.5 is ignored: still 1", 0.5, 10},
        {"ratio back at 128: slices of 4", 128.0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QodWorldSetQodWorldOnePassPartitionSizeRatio(c.ratio);
        SliceWorld sw(sizes(304, 208, 160));
        sw.s.w->maxZorFrames = 4;
        QodWorldSetSolverThreaded(sw.s.w, 1);
        EXPECT_EQ(sw.step(), c.builtInLastSlice);
    }
    QodWorldSetQodWorldOnePassPartitionSizeRatio(128.0);
}

TEST(QodWorldStep, AbortedStepSkipsTheRemainingSlicesAndIntegrationOnlyClearsForces)
{
    SliceWorld sw(std::vector<int>(10, 160));
    sw.s.w->maxZorFrames = 4;
    sw.s.w->mSolverPartitionSplitting = 2;
    QodWorldSetSolverThreaded(sw.s.w, 0);
    sAbortOnBuild = true;
    sw.step();
    sAbortOnBuild = false;
    int built = 0;
    for (const SliceProbe& p : sw.probes)
        built += p.seen[0] != 0;
    EXPECT_EQ(built, 4);
    EXPECT_EQ(sw.s.w->mSolverPartitionSplitting, 2);

    sw.integrateAborted();
    // A new frame starts without the abort.
    Bk::BkFrame::release();
    Bk::BkFrame::instance();
}

namespace {

// A step check that accepts the pre-solve of the first `acceptSlices` slices and
// refuses the next, counting the slices it is shown before and after their solve.
struct SliceRefusingCheck : Bk::BkFrameStepperOption::CheckSubscriber {
    explicit SliceRefusingCheck(int acceptSlices) : accept(acceptSlices) {}
    bool subPreUpdateForceCheck(Bk::BkPartitionFilter*) override { return ++pre <= accept; }
    bool subPostUpdateForceCheck(Bk::BkPartitionFilter*) override { return ++post, true; }
    int accept, pre = 0, post = 0;
};

} // namespace

TEST(QodWorldStep, CheckRefusingASliceBeforeItsSolveSkipsTheRestAndIntegrationOnlyClearsForces)
{
    using Option = Bk::BkFrameStepperOption;
    Bk::BkFrame::release();
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    Option& o = frame->getStepperOption();
    SliceRefusingCheck* check = new SliceRefusingCheck(1);
    o.getCheckSubscriberArray().push_back(check);
    o.setStepperMode(Option::kModeCheck);
    {
        // Ten partitions of 160 rows, serial, four frames: slices of 4, 4 and 2.
        SliceWorld sw(std::vector<int>(10, 160));
        sw.s.w->maxZorFrames = 4;
        QodWorldSetSolverThreaded(sw.s.w, 0);
        for (QodBody* b : sw.bodies)
            QodBodyAddForce(b, 1, 0, 0);
        sw.step();
        EXPECT_TRUE(frame->getStepAborted());
        // The first slice was checked, solved and checked again; the second was built and
        // refused before its solve; the third was never built.
        EXPECT_EQ(check->pre, 2);
        EXPECT_EQ(check->post, 1);
        int built = 0;
        for (const SliceProbe& p : sw.probes)
            built += p.seen[0] != 0;
        EXPECT_EQ(built, 8);

        sw.integrateAborted();
    }
    o.getCheckSubscriberArray().clear();
    delete check;
    o.resetStepperMode();
    Bk::BkFrame::release();
    Bk::BkFrame::instance();
}

namespace {
std::string sOrder;
void noteForce(QodBodyForceID f) { sOrder += (char)f->id; }
} // namespace

TEST(QodWorldStep, BodyForcesUpdateMostRecentlyEnabledFirst)
{
    StepWorld s;
    QodBody* b = QodBodyCreate(s.w);
    QodBodyEnable(b);
    for (char id : {'A', 'B', 'C'}) {
        QodBodyForceID f = QodBodyForceCreate(s.w);
        QodBodyForceSetConfig(f, id, noteForce, nullptr, nullptr, nullptr, nullptr);
        QodBodyForceEnable(f);
    }
    sOrder.clear();
    QodWorldStepOne(s.w);
    EXPECT_EQ(sOrder, "CBA");
}

TEST(QodWorldStep, SoftnessFromEpsilonAndGammaIsWhatTheRowsGet)
{
    StepWorld s;
    const double h = 0.01, epsilon = 1e-4, gamma = 0.2;
    QodWorldSetComplianceParametersFromEG(s.w, epsilon, gamma, h);
    QodWorldSetTimeStep(s.w, h);
    QodWorldUpdateConstraintParameters(s.w);
    const QodcConstraintParameters& p = s.w->params.bcl_params;
    for (int cls : {0, 1}) {
        EXPECT_NEAR(p.diag[cls], epsilon, 1e-12 * epsilon);
        EXPECT_NEAR(p.rhs[cls], gamma, 1e-12);
    }
    // Velocity rows are as soft as position rows relative to their correction.
    for (int cls : {2, 3})
        EXPECT_NEAR(p.diag[cls], epsilon / gamma, 1e-12 * epsilon / gamma);
    double check[2];
    QodcComputeSoftness(&p, QodWorldGetLinearCompliance(s.w), QodWorldGetLinearDamping(s.w), &check[0], &check[1]);
    EXPECT_NEAR(check[0], epsilon, 1e-12 * epsilon);
    EXPECT_NEAR(check[1], gamma, 1e-12);

    const double compliance = QodWorldGetLinearCompliance(s.w);
    for (double e : {0.0, 1e-3}) {
        MessageCapture capture;
        QodWorldSetComplianceParametersFromEG(s.w, e, e == 0.0 ? gamma : 0.0, h);
        EXPECT_FALSE(capture.text().empty());
        EXPECT_EQ(QodWorldGetLinearCompliance(s.w), compliance);
    }
}
