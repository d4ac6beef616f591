#include "CompareScene.h"

#include <cmath>

namespace compare {

void rotate(const double q[4], const double v[3], double out[3])
{
    // v + 2 w (u x v) + 2 u x (u x v), with u the vector part of q.
    const double w = q[0], u[3] = {q[1], q[2], q[3]};
    const double t[3] = {2 * (u[1] * v[2] - u[2] * v[1]), 2 * (u[2] * v[0] - u[0] * v[2]),
                         2 * (u[0] * v[1] - u[1] * v[0])};
    out[0] = v[0] + w * t[0] + (u[1] * t[2] - u[2] * t[1]);
    out[1] = v[1] + w * t[1] + (u[2] * t[0] - u[0] * t[2]);
    out[2] = v[2] + w * t[2] + (u[0] * t[1] - u[1] * t[0]);
}

namespace {

const double kGravity[3] = {0.0, 0.0, -9.80665};
const double kTimeStep = 1.0 / 60.0;
const int kSteps = 600;
// A scene id with this suffix runs the same 10 s with a quarter of the step.
const char kQuarterStep[] = "-h4";

// A 1 x 0.1 x 0.1 m box of 1 kg, long along its x axis.
SceneBody box(const double position[3], const double quaternion[4])
{
    const double m = 1.0, a = 1.0, b = 0.1, c = 0.1;
    SceneBody s{};
    s.mass = m;
    s.inertia[0] = m * (b * b + c * c) / 12.0;
    s.inertia[1] = m * (a * a + c * c) / 12.0;
    s.inertia[2] = m * (a * a + b * b) / 12.0;
    for (int i = 0; i < 3; ++i)
        s.position[i] = position[i];
    for (int i = 0; i < 4; ++i)
        s.quaternion[i] = quaternion[i];
    return s;
}

void toWorld(const Pose& p, const double local[3], double out[3])
{
    rotate(p.quaternion, local, out);
    for (int i = 0; i < 3; ++i)
        out[i] += p.position[i];
}

void toLocal(const SceneBody& b, const double world[3], bool isPoint, double out[3])
{
    const double inv[4] = {b.quaternion[0], -b.quaternion[1], -b.quaternion[2], -b.quaternion[3]};
    double d[3];
    for (int i = 0; i < 3; ++i)
        d[i] = world[i] - (isPoint ? b.position[i] : 0.0);
    rotate(inv, d, out);
}

// Fills both sides' local anchors and axes from the world anchor and axis.
SceneJoint joint(const Scene& s, JointKind kind, int body1, int body2, const double anchor[3], const double axis[3])
{
    SceneJoint j{};
    j.kind = kind;
    j.body1 = body1;
    j.body2 = body2;
    for (int i = 0; i < 3; ++i) {
        j.worldAnchor[i] = anchor[i];
        j.worldAxis[i] = axis[i];
        j.anchor1[i] = anchor[i];
        j.axis1[i] = axis[i];
    }
    if (body1 >= 0) {
        toLocal(s.bodies[body1], anchor, true, j.anchor1);
        toLocal(s.bodies[body1], axis, false, j.axis1);
    }
    toLocal(s.bodies[body2], anchor, true, j.anchor2);
    toLocal(s.bodies[body2], axis, false, j.axis2);
    return j;
}

void common(Scene* s, const std::string& id, const std::string& title)
{
    s->id = id;
    s->title = title;
    s->steps = kSteps;
    s->timeStep = kTimeStep;
    for (int i = 0; i < 3; ++i)
        s->gravity[i] = kGravity[i];
    s->dense = false;
    s->threaded = false;
    s->bodies.clear();
    s->joints.clear();
}

// Boxes end to end along x, the first hung from the world at the origin.
void chain(Scene* s, int n, bool hinges)
{
    const double identity[4] = {1, 0, 0, 0};
    const double axisY[3] = {0, 1, 0};
    for (int i = 0; i < n; ++i) {
        const double centre[3] = {i + 0.5, 0, 0};
        s->bodies.push_back(box(centre, identity));
    }
    for (int i = 0; i < n; ++i) {
        const double anchor[3] = {double(i), 0, 0};
        SceneJoint j = joint(*s, hinges ? JointKind::Hinge : JointKind::Ball, i - 1, i, anchor, axisY);
        if (hinges) {
            j.limited = true;
            j.lowLimit = -0.5;
            j.highLimit = 0.5;
            j.frictionTorque = 0.1;
        }
        s->joints.push_back(j);
    }
    s->dense = n <= 100;
}

// Independent pendulums on a 2 m grid, each a box hinged about y at one end
// and started 0.5 rad from hanging straight down.
void pendulums(Scene* s, int count)
{
    const double tilt = 0.5;
    // Rotating the body's x axis by pi/2 - tilt about y points it down, tilt from vertical.
    const double half = 0.5 * (M_PI / 2 - tilt);
    const double q[4] = {std::cos(half), 0, std::sin(half), 0};
    const double axisY[3] = {0, 1, 0};
    const int side = int(std::ceil(std::sqrt(double(count))));
    for (int k = 0; k < count; ++k) {
        const double pivot[3] = {2.0 * (k % side), 2.0 * (k / side), 0};
        const double centre[3] = {pivot[0] + 0.5 * std::sin(tilt), pivot[1], pivot[2] - 0.5 * std::cos(tilt)};
        s->bodies.push_back(box(centre, q));
        s->joints.push_back(joint(*s, JointKind::Hinge, -1, k, pivot, axisY));
    }
    // Each pendulum is its own small system, so the direct solvers run it too.
    s->dense = true;
    s->threaded = true;
}

} // namespace

std::vector<std::string> sceneIds()
{
    return {"chain-10",      "chain-10-h4",     "chain-100",          "chain-100-h4",   "chain-1000",
            "chain-1000-h4", "hinge-chain-100", "hinge-chain-100-h4", "pendulums-10000"};
}

namespace {

bool makeFullStepScene(const std::string& id, Scene* s)
{
    if (id == "chain-10" || id == "chain-100" || id == "chain-1000") {
        const int n = std::stoi(id.substr(6));
        common(s, id, "Chain of " + std::to_string(n) + " boxes, ball joints");
        chain(s, n, false);
        return true;
    }
    if (id == "hinge-chain-100") {
        common(s, id, "Chain of 100 boxes, hinges with limits and friction");
        chain(s, 100, true);
        return true;
    }
    if (id == "pendulums-10000") {
        common(s, id, "10000 independent hinge pendulums");
        pendulums(s, 10000);
        return true;
    }
    return false;
}

} // namespace

bool makeScene(const std::string& id, Scene* s)
{
    const size_t suffix = sizeof kQuarterStep - 1;
    const bool quarter = id.size() > suffix && id.compare(id.size() - suffix, suffix, kQuarterStep) == 0;
    if (!quarter)
        return makeFullStepScene(id, s);
    // Only the chains have a quarter-step variant: the pendulums' error is already at round-off.
    const std::string base = id.substr(0, id.size() - suffix);
    if (base.compare(0, 5, "chain") != 0 && base.compare(0, 11, "hinge-chain") != 0)
        return false;
    if (!makeFullStepScene(base, s))
        return false;
    s->id = id;
    s->title += ", step h/4";
    s->steps *= 4;
    s->timeStep /= 4;
    return true;
}

void jointGaps(const Scene& s, const std::vector<Pose>& poses, double* sum, double* largest)
{
    *sum = 0;
    *largest = 0;
    for (const SceneJoint& j : s.joints) {
        double a1[3], a2[3];
        if (j.body1 >= 0)
            toWorld(poses[j.body1], j.anchor1, a1);
        else
            for (int i = 0; i < 3; ++i)
                a1[i] = j.anchor1[i];
        toWorld(poses[j.body2], j.anchor2, a2);
        const double d = std::sqrt((a1[0] - a2[0]) * (a1[0] - a2[0]) + (a1[1] - a2[1]) * (a1[1] - a2[1]) +
                                   (a1[2] - a2[2]) * (a1[2] - a2[2]));
        *sum += d;
        if (d > *largest)
            *largest = d;
    }
}

} // namespace compare
