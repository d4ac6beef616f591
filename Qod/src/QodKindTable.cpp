/*
 * Describes each constraint kind in one constant table and creates and resets records from it. An
 * entry gives the kind's row count, bodies, builder, limits, friction references and hooks.
 * QodKindCreate takes a record from the world's pool, copies the entry into it, resets it, runs
 * the create hook and inserts it into the world; QodKindReset repeats the reset but first releases
 * what the fields hold. Lookups index the table directly by kind id, so the order of the entries
 * is checked at compile time.
 */
#include "QodKindTable.h"

#include "QodContact.h"
#include "QodCoupled.h"
#include "QodRPROJoint.h"
#include "QodUserConstraint.h"
#include "QodWheels.h"
#include "QodWorld.h"
#include "QodcContactBuilder.h"
#include "QodcCouplingBuilders.h"
#include "QodcJointBuilders.h"
#include "QodcWinchBuilders.h"

namespace {

// The first digit in these names is the coordinate and the second the body reference: kLinear20 is
// the third axis of body 0, kAngular01 the first coordinate with body 1. resetAs copies both into
// the limit record.
constexpr QodLimitDesc kAngular00 = {kQodLimitTypeAngular, 0, 0};
constexpr QodLimitDesc kAngular01 = {kQodLimitTypeAngular, 0, 1};
constexpr QodLimitDesc kAngular10 = {kQodLimitTypeAngular, 1, 0};
constexpr QodLimitDesc kAngular11 = {kQodLimitTypeAngular, 1, 1};
constexpr QodLimitDesc kAngular20 = {kQodLimitTypeAngular, 2, 0};
constexpr QodLimitDesc kLinear00 = {kQodLimitTypeLinear, 0, 0};
constexpr QodLimitDesc kLinear10 = {kQodLimitTypeLinear, 1, 0};
constexpr QodLimitDesc kLinear20 = {kQodLimitTypeLinear, 2, 0};
constexpr QodLimitDesc kDistance = {kQodLimitTypeDistance, -1, 0};
constexpr QodLimitDesc kDistance00 = {kQodLimitTypeDistance, 0, 0};

// The order within each layout fixes the record that a limit occupies. Accessors that use fixed
// indices, such as those of the cylindrical and A1P3 joints, would return another limit if a
// layout were rearranged.
constexpr QodLimitDesc kHingeLimits[] = {kAngular01};
constexpr QodLimitDesc kPrismaticLimits[] = {kLinear00};
constexpr QodLimitDesc kUniversalLimits[] = {kAngular00, kAngular11};
constexpr QodLimitDesc kSpringLimits[] = {kDistance};
constexpr QodLimitDesc kCylindricalLimits[] = {kLinear00, kAngular00};
// The distance kind has this one record but counts 0 limits, so it is reset like the others while
// iNumLimits stays 0.
constexpr QodLimitDesc kDistanceLimits[] = {kLinear00};
constexpr QodLimitDesc kDoubleHingeLimits[] = {kDistance00, kAngular00, kAngular01};
constexpr QodLimitDesc kA1P3Limits[] = {kAngular00, kLinear00, kLinear10, kLinear20};
constexpr QodLimitDesc kA2P3Limits[] = {kAngular00, kAngular11, kLinear00, kLinear10, kLinear20};
constexpr QodLimitDesc kMotorLimits[] = {kAngular00};
constexpr QodLimitDesc kCarWheelLimits[] = {kLinear00, kAngular11, kAngular00};
constexpr QodLimitDesc kWheelConstraintLimits[] = {kLinear00, kLinear10, kAngular00, kAngular11};
// Translations along, then rotations about, the three axes of body 0's frame.
constexpr QodLimitDesc kUserLimits[] = {kLinear00, kLinear10, kLinear20, kAngular00, kAngular10, kAngular20};

// Entry i is the part reference index for friction[i], and -1 leaves that one as the base reset
// made it. For the hinge only friction[3] is set, to 1.
constexpr int kHingeFriction[6] = {-1, -1, -1, 1, -1, -1};
constexpr int kPrismaticFriction[6] = {0, -1, -1, -1, -1, -1};
constexpr int kUniversalFriction[6] = {-1, -1, -1, 0, 1, -1};
constexpr int kCylindricalFriction[6] = {0, -1, -1, 0, -1, -1};
constexpr int kA1P3Friction[6] = {0, 0, 0, 0, -1, -1};
constexpr int kA2P3Friction[6] = {0, 0, 0, 0, 1, -1};
constexpr int kCarWheelFriction[6] = {0, -1, -1, 0, 1, -1};
constexpr int kWheelConstraintFriction[6] = {0, 0, -1, 0, 1, -1};

// Passes the counted limits and the number of records separately, as the two may differ. The
// layout must be an array by name, because a pointer would make the sizeof quotient wrong.
#define QOD_LIMITS(counted, layout) withLimits(counted, (int)(sizeof layout / sizeof layout[0]), layout)

// In kind-id order; the check below holds every entry to its index.
constexpr QodKindDesc kKinds[] = {
    QodKind(QodcBSJOINT, 9, QodcAddBSJoint).withFields(QodBSJointCreateFields, nullptr),
    QodKind(QodcHINGE, 13, QodcAddHinge)
        .QOD_LIMITS(1, kHingeLimits)
        .withFriction(kHingeFriction)
        .withFields(QodHingeCreateFields, nullptr),
    QodKind(QodcPRISMATIC, 13, QodcAddPrismatic).QOD_LIMITS(1, kPrismaticLimits).withFriction(kPrismaticFriction),
    QodKind(QodcCARWHEEL2, 14, QodcAddCarWheel2)
        .QOD_LIMITS(3, kCarWheelLimits)
        .withBodyHooks(QodCarWheel2SetBodies, QodWheelSetBody)
        .withFriction(kCarWheelFriction)
        .withFields(QodCarWheel2CreateFields, QodCarWheel2ResetFields, QodWheelReleaseWheelBody),
    QodKind(QodcWHEELCONSTRAINT, 14, QodcAddWheelConstraint)
        .QOD_LIMITS(4, kWheelConstraintLimits)
        .withBodyHooks(QodWheelConstraintSetBodies, QodWheelSetBody)
        .withFriction(kWheelConstraintFriction)
        .withFields(QodWheelConstraintCreateFields, QodWheelConstraintResetFields, QodWheelReleaseWheelBody),
    QodKind(QodcCONTACT, 6, QodcAddContact)
        .withAxisHook(QodContactSetNormal)
        .withFields(QodContactCreateFields, QodContactResetFields, QodContactDestroyParams),
    QodKind(QodcFIXEDPATH, 9, QodcAddFixedPath).withFields(nullptr, QodFixedPathResetFields),
    QodKind(QodcRPROJOINT, 12, QodcAddRPROJoint)
        .withKinematic(QodRPROJointUpdateKinematic)
        .withBodyHooks(nullptr, QodRPROConstraintSetBody)
        .withFields(nullptr, QodRPROJointResetFields),
    QodKind(QodcUNIVERSAL, 14, QodcAddUniversal)
        .QOD_LIMITS(2, kUniversalLimits)
        .withFriction(kUniversalFriction)
        .withFields(QodUniversalCreateFields, QodUniversalResetFields),
    QodKind(QodcHOMOKINETIC, 10, QodcAddHomokinetic).withFields(QodHomokineticCreateFields, QodHomokineticResetFields),
    QodKind(QodcLINEAR1, 7, QodcAddLinear1),
    QodKind(QodcLINEAR2, 8, QodcAddLinear2),
    QodKind(QodcLINEAR3, 10, QodcAddLinear3),
    QodKind(QodcANGULAR3, 9, QodcAddAngular3).withFields(nullptr, QodAngular3ResetFields),
    QodKind(QodcSPRING, 7, QodcAddSpring).QOD_LIMITS(1, kSpringLimits).withFields(nullptr, QodSpringResetFields),
    QodKind(QodcCONELIMIT, 7, QodcAddConeLimit).withFields(nullptr, QodConeLimitResetFields),
    QodKind(QodcGEARRATIO, 1, QodcAddGearRatio)
        .withBodies(4)
        .withKinematic(QodGearRatioUpdateKinematic)
        .withFields(nullptr, QodGearRatioResetFields),
    QodKind(QodcCONTACTGEAR, 1, QodcAddContactGear)
        .withKinematic(QodContactGearUpdateKinematic)
        .withFields(nullptr, QodContactGearResetFields),
    QodKind(QodcSCREWJOINT, 1, QodcAddScrewJoint).withBodies(4).withFields(nullptr, QodScrewJointResetFields),
    QodKind(QodcWINCHJOINT, 2, QodcAddWinchJoint)
        .withBodies(4)
        .withKinematic(QodWinchUpdateKinematic)
        .withFields(nullptr, QodWinchJointResetFields),
    QodKind(QodcDOUBLEWINCHJOINT, 1, QodcAddDoubleWinchJoint)
        .withKinematic(QodDoubleWinchUpdateKinematic)
        .withFields(nullptr, QodDoubleWinchJointResetFields),
    QodKind(QodcSUMDISTANCE, 1, QodcAddSumDistance)
        .notLockable()
        .withBodies(6)
        .withKinematic(QodSumDistanceUpdateKinematic)
        .withFields(nullptr, QodSumDistanceResetFields),
    QodKind(QodcCYLINDRICAL, 14, QodcAddCylindrical)
        .QOD_LIMITS(2, kCylindricalLimits)
        .withFriction(kCylindricalFriction),
    QodKind(QodcDISTANCE, 7, QodcAddDistance)
        .QOD_LIMITS(0, kDistanceLimits)
        .withFields(nullptr, QodDistanceResetFields),
    QodKind(QodcDOUBLEHINGE, 8, QodcAddDoubleHinge).QOD_LIMITS(3, kDoubleHingeLimits),
    QodKind(QodcDIFFERENTIAL, 1, QodcAddDifferential)
        .notLockable()
        .withBodies(6)
        .withKinematic(QodDifferentialUpdateKinematic)
        .withFields(nullptr, QodDifferentialJointResetFields),
    QodKind(QodcCOUPLEDDISTANCE, 1, QodcAddCoupledDistance)
        .notLockable()
        .withBodies(3)
        .withFields(nullptr, QodCoupledDistanceResetFields),
    QodKind(QodcA1P3JOINT, 16, QodcAddA1P3Joint).QOD_LIMITS(4, kA1P3Limits).withFriction(kA1P3Friction),
    QodKind(QodcA2P3JOINT, 16, QodcAddA2P3Joint).QOD_LIMITS(5, kA2P3Limits).withFriction(kA2P3Friction),
    QodKind(QodcMOTORJOINT, 2, QodcAddMotorJoint).QOD_LIMITS(1, kMotorLimits),
    // The host installs the user kind's rows.
    QodKind(QodcUSER, -1, nullptr)
        .notLockable()
        .QOD_LIMITS(6, kUserLimits)
        .withFields(nullptr, QodUserConstraintResetFields),
    QodKind(QodcGENERICCONSTRAINT, 13, QodcAddGenericConstraint)
        .notLockable()
        .withBodies(6)
        .withKinematic(QodGenericConstraintUpdateKinematic),
};

#undef QOD_LIMITS

// Runs in the compiler through the static_assert below, so an entry placed out of order stops the
// build and costs nothing at run time.
constexpr bool everyEntryAtItsTag()
{
    for (int i = 0; i < (int)(sizeof kKinds / sizeof kKinds[0]); ++i) {
        if (kKinds[i].tag != i) {
            return false;
        }
    }
    return true;
}
// The bounds test in QodKindDescOf relies on this count; with fewer entries a valid id could read
// past the table's end.
static_assert(sizeof kKinds / sizeof kKinds[0] == QodcJointTypeCount, "one entry per kind id");
static_assert(everyEntryAtItsTag(), "entry i of the kind table describes kind i");

// The limits of every kind follow the row header directly; this reaches them whether the
// kind counts them or not (the distance kind keeps one it does not count).
QodcLimit* limitRecord(QodBaseConstraint* c, int i)
{
    // Steps over the header by its size and then by i whole limits. This holds only while a kind
    // with limits keeps them as the first member after the header, with no padding between; i must
    // stay below the kind's limitRecords.
    return reinterpret_cast<QodcLimit*>(reinterpret_cast<char*>(&c->bclH) + sizeof(QodcConstraintHeader)) + i;
}

// The reset shared by creation and QodKindReset; a new record holds nothing to release.
void resetAs(QodBaseConstraint* c, const QodKindDesc& d, bool release)
{
    // An enabled constraint is taken out of use before its fields are released and rewritten.
    if (QodConstraintIsEnabled(c)) {
        QodConstraintDisable(c);
    }
    // Must come before resetFields, which could otherwise overwrite what the hook still needs to
    // release.
    if (release && d.releaseFields) {
        d.releaseFields(c);
    }
    // Runs over the records, not the counted limits, so that the distance kind's uncounted limit
    // is reset too.
    for (int i = 0; i < d.limitRecords; ++i) {
        QodcLimit* l = limitRecord(c, i);
        QodLimitReset(l);
        // Written after QodLimitReset so that the layout from the table has the last word on these
        // three fields.
        l->type = d.limits[i].type;
        l->coord = d.limits[i].coord;
        l->bodyRef = d.limits[i].bodyRef;
    }
    if (d.resetFields) {
        d.resetFields(c);
    }
    BaseConstraintReset(c);
    // Follows BaseConstraintReset so that the base reset cannot undo these indices. Kinds without
    // a friction layout have a null frictionRef, and the loop then ends before its first pass.
    for (int i = 0; d.frictionRef && i < 6; ++i) {
        if (d.frictionRef[i] >= 0) {
            c->bclH.friction[i].setPartReferenceIndex(d.frictionRef[i]);
        }
    }
}

} // namespace

// An id outside the table gives null. The create and reset functions below do not go through this
// test.
const QodKindDesc* QodKindDescOf(int tag) { return tag >= 0 && tag < QodcJointTypeCount ? &kKinds[tag] : nullptr; }

QodBaseConstraint* QodKindCreateInPool(QoPool* pool, int tag)
{
    // The tag must be a valid kind id, from 0 to QodcJointTypeCount - 1, since it indexes the
    // table unchecked.
    const QodKindDesc& d = kKinds[tag];
    QodBaseConstraint* c = BaseConstraintCreateInPool(pool);
    // Without a record from the pool nothing has been set up yet, so there is nothing to undo.
    if (!c) {
        return nullptr;
    }
    c->bclH.tag = d.tag;
    c->bclH.max_rows = d.maxRows;
    c->bclH.n_bodies = d.bodies;
    // Takes the counted limits: 0 for the distance kind, although resetAs still resets its one
    // record.
    c->head.iNumLimits = d.countedLimits;
    c->head.bclFunction = d.builder;
    // A hook that the table leaves null keeps whatever BaseConstraintCreateInPool put in the
    // record; the same goes for the three hooks below.
    if (d.kinematic) {
        c->head.updateKinematicFunction = d.kinematic;
    }
    if (d.setBodies) {
        c->head.setBodyFunc = d.setBodies;
    }
    if (d.setBody) {
        c->head.set1BodyFunc = d.setBody;
    }
    if (d.setAxis) {
        c->head.setAxisFunc = d.setAxis;
    }
    // A new record owns nothing yet, so the release hook is skipped: it would act on fields that
    // have not been set.
    resetAs(c, d, false);
    // Comes after the reset so that the values it sets are not overwritten by it. It is not part
    // of resetAs, so a later reset does not repeat it.
    if (d.createFields) {
        d.createFields(c);
    }
    return c;
}

QodBaseConstraint* QodKindCreate(QodWorld* w, int tag)
{
    // A null world gives a null constraint, as does a pool that yields no record.
    if (!w) {
        return nullptr;
    }
    QodBaseConstraint* c = QodKindCreateInPool(&w->constraintPool, tag);
    if (c) {
        // Inserted only once it is fully set up, so the world does not receive a half-built
        // constraint.
        QodWorldInsertConstraint(w, c);
    }
    return c;
}

// The tag comes from the caller and is not compared with the record's own; another kind's tag
// would write that kind's limits and fields over this record. The record stays in its world and
// keeps the function hooks set at creation, as far as the table is concerned.
void QodKindReset(QodBaseConstraint* c, int tag) { resetAs(c, kKinds[tag], true); }
