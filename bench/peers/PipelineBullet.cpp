// Bullet's whole-pipeline runner: btDiscreteDynamicsWorld over btDbvtBroadphase,
// sequential impulses at 20 iterations with split impulse, deactivation off,
// default margins except the hulls', which are the library's fatness.
// The static bodies carry friction and restitution 1, the moving ones the
// case's figures, and two bodies meet with the smaller of each (Bullet's own
// product would give two moving bodies the square). Double precision.

#include "PipelineRunner.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>
#include <cmath>

namespace compare {

/// Reads the bodies' poses (the dynamics-only runner's).
void bulletPoses(const std::vector<btRigidBody*>& bodies, std::vector<Pose>* out);

namespace {

const int kIterations = 20;

// Narrows or keeps the scene's doubles according to the precision btScalar was built with.
btVector3 vec(const double v[3]) { return btVector3(v[0], v[1], v[2]); }

// Matches the signature of Bullet's global friction callback. Two moving bodies at 0.5 meet with
// 0.5, where the product would give 0.25; one of them against a static body at 1 also meets with
// 0.5.
btScalar smallerFriction(const btCollisionObject* a, const btCollisionObject* b)
{
    return std::min(a->getFriction(), b->getFriction());
}
btScalar smallerRestitution(const btCollisionObject* a, const btCollisionObject* b)
{
    return std::min(a->getRestitution(), b->getRestitution());
}

// Gives a new shape that the caller must delete. The size fields change meaning with the kind:
// full edge lengths for a box, the radius for a sphere, radius and full length for a cylinder
// along z, and half extents for a hull. Hence the box and the cylinder's length are halved here
// and the hull is not.
btCollisionShape* makeShape(const PipelineScene& scene, const ShapedBody& b)
{
    switch (b.shape) {
    // A body without geometry still gets a shape object; its collision filter, set when it joins
    // the world, keeps it out of all pairs.
    case ShapeKind::None: return new btEmptyShape();
    case ShapeKind::Box: return new btBoxShape(btVector3(b.size[0], b.size[1], b.size[2]) * 0.5);
    case ShapeKind::Sphere: return new btSphereShape(b.size[0]);
    case ShapeKind::Plane: return new btStaticPlaneShape(btVector3(0, 0, 1), 0);
    case ShapeKind::Cylinder: return new btCylinderShapeZ(btVector3(b.size[0], b.size[0], 0.5 * b.size[1]));
    case ShapeKind::Hull: {
        btConvexHullShape* hull = new btConvexHullShape();
        // The bits of c choose the signs of x, y and z: c = 5 (binary 101) is the corner (+x, -y,
        // +z). Only the last point asks for the bounding box to be recomputed, since doing it for
        // earlier points would be wasted.
        for (int c = 0; c < 8; ++c)
            hull->addPoint(btVector3((c & 1) ? b.size[0] : -b.size[0], (c & 2) ? b.size[1] : -b.size[1],
                                     (c & 4) ? b.size[2] : -b.size[2]),
                           c == 7);
        // The margin pads the hull outwards from its points, so half extents of 0.5 with a fatness
        // of 0.01 touch at about 0.51 from the centre.
        hull->setMargin(scene.hullFatness);
        return hull;
    }
    }
    return nullptr;
}

// Builds one Bullet world from a scene, steps it, and reads back poses, speeds and contact depths.
// Bodies keep the scene's order, so a scene index is valid in mBodies. The world does not own what
// is added to it: shapes, bodies and constraints are kept in vectors here and deleted by the
// destructor.
class BulletPipeline : public PipelineSimulation {
public:
    explicit BulletPipeline(const PipelineScene& scene)
        : mTimeStep(scene.timeStep), mDispatcher(&mConfiguration),
          mWorld(&mDispatcher, &mBroadphase, &mSolver, &mConfiguration)
    {
        // These callbacks are process-wide, not per world, so they apply to every Bullet world in
        // the process from here on.
        gCalculateCombinedFrictionCallback = smallerFriction;
        gCalculateCombinedRestitutionCallback = smallerRestitution;
        mWorld.setGravity(vec(scene.gravity));
        mWorld.getSolverInfo().m_numIterations = kIterations;
        // Split impulse corrects penetration through a separate pseudo-velocity, so pushing bodies
        // apart does not add to their real momentum.
        mWorld.getSolverInfo().m_splitImpulse = 1;
        for (const ShapedBody& b : scene.bodies) {
            btCollisionShape* shape = makeShape(scene, b);
            mShapes.push_back(shape);
            btVector3 inertia(0, 0, 0);
            // Mass 0 marks a static body in Bullet, and its inertia stays zero.
            if (b.mass > 0)
                shape->calculateLocalInertia(b.mass, inertia);
            // With no motion state the body starts from m_startWorldTransform, and its pose has to
            // be read from the body itself.
            btRigidBody::btRigidBodyConstructionInfo info(b.mass, nullptr, shape, inertia);
            info.m_startWorldTransform.setOrigin(vec(b.position));
            // btQuaternion takes x, y, z, w while the scene stores w first: the identity {1, 0, 0,
            // 0} is passed as (0, 0, 0, 1).
            info.m_startWorldTransform.setRotation(
                btQuaternion(b.quaternion[1], b.quaternion[2], b.quaternion[3], b.quaternion[0]));
            info.m_friction = b.mass > 0 ? scene.friction : 1;
            info.m_restitution = b.mass > 0 ? scene.restitution : 1;
            btRigidBody* body = new btRigidBody(info);
            body->setActivationState(DISABLE_DEACTIVATION);
            if (b.mass > 0)
                body->setLinearVelocity(vec(b.velocity));
            // With size[0] = 0.05 and a step of 0.01 s, the sweep starts above 5 m/s.
            if (b.fastMoving) {
                // Swept when it moves more than its radius in a step.
                body->setCcdMotionThreshold(b.size[0]);
                body->setCcdSweptSphereRadius(b.size[0]);
            }
            // Group 0 and mask 0 fail the broadphase filter against everything, so the body still
            // moves and takes constraints but never forms a contact pair.
            if (b.shape == ShapeKind::None)
                mWorld.addRigidBody(body, 0, 0);
            else
                mWorld.addRigidBody(body);
            mBodies.push_back(body);
        }
        for (const ShapedJoint& j : scene.joints)
            addJoint(scene, j);
    }

    // A ball joint with friction is a 6-dof joint with its angles free and angular
    // motors held at zero speed, bounded by the friction torque; a hinge's motor is
    // bounded by the impulse of its torque over a step. Joined bodies do not collide.
    void addJoint(const PipelineScene& scene, const ShapedJoint& j)
    {
        // Both indices must be valid: there is no value for the world here, and a joint to the
        // ground names a static body.
        btRigidBody* b1 = mBodies[j.body1];
        btRigidBody* b2 = mBodies[j.body2];
        const btVector3 anchor = vec(j.anchor);
        // The inverses take world coordinates into each body's frame. For an unrotated body at (0,
        // 0, 2), the anchor (0, 0, 1.5) becomes (0, 0, -0.5). This relies on the bodies still
        // being in their starting poses.
        btTransform frame1 = b1->getCenterOfMassTransform().inverse(),
                    frame2 = b2->getCenterOfMassTransform().inverse();
        btTypedConstraint* c;
        if (j.kind == JointKind::Ball) {
            btTransform a1, a2;
            a1.setIdentity();
            a2.setIdentity();
            a1.setOrigin(frame1 * anchor);
            a2.setOrigin(frame2 * anchor);
            // Using each body's inverse rotation as its joint basis lines both joint frames up
            // with the world axes, so all three angles start at zero.
            a1.setBasis(frame1.getBasis());
            a2.setBasis(frame2.getBasis());
            btGeneric6DofConstraint* d = new btGeneric6DofConstraint(*b1, *b2, a1, a2, true);
            // Equal lower and upper limits lock the three translations, which is what makes this a
            // ball joint.
            d->setLinearLowerLimit(btVector3(0, 0, 0));
            d->setLinearUpperLimit(btVector3(0, 0, 0));
            // A lower limit above the upper frees the angle.
            d->setAngularLowerLimit(btVector3(1, 1, 1));
            d->setAngularUpperLimit(btVector3(-1, -1, -1));
            // The friction test sits in the loop condition: with zero torque the loop never runs
            // and the motors stay off.
            for (int k = 0; k < 3 && j.frictionTorque > 0; ++k) {
                btRotationalLimitMotor* motor = d->getRotationalLimitMotor(k);
                motor->m_enableMotor = true;
                motor->m_targetVelocity = 0;
                motor->m_maxMotorForce = j.frictionTorque;
            }
            c = d;
        } else {
            const btVector3 axis = vec(j.axis);
            // The anchor is a point and goes through the whole transform; the axis is a direction
            // and is only rotated.
            btHingeConstraint* h = new btHingeConstraint(*b1, *b2, frame1 * anchor, frame2 * anchor,
                                                         frame1.getBasis() * axis, frame2.getBasis() * axis);
            // A torque of 10 over a step of 0.01 s becomes an impulse bound of 0.1.
            if (j.motorTorque > 0)
                h->enableAngularMotor(true, j.motorVelocity, j.motorTorque * scene.timeStep);
            c = h;
        }
        mWorld.addConstraint(c, true);
        mConstraints.push_back(c);
    }

    // Order matters: removing a constraint also touches the bodies it joins, and a body refers to
    // its shape. So constraints go first, then bodies, then shapes, all while mWorld still exists,
    // because members are destroyed after this body has run.
    ~BulletPipeline() override
    {
        for (btTypedConstraint* c : mConstraints) {
            mWorld.removeConstraint(c);
            delete c;
        }
        for (btRigidBody* b : mBodies) {
            mWorld.removeRigidBody(b);
            delete b;
        }
        for (btCollisionShape* s : mShapes)
            delete s;
    }

    // Zero substeps makes Bullet take exactly one step of the given length, with no accumulated
    // time and no interpolation, so the poses are those at the end of the step.
    void step() override { mWorld.stepSimulation(mTimeStep, 0, mTimeStep); }

    void poses(std::vector<Pose>* out) const override { bulletPoses(mBodies, out); }

    double horizontalSpeed(int body) const override
    {
        const btVector3& v = mBodies[body]->getLinearVelocity();
        return std::sqrt(v[0] * v[0] + v[1] * v[1]);
    }

    // Bullet's distance is negative when bodies overlap: -0.002 counts as a depth of 0.002.
    // Starting from 0 leaves out contacts that are still apart. The manifolds date from the last
    // step's collision detection, which ran before the bodies were moved.
    double deepestPenetration() const override
    {
        double deepest = 0;
        btCollisionDispatcher& d = const_cast<btCollisionDispatcher&>(mDispatcher);
        for (int k = 0; k < d.getNumManifolds(); ++k) {
            const btPersistentManifold* pm = d.getManifoldByIndexInternal(k);
            for (int c = 0; c < pm->getNumContacts(); ++c)
                deepest = std::max(deepest, double(-pm->getContactPoint(c).getDistance()));
        }
        return deepest;
    }

private:
    double mTimeStep;
    // The declaration order is the construction order: the dispatcher needs the configuration, and
    // the world needs all four objects. Declared after them, the world is also destroyed before
    // them.
    btDefaultCollisionConfiguration mConfiguration;
    btCollisionDispatcher mDispatcher;
    btDbvtBroadphase mBroadphase;
    btSequentialImpulseConstraintSolver mSolver;
    btDiscreteDynamicsWorld mWorld;
    std::vector<btCollisionShape*> mShapes;
    std::vector<btRigidBody*> mBodies;
    std::vector<btTypedConstraint*> mConstraints;
};

// The int is ignored; the engine is registered with {1} only.
std::unique_ptr<PipelineSimulation> makeSequential(const PipelineScene& s, int)
{
    return std::make_unique<BulletPipeline>(s);
}

} // namespace

void addBulletPipelineEngines(std::vector<PipelineEngine>* out)
{
    out->push_back({"bullet-si",
                    "Bullet 3.24 btDiscreteDynamicsWorld, btDbvtBroadphase, sequential impulses at 20 iterations, "
                    "split impulse, the smaller friction and restitution of two bodies (the ground 1), default margins "
                    "(hulls 0.01), CCD by motion threshold and swept sphere (double)",
                    true,
                    {1},
                    makeSequential});
}

} // namespace compare
