// The library's whole-pipeline runner, through the object layer: a universe
// of parts, each with one collision geometry, on a static ground plane, one
// contact material between every two geometries; joined parts do not collide. Its direct solver (the
// default) and its iterative solver at 20 iterations; sleeping off.

#include "PipelineRunner.h"

#include "Bk/BkBallAndSocket.h"
#include "Bk/BkBox.h"
#include "Bk/BkCollisionRule.h"
#include "Bk/BkConstraintFriction.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkContactMaterial.h"
#include "Bk/BkConvexMesh.h"
#include "Bk/BkCylinder.h"
#include "Bk/BkDynamicsContact.h"
#include "Bk/BkFrame.h"
#include "Bk/BkHinge.h"
#include "Bk/BkMaterialTable.h"
#include "Bk/BkPart.h"
#include "Bk/BkPlane.h"
#include "Bk/BkSolverParameters.h"
#include "Bk/BkSphere.h"
#include "Bk/BkUniverse.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace compare {

/// System allocations counted by the library's runner (its memory table and operator new).
long libraryAllocations();

namespace {

// The iterative solver's iterations: 20, as the peers', unless BRAKAN_COMPARE_ITERATIONS
// names another count (to find how many a case needs).
int iterativeIterations()
{
    const char* text = std::getenv("BRAKAN_COMPARE_ITERATIONS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 20;
}
// The solver id of the iterative solver in the universe's solver parameters.
const unsigned kIterativeSolver = 1;

Bk::BkGeometry* makeShape(const PipelineScene& scene, const ShapedBody& b)
{
    switch (b.shape) {
    case ShapeKind::None: return nullptr;
    case ShapeKind::Box: return new Bk::BkBox(b.size[0], b.size[1], b.size[2]);
    case ShapeKind::Sphere: return new Bk::BkSphere(b.size[0]);
    case ShapeKind::Plane: return new Bk::BkPlane();
    case ShapeKind::Cylinder: return new Bk::BkCylinder(b.size[0], b.size[1]);
    case ShapeKind::Hull: {
        double corners[8][3];
        for (int c = 0; c < 8; ++c)
            for (int k = 0; k < 3; ++k)
                corners[c][k] = (c >> k & 1) ? b.size[k] : -b.size[k];
        return new Bk::BkConvexMesh(corners, 8, scene.hullFatness);
    }
    }
    return nullptr;
}

class LibraryPipeline : public PipelineSimulation {
public:
    LibraryPipeline(const PipelineScene& scene, int threads, bool iterative)
    {
        Bk::BkFrame::release();
        mFrame = Bk::BkFrame::instance();
        // The pool is sized before it exists. One thread is the serial path, which makes no pool.
        if (threads > 1)
            mFrame->setMaxThreadCount(threads);
        mFrame->setTimeStep(scene.timeStep);
        mFrame->setContinuousCollisionDetection(scene.continuous);
        Bk::BkUniverse& u = mFrame->getUniverse();
        u.setGravity(scene.gravity[0], scene.gravity[1], scene.gravity[2]);
        u.setAutoSleep(false);
        // A new universe solves its partitions on the pool (one worker per processor) and
        // tests its pairs on the host: one thread turns the solver's threading off too.
        u.setCollisionMultithreaded(threads > 1);
        u.setDynamicsMultithreaded(threads > 1);
        if (iterative) {
            u.getSolverParameters(0)->setConstraintSolver(kIterativeSolver);
            u.getSolverParameters(0)->setConstraintIterativeSolverMaxIteration(iterativeIterations());
        }
        Bk::BkMaterial* m = u.getMaterialTable()->getDefaultMaterial();
        Bk::BkContactMaterial* cm = u.getContactMaterial(m, m);
        cm->setFrictionModel(Bk::BkMaterialBase::kFrictionAxisLinear, Bk::BkMaterialBase::kFrictionModelScaledBox);
        cm->setFrictionCoefficient(Bk::BkMaterialBase::kFrictionAxisLinear, scene.friction);
        cm->setRestitution(scene.restitution);
        for (const ShapedBody& b : scene.bodies) {
            Bk::BkPart* p = b.mass > 0 ? new Bk::BkPart(b.mass) : new Bk::BkPart();
            if (Bk::BkGeometry* g = makeShape(scene, b))
                p->addCollisionGeometry(new Bk::BkCollisionGeometry(g));
            if (b.mass <= 0)
                p->setControl(Bk::BkPart::kControlStatic);
            p->setPosition(b.position[0], b.position[1], b.position[2]);
            p->setOrientationQuaternion(b.quaternion[0], b.quaternion[1], b.quaternion[2], b.quaternion[3]);
            if (b.fastMoving)
                p->setFastMoving(true);
            u.addPart(p);
            if (b.mass > 0)
                p->setLinearVelocity(b.velocity[0], b.velocity[1], b.velocity[2]);
            mParts.push_back(p);
        }
        Bk::BkUniverse::CollisionRuleVector rules;
        for (const ShapedJoint& j : scene.joints) {
            Bk::BkPart* p1 = mParts[j.body1];
            Bk::BkPart* p2 = mParts[j.body2];
            if (j.kind == JointKind::Ball) {
                Bk::BkBallAndSocket* c = new Bk::BkBallAndSocket(p1, p2, j.anchor, nullptr);
                if (j.frictionTorque > 0) {
                    c->getAngularFriction()->setEnabled(true);
                    c->getAngularFriction()->setMaxForce(j.frictionTorque);
                }
                u.addConstraint(c);
            } else {
                Bk::BkHinge* c = new Bk::BkHinge(p1, p2, j.anchor, j.axis);
                if (j.motorTorque > 0) {
                    c->setMotorMaximumForce(0, j.motorTorque);
                    c->setMotorDesiredVelocity(0, j.motorVelocity);
                    c->setControl(0, Bk::BkConstraint::kControlMotorized);
                }
                u.addConstraint(c);
            }
            rules.push_back(Bk::BkCollisionRule(p1, p2, false, Bk::BkCollisionRule::PriorityPart));
        }
        if (!rules.empty())
            u.addCollisionRules(rules);
    }

    ~LibraryPipeline() override { Bk::BkFrame::release(); }

    void step() override { mFrame->step(); }

    void poses(std::vector<Pose>* out) const override
    {
        out->resize(mParts.size());
        for (size_t i = 0; i < mParts.size(); ++i) {
            mParts[i]->getPosition((*out)[i].position);
            mParts[i]->getOrientationQuaternion((*out)[i].quaternion);
        }
    }

    double deepestPenetration() const override
    {
        double deepest = 0;
        for (const Bk::BkPart* p : mParts)
            for (auto it = p->dynamicsContactBegin(); it != p->dynamicsContactEnd(); ++it)
                deepest = std::max(deepest, double((*it)->getPenetration()));
        return deepest;
    }

    double horizontalSpeed(int body) const override
    {
        const Bk::BkVector3 v = mParts[body]->getLinearVelocity();
        return std::sqrt(v[0] * v[0] + v[1] * v[1]);
    }

    long allocations() const override { return libraryAllocations(); }

private:
    Bk::BkFrame* mFrame;
    std::vector<Bk::BkPart*> mParts;
};

std::unique_ptr<PipelineSimulation> makeDirect(const PipelineScene& s, int threads)
{
    return std::make_unique<LibraryPipeline>(s, threads, false);
}
std::unique_ptr<PipelineSimulation> makeIterative(const PipelineScene& s, int threads)
{
    return std::make_unique<LibraryPipeline>(s, threads, true);
}

} // namespace

void addLibraryPipelineEngines(std::vector<PipelineEngine>* out)
{
    out->push_back({"brakan",
                    "this library through its object layer, direct solver (default), scaled-box friction, double",
                    true,
                    {1, 2, 4, 8},
                    makeDirect});
    out->push_back({"brakan-iter", "the same with the iterative solver at 20 iterations", true, {1}, makeIterative});
}

} // namespace compare
