#ifndef BRAKAN_SCENE_COMMON_H
#define BRAKAN_SCENE_COMMON_H

// What every scene shares: a fresh frame and its universe stepping at 1/60 s under
// gravity (0, 0, -9.80665), a default contact material of scaled-box friction 0.5 and no
// restitution, the parts a scene is made of (static parts, the ground plane, bodies of one
// shape), the drift and turn of a body, and the report a scene hands back: each physical
// fact it measured beside the value the formula gives, and whether it held.

#include <string>
#include <vector>

#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkTransform.h"
#include "Bk/BkUniverse.h"
#include "Bk/BkVector3.h"

namespace Bk {
class BkCollisionGeometry;
class BkConstraint;
class BkContactMaterial;
class BkGeometry;
} // namespace Bk

namespace Scene {

const double kGravity = 9.80665;
const double kTimeStep = 1.0 / 60.0;

/// How a scene runs: threads 0 runs it serially; otherwise the fresh frame gets that
/// many threads before its pool exists, and the universe's collision and dynamics both
/// run on them.
struct Options {
    int threads = 0;
};

/// A fresh frame (any earlier one released) and its universe, set up as above.
struct World {
    Bk::BkFrame* frame = nullptr;
    Bk::BkUniverse* universe = nullptr;

    explicit World(const Options& options = Options());
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void steps(int count);
};

/// A static part in the universe: geometry of the shape when one is given, at the position.
Bk::BkPart* staticPart(Bk::BkUniverse* universe, Bk::BkGeometry* shape, const Bk::BkVector3& at);
/// The ground: a static part holding the plane z = 0.
Bk::BkPart* ground(Bk::BkUniverse* universe);
/// A dynamic part of the mass with one collision geometry of the shape, at the position.
Bk::BkPart* body(Bk::BkUniverse* universe, double mass, Bk::BkGeometry* shape, const Bk::BkVector3& at);

/// The distance of the part's origin from where it should rest.
double drift(const Bk::BkPart* part, const Bk::BkVector3& rest);
/// The angle of the rotation that takes the start's orientation to the current one.
double turn(const Bk::BkTransform& start, const Bk::BkTransform& now);
/// The largest penetration of the universe's enabled dynamics contacts (0 without any).
double deepestContact(const Bk::BkUniverse* universe);
/// The number of enabled dynamics contacts between the two parts; with b null, between a
/// and any part or the world.
int contactsBetween(const Bk::BkUniverse* universe, const Bk::BkPart* a, const Bk::BkPart* b);
/// The part's first collision geometry.
Bk::BkCollisionGeometry* geometryOf(const Bk::BkPart* part);
/// Registers the materials of the two names in the universe's table, sets each on every
/// geometry of its part, and answers their contact material.
Bk::BkContactMaterial* pairMaterial(Bk::BkUniverse* universe, Bk::BkPart* a, const char* nameA, Bk::BkPart* b,
                                    const char* nameB);
/// The distance between the joint's attachment points on its parts (slots 0 and 1).
double jointGap(const Bk::BkConstraint* joint);

/// One measured fact: its value, the value or bound the formula gives, and whether it held.
struct Check {
    std::string what;
    double measured = 0;
    double expected = 0;
    double tolerance = 0; ///< for a value within a tolerance; unused for a bound
    enum Kind { kWithin, kBelow, kAbove, kHolds } kind = kWithin;
    bool passed = false;
};

/// A scene's checks, printed by its host program and asserted by its test.
struct Report {
    std::string scene;
    std::vector<Check> checks;
    /// What is known to go wrong in the library when the scene fails; empty when nothing
    /// is known. Printed after the checks as "known fault: ...".
    std::string fault;

    explicit Report(const char* name) : scene(name) {}
    /// |measured - expected| <= tolerance.
    void within(const char* what, double measured, double expected, double tolerance);
    /// measured < limit.
    void below(const char* what, double measured, double limit);
    /// measured > limit.
    void above(const char* what, double measured, double limit);
    /// A fact without a number.
    void holds(const char* what, bool fact);
    /// Notes a known fault of the library as the reason, should any check have failed.
    void knownFault(const char* reason);

    bool passed() const;
    /// One line per check, then the verdict.
    void print() const;
};

/// A host program's main: prints the report and gives its exit status.
int finish(const Report& report);

} // namespace Scene

#endif
