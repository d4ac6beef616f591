/*
 * Exercises the frame that hangs off a parameter record: the tables of steppers, LCP solvers,
 * linear solvers and constraint solvers it is created with, and how the record's indices are
 * looked up in them. Frames get their constraint solvers from the factories in a process-wide
 * registry, so several tests compare factory lists before, during and after a frame's life. Bad
 * indices, full tables and unknown solver ids must end in a counted warning and a null, zero or
 * fallback result, which a message capture checks.
 */
#include "QodsFrame.h"

#include "Bk/BkConstraintSolverFactoryImpl.h"
#include "Bk/BkConstraintSolverRegistry.h"
#include "QodsConstraintFrames.h"
#include "MessageCapture.h"
#include "constraint_solver.h"

#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Ties a frame's life to a scope, so it is destroyed even when a failing ASSERT returns from the
// test early.
struct Frame {
    QodsParameters p;
    Frame() { QodsFrameCreate(&p); }
    ~Frame() { QodsFrameDestroy(&p); }
};

// Gives the test factories a type of their own: the slots are checked by dynamic_cast to it, and
// no step is run, so its solve result is not used.
class NullSolver : public constraint_solver {
public:
    int solve() override { return 0; }
    void cleanup() override {}
};

TEST(QodsFrame, NewFrameRegistersTheBuiltInMachinery)
{
    Frame f;
    QodsFrame* k = f.p.zor_frame;
    ASSERT_NE(k, nullptr);
    ASSERT_NE(f.p.memory_pool_handler, nullptr);
    EXPECT_EQ(k->n_linear_solvers, 2u);
    EXPECT_EQ(k->n_stepper_models, 2u);
    EXPECT_EQ(k->n_lcp_solvers, 1u);
    EXPECT_EQ(k->lcp_solvers[0], &cycle_detect_lcp_solver);
    EXPECT_NE(dynamic_cast<std_constraint_solver*>(k->ct_solvers[0]), nullptr);
    EXPECT_NE(dynamic_cast<itr_constraint_solver*>(k->ct_solvers[1]), nullptr);
    // A frame takes one solver from each registered factory and files it under the factory's id,
    // so another factory registered with a low id would fill one of these slots.
    for (int i = 2; i < kQodsFrameMaxCtSolvers; ++i) {
        EXPECT_EQ(k->ct_solvers[i], nullptr) << i;
    }
    EXPECT_TRUE(QodsValidateZorParameters(&f.p));
    EXPECT_EQ(QodsQueryCPUResources(), nullptr);
}

TEST(QodsFrame, DestroyingTheFrameTakesItsSolversOffTheFactories)
{
    Bk::BkConstraintSolverFactory* standard =
        Bk::BkConstraintSolverRegistry::instance().getFactory("std_constraint_solver");
    ASSERT_NE(standard, nullptr);
    // Taken as a baseline because the factory is shared by the whole process; only the change of
    // one solver, up and back down, belongs to this frame.
    const size_t before = standard->getConstraintList().size();
    {
        Frame f;
        EXPECT_EQ(standard->getConstraintList().size(), before + 1);
    }
    EXPECT_EQ(standard->getConstraintList().size(), before);
}

TEST(QodsFrame, DescriptionsNameTheSelectedMachinery)
{
    Frame f;
    struct Case {
        int model;
        int linear;
        bool cpu;
        const char* modelText;
        const char* linearText;
    };
    // A new frame holds two steppers and two linear solvers, so 0 and 1 are valid, while 5, 2 and
    // -1 must give null. The last case has a valid linear solver 1, yet its description is null
    // because a CPU resource is set.
    const Case cases[] = {
        {0, 0, false, "stable rotational model: very stable with non-inertial forces", "variable bandwith cholesky"},
        {1, 1, false, "vintage zor model: very stable but without non-inertial forces",
         "block vb chol with tiling using inline functs"},
        {5, 2, false, nullptr, nullptr},
        {-1, -1, false, nullptr, nullptr},
        {0, 1, true, "stable rotational model: very stable with non-inertial forces", nullptr},
    };
    int marker = 0;
    for (const Case& c : cases) {
        f.p.stepper_model = (QodStepperModel)c.model;
        f.p.linear_solver = (QodLinearSolver)c.linear;
        f.p.cpu_resources = c.cpu ? &marker : nullptr;
        const char* model = QodsGetStepperModelDescription(&f.p);
        const char* linear = QodsGetLinearSolverDescription(&f.p);
        // Null becomes the text "null" on both sides, since a std::string can't be built from a
        // null pointer and comparing the raw pointers would not compare the words.
        EXPECT_EQ(model ? std::string(model) : "null", c.modelText ? c.modelText : "null");
        EXPECT_EQ(linear ? std::string(linear) : "null", c.linearText ? c.linearText : "null");
    }
    // The marker goes out of scope before f does, so its address is cleared ahead of the frame's
    // destructor.
    f.p.cpu_resources = nullptr;
}

TEST(QodsFrame, ValidationWarnsOncePerBadField)
{
    struct Case {
        int model;
        int lcp;
        int linear;
        bool cpu;
        std::vector<std::string> warnings;
    };
    // Checking goes on after the first bad field: stepper 3 with linear solver 2 gives two
    // warnings, stepper first. The CPU case uses valid indices, so its one warning comes from the
    // resource alone.
    const Case cases[] = {
        {0, 0, 1, false, {}},
        {2, 0, 1, false, {"QodsStep : no such model number parameters->stepper_model = : 2\n"}},
        {-1, 0, 1, false, {"QodsStep : no such model number parameters->stepper_model = : -1\n"}},
        {0, 1, 1, false, {"QodsStep: no such lcp solver : 1\n"}},
        {0, 0, -1, false, {"QodsStep: no such Linear Solver, see QodLinearSolver enumeration): -1\n"}},
        {0, 0, 2, false, {"QodsStep: no such Linear Solver, see QodLinearSolver enumeration): 2\n"}},
        {3,
         0,
         2,
         false,
         {"QodsStep : no such model number parameters->stepper_model = : 3\n",
          "QodsStep: no such Linear Solver, see QodLinearSolver enumeration): 2\n"}},
        {0, 0, 0, true, {"QodsStep: no such CPU resource : 4096\n"}},
    };
    // The first round validates records with no frame attached, the second with one; both must
    // give the same warnings, so the valid ranges can't depend on a frame being there.
    for (int attached = 0; attached < 2; ++attached) {
        for (const Case& c : cases) {
            QodsParameters p;
            if (attached) {
                QodsFrameCreate(&p);
            }
            p.stepper_model = (QodStepperModel)c.model;
            p.lcp_parameters.solver_function = (QodLCPSolver)c.lcp;
            p.linear_solver = (QodLinearSolver)c.linear;
            // The warning shows just the low 32 bits of the pointer: 0x100001000 has 0x1000 there,
            // which prints as 4096. The address is never meant to be read.
            p.cpu_resources = c.cpu ? reinterpret_cast<void*>(static_cast<uintptr_t>(0x100001000ull)) : nullptr;
            MessageCapture capture;
            const int ok = QodsValidateZorParameters(&p);
            EXPECT_EQ(ok, c.warnings.empty() ? 1 : 0);
            std::vector<std::string> texts;
            for (const MessageCapture::Message& m : capture.warnings) {
                EXPECT_EQ(m.level, 12);
                texts.push_back(m.text);
            }
            EXPECT_EQ(texts, c.warnings) << "model " << c.model << " linear " << c.linear;
            p.cpu_resources = nullptr;
            // In the round without a frame this also checks that destroying a record whose frame
            // pointer is null is accepted.
            QodsFrameDestroy(&p);
        }
    }
}

TEST(QodsFrame, TablesRefuseEntriesBeyondTheirCapacity)
{
    Frame f;
    MessageCapture capture;
    StableStepper extraModel;
    vbChol extraMatrix;
    int models = 0, linears = 0;
    // Two entries of each table are already taken, so six more overfill both. A refused entry
    // returns the capacity again and warns once; five of these twelve calls are refused.
    for (int i = 0; i < 6; ++i) {
        models = QodsFrameAddStepperModel(&f.p, &extraModel);
        linears = QodsFrameAddLinearSolver(&f.p, &extraMatrix);
    }
    EXPECT_EQ(models, kQodsFrameMaxStepperModels);
    EXPECT_EQ(linears, kQodsFrameMaxLinearSolvers);
    EXPECT_EQ(capture.warnings.size(), 3u + 2u);
    EXPECT_EQ(f.p.zor_frame->stepper_models[2], &extraModel);
    // A record that has no frame has no table to add to, so the count returned is 0.
    QodsParameters detached;
    EXPECT_EQ(QodsFrameAddStepperModel(&detached, &extraModel), 0);
}

// Registry ids grow with every registration: one beyond the frame's slots is
// left out with a warning rather than written past the table.
TEST(QodsFrame, SolversWithIdsBeyondTheSlotsAreLeftOut)
{
    typedef Bk::BkConstraintSolverFactoryImpl<NullSolver> Factory;
    Bk::BkConstraintSolverRegistry& registry = Bk::BkConstraintSolverRegistry::instance();
    std::vector<std::unique_ptr<Factory>> factories;
    std::vector<std::string> names;
    // Stops at the first id past the slots, so just the last factory is left out and one warning
    // is expected below, however many ids were in use before.
    do {
        names.push_back("frame_test_solver_" + std::to_string(names.size()));
        factories.emplace_back(new Factory(names.back().c_str()));
    } while (registry.getId(names.back().c_str()) < (unsigned)kQodsFrameMaxCtSolvers);
    const unsigned lastId = registry.getId(names.back().c_str());
    {
        MessageCapture capture;
        Frame f;
        ASSERT_EQ(capture.warnings.size(), 1u);
        EXPECT_NE(capture.warnings[0].text.find(names.back()), std::string::npos);
        for (size_t i = 0; i + 1 < names.size(); ++i) {
            const unsigned id = registry.getId(names[i].c_str());
            EXPECT_NE(dynamic_cast<NullSolver*>(f.p.zor_frame->ct_solvers[id]), nullptr) << id;
        }
        EXPECT_GE(lastId, (unsigned)kQodsFrameMaxCtSolvers);
    }
    // The inner scope has ended, so the frame has handed its solvers back; the left-out factory
    // must have none either.
    for (const std::unique_ptr<Factory>& factory : factories) {
        EXPECT_TRUE(factory->getConstraintList().empty());
    }
}

// A partition whose ct_solver names no filed solver uses the standard one, and
// its frame says so once.
TEST(QodsFrame, UnknownConstraintSolverFallsBackToTheStandardOne)
{
    QodsConstraintFrames* set = QodsConstraintFramesCreate(&QoMemoryAPI);
    int nc[2] = {1, 1}, nb[2] = {0, 0}, rows[2] = {0, 0}, idx[2] = {0, 0}, ref[2] = {0, 1};
    QodsBody* none[1] = {nullptr};
    QodsConstraintFramesResizeIfNeeded(set, 0, 2, nc, nb, rows, none, idx, ref, 0);
    MessageCapture capture;
    // The first three ids name no filed solver and fall back to slot 0, but only 25, the first, is
    // reported. Id 1 is valid and must still be honoured after those failures.
    const unsigned ids[] = {25, 7, 0xFFFFFFFFu, 1};
    for (unsigned id : ids) {
        StepperData* sd = set->mSteppers[0];
        sd->kp.ct_solver = id;
        constraint_solver* cs = sd->ct_solver();
        if (id == 1) {
            EXPECT_EQ(cs, sd->kf->ct_solvers[1]);
        } else {
            EXPECT_EQ(cs, sd->kf->ct_solvers[0]) << id;
        }
    }
    ASSERT_EQ(capture.warnings.size(), 1u);
    EXPECT_EQ(capture.warnings[0].text, "QodsStep: no constraint solver with id 25 in this frame; using solver 0\n");
    // Another partition has its own frame and warns for itself.
    set->mSteppers[1]->kp.ct_solver = 9;
    // Called for its warning alone: the count goes from 1 to 2 because the once-only rule is kept
    // per frame.
    set->mSteppers[1]->ct_solver();
    EXPECT_EQ(capture.warnings.size(), 2u);
    QodsConstraintFramesDestroy(set);
}

} // namespace
