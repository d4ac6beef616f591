#ifndef BRAKAN_COMPARE_SCENE_H
#define BRAKAN_COMPARE_SCENE_H

// One description of each comparison scene, read by every engine's runner so
// that all engines start from the same bodies, joints and initial state.

#include <string>
#include <vector>

namespace compare {

/// A box-shaped rigid body; its centre of mass is its centre.
struct SceneBody {
    double mass;
    double inertia[3];    // principal moments about the body axes, kg m^2
    double position[3];   // centre, world frame
    double quaternion[4]; // orientation w, x, y, z
};

enum class JointKind { Ball, Hinge };

/// A joint between two bodies, or between a body and the world (body1 = -1).
/// Anchors and axes are given in each side's own frame (the world frame for
/// the world side), so a gap is measured the same way for every engine.
struct SceneJoint {
    JointKind kind;
    int body1; // -1 for the world
    int body2;
    double anchor1[3]; // anchor in body1's frame
    double anchor2[3]; // anchor in body2's frame
    double axis1[3];   // hinge axis in body1's frame
    double axis2[3];   // hinge axis in body2's frame
    double worldAnchor[3];
    double worldAxis[3];
    bool limited;
    double lowLimit, highLimit; // rad, relative angle
    double frictionTorque;      // N m, 0 for none
};

struct Scene {
    std::string id; // short name used on the command line and in the table
    std::string title;
    int steps;
    double timeStep;
    double gravity[3];
    bool dense;    // true when the O(n^3) direct solvers are expected to run it
    bool threaded; // true when the library runs it at several thread counts
    std::vector<SceneBody> bodies;
    std::vector<SceneJoint> joints;
};

/// The ids of every scene, in table order. Each chain also comes as "<id>-h4": the same
/// 10 s at a quarter of the step.
std::vector<std::string> sceneIds();

/// Builds the scene of that id; returns false for an unknown id.
bool makeScene(const std::string& id, Scene* scene);

/// v turned by the unit quaternion q (w, x, y, z).
void rotate(const double q[4], const double v[3], double out[3]);

/// Pose of a body as an engine reports it.
struct Pose {
    double position[3];
    double quaternion[4]; // w, x, y, z
};

/// The distance between the two anchor points of each joint, in metres: their sum
/// and the largest.
void jointGaps(const Scene& scene, const std::vector<Pose>& poses, double* sum, double* largest);

} // namespace compare

#endif
