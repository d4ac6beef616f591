// The library's runner, through the procedural dynamics interface: the
// world's direct constraint solver (its default) and its iterative solver at
// 20 iterations. System allocations are counted through the memory table and
// through the global operator new, so a container hidden in a hot path shows too.

// The replaced operators below pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include "CompareRunner.h"

#include "Bk/BkFrame.h"
#include "QoMemoryAPI.h"
#include "QoMessage.h"
#include "QodBody.h"
#include "QodJoints.h"
#include "QodWorld.h"
#include "QodcLimit.h"
#include "LCPMatrix.h"
#include "constraint_solver.h"
#include "QodsConstraintFrames.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> sAllocations(0);

void count() { sAllocations.fetch_add(1, std::memory_order_relaxed); }

void* countingCreate(size_t n) { return count(), MallocCreate(n); }
void* countingCreateZeroed(size_t n) { return count(), Calloc(n); }
void* countingCreateAligned(size_t n, size_t a) { return count(), MallocCreateAligned(n, a); }
void* countingResize(void* p, size_t n) { return count(), MallocResize(p, n); }

// The table is replaced before the library is used.
const bool sInstalled = [] {
    QoMemoryAPI.create = countingCreate;
    QoMemoryAPI.createZeroed = countingCreateZeroed;
    QoMemoryAPI.createAligned = countingCreateAligned;
    QoMemoryAPI.resize = countingResize;
    // Progress notes would mix with the table; warnings still show.
    QoInfoLevel = 0;
    return true;
}();

} // namespace

void* operator new(size_t n)
{
    count();
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace compare {

long libraryAllocations() { return sAllocations.load(std::memory_order_relaxed); }

namespace {

const int kIterations = 20;

// The frame's worker pool is made once per process with the thread count of
// the first world; the driver runs every case in a process of its own. One
// thread means the serial path on the host thread, with no pool.
void ensureFrame(int threads)
{
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    static bool sized = false;
    if (!sized) {
        frame->setMaxThreadCount(threads > 1 ? threads : 0);
        sized = true;
    }
}

void stops(QodcLimit* l, double low, double high)
{
    QodcSingleLimit s;
    QodSingleLimitReset(&s);
    QodSingleLimitSetStop(&s, high);
    QodLimitSetUpperLimit(l, &s);
    QodSingleLimitSetStop(&s, low);
    QodLimitSetLowerLimit(l, &s);
    QodLimitActivateLimits(l, 1);
}

// Friction record 3 turns about the primary axis, the hinge axis.
const int kHingeAxisFriction = 3;

class LibrarySimulation : public Simulation {
public:
    LibrarySimulation(const Scene& scene, int threads, bool iterative) : mIterative(iterative)
    {
        ensureFrame(threads);
        mWorld = QodWorldCreate(unsigned(scene.bodies.size()), unsigned(scene.joints.size()));
        QodWorldSetGravity(mWorld, scene.gravity[0], scene.gravity[1], scene.gravity[2]);
        QodWorldSetTimeStep(mWorld, scene.timeStep);
        QodWorldSetAutoDisable(mWorld, 0);
        QodWorldSetSolverThreaded(mWorld, threads > 1 ? 1 : 0);
        if (iterative) {
            QodWorldSetConstraintSolver(mWorld, kQodCTSolverITER);
            QodWorldSetCtIterativeSolverMaxIt(mWorld, kIterations);
        }
        for (const SceneBody& s : scene.bodies) {
            QodBody* b = QodBodyCreate(mWorld);
            QodBodySetPosition(b, s.position[0], s.position[1], s.position[2]);
            QodBodySetQuaternion(b, s.quaternion[0], s.quaternion[1], s.quaternion[2], s.quaternion[3]);
            QodBodySetMass(b, s.mass);
            QoVector3 inertia[3] = {{s.inertia[0], 0, 0}, {0, s.inertia[1], 0}, {0, 0, s.inertia[2]}};
            QodBodySetInertiaTensor(b, inertia);
            QodBodyEnable(b);
            mBodies.push_back(b);
        }
        for (const SceneJoint& j : scene.joints) {
            QodBaseConstraint* c = j.kind == JointKind::Ball ? QodBSJointCreate(mWorld) : QodHingeCreate(mWorld);
            QodConstraintSetBodies(c, mBodies[j.body2], j.body1 >= 0 ? mBodies[j.body1] : nullptr);
            QodConstraintSetPosition(c, j.worldAnchor[0], j.worldAnchor[1], j.worldAnchor[2]);
            if (j.kind == JointKind::Hinge)
                QodConstraintSetAxis(c, j.worldAxis[0], j.worldAxis[1], j.worldAxis[2]);
            if (j.limited)
                stops(QodConstraintGetLimit(c), j.lowLimit, j.highLimit);
            if (j.frictionTorque > 0) {
                c->bclH.friction[kHingeAxisFriction].setEnabled(true);
                c->bclH.friction[kHingeAxisFriction].setMaxForce(j.frictionTorque);
            }
            QodConstraintEnable(c);
        }
    }

    ~LibrarySimulation() override { QodWorldDestroy(mWorld); }

    void step() override
    {
        const QoReal h = QodWorldGetTimeStep(mWorld);
        QodWorldUpdateKinematicConstraint(mWorld, h);
        QodWorldStep(mWorld, h);
        QodWorldIntegrate(mWorld);
    }

    void poses(std::vector<Pose>* out) const override
    {
        out->resize(mBodies.size());
        for (size_t i = 0; i < mBodies.size(); ++i) {
            QodBodyGetPosition(mBodies[i], (*out)[i].position);
            QodBodyGetQuaternion(mBodies[i], (*out)[i].quaternion);
        }
    }

    long allocations() const override { return sAllocations.load(std::memory_order_relaxed); }

    // Read back from each solver partition of the last step: whether the direct solver's
    // LCP converged, first time or once softened, and every row's force against its bounds.
    bool addSolverHealth(SolverHealth* health) const override
    {
        const QodsConstraintFrames* frames = mWorld->constraint_frames;
        if (frames == nullptr)
            return true;
        for (StepperData* sd : frames->mSteppers) {
            const QodsConstraints* c = sd->c;
            if (c == nullptr || c->n_constraint_rows == 0)
                continue;
            if (mIterative) {
                health->solves = -1;
            } else if (health->solves >= 0) {
                ++health->solves;
                // The matrix says whether the partition's last solve, after the re-solve
                // of a softened problem that follows an unconverged one, converged.
                const LCPMatrix* m = sd->linear_solver().mat;
                if (m != nullptr && m->solver_error != 0)
                    ++health->unconverged;
                const std_constraint_solver* solver = dynamic_cast<const std_constraint_solver*>(sd->ct_solver());
                if (solver != nullptr && solver->softened)
                    ++health->softened;
            }
            for (int i = 0; i < c->n_constraint_rows; ++i) {
                const double outside = std::max(c->lower[i] - c->lambda[i], c->lambda[i] - c->upper[i]);
                health->largestViolation = std::max(health->largestViolation, outside);
            }
        }
        return true;
    }

private:
    bool mIterative;
    QodWorld* mWorld;
    std::vector<QodBody*> mBodies;
};

std::unique_ptr<Simulation> makeDirect(const Scene& s, int threads)
{
    return std::make_unique<LibrarySimulation>(s, threads, false);
}
std::unique_ptr<Simulation> makeIterative(const Scene& s, int threads)
{
    return std::make_unique<LibrarySimulation>(s, threads, true);
}

std::string parameters()
{
    QodWorld* w = QodWorldCreate(1, 1);
    // Damping times compliance is the time over which a joint error relaxes.
    const double h = QodWorldGetTimeStep(w) > 0 ? QodWorldGetTimeStep(w) : 1.0 / 60;
    const double relax = QodWorldGetLinearDamping(w) * QodWorldGetLinearCompliance(w);
    char text[240];
    std::snprintf(
        text, sizeof text,
        "joint compliance %g linear, %g angular; damping %g, a relaxation time of %.3g s (%.2g steps of 1/60 s)",
        double(QodWorldGetLinearCompliance(w)), double(QodWorldGetAngularCompliance(w)),
        double(QodWorldGetLinearDamping(w)), relax, relax / h);
    QodWorldDestroy(w);
    return text;
}

// A row's error e relaxes over c d: one step of h removes h / (h + c d) of it.
std::string errorReduction(double h)
{
    QodWorld* w = QodWorldCreate(1, 1);
    const double relax = QodWorldGetLinearDamping(w) * QodWorldGetLinearCompliance(w);
    QodWorldDestroy(w);
    char text[64];
    std::snprintf(text, sizeof text, "%.3f (1/%.0f)", h / (h + relax), (h + relax) / h);
    return text;
}

} // namespace

void addLibraryEngines(std::vector<Engine>* out)
{
    out->push_back({"brakan",
                    "this library, direct solver (default), double",
                    false,
                    {1, 2, 4, 8},
                    makeDirect,
                    parameters,
                    errorReduction});
    out->push_back({"brakan-iter",
                    "this library, iterative solver at 20 iterations, double",
                    false,
                    {1},
                    makeIterative,
                    parameters,
                    errorReduction});
}

} // namespace compare
