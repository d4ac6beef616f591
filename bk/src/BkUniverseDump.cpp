// The universe's content dump and its checks of mass, inertia and dynamics settings.

#include "Bk/BkUniverse.h"

#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkCompositeCollisionGeometry.h"
#include "Bk/BkConstraint.h"
#include "Bk/BkContactGear.h"
#include "Bk/BkDifferential.h"
#include "Bk/BkEulerAngles.h"
#include "Bk/BkGearRatio.h"
#include "Bk/BkGeometry.h"
#include "Bk/BkMaterial.h"
#include "Bk/BkMaterialTable.h"
#include "Bk/BkPart.h"
#include "Bk/BkSolverParameters.h"
#include "Bk/DumpFileHelper.h"

#include "QoMath.h"

#include <float.h>
#include <math.h>
#include <stdarg.h>

#include <set>

namespace Bk {

namespace {

// Largest over smallest principal moment that passes without a warning. A ratio of exactly 10000
// still passes, because the test is strict.
const double kMaxInertiaRatio = 10000.0;
// Used twice by verifyUniverseContent: once for the heaviest against the lightest dynamic part of
// the whole universe, and once for the two parts joined by a constraint.
const double kMaxMassRatio = 1000.0;

// Printed through %s above both solver group sections, as the key to the two-letter columns that
// groupBlock writes.
const char* const kLegend = "\tLC: LinearCompliance \t LD: LinearDamping \t\t LK: LinearKineticLoss\n"
                            "\tAC: AngularCompliance \t AD: AngularDamping \t AK: AngularKineticLoss\n";

// Writes to the dump stream when there is one.
void put(FILE* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void put(FILE* out, const char* format, ...)
{
    // A null stream turns the whole dump into a dry run: printContent still walks the parts and
    // constraints, so its counts are right when they go to standard output.
    if (!out) {
        return;
    }
    // The format attribute on the declaration lets the compiler check each call's arguments
    // against its format, so a new dump line with a wrong specifier is caught at build time.
    va_list arguments;
    va_start(arguments, format);
    vfprintf(out, format, arguments);
    va_end(arguments);
}

// Accepts null, which lets callers pass the result of getPart directly; a constraint side attached
// to the world then simply counts as not dynamic.
bool isDynamic(const BkPart* part) { return part && part->getControl() == BkPart::kControlDynamic; }

// The angles follow the library's default Euler order, so a change of
// BkEulerAngles::defaultEulerOrder changes the printed numbers for the same transform.
BkVector3 eulerOf(const BkTransform& tm)
{
    BkEulerAngles angles;
    angles.fromBkMatrix44(tm.m, BkEulerAngles::defaultEulerOrder);
    return BkVector3(angles.x, angles.y, angles.z);
}

// Euclidean length; (3, 4, 0) gives 5. printPart uses it to turn velocities and accelerations into
// the scalars that it lists above the sleep thresholds.
double length(const BkVector3& v) { return sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The material's index in the table, or -1 when the table does not hold it.
int materialId(const BkMaterialTable* table, const BkMaterial* material)
{
    // Without a table every material gets -1, the same answer as for a material that the table
    // does not hold.
    if (!table) {
        return -1;
    }
    for (size_t i = 0; i < table->getMaterialCount(); ++i) {
        // Compares addresses, not names, so two materials with the same name keep separate ids.
        // The search is linear and returns the first match.
        if (table->getMaterial(static_cast<int>(i)) == material) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// 0 and 1 have their own names, and every other value, including one added later, prints as Keller
// until it gets a case here.
const char* solverName(unsigned int solver)
{
    switch (solver) {
    case 0: return "Std";
    case 1: return "Iterative";
    default: return "Keller";
    }
}

void printPart(FILE* out, const BkPart* part)
{
    const BkTransform& tm = part->getTransform();
    const BkVector3 e = eulerOf(tm);
    // Row 3 of the matrix holds the translation, so p[0] to p[2] are the part's position.
    const double* p = tm.m[3];
    if (part->getControl() == BkPart::kControlDynamic) {
        // A merged part has its parent and root named instead of its own state, and returns before
        // mass, velocity and inertia are printed. The root is named separately only when it
        // differs from the direct parent: with C merged to B and B to root A, C prints both B and
        // A, while B prints just A.
        if (const BkPart* parent = part->getMergeParent()) {
            const BkPart* root = part->getMergeRoot();
            if (parent != root) {
                put(out, "Dynamic : %s is merged to part %s, with root %s\n", part->getName(), parent->getName(),
                    root->getName());
            } else {
                put(out, "Dynamic : %s is merged to root part %s\n", part->getName(), parent->getName());
            }
            return;
        }
        put(out, "Dynamic : %s: mass = %g in group %d \n position = %.2f, %.2f, %.2f, euler = %.2f, %.2f, %.2f\n",
            part->getName(), part->getMass(), part->getSolverGroup(), p[0], p[1], p[2], e[0], e[1], e[2]);
        const BkVector3 v = part->getLinearVelocity(), w = part->getAngularVelocity();
        put(out, "   v  , w    = %.2f, %.2f, %.2f and %.2f, %.2f, %.2f\n", v[0], v[1], v[2], w[0], w[1], w[2]);
        double inertia[3][3];
        part->getInertiaLocal(inertia);
        // The first row shares its line with the heading, which is why the loop below starts at
        // row 1.
        put(out, "Inertia Matrix : \n%12.6f, %12.6f, %12.6f\n", inertia[0][0], inertia[0][1], inertia[0][2]);
        for (int r = 1; r < 3; ++r) {
            put(out, "%12.6f, %12.6f, %12.6f\n", inertia[r][0], inertia[r][1], inertia[r][2]);
        }
        // This line and the next are read as a pair: linear speed, linear acceleration, angular
        // speed, angular acceleration and step count stand in the same order in both, so each
        // value has its sleep threshold beneath it. Keep the two argument lists in step when
        // changing either.
        put(out, "   lin_speed  = %12.6f lin_acc  = %12.6f ang_speed = %12.6f ang_ acc = %12.6f          alive = %ld\n",
            length(v), length(part->getLinearAcceleration()), length(w), length(part->getAngularAcceleration()),
            static_cast<long>(part->getEnabledSteps()));
        put(out, "   thresholds = %12.6f            %12.6f             %12.6f            %12.6f          alive = %ld\n",
            part->getAutoSleepLinearSpeedThreshold(), part->getAutoSleepLinearAccelerationThreshold(),
            part->getAutoSleepAngularSpeedThreshold(), part->getAutoSleepAngularAccelerationThreshold(),
            static_cast<long>(part->getAutoSleepStepLiveThreshold()));
        return;
    }
    // The dynamic case has returned by now, so whatever is not static is labelled animated.
    const bool isStatic = part->getControl() == BkPart::kControlStatic;
    put(out, "Dynamic Type : %s : %s : \n position = %.2f, %.2f, %.2f, euler = %.2f, %.2f, %.2f\n", part->getName(),
        isStatic ? "static" : "animated", p[0], p[1], p[2], e[0], e[1], e[2]);
    if (isStatic) {
        put(out, " is static\n");
    }
}

void printConstraint(FILE* out, const BkConstraint* c)
{
    put(out, "Constraint: %s\n", c->getName());
    // A disabled constraint gets its name and this one line; its attachments and coordinates are
    // not queried.
    if (!c->isEnabled()) {
        put(out, "constraint %s: is disabled\n", c->getName());
        return;
    }
    put(out, "constraint %s: attached to:\n", c->getName());
    for (int i = 0; i < c->getMaxPartCount(); ++i) {
        const BkPart* part = c->getPart(i);
        // An empty slot means that this side is attached to the world. The attachment frame is
        // still printed for it, first relative, then absolute.
        put(out, " %s\n", part ? part->getName() : "world");
        BkReal rel[3], rax0[3], rax1[3], abs[3], aax0[3], aax1[3];
        c->getPartAttachmentPositionRel(i, rel);
        c->getPartAttachmentAxesRel(i, rax0, rax1);
        c->getPartAttachmentPosition(i, abs);
        c->getPartAttachmentAxes(i, aax0, aax1);
        put(out, "%2d\trelpos = %.2f, %.2f, %.2f\n", i, rel[0], rel[1], rel[2]);
        put(out, "\trelax0 = %.2f, %.2f, %.2f\n", rax0[0], rax0[1], rax0[2]);
        put(out, "\trelax1 = %.2f, %.2f, %.2f\n", rax1[0], rax1[1], rax1[2]);
        put(out, "\tabspos = %.2f, %.2f, %.2f\n", abs[0], abs[1], abs[2]);
        put(out, "\tabsax0 = %.2f, %.2f, %.2f\n", aax0[0], aax0[1], aax0[2]);
        put(out, "\tabsax1 = %.2f, %.2f, %.2f\n", aax1[0], aax1[1], aax1[2]);
    }
    // The exact class test is what makes the static_cast valid. It also means that a class derived
    // from one of these three prints no ratio or radius line unless it gets a branch of its own.
    if (c->isOfExactClassType(kBkDifferential_ID)) {
        const BkDifferential* d = static_cast<const BkDifferential*>(c);
        put(out, "  ratios = %.2f, %.2f, %.2f\n", d->getGearRatio(0), d->getGearRatio(1), d->getGearRatio(2));
    } else if (c->isOfExactClassType(kBkGearRatio_ID)) {
        put(out, "  ratios = %.2f \n", static_cast<const BkGearRatio*>(c)->getGearRatio());
    } else if (c->isOfExactClassType(kBkContactGear_ID)) {
        const BkContactGear* g = static_cast<const BkContactGear*>(c);
        put(out, "  radius = %.2f %.2f\n", g->getRadius0(), g->getRadius1());
    }
    for (int i = 0; i < c->getCoordinateCount(); ++i) {
        // Locked is tested before motorized, so a coordinate that reports both is printed as
        // locked. verifyDynamics tests the two in the opposite order.
        if (c->isLocked(i)) {
            put(out, "  Coord %d is locked at position %g with max force %g lock stiffness %g and lock damping %g\n", i,
                c->getLockPosition(i), c->getLockMaximumForce(i), c->getLockStiffness(i), c->getLockDamping(i));
        } else if (c->isMotorized(i)) {
            put(out, "  Coord %d is motorized at velocity %g with max force %g\n", i, c->getMotorDesiredVelocity(i),
                c->getMotorMaximumForce(i));
        } else {
            put(out, "  Coord %d is free\n", i);
        }
        // Limits are independent of the lock and motor state, so each coordinate prints two lines,
        // for example one saying it is locked and one giving its limits.
        if (c->getLimitsActive(i)) {
            put(out, "  Coord %d is limited at %g %g, curr pos = %g\n", i,
                c->getLimitPosition(i, BkConstraint::kLimitLower), c->getLimitPosition(i, BkConstraint::kLimitUpper),
                c->getCoordinateCurrentPosition(i));
        } else {
            put(out, "  Coord %d is not limited, curr pos = %g\n", i, c->getCoordinateCurrentPosition(i));
        }
    }
}

} // namespace

// Prints a geometry tree depth first. A composite prints a start line, its children one level
// deeper and a stop line; any other geometry prints its material, shape, positions and box size.
// printContent starts each tree at depth 0, so a child of a composite inside a composite is at
// depth 2.
void BkUniverse::printCollisionGeometryContent(FILE* out, const BkCollisionGeometry* geometry, int depth) const
{
    // Also covers a null child, since the recursion passes children on unchecked.
    if (!geometry) {
        return;
    }
    if (geometry->isOfExactClassType(kBkCompositeCollisionGeometry_ID)) {
        const BkCompositeCollisionGeometry* composite = static_cast<const BkCompositeCollisionGeometry*>(geometry);
        put(out, "  startComposite depth %d, %d subcg\n", depth,
            static_cast<int>(composite->getCollisionGeometries().size()));
        for (const BkCollisionGeometry* child : composite->getCollisionGeometries()) {
            printCollisionGeometryContent(out, child, depth + 1);
        }
        // The width argument pads an empty string, so the stop line is indented by one extra space
        // per level: none at depth 0, two at depth 2.
        put(out, "%*s  stopComposite depth %d\n", depth, "", depth);
        return;
    }
    put(out, "   cg depth %d  ", depth);
    if (const BkMaterial* material = geometry->getMaterial()) {
        // The precision cuts the name to 30 characters; the id after it still identifies a
        // material whose name was cut.
        put(out, "%.30s (Id=%d)", material->getName(), materialId(mMaterialTable, material));
    }
    const BkGeometry* shape = geometry->getGeometry();
    const BkTransform& rel = geometry->getTransformRelative();
    const BkTransform& abs = geometry->getTransformAbsolute();
    BkReal lo[3], hi[3];
    geometry->getBoundingBox(lo, hi);
    // The aabb figures are the box's extents along the three axes, not its corners: corners at 1
    // and 4 on an axis print as 3. A geometry without a shape prints an empty type.
    put(out, ", type=%s, relpos = %.3f %.3f %.3f, abspos = %.3f %.3f %.3f, aabb = %.3f %.3f %.3f\n",
        shape ? shape->getClassName() : "", rel.m[3][0], rel.m[3][1], rel.m[3][2], abs.m[3][0], abs.m[3][1],
        abs.m[3][2], hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
    if (!shape || shape->getMaterialMap().size() == 0) {
        return;
    }
    // The distinct materials of the map, in address order.
    std::set<const BkMaterial*> distinct;
    for (size_t i = 0; i < shape->getMaterialMap().size(); ++i) {
        // Map entries may be null; they are left out of the list rather than printed as -1.
        if (const BkMaterial* material = shape->getMaterialMap()[i]) {
            distinct.insert(material);
        }
    }
    put(out, "\n    Begin list of material ids found in the triangle index materials map:\n");
    int n = 0;
    for (const BkMaterial* material : distinct) {
        put(out, "%3d ", materialId(mMaterialTable, material));
        // Breaks the line after each tenth id, so 23 materials give rows of 10, 10 and 3.
        if (++n % 10 == 0) {
            put(out, "\n");
        }
    }
    put(out, "\n    End triangle index map\n");
}

void BkUniverse::printContent(const char* fileName) const
{
    DumpFileHelper helper(fileName);
    FILE* out = helper.getFilePtr();
    int dynamicCount = 0, frozenCount = 0, asleepCount = 0, enabledCount = 0;
    // Solver groups of the dynamic parts, gathered during the part walk and used for the parameter
    // blocks further down. The set prints each group once and in ascending order.
    std::set<int> groups;
    for (const BkPart* part : getParts()) {
        put(out, "Part: %s\n", part->getName());
        printPart(out, part);
        // Merged parts are counted here too, although printPart returns early for them. Static
        // parts go into the frozen count, and animated parts enter neither count.
        if (part->getControl() == BkPart::kControlDynamic) {
            ++dynamicCount;
            asleepCount += part->isDynamicsAwake() ? 0 : 1;
            groups.insert(part->getSolverGroup());
        } else if (part->getControl() == BkPart::kControlStatic) {
            ++frozenCount;
        }
        const BkPart::CollisionGeometryContainer& geometries = part->getCollisionGeometries();
        if (!geometries.empty()) {
            put(out, " %d Collision geometries:\n", static_cast<int>(geometries.size()));
            for (const BkCollisionGeometry* g : geometries) {
                printCollisionGeometryContent(out, g, 0);
            }
            put(out, "\n");
        }
        put(out, "\n");
    }
    // Disabled constraints are listed as well but left out of the enabled count.
    for (const BkConstraint* c : getConstraints()) {
        printConstraint(out, c);
        enabledCount += c->isEnabled() ? 1 : 0;
        put(out, "\n");
    }
    // The counts go to standard output as well, also when there is no stream.
    for (FILE* to : {stdout, out}) {
        put(to, "\ndynamic part count = %d\n", dynamicCount);
        put(to, "frozen part count = %d\n", frozenCount);
        put(to, "asleep part count = %d\n", asleepCount);
        put(to, "enabled constraint count = %d\n\n", enabledCount);
    }
    put(out, "Global solver parameters:\n");
    put(out, "cross grp depth = %3d, max coupling iterations = %3d, secondary partition max size = %3d\n",
        getPartitionerCrossGroupingDepth(), getSolverMaxCouplingIteration(), getPartitionerMaxSecondarySize());
    put(out, "\n");

    BkUniverse* self = const_cast<BkUniverse*>(this);
    std::set<int> secondary;
    // Prints one group's parameters and records its secondary group in the set above. The order
    // matters: the blocks for the groups in use must run first, as they fill the set that the
    // second section walks. The cross grouping depth comes from the universe and is therefore the
    // same in every block, while the coupling iterations are the group's own.
    auto groupBlock = [&](int g) {
        BkSolverParameters* p = self->getSolverParameters(g);
        // A group without parameters is skipped silently, and then contributes no secondary group
        // either.
        if (!p) {
            return;
        }
        put(out,
            "Parameters for group id: %d (%s), partition part max count = %3d, cross grp depth = %3d, max coupling "
            "iterations = %3d, secondary solver group = %3d\n",
            g, solverName(p->getConstraintSolver()), p->getPartitionPartMaxCount(), getPartitionerCrossGroupingDepth(),
            p->getConstraintSolverMaxCouplingIteration(), p->getSecondarySolverGroup());
        put(out, "\tLC = %12.4g   LD = %12.4g   LK = %12.4g\n", p->getConstraintLinearCompliance(),
            p->getConstraintLinearDamping(), p->getConstraintLinearKineticLoss());
        put(out, "\tAC = %12.4g   AD = %12.4g   AK = %12.4g\n", p->getConstraintAngularCompliance(),
            p->getConstraintAngularDamping(), p->getConstraintAngularKineticLoss());
        put(out, "\tLCP Parameters: max iteration = %3d, scale box max iteration = %3d, scale box tolerance = %12.4g\n",
            p->getConstraintStdSolverMaxIteration(), p->getScaleBoxMaxIteration(), p->getScaleBoxTolerance());
        put(out, "\tIterative Constraint Solver Parameters: max iteration = %3d, solver tolerance = %12.4g\n",
            p->getConstraintIterativeSolverMaxIteration(), p->getConstraintIterativeSolverTolerance());
        put(out, "\n");
        secondary.insert(p->getSecondarySolverGroup());
    };
    put(out, "Solver group in use:\n%s", kLegend);
    for (int g : groups) {
        groupBlock(g);
    }
    put(out, "\nSecondary solver group in use:\n%s", kLegend);
    // groupBlock inserts into the set while this section prints, so the walk uses a copy to stay
    // at one level. If group 0 names 3 as secondary and group 3 names 5, only 3 is printed here;
    // walking the live set would go on to 5 as well.
    const std::set<int> seconds = secondary;
    for (int g : seconds) {
        groupBlock(g);
    }
    // These are the defaults shared by BkPart, filled in by reference; the thresholds of a single
    // part are on its own lines above.
    double linSpeed, linAcc, angSpeed, angAcc;
    int steps;
    BkPart::getDefaultAutoSleepParameters(linSpeed, linAcc, angSpeed, angAcc, steps);
    put(out, "\nDefault Auto-Disable Parameters:\n");
    put(out, "Lin Speed = %.4g Lin Acc = %.4g   Ang Speed = %.4g  Ang Acc = %.4g  steps = %d\n", linSpeed, linAcc,
        angSpeed, angAcc, steps);
    put(out, "\n\n");
    if (mMaterialTable) {
        mMaterialTable->dump(fileName);
    }
}

// Looks for mass and inertia ratios that make the solver unstable and reports them on standard
// error. It changes nothing and returns nothing, so a caller cannot tell from the code whether a
// warning was given.
void BkUniverse::verifyUniverseContent() const
{
    // Starting values that the first dynamic part replaces: any ordinary mass is below DBL_MAX and
    // above 0.
    double smallest = DBL_MAX, largest = 0.0;
    int dynamicCount = 0;
    for (const BkPart* part : getParts()) {
        if (!isDynamic(part)) {
            continue;
        }
        ++dynamicCount;
        double moments[3][3], axes[4][4];
        part->getOrthogonalInertia(moments, axes);
        // Only the diagonal of the moments matters here, as these are the moments about the part's
        // principal axes; the axes themselves are not used.
        const double lo = fmin(moments[0][0], fmin(moments[1][1], moments[2][2]));
        const double hi = fmax(moments[0][0], fmax(moments[1][1], moments[2][2]));
        // Multiplying instead of dividing keeps a zero moment from causing a division by zero; it
        // then warns whenever another moment is positive. For moments 0.001, 5 and 20 the bound is
        // 10, and 20 exceeds it; with 0.004 as the smallest the bound is 40 and nothing is
        // printed.
        if (hi > kMaxInertiaRatio * lo) {
            fprintf(stderr,
                    "BkUniverse::verifyUniverseContent: part (%s) has high ratio of value in its inertia tensor\n",
                    part->getName());
            fprintf(stderr, "   which might cause unstability. Suggested max ratio is %f.\n", kMaxInertiaRatio);
        }
        smallest = fmin(smallest, part->getMass());
        largest = fmax(largest, part->getMass());
    }
    // Compares the extremes of the whole universe, whether or not the two parts are connected:
    // masses of 0.5 and 600 give 1200 and a warning.
    if (dynamicCount > 0 && largest / smallest > kMaxMassRatio) {
        fprintf(stderr, "BkUniverse::verifyUniverseContent: Ratio of max mass on min mass is very large (%f)\n",
                largest / smallest);
        fprintf(stderr, "   and might cause unstability. Suggested max ratio is %f.\n", kMaxMassRatio);
    }
    // The same limit between directly joined parts. A chain of masses 1, 100 and 10000 triggers
    // the warning above with 10000, but none here, since each joint sees a ratio of 100. Disabled
    // constraints are checked too.
    for (const BkConstraint* c : getConstraints()) {
        // The slot count is checked before getPart, so a constraint with one slot yields null for
        // the second and is skipped below. Slots beyond the second are not compared.
        const BkPart* p0 = c->getMaxPartCount() > 0 ? c->getPart(0) : nullptr;
        const BkPart* p1 = c->getMaxPartCount() > 1 ? c->getPart(1) : nullptr;
        if (!isDynamic(p0) || !isDynamic(p1)) {
            continue;
        }
        const double m0 = p0->getMass(), m1 = p1->getMass();
        if (fmax(m0, m1) > kMaxMassRatio * fmin(m0, m1)) {
            fprintf(stderr,
                    "BkUniverse::verifyUniverseContent: constraint %s (between parts %s and %s) has high ratio \n",
                    c->getName(), p0->getName(), p1->getName());
            fprintf(stderr, "   between its parts' masses which might cause unstability. Suggested max ratio is %f.\n",
                    kMaxMassRatio);
        }
    }
}

// Checks dynamic parts and enabled constraints for unusable settings and writes the findings to
// standard error, each prefixed with the caller's text. Levels above 1 add a line for each
// motorized or locked coordinate with its current settings. The outcome is only printed, not
// returned.
void BkUniverse::verifyDynamics(const char* caller, int level) const
{
    // Passing null to %s is undefined, so a missing caller becomes an empty prefix.
    if (!caller) {
        caller = "";
    }
    bool problem = false;
    fprintf(stderr, "Verifying parts and constraints dynamics:\n");
    for (const BkPart* part : getParts()) {
        if (!isDynamic(part)) {
            continue;
        }
        if (!QoMatrix4IsTM(part->getTransform().m, 0.001f)) {
            fprintf(stderr, "%s: entity %s has invalid transformation matrix\n", caller, part->getName());
            problem = true;
        }
        // Both ends of the range are accepted: a mass of exactly 100000 passes.
        if (part->getMass() < 1e-6 || part->getMass() > 100000.0) {
            fprintf(stderr, "%s: entity %s has extreme mass\n", caller, part->getName());
            problem = true;
        }
    }
    for (const BkConstraint* c : getConstraints()) {
        const char* name = c->getName();
        // Being disabled is reported but is not a problem, so the closing line can still say that
        // none was found. The settings of such a constraint are not examined.
        if (!c->isEnabled()) {
            fprintf(stderr, "%s: constraint %s is disabled\n", caller, name);
            continue;
        }
        for (int e = 0; e < c->getConstraintEquationCount(); ++e) {
            BkReal stiffness, damping, loss;
            bool relaxed;
            c->getRelaxationParameters(e, stiffness, damping, loss, relaxed);
            // Stiffness matters only for an equation that is relaxed; a zero on one that is not
            // relaxed is ignored.
            if (relaxed && stiffness == 0.0) {
                fprintf(stderr, "%s: constraint %s has relax coord %d with bad stiffness\n", caller, name, e);
                problem = true;
            }
        }
        for (int i = 0; i < c->getCoordinateCount(); ++i) {
            if (c->isMotorized(i)) {
                if (level > 1) {
                    fprintf(stderr, "%s: constraint %s has motorized coord %d with desired vel %g and maxForce %g\n",
                            caller, name, i, c->getMotorDesiredVelocity(i), c->getMotorMaximumForce(i));
                }
                // Written as a negated comparison so that NaN is reported along with zero and
                // negative forces; a plain test for <= 0 would let NaN through. The lock force and
                // the limits below use the same form.
                if (!(c->getMotorMaximumForce(i) > 0.0)) {
                    fprintf(stderr, "%s: constraint %s has motorized coord %d with bad max force\n", caller, name, i);
                    problem = true;
                }
            } else if (c->isLocked(i)) {
                if (level > 1) {
                    fprintf(stderr, "%s: constraint %s has locked coord %d at pos %g and maxForce %g, curr pos is %g\n",
                            caller, name, i, c->getLockPosition(i), c->getLockMaximumForce(i),
                            c->getCoordinateCurrentPosition(i));
                }
                if (!(c->getLockMaximumForce(i) > 0.0)) {
                    fprintf(stderr, "%s: constraint %s has locked coord %d with bad max force\n", caller, name, i);
                    problem = true;
                }
            }
            if (!c->getLimitsActive(i)) {
                if (level > 1) {
                    fprintf(stderr, "%s: constraint %s has no limit on coord %d \n", caller, name, i);
                    problem = true;
                }
            } else if (!(c->getLimitPosition(i, BkConstraint::kLimitUpper) >
                         c->getLimitPosition(i, BkConstraint::kLimitLower))) {
                fprintf(stderr, "%s: constraint %s coord %d has low limit >= upper limit\n", caller, name, i);
                problem = true;
            }
        }
    }
    // The chosen text is itself the format string, so neither alternative may contain a percent
    // sign.
    fprintf(stderr, problem ? "\n\n\n" : "No problem found.\n\n\n");
}

} // namespace Bk
