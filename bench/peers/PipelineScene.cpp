#include "PipelineScene.h"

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

struct Entry {
    const char* id;
    void (*make)(PipelineScene*);
};

const Entry kScenes[] = {
    {"stack-10", stack}, {"pile-1000", pile}, {"pyramid-55", pyramid}, {"hulls-125", hulls}, {"ccd-100", shots},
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
