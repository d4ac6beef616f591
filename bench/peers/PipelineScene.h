#ifndef BRAKAN_PIPELINE_SCENE_H
#define BRAKAN_PIPELINE_SCENE_H

// One description of each whole-pipeline case: bodies that carry a shape and
// meet through contacts, read by every engine's runner so that all engines
// build the same bodies, shapes, materials and initial state.

#include "CompareScene.h"

#include <string>
#include <vector>

namespace compare {

/// None: a body without geometry, only a joint's anchor.
enum class ShapeKind { None, Box, Sphere, Plane, Cylinder, Hull };

/// A body with one shape centred on its origin. The plane is z = 0 of its frame.
struct ShapedBody {
    ShapeKind shape;
    double size[3]; // box: full edges; sphere: radius; cylinder: radius, length (along z); hull: half edges of its cube
    double mass;    // 0 for a static body
    double position[3];   // world frame
    double quaternion[4]; // w, x, y, z
    double velocity[3];   // initial linear velocity
    double rest[3];       // where the body should rest, for its drift
    bool fastMoving;      // swept against fast motion (continuous collision)
};

/// A joint between two bodies of the case, given in the world frame at the start.
/// Its two bodies never collide with each other.
struct ShapedJoint {
    JointKind kind; // a ball joint or a hinge about the axis
    int body1, body2;
    double anchor[3];
    double axis[3];
    double frictionTorque; // ball joint: angular friction, N m, 0 for none
    double motorVelocity;  // hinge: motor speed, rad/s
    double motorTorque;    // hinge: the motor's largest torque, N m, 0 for no motor
};

/// The figure each case is judged by.
enum class Quality { LargestDrift, LargestPenetration, LargestJointGap, SpeedError, TunnelledCount };

struct PipelineScene {
    std::string id;
    int steps;      // of the untimed run that measures the quality figure
    int timedBlock; // steps of each timed run, going on from there; 0: the whole case from a fresh world
    double timeStep;
    double gravity[3];
    double friction;    // Coulomb coefficient between every two shapes (Bullet: the ground's 1 times the body's)
    double restitution; // between every two shapes
    double hullFatness; // the hulls' rounding radius
    bool threaded;      // the library also runs it at 2, 4 and 8 threads
    bool continuous;    // continuous collision detection
    Quality quality;
    std::vector<ShapedBody> bodies;
    std::vector<ShapedJoint> joints;
    double targetSpeed; // speed error: the speed the first moving body should reach, m/s
};

/// Each joint's two anchor points in the bodies' frames at the start, then the
/// largest distance between them over the poses.
double largestJointGap(const PipelineScene& scene, const std::vector<Pose>& poses);

/// The ids of the whole-pipeline cases, in table order.
std::vector<std::string> pipelineSceneIds();

/// Builds the case of that id; false for an unknown id.
bool makePipelineScene(const std::string& id, PipelineScene* scene);

/// The quality figure's name, for the table.
const char* qualityName(Quality q);

} // namespace compare

#endif
