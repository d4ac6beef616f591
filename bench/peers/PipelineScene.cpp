#include "PipelineScene.h"

#include <algorithm>

#include <cmath>

namespace compare {

namespace {

const double kGravity[3] = {0.0, 0.0, -9.80665};
const double kTimeStep = 1.0 / 60.0;

ShapedBody shaped(ShapeKind shape, double mass, double x, double y, double z)
{
    ShapedBody b{};
    b.shape = shape;
    b.mass = mass;
    b.position[0] = b.rest[0] = x;
    b.position[1] = b.rest[1] = y;
    b.position[2] = b.rest[2] = z;
    b.quaternion[0] = 1;
    return b;
}

ShapedBody unitBox(double x, double y, double z)
{
    ShapedBody b = shaped(ShapeKind::Box, 1, x, y, z);
    b.size[0] = b.size[1] = b.size[2] = 1;
    return b;
}

void common(PipelineScene* s, const std::string& id, Quality quality)
{
    *s = PipelineScene{};
    s->id = id;
    s->steps = 600;
    s->timedBlock = 60;
    s->timeStep = kTimeStep;
    for (int i = 0; i < 3; ++i)
        s->gravity[i] = kGravity[i];
    s->friction = 0.5;
    s->restitution = 0;
    s->hullFatness = 0.01;
    s->quality = quality;
    // The ground: the static plane z = 0, always body 0.
    s->bodies.push_back(shaped(ShapeKind::Plane, 0, 0, 0, 0));
}

// Ten unit boxes 1 mm apart, each to rest on the one below.
void stack(PipelineScene* s)
{
    common(s, "stack-10", Quality::LargestDrift);
    for (int k = 0; k < 10; ++k) {
        ShapedBody b = unitBox(0, 0, 0.5 + 1.001 * k);
        b.rest[2] = 0.5 + k;
        s->bodies.push_back(b);
    }
}

// Square layers of 5, 4, 3, 2 and 1 boxes a side, each box over the gap of four below.
void pyramid(PipelineScene* s)
{
    common(s, "pyramid-55", Quality::LargestDrift);
    const double pitch = 1.001;
    for (int layer = 0; layer < 5; ++layer) {
        const int n = 5 - layer;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                ShapedBody b = unitBox((i - 0.5 * (n - 1)) * pitch, (j - 0.5 * (n - 1)) * pitch, 0.5 + pitch * layer);
                b.rest[2] = 0.5 + layer;
                s->bodies.push_back(b);
            }
    }
}

// n x n x n bodies 1.1 m apart that fall into n x n stacks.
void grid(PipelineScene* s, int n, const ShapedBody& like, double bottom)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int l = 0; l < n; ++l) {
                ShapedBody b = like;
                b.position[0] = b.rest[0] = 1.1 * i;
                b.position[1] = b.rest[1] = 1.1 * j;
                b.position[2] = b.rest[2] = bottom + 1.1 * l;
                s->bodies.push_back(b);
            }
}

void pile(PipelineScene* s)
{
    common(s, "pile-1000", Quality::LargestPenetration);
    s->threaded = true;
    grid(s, 10, unitBox(0, 0, 0), 0.6);
}

// Unit cubes as convex hulls of their corners, rounded by the fatness.
void hulls(PipelineScene* s)
{
    common(s, "hulls-125", Quality::LargestPenetration);
    ShapedBody hull = shaped(ShapeKind::Hull, 1, 0, 0, 0);
    hull.size[0] = hull.size[1] = hull.size[2] = 0.5;
    grid(s, 5, hull, 0.6 + s->hullFatness);
}

// Small fast spheres shot at 1 m a step at static spheres in a 10 x 10 grid, 1 m apart.
void shots(PipelineScene* s)
{
    common(s, "ccd-100", Quality::TunnelledCount);
    s->bodies.clear();
    s->steps = 10;
    s->timedBlock = 0;
    s->gravity[2] = 0;
    s->restitution = 0.5;
    s->continuous = true;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            ShapedBody target = shaped(ShapeKind::Sphere, 0, 0, i, j);
            target.size[0] = 0.2;
            s->bodies.push_back(target);
            ShapedBody shot = shaped(ShapeKind::Sphere, 0.1, -2, i, j);
            shot.size[0] = 0.05;
            shot.velocity[0] = 60;
            shot.fastMoving = true;
            s->bodies.push_back(shot);
        }
}

ShapedJoint joint(JointKind kind, int body1, int body2, double x, double y, double z)
{
    ShapedJoint j{};
    j.kind = kind;
    j.body1 = body1;
    j.body2 = body2;
    j.anchor[0] = x;
    j.anchor[1] = y;
    j.anchor[2] = z;
    return j;
}

// Six links hung from an anchor, falling over a static box; the joints' friction
// lets the swing die out.
void chainOverBox(PipelineScene* s)
{
    common(s, "chain-box", Quality::LargestJointGap);
    s->bodies.push_back(shaped(ShapeKind::None, 0, 0, 0, 2));
    ShapedBody block = shaped(ShapeKind::Box, 0, 1.25, 0, 1.4);
    block.size[0] = block.size[1] = block.size[2] = 1;
    s->bodies.push_back(block);
    const int anchor = 1;
    for (int i = 0; i < 6; ++i) {
        ShapedBody link = shaped(ShapeKind::Box, 0.5, 0.25 + 0.5 * i, 0, 2);
        link.size[0] = 0.5;
        link.size[1] = link.size[2] = 0.1;
        s->bodies.push_back(link);
        ShapedJoint j = joint(JointKind::Ball, i == 0 ? anchor : int(s->bodies.size()) - 2, int(s->bodies.size()) - 1,
                              0.5 * i, 0, 2);
        j.frictionTorque = 0.05;
        s->joints.push_back(j);
    }
}

// A chassis on four motorised wheels, driving off at the wheels' rim speed.
void cart(PipelineScene* s)
{
    common(s, "cart", Quality::SpeedError);
    s->steps = 180;
    s->timedBlock = 30;
    s->friction = 1;
    const double pi = 3.14159265358979323846, radius = 0.3;
    s->targetSpeed = 2 * pi * radius;
    ShapedBody chassis = shaped(ShapeKind::Box, 10, 0, 0, 0.3);
    chassis.size[0] = 2;
    chassis.size[1] = 1;
    chassis.size[2] = 0.4;
    s->bodies.push_back(chassis);
    const int body = 1;
    for (int i = 0; i < 4; ++i) {
        const double x = i & 1 ? 0.7 : -0.7, y = i & 2 ? 0.55 : -0.55;
        ShapedBody wheel = shaped(ShapeKind::Cylinder, 1, x, y, 0.3);
        wheel.size[0] = radius;
        wheel.size[1] = 0.2;
        // Turned 90 degrees about x: the cylinder's axis along y.
        wheel.quaternion[0] = wheel.quaternion[1] = std::sqrt(0.5);
        s->bodies.push_back(wheel);
        ShapedJoint j = joint(JointKind::Hinge, body, int(s->bodies.size()) - 1, x, y, 0.3);
        j.axis[1] = 1;
        j.motorVelocity = 2 * pi;
        j.motorTorque = 50;
        s->joints.push_back(j);
    }
}

struct Entry {
    const char* id;
    void (*make)(PipelineScene*);
};

const Entry kScenes[] = {
    {"stack-10", stack},         {"pile-1000", pile}, {"pyramid-55", pyramid}, {"hulls-125", hulls},
    {"chain-box", chainOverBox}, {"cart", cart},      {"ccd-100", shots},
};

} // namespace

std::vector<std::string> pipelineSceneIds()
{
    std::vector<std::string> ids;
    for (const Entry& e : kScenes)
        ids.push_back(e.id);
    return ids;
}

bool makePipelineScene(const std::string& id, PipelineScene* scene)
{
    for (const Entry& e : kScenes)
        if (id == e.id) {
            e.make(scene);
            return true;
        }
    return false;
}

namespace {

// The anchor's point in the body's frame at the start, carried to where the pose puts it.
void carried(const ShapedBody& b, const Pose& p, const double anchor[3], double out[3])
{
    const double inverse[4] = {b.quaternion[0], -b.quaternion[1], -b.quaternion[2], -b.quaternion[3]};
    const double d[3] = {anchor[0] - b.position[0], anchor[1] - b.position[1], anchor[2] - b.position[2]};
    double local[3];
    rotate(inverse, d, local);
    rotate(p.quaternion, local, out);
    for (int k = 0; k < 3; ++k)
        out[k] += p.position[k];
}

} // namespace

double largestJointGap(const PipelineScene& scene, const std::vector<Pose>& poses)
{
    double largest = 0;
    for (const ShapedJoint& j : scene.joints) {
        double a[3], b[3];
        carried(scene.bodies[j.body1], poses[j.body1], j.anchor, a);
        carried(scene.bodies[j.body2], poses[j.body2], j.anchor, b);
        const double gap =
            std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
        if (std::isnan(gap))
            return gap; // a world that has come apart
        largest = std::max(largest, gap);
    }
    return largest;
}

const char* qualityName(Quality q)
{
    switch (q) {
    case Quality::LargestDrift: return "largest drift (m)";
    case Quality::LargestPenetration: return "largest penetration (m)";
    case Quality::LargestJointGap: return "largest joint gap (m)";
    case Quality::SpeedError: return "speed error";
    case Quality::TunnelledCount: return "tunnelled";
    }
    return "";
}

} // namespace compare
