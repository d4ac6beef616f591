// ODE's whole-pipeline runners: a sweep-and-prune space, at most 4 contacts
// per pair with dContactApprox1 (friction pyramid scaled by the normal force),
// dWorldQuickStep at 20 iterations and dWorldStep; auto-disable off, ODE's
// default ERP and CFM. Hulls are dCreateConvex grown by the library's fatness.
// ODE has no continuous collision detection: those cases are left out.

#include "PipelineRunner.h"

#include <ode/ode.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace compare {

/// Starts ODE once per process (the dynamics-only runner's).
void ensureOde();

namespace {

const int kQuickIterations = 20;
// Sizes the contact array in near and also caps what dCollide may write there, so both uses must
// keep the same value.
const int kContactsPerPair = 4;
// A bounce needs at least this approach speed, m/s.
const double kBounceThreshold = 0.1;

// A box as a convex hull: its six face planes, eight corners and faces of four
// corner indices each, counter-clockwise seen from outside.
struct HullData {
    // Four numbers per face: the outward normal, then the distance d in n·x = d.
    dReal planes[6 * 4];
    dReal points[8 * 3];
    // Five entries per face: the corner count, then that many indices into points.
    unsigned polygons[6 * 5];
};

// Fills the hull of a box centred on the origin from its half extents. The planes and polygons
// must list the faces in the same order, here +x, -x, +y, -y, +z, -z.
void fillHull(const double half[3], HullData* h)
{
    // Bit k of c picks the sign along axis k, so corner 6 (binary 110) is (-x, +y, +z). The face
    // table below depends on this numbering.
    for (int c = 0; c < 8; ++c)
        for (int k = 0; k < 3; ++k)
            h->points[3 * c + k] = (c >> k & 1) ? half[k] : -half[k];
    // The winding gives the outward side: in the first face, corner 1 to 3 runs along +y and 3 to
    // 7 along +z, and their cross product is +x.
    static const unsigned faces[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3},
                                         {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
    for (int f = 0; f < 6; ++f) {
        // Face 3, for example, has axis 1 and sign -1, which is the -y side.
        const int axis = f / 2;
        const double sign = f % 2 ? -1 : 1;
        for (int k = 0; k < 3; ++k)
            h->planes[4 * f + k] = k == axis ? sign : 0;
        // The distance is positive for both signs: the face at x = -half with normal -x gives
        // (-1)(-half) = half.
        h->planes[4 * f + 3] = half[axis];
        h->polygons[5 * f] = 4;
        for (int i = 0; i < 4; ++i)
            h->polygons[5 * f + 1 + i] = faces[f][i];
    }
}

// Runs a scene in an ODE world plus a collision space. Each step finds the contacts through near,
// turns them into temporary joints, solves, and drops those joints again. mGeoms, mBodies and
// mStatic get one entry per scene body, in scene order, so a scene index works in all three.
class OdePipeline : public PipelineSimulation {
public:
    OdePipeline(const PipelineScene& scene, bool quick)
        : mQuick(quick), mTimeStep(scene.timeStep), mFriction(scene.friction), mRestitution(scene.restitution)
    {
        ensureOde();
        // ODE's random state is global, and the quick step draws from it; reseeding gives each run
        // the same sequence.
        dRandSetSeed(0);
        mWorld = dWorldCreate();
        dWorldSetGravity(mWorld, scene.gravity[0], scene.gravity[1], scene.gravity[2]);
        dWorldSetAutoDisableFlag(mWorld, 0);
        dWorldSetQuickStepNumIterations(mWorld, kQuickIterations);
        mSpace = dSweepAndPruneSpaceCreate(nullptr, dSAP_AXES_XYZ);
        // Holds only the contact joints, so they can be dropped together after a step. The scene's
        // own joints are made without a group and last as long as the world.
        mContacts = dJointGroupCreate(0);
        // Each body makes at most one hull, so this capacity is enough and emplace_back never
        // moves the arrays already handed to dCreateConvex.
        mHulls.reserve(scene.bodies.size());
        for (const ShapedBody& b : scene.bodies) {
            dGeomID g = nullptr;
            dMass mass;
            dMassSetZero(&mass);
            // A static body gets no ODE body: its mass is only kept valid.
            const double heavy = b.mass > 0 ? b.mass : 1;
            switch (b.shape) {
            // There is no geometry to take an inertia from, so a sphere of radius 0.1 stands in: a
            // mass of 1 gets 0.4 · 1 · 0.1² = 0.004 about each axis.
            case ShapeKind::None: dMassSetSphereTotal(&mass, heavy, 0.1); break;
            case ShapeKind::Box:
                g = dCreateBox(mSpace, b.size[0], b.size[1], b.size[2]);
                dMassSetBoxTotal(&mass, heavy, b.size[0], b.size[1], b.size[2]);
                break;
            case ShapeKind::Sphere:
                g = dCreateSphere(mSpace, b.size[0]);
                dMassSetSphereTotal(&mass, heavy, b.size[0]);
                break;
            // A plane must come without mass: its dMass stays zero, and ODE does not let a plane
            // be attached to a body.
            case ShapeKind::Plane: g = dCreatePlane(mSpace, 0, 0, 1, 0); break;
            case ShapeKind::Cylinder:
                g = dCreateCylinder(mSpace, b.size[0], b.size[1]);
                // Direction 3 is the z axis, along which dCreateCylinder also lays its cylinder.
                dMassSetCylinderTotal(&mass, heavy, 3, b.size[0], b.size[1]);
                break;
            case ShapeKind::Hull: {
                // Only the collision shape grows. A half extent of 0.5 with a fatness of 0.01
                // collides at 0.51, while the inertia below uses the ungrown full edge of 1.
                const double grown[3] = {b.size[0] + scene.hullFatness, b.size[1] + scene.hullFatness,
                                         b.size[2] + scene.hullFatness};
                mHulls.emplace_back();
                HullData& h = mHulls.back();
                fillHull(grown, &h);
                g = dCreateConvex(mSpace, h.planes, 6, h.points, 8, h.polygons);
                dMassSetBoxTotal(&mass, heavy, 2 * b.size[0], 2 * b.size[1], 2 * b.size[2]);
                break;
            }
            }
            dBodyID body = nullptr;
            const dQuaternion q = {b.quaternion[0], b.quaternion[1], b.quaternion[2], b.quaternion[3]};
            if (b.mass > 0) {
                body = dBodyCreate(mWorld);
                dBodySetMass(body, &mass);
                dBodySetPosition(body, b.position[0], b.position[1], b.position[2]);
                dBodySetQuaternion(body, q);
                dBodySetLinearVel(body, b.velocity[0], b.velocity[1], b.velocity[2]);
                // Once attached, the geom follows the body's pose, so it needs no position of its
                // own. A body without a shape has no geom to attach.
                if (g)
                    dGeomSetBody(g, body);
            } else if (g && b.shape != ShapeKind::Plane) {
                // Static geoms have no body to follow and are placed directly. Planes are skipped
                // because ODE planes have no position or rotation to set.
                dGeomSetPosition(g, b.position[0], b.position[1], b.position[2]);
                dGeomSetQuaternion(g, q);
            }
            // Null geoms and null bodies are stored as well, to keep the indices in step with the
            // scene.
            mGeoms.push_back(g);
            mBodies.push_back(body);
            mStatic.push_back(b);
        }
        // Joints look up their bodies by index and fix anchors from the current poses, so all
        // bodies must be in place first.
        for (const ShapedJoint& j : scene.joints)
            addJoint(j);
    }

    // A static side is ODE's world (a null body). A ball joint's friction is an
    // angular motor over three axes held at zero speed; a hinge's motor is its own.
    void addJoint(const ShapedJoint& j)
    {
        dBodyID b1 = mBodies[j.body1], b2 = mBodies[j.body2];
        if (!b1) {
            // After the swap b1 is a real body whenever either of the two is.
            std::swap(b1, b2);
        }
        const double* a = j.anchor;
        if (j.kind == JointKind::Ball) {
            dJointID ball = dJointCreateBall(mWorld, nullptr);
            dJointAttach(ball, b1, b2);
            dJointSetBallAnchor(ball, a[0], a[1], a[2]);
            if (j.frictionTorque > 0) {
                dJointID motor = dJointCreateAMotor(mWorld, nullptr);
                dJointAttach(motor, b1, b2);
                dJointSetAMotorMode(motor, dAMotorUser);
                dJointSetAMotorNumAxes(motor, 3);
                // The 0 after the axis number fixes the axis in the world frame, so the three axes
                // stay x, y and z however the bodies turn.
                dJointSetAMotorAxis(motor, 0, 0, 1, 0, 0);
                dJointSetAMotorAxis(motor, 1, 0, 0, 1, 0);
                dJointSetAMotorAxis(motor, 2, 0, 0, 0, 1);
                // Each axis has its own parameter ids. The bound holds per axis, so with a torque
                // T on all three the friction can reach √3 · T, about 1.73 T, along a diagonal.
                const int vel[3] = {dParamVel, dParamVel2, dParamVel3};
                const int fmax[3] = {dParamFMax, dParamFMax2, dParamFMax3};
                for (int k = 0; k < 3; ++k) {
                    dJointSetAMotorParam(motor, vel[k], 0);
                    dJointSetAMotorParam(motor, fmax[k], j.frictionTorque);
                }
            }
            return;
        }
        dJointID hinge = dJointCreateHinge(mWorld, nullptr);
        dJointAttach(hinge, b1, b2);
        dJointSetHingeAnchor(hinge, a[0], a[1], a[2]);
        dJointSetHingeAxis(hinge, j.axis[0], j.axis[1], j.axis[2]);
        // ODE takes the bound as a torque, with no factor of the time step. Without a motor the
        // force limit stays at its default of 0 and the hinge turns freely.
        if (j.motorTorque > 0) {
            dJointSetHingeParam(hinge, dParamVel, j.motorVelocity);
            dJointSetHingeParam(hinge, dParamFMax, j.motorTorque);
        }
    }

    ~OdePipeline() override
    {
        // The contact group goes while its world still exists. The space then destroys the geoms
        // made in it, and the world its bodies and remaining joints.
        dJointGroupDestroy(mContacts);
        dSpaceDestroy(mSpace);
        dWorldDestroy(mWorld);
    }

    void step() override
    {
        // near only ever raises this value, so it has to start from zero for each step.
        mDeepest = 0;
        // Contacts must exist before the world is stepped, as the solver sees them only as joints.
        // Passing this lets the static callback reach the object.
        dSpaceCollide(mSpace, this, near);
        if (mQuick)
            dWorldQuickStep(mWorld, mTimeStep);
        else
            dWorldStep(mWorld, mTimeStep);
        // Left in place, these contacts would act again in the next step beside the newly found
        // ones.
        dJointGroupEmpty(mContacts);
    }

    void poses(std::vector<Pose>* out) const override
    {
        out->resize(mGeoms.size());
        for (size_t i = 0; i < mGeoms.size(); ++i) {
            Pose& p = (*out)[i];
            if (!mBodies[i]) {
                // Static bodies stay where the case put them.
                const ShapedBody& b = mStatic[i];
                for (int k = 0; k < 3; ++k)
                    p.position[k] = b.position[k];
                for (int k = 0; k < 4; ++k)
                    p.quaternion[k] = b.quaternion[k];
                continue;
            }
            const dReal* x = dBodyGetPosition(mBodies[i]);
            const dReal* q = dBodyGetQuaternion(mBodies[i]);
            for (int k = 0; k < 3; ++k)
                p.position[k] = x[k];
            for (int k = 0; k < 4; ++k)
                p.quaternion[k] = q[k];
        }
    }

    // The depth found at the start of the last step, before the bodies moved; 0 before the first
    // step.
    double deepestPenetration() const override { return mDeepest; }

    double horizontalSpeed(int body) const override
    {
        if (!mBodies[body])
            return 0;
        const dReal* v = dBodyGetLinearVel(mBodies[body]);
        return std::sqrt(v[0] * v[0] + v[1] * v[1]);
    }

private:
    // Called by dSpaceCollide for each pair whose bounding boxes may overlap. It is static because
    // ODE takes a plain function pointer.
    static void near(void* data, dGeomID o1, dGeomID o2)
    {
        OdePipeline* self = static_cast<OdePipeline*>(data);
        dBodyID b1 = dGeomGetBody(o1), b2 = dGeomGetBody(o2);
        // Two static geoms have nothing to move, so a contact would be of no use.
        if (!b1 && !b2)
            return;
        // Pairs held by a joint do not collide. Contact joints are excluded from the test, so a
        // contact already made between the two bodies does not count as a connection.
        if (b1 && b2 && dAreConnectedExcluding(b1, b2, dJointTypeContact))
            return;
        dContact contacts[kContactsPerPair];
        // dCollide writes only the geom part of each entry; the stride of a whole dContact steps
        // it to the next one. It gives 0 when the shapes do not touch.
        const int n = dCollide(o1, o2, kContactsPerPair, &contacts[0].geom, sizeof(dContact));
        for (int i = 0; i < n; ++i) {
            dContact& c = contacts[i];
            // The array is uninitialised, so mode must be assigned before a flag is added. ODE
            // reads the bounce fields only when dContactBounce is set, which is why they may stay
            // unset without restitution.
            c.surface.mode = dContactApprox1;
            c.surface.mu = self->mFriction;
            if (self->mRestitution > 0) {
                c.surface.mode |= dContactBounce;
                c.surface.bounce = self->mRestitution;
                c.surface.bounce_vel = kBounceThreshold;
            }
            self->mDeepest = std::max(self->mDeepest, double(c.geom.depth));
            dJointID j = dJointCreateContact(self->mWorld, self->mContacts, &c);
            // Either body may be null here, which ties the contact to the static world.
            dJointAttach(j, b1, b2);
        }
    }

    bool mQuick;
    double mTimeStep, mFriction, mRestitution;
    double mDeepest = 0;
    dWorldID mWorld;
    dSpaceID mSpace;
    dJointGroupID mContacts;
    std::vector<dGeomID> mGeoms;
    std::vector<dBodyID> mBodies;    // null for a static body
    std::vector<ShapedBody> mStatic; // every body as the case set it out
    std::vector<HullData> mHulls;    // reserved up front: ODE keeps pointers into it
};

// The int is ignored; both engines are registered with {1} only.
std::unique_ptr<PipelineSimulation> makeDirect(const PipelineScene& s, int)
{
    return std::make_unique<OdePipeline>(s, false);
}
std::unique_ptr<PipelineSimulation> makeQuick(const PipelineScene& s, int)
{
    return std::make_unique<OdePipeline>(s, true);
}

} // namespace

void addOdePipelineEngines(std::vector<PipelineEngine>* out)
{
    out->push_back({"ode-quick",
                    "ODE 0.16 dWorldQuickStep at 20 iterations, sweep-and-prune space, dContactApprox1, at most 4 "
                    "contacts per pair, hulls by dCreateConvex grown by the fatness (double)",
                    false,
                    {1},
                    makeQuick});
    out->push_back({"ode-step", "ODE 0.16 dWorldStep, otherwise the same (double)", false, {1}, makeDirect});
}

} // namespace compare
