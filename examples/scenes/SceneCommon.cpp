/*
 * Holds the shared base of the scenes: setting up and stepping a world, building parts, measuring
 * them and reporting the results. A World owns the engine's single frame for its lifetime, and the
 * part helpers add to its universe. Measurements such as drift, turn and deepestContact read the
 * state between steps. Their values go into a Report, which stores each as a Check with its
 * verdict and is printed by finish.
 */
#include "SceneCommon.h"

#include <math.h>
#include <stdio.h>

#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkConstraint.h"
#include "Bk/BkContactMaterial.h"
#include "Bk/BkDynamicsContact.h"
#include "Bk/BkMaterialTable.h"
#include "Bk/BkPlane.h"

namespace Scene {

World::World(const Options& options)
{
    // The frame is a singleton, so releasing it first gives each World a fresh one. It also ends
    // the frame of any World still alive, so only one may exist at a time.
    Bk::BkFrame::release();
    frame = Bk::BkFrame::instance();
    if (options.threads > 0)
        frame->setMaxThreadCount(options.threads);
    universe = &frame->getUniverse();
    frame->setTimeStep(kTimeStep);
    universe->setGravity(0, 0, -kGravity);
    // With threads at 0 the engine's own threading settings are left as they are.
    if (options.threads > 0) {
        universe->setCollisionMultithreaded(true);
        universe->setDynamicsMultithreaded(true);
    }
    // The material for a null pair is the default one. Scenes that need other values change it
    // after construction.
    Bk::BkContactMaterial* material = universe->getContactMaterial(nullptr, nullptr);
    material->setFrictionModel(Bk::BkMaterialBase::kFrictionAxisLinear, Bk::BkMaterialBase::kFrictionModelScaledBox);
    material->setFrictionCoefficient(Bk::BkMaterialBase::kFrictionAxisLinear, 0.5);
    material->setRestitution(0);
}

// Pointers to the universe or its parts must not be used after this.
World::~World() { Bk::BkFrame::release(); }

void World::steps(int count)
{
    for (int i = 0; i < count; ++i)
        frame->step();
}

Bk::BkPart* staticPart(Bk::BkUniverse* universe, Bk::BkGeometry* shape, const Bk::BkVector3& at)
{
    Bk::BkPart* part = new Bk::BkPart();
    part->setControl(Bk::BkPart::kControlStatic);
    // A null shape gives a part without geometry, for callers that configure and add their own.
    if (shape)
        part->addCollisionGeometry(new Bk::BkCollisionGeometry(shape));
    part->setPosition(at[0], at[1], at[2]);
    universe->addPart(part);
    return part;
}

Bk::BkPart* ground(Bk::BkUniverse* universe) { return staticPart(universe, new Bk::BkPlane(), Bk::BkVector3(0, 0, 0)); }

// Unlike staticPart, this needs a real shape: null is not tested for.
Bk::BkPart* body(Bk::BkUniverse* universe, double mass, Bk::BkGeometry* shape, const Bk::BkVector3& at)
{
    Bk::BkPart* part = new Bk::BkPart(mass);
    part->addCollisionGeometry(new Bk::BkCollisionGeometry(shape));
    part->setPosition(at[0], at[1], at[2]);
    universe->addPart(part);
    return part;
}

double drift(const Bk::BkPart* part, const Bk::BkVector3& rest)
{
    const Bk::BkVector3 d = part->getPosition() - rest;
    return sqrt(d.dot(d));
}

double turn(const Bk::BkTransform& start, const Bk::BkTransform& now)
{
    // The trace of R_now * R_start^T is 1 + 2 cos(angle); its rows are the axes, so the
    // trace is the sum of the dot products of matching axes.
    double trace = 0;
    for (int i = 0; i < 3; ++i)
        trace += now.axis(i).dot(start.axis(i));
    const double c = fmax(-1.0, fmin(1.0, (trace - 1) / 2));
    // Near zero acos loses precision; the skew part gives the sine there.
    double s = 0;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        // Each term is 2 sin(angle) times one component of the rotation axis, so the squares add
        // up to 4 sin^2(angle).
        const double skew = now.axis(j).dot(start.axis(k)) - now.axis(k).dot(start.axis(j));
        s += skew * skew;
    }
    // The angle is between 0 and pi, without direction. A quarter turn about z has trace 1, so c =
    // 0, and s = 4, so the sine is 1: atan2(1, 0) = pi/2.
    return atan2(sqrt(s) / 2, c);
}

double deepestContact(const Bk::BkUniverse* universe)
{
    // Starting from 0, the result is 0 when there are no enabled contacts or none of them
    // penetrates.
    double deepest = 0;
    for (auto it = universe->dynamicsContactBegin(); it != universe->dynamicsContactEnd(); ++it) {
        const Bk::BkDynamicsContact* contact = *it;
        if (contact && contact->isEnabled())
            deepest = fmax(deepest, contact->getPenetration());
    }
    return deepest;
}

int contactsBetween(const Bk::BkUniverse* universe, const Bk::BkPart* a, const Bk::BkPart* b)
{
    int count = 0;
    for (auto it = universe->dynamicsContactBegin(); it != universe->dynamicsContactEnd(); ++it) {
        const Bk::BkDynamicsContact* contact = *it;
        if (!contact || !contact->isEnabled())
            continue;
        Bk::BkPart *p = nullptr, *q = nullptr;
        contact->getPartPair(&p, &q);
        // A null b matches whatever part touches a. Contacts are counted, not pairs, so a box
        // lying on the ground can add several.
        if ((p == a && (!b || q == b)) || (q == a && (!b || p == b)))
            ++count;
    }
    return count;
}

// Returns the first geometry; the part must have at least one, as the iterator is dereferenced
// unchecked.
Bk::BkCollisionGeometry* geometryOf(const Bk::BkPart* part) { return *part->getCollisionGeometries().begin(); }

Bk::BkContactMaterial* pairMaterial(Bk::BkUniverse* universe, Bk::BkPart* a, const char* nameA, Bk::BkPart* b,
                                    const char* nameB)
{
    Bk::BkMaterialTable* table = universe->getMaterialTable();
    Bk::BkMaterial* ma = table->registerMaterial(nameA);
    Bk::BkMaterial* mb = table->registerMaterial(nameB);
    // Sets the material on the geometries present now; one added to either part later does not get
    // it.
    for (Bk::BkCollisionGeometry* g : a->getCollisionGeometries())
        g->setMaterial(ma);
    for (Bk::BkCollisionGeometry* g : b->getCollisionGeometries())
        g->setMaterial(mb);
    return table->getContactMaterial(ma, mb);
}

double jointGap(const Bk::BkConstraint* joint)
{
    // The distance between the joint's two attachment points, which should coincide when the joint
    // holds them together.
    double p[3], q[3];
    joint->getPartAttachmentPosition(0, p);
    joint->getPartAttachmentPosition(1, q);
    return sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

void Report::within(const char* what, double measured, double expected, double tolerance)
{
    // A NaN measurement makes the comparison false and so fails. A tolerance of 0 asks for exact
    // equality.
    checks.push_back({what, measured, expected, tolerance, Check::kWithin, fabs(measured - expected) <= tolerance});
}

void Report::below(const char* what, double measured, double limit)
{
    // The limit itself does not pass, so counts can be tested for zero with a limit of 1.
    checks.push_back({what, measured, limit, 0, Check::kBelow, measured < limit});
}

void Report::above(const char* what, double measured, double limit)
{
    checks.push_back({what, measured, limit, 0, Check::kAbove, measured > limit});
}

void Report::holds(const char* what, bool fact)
{
    checks.push_back({what, fact ? 1.0 : 0.0, 1, 0, Check::kHolds, fact});
}

void Report::knownFault(const char* reason)
{
    // Takes effect only if the report is failing at this moment, so it belongs after the checks.
    // It explains the failure in the printout but does not turn it into a pass.
    if (!passed())
        fault = reason;
}

bool Report::passed() const
{
    for (const Check& c : checks) {
        if (!c.passed)
            return false;
    }
    // A report without checks counts as failed, so a scene that tested nothing cannot look
    // successful.
    return !checks.empty();
}

void Report::print() const
{
    printf("%s\n", scene.c_str());
    for (const Check& c : checks) {
        const char* verdict = c.passed ? "pass" : "FAIL";
        switch (c.kind) {
        case Check::kWithin:
            printf("  [%s] %s: %.6g, expected %.6g within %.3g\n", verdict, c.what.c_str(), c.measured, c.expected,
                   c.tolerance);
            break;
        case Check::kBelow:
            printf("  [%s] %s: %.6g, expected below %.6g\n", verdict, c.what.c_str(), c.measured, c.expected);
            break;
        case Check::kAbove:
            printf("  [%s] %s: %.6g, expected above %.6g\n", verdict, c.what.c_str(), c.measured, c.expected);
            break;
        // A plain fact has no quantity to show; its stored 1 or 0 is not printed.
        case Check::kHolds: printf("  [%s] %s\n", verdict, c.what.c_str()); break;
        }
    }
    if (!fault.empty())
        printf("  known fault: %s\n", fault.c_str());
    printf("%s: %s\n", scene.c_str(), passed() ? "passed" : "FAILED");
}

int finish(const Report& report)
{
    report.print();
    // Follows the convention for process exit codes: 0 for success, 1 for failure.
    return report.passed() ? 0 : 1;
}

} // namespace Scene
