// Bullet runners: btDiscreteDynamicsWorld with the sequential-impulse solver
// at 20 iterations, and with the MLCP solver over the Dantzig LCP solver.
// Bodies carry an empty shape and join no collision group, so the broad
// phase finds no pair; double precision.

#include "CompareRunner.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletDynamics/MLCPSolvers/btDantzigSolver.h>
#include <BulletDynamics/MLCPSolvers/btMLCPSolver.h>

#include <cstdio>

namespace compare {

// Sits outside the unnamed namespace, unlike the rest of the runner, so that other files can call
// it. Poses come out in the order of bodies, and out is resized to match, which drops whatever it
// held.
void bulletPoses(const std::vector<btRigidBody*>& bodies, std::vector<Pose>* out)
{
    out->resize(bodies.size());
    for (size_t i = 0; i < bodies.size(); ++i) {
        const btTransform& t = bodies[i]->getCenterOfMassTransform();
        const btQuaternion q = t.getRotation();
        Pose& p = (*out)[i];
        for (int k = 0; k < 3; ++k)
            p.position[k] = t.getOrigin()[k];
        // Bullet's quaternion keeps w last, while Pose puts it first.
        p.quaternion[0] = q.getW();
        p.quaternion[1] = q.getX();
        p.quaternion[2] = q.getY();
        p.quaternion[3] = q.getZ();
    }
}

namespace {

// Both solvers get this count. The sequential solver spends it on every solve; the MLCP solver
// needs it only when the Dantzig solve fails and it falls back to sequential impulses.
const int kIterations = 20;

btVector3 vec(const double v[3]) { return btVector3(v[0], v[1], v[2]); }

// One scene in one Bullet world. Bullet takes raw pointers and does not own what it is given, so
// this class keeps every object it creates and deletes them itself in the destructor.
class BulletSimulation : public Simulation {
public:
    BulletSimulation(const Scene& scene, bool mlcp) : mTimeStep(scene.timeStep)
    {
        // Built from the bottom up: the dispatcher needs the configuration, and the world needs
        // the dispatcher, broad phase, solver and configuration.
        mConfiguration = new btDefaultCollisionConfiguration();
        mDispatcher = new btCollisionDispatcher(mConfiguration);
        mBroadphase = new btDbvtBroadphase();
        if (mlcp) {
            // The MLCP solver only refers to the Dantzig solver, so a separate pointer is kept for
            // deleting it. In the sequential case that pointer stays null.
            mDantzig = new btDantzigSolver();
            mSolver = new btMLCPSolver(mDantzig);
        } else {
            mSolver = new btSequentialImpulseConstraintSolver();
        }
        mWorld = new btDiscreteDynamicsWorld(mDispatcher, mBroadphase, mSolver, mConfiguration);
        mWorld->setGravity(vec(scene.gravity));
        mWorld->getSolverInfo().m_numIterations = kIterations;
        // Island batching would join the small independent islands into
        // dense systems for the direct solver; it solves each island alone.
        if (mlcp)
            mWorld->getSolverInfo().m_minimumSolverBatchSize = 1;
        // A single shape serves all bodies. Mass and inertia come from the scene, so nothing is
        // derived from the shape.
        mShape = new btEmptyShape();
        for (const SceneBody& b : scene.bodies) {
            // No motion state is attached. Bullet then starts the body from m_startWorldTransform,
            // and bulletPoses reads the pose from the body itself.
            btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, mShape, vec(b.inertia));
            info.m_startWorldTransform.setOrigin(vec(b.position));
            info.m_startWorldTransform.setRotation(
                btQuaternion(b.quaternion[1], b.quaternion[2], b.quaternion[3], b.quaternion[0]));
            btRigidBody* body = new btRigidBody(info);
            // Without this Bullet would put slow bodies to sleep, and the later steps would be
            // timed with less work in them.
            body->setActivationState(DISABLE_DEACTIVATION);
            mWorld->addRigidBody(body, 0, 0);
            // Kept in scene order, because the joints below name their bodies by index.
            mBodies.push_back(body);
        }
        for (const SceneJoint& j : scene.joints) {
            // body2 has to be a real body; a negative body1 means that the joint hangs from the
            // world.
            btRigidBody* b2 = mBodies[j.body2];
            btTypedConstraint* c;
            if (j.kind == JointKind::Ball) {
                // In the one-body form Bullet works out the fixed world point from the body's
                // present pose, so the bodies must already stand at their start poses here. An
                // anchor 1 above a body at height -1 fixes the joint at height 0.
                c = j.body1 >= 0 ? new btPoint2PointConstraint(*mBodies[j.body1], *b2, vec(j.anchor1), vec(j.anchor2))
                                 : new btPoint2PointConstraint(*b2, vec(j.anchor2));
            } else {
                btHingeConstraint* h = j.body1 >= 0 ? new btHingeConstraint(*mBodies[j.body1], *b2, vec(j.anchor1),
                                                                            vec(j.anchor2), vec(j.axis1), vec(j.axis2))
                                                    : new btHingeConstraint(*b2, vec(j.anchor2), vec(j.axis2));
                if (j.limited)
                    h->setLimit(j.lowLimit, j.highLimit);
                // A motor held at zero speed with an impulse bound of torque times step is Bullet's joint friction.
                if (j.frictionTorque > 0)
                    h->enableAngularMotor(true, 0, j.frictionTorque * scene.timeStep);
                c = h;
            }
            // The flag turns off collision between the two joined bodies.
            mWorld->addConstraint(c, true);
            mConstraints.push_back(c);
        }
    }

    // Takes things down in reverse order of dependence: constraints refer to bodies, the world to
    // its solver and broad phase, and the MLCP solver to the Dantzig solver. Deleting a body while
    // a constraint still used it would leave a dangling reference.
    ~BulletSimulation() override
    {
        for (btTypedConstraint* c : mConstraints) {
            mWorld->removeConstraint(c);
            delete c;
        }
        for (btRigidBody* b : mBodies) {
            mWorld->removeRigidBody(b);
            delete b;
        }
        delete mShape;
        delete mWorld;
        delete mSolver;
        // Null for the sequential solver, where delete does nothing.
        delete mDantzig;
        delete mBroadphase;
        delete mDispatcher;
        delete mConfiguration;
    }

    // With zero substeps allowed, Bullet advances by exactly mTimeStep in one step. A positive
    // count would make it gather time and run fixed steps, so that a call could do no step or
    // several.
    void step() override { mWorld->stepSimulation(mTimeStep, 0, mTimeStep); }

    void poses(std::vector<Pose>* out) const override { bulletPoses(mBodies, out); }

private:
    double mTimeStep;
    btDefaultCollisionConfiguration* mConfiguration;
    btCollisionDispatcher* mDispatcher;
    btBroadphaseInterface* mBroadphase;
    btDantzigSolver* mDantzig = nullptr;
    btConstraintSolver* mSolver;
    btDiscreteDynamicsWorld* mWorld;
    btCollisionShape* mShape;
    std::vector<btRigidBody*> mBodies;
    std::vector<btTypedConstraint*> mConstraints;
};

// The thread count is ignored in both makers; the engine entries below offer only 1.
std::unique_ptr<Simulation> makeSequential(const Scene& s, int) { return std::make_unique<BulletSimulation>(s, false); }
std::unique_ptr<Simulation> makeMlcp(const Scene& s, int) { return std::make_unique<BulletSimulation>(s, true); }

// A limited hinge of the kind the chains use, to read its defaults from.
struct LimitedHinge {
    // The order of the members matters: the body is built from bodyInfo and the hinge from body.
    // They join no world and serve only to be asked for their values.
    btRigidBody::btRigidBodyConstructionInfo bodyInfo{1, nullptr, nullptr, btVector3(1, 1, 1)};
    btRigidBody body{bodyInfo};
    btHingeConstraint hinge{body, btVector3(0, 0, 0), btVector3(0, 1, 0)};
    LimitedHinge() { hinge.setLimit(-0.5, 0.5); }
};

// Reads the values from newly built objects rather than repeating them as text. This matches the
// simulations because those change only the iteration count and the batch size of the solver info.
std::string parameters()
{
    btContactSolverInfo info;
    LimitedHinge limited;
    const btHingeConstraint& hinge = limited.hinge;
    char text[240];
    std::snprintf(text, sizeof text, "joint ERP %g, CFM %g; hinge limits softness %g, bias %g, relaxation %g; SOR %g",
                  double(info.m_erp), double(info.m_globalCfm), double(hinge.getLimitSoftness()),
                  double(hinge.getLimitBiasFactor()), double(hinge.getLimitRelaxationFactor()), double(info.m_sor));
    return text;
}

// The joints' ERP and the hinge limits' bias are shares of an error corrected per step.
std::string errorReduction(double)
{
    // The step length passed in goes unused, since these shares do not depend on it: an ERP of 0.2
    // asks for a fifth of the error back per step, whatever the step.
    btContactSolverInfo info;
    LimitedHinge limited;
    char text[64];
    std::snprintf(text, sizeof text, "%.3f (limits %.3f)", double(info.m_erp),
                  double(limited.hinge.getLimitBiasFactor()));
    return text;
}

} // namespace

// Appends to the list and leaves existing entries alone. The first string is the name by which the
// driver's options and its child processes find the engine, so it must be unique.
void addBulletEngines(std::vector<Engine>* out)
{
    out->push_back({"bullet-si",
                    "Bullet 3.24 sequential impulse, 20 iterations (double)",
                    false,
                    {1},
                    makeSequential,
                    parameters,
                    errorReduction});
    // The true marks a dense solver, which the driver runs only on scenes that allow one.
    out->push_back({"bullet-mlcp",
                    "Bullet 3.24 btMLCPSolver + btDantzigSolver (double)",
                    true,
                    {1},
                    makeMlcp,
                    parameters,
                    errorReduction});
}

} // namespace compare
