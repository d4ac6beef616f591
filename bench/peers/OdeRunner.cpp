// ODE runners: the direct solver (dWorldStep) and the iterative one
// (dWorldQuickStep at 20 iterations), double precision, no collision space.

#include "CompareRunner.h"

#include <ode/ode.h>

#include <cstdio>

namespace compare {

namespace {

// Ties ODE's global start and shutdown to one object's lifetime, so each dInitODE2 is matched by
// one dCloseODE.
class OdeLibrary {
public:
    OdeLibrary() { dInitODE2(0); }
    ~OdeLibrary() { dCloseODE(); }
};

} // namespace

// The function-local static is built on the first call, and later calls do nothing. dCloseODE then
// runs at normal process exit. Call this before any other ODE function; it has external linkage
// because the pipeline runner uses it too.
void ensureOde() { static OdeLibrary library; }

namespace {

const int kQuickIterations = 20;

// Holds one ODE world built from a Scene. Bodies are stored in scene order, so one index means the
// same body in the scene's joints, in mBodies and in the poses handed out.
class OdeSimulation : public Simulation {
public:
    OdeSimulation(const Scene& scene, bool quick) : mQuick(quick), mTimeStep(scene.timeStep)
    {
        ensureOde();
        // The quick step shuffles its rows with ODE's random numbers: the same seed
        // for every run makes the runs alike.
        dRandSetSeed(0);
        mWorld = dWorldCreate();
        dWorldSetGravity(mWorld, scene.gravity[0], scene.gravity[1], scene.gravity[2]);
        // Bodies at rest would otherwise be put to sleep and drop out of the solve.
        dWorldSetAutoDisableFlag(mWorld, 0);
        // Only dWorldQuickStep reads this count; the direct solver ignores it.
        dWorldSetQuickStepNumIterations(mWorld, kQuickIterations);
        for (const SceneBody& b : scene.bodies) {
            dBodyID body = dBodyCreate(mWorld);
            dMass mass;
            // The three zeros after the mass put the centre of mass at the body's origin, which
            // ODE requires. The last three are the products of inertia, so the scene's inertia is
            // taken as diagonal in the body's frame.
            dMassSetParameters(&mass, b.mass, 0, 0, 0, b.inertia[0], b.inertia[1], b.inertia[2], 0, 0, 0);
            dBodySetMass(body, &mass);
            dBodySetPosition(body, b.position[0], b.position[1], b.position[2]);
            // ODE wants the scalar part first, and the scene's order is passed on unchanged.
            const dQuaternion q = {b.quaternion[0], b.quaternion[1], b.quaternion[2], b.quaternion[3]};
            dBodySetQuaternion(body, q);
            mBodies.push_back(body);
        }
        for (const SceneJoint& j : scene.joints) {
            // A negative body1 stands for the world, which ODE writes as a null body. body2 has no
            // such case and must be a valid index.
            dBodyID b1 = j.body1 >= 0 ? mBodies[j.body1] : nullptr;
            dBodyID b2 = mBodies[j.body2];
            const double* a = j.worldAnchor;
            if (j.kind == JointKind::Ball) {
                dJointID joint = dJointCreateBall(mWorld, nullptr);
                // Attach comes before the anchor and axis: ODE converts those world coordinates
                // into the frames of the attached bodies at the moment they are set.
                dJointAttach(joint, b1, b2);
                dJointSetBallAnchor(joint, a[0], a[1], a[2]);
                continue;
            }
            dJointID joint = dJointCreateHinge(mWorld, nullptr);
            dJointAttach(joint, b1, b2);
            dJointSetHingeAnchor(joint, a[0], a[1], a[2]);
            dJointSetHingeAxis(joint, j.worldAxis[0], j.worldAxis[1], j.worldAxis[2]);
            // ODE measures the hinge angle from the pose in which the axis was set, so the stops
            // count from the starting pose.
            if (j.limited) {
                dJointSetHingeParam(joint, dParamLoStop, j.lowLimit);
                dJointSetHingeParam(joint, dParamHiStop, j.highLimit);
            }
            if (j.frictionTorque > 0) {
                // A motor held at zero speed with a torque bound is ODE's joint friction.
                dJointSetHingeParam(joint, dParamVel, 0);
                dJointSetHingeParam(joint, dParamFMax, j.frictionTorque);
            }
        }
    }

    // Destroying the world also frees its bodies and the joints made without a group, so the ids
    // in mBodies need no release of their own.
    ~OdeSimulation() override { dWorldDestroy(mWorld); }

    void step() override
    {
        if (mQuick)
            dWorldQuickStep(mWorld, mTimeStep);
        else
            dWorldStep(mWorld, mTimeStep);
    }

    void poses(std::vector<Pose>* out) const override
    {
        out->resize(mBodies.size());
        for (size_t i = 0; i < mBodies.size(); ++i) {
            const dReal* p = dBodyGetPosition(mBodies[i]);
            const dReal* q = dBodyGetQuaternion(mBodies[i]);
            for (int k = 0; k < 3; ++k)
                (*out)[i].position[k] = p[k];
            for (int k = 0; k < 4; ++k)
                (*out)[i].quaternion[k] = q[k];
        }
    }

private:
    bool mQuick;
    double mTimeStep;
    dWorldID mWorld;
    std::vector<dBodyID> mBodies;
};

std::unique_ptr<Simulation> makeDirect(const Scene& s, int) { return std::make_unique<OdeSimulation>(s, false); }
std::unique_ptr<Simulation> makeQuick(const Scene& s, int) { return std::make_unique<OdeSimulation>(s, true); }

std::string parameters()
{
    // The values come from a throwaway world, so they are ODE's defaults; the simulations above
    // leave ERP, CFM and the SOR factor untouched. The casts give %g a double whichever precision
    // dReal has.
    ensureOde();
    dWorldID w = dWorldCreate();
    char text[200];
    std::snprintf(text, sizeof text, "world ERP %g, CFM %g (joint stops and motors inherit them); quick step SOR w %g",
                  double(dWorldGetERP(w)), double(dWorldGetCFM(w)), double(dWorldGetQuickStepW(w)));
    dWorldDestroy(w);
    return text;
}

// ERP is the share of a joint error corrected in one step, whatever the step.
std::string errorReduction(double)
{
    // The argument is ignored because ERP does not depend on it. A default ERP of 0.2 gives the
    // text 0.200.
    ensureOde();
    dWorldID w = dWorldCreate();
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", double(dWorldGetERP(w)));
    dWorldDestroy(w);
    return text;
}

} // namespace

void addOdeEngines(std::vector<Engine>* out)
{
    out->push_back(
        {"ode-step", "ODE 0.16 dWorldStep (direct, double)", true, {1}, makeDirect, parameters, errorReduction});
    out->push_back({"ode-quick",
                    "ODE 0.16 dWorldQuickStep, 20 iterations (double)",
                    false,
                    {1},
                    makeQuick,
                    parameters,
                    errorReduction});
}

} // namespace compare
