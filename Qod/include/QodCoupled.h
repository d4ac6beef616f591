#ifndef QOD_COUPLED_H
#define QOD_COUPLED_H

#include "QodExport.h"
QOD_API_BEGIN

/// Records of the coupled kinds: gears, screw, differential, winches and line lengths.
/// Each couples the motion of several bodies through one row (a winch at the end of its
/// cable two) bounded by the kind's torque or force limits.
///
/// A coupled coordinate of slot i against reference slot j is read from the two slots'
/// world attachment frames: for an angular coordinate (velocity index above 2) the
/// unwrapped angle of frame i about its primary axis relative to frame j, for a linear
/// one the displacement of frame i's origin from frame j's along frame i's primary axis.

#include "QodKindRecord.h"

enum QodGearType { kGearCircular = 0, kGearLinear = 1, kGearWorm = 2 };

/// Gear ratio: slots 0 and 1 the geared bodies, 2 and 3 their reference bodies;
/// coordinate 0 is slot 0 against slot 2, coordinate 1 slot 1 against slot 3. The row
/// holds pos[0] + ratio pos[1] + differentialposition at zero moving at `differential`.
struct QodcGearRatio {
    QodcConstraintHeader head;
    QoReal ratio;                      ///< coupling ratio
    QoReal radius0, radius1;           ///< radii of the gears, kept for the object layer
    QoReal max_torque, min_torque;     ///< bounds of the coupling torque
    QoReal differentialposition;       ///< positional offset of the coupling
    QoReal positionOffsetMeanLifetime; ///< time over which a positional error is corrected
    QoReal backLash;                   ///< free play of the positional coupling
    QoReal differential;               ///< rate offset of the coupling
    int velocityIndex[2];              ///< velocity index of each coupled coordinate
    int refBodyAxis[2];                ///< slots whose primary axes carry the reactions
    int positional;                    ///< hold positions too
    double pos[2];                     ///< the two coordinates
    QoBool engageMode;                 ///< recompute the reference frames before reading positions
};
/// Screw: slot 0 turns, slot 1 advances, slots 2 and 3 their reference bodies; the
/// turn rate minus ratio times the advance rate is held at `differential`.
struct QodcScrewJoint {
    QodcConstraintHeader head;
    QoReal ratio;                  ///< turn per unit of advance
    QoReal max_torque, min_torque; ///< bounds of the coupling torque
    QoReal differential;           ///< rate offset
    int refBodyAxis[2];            ///< slots whose primary axes carry the reactions
};
/// Differential: coordinate k (k = 0, 1, 2) is slot k against slot k + 3; the row holds
/// ratio[0] w0 + ratio[1] w1 + ratio[2] w2 at zero.
struct QodcDifferential {
    QodcConstraintHeader head;
    double ratio[3];                   ///< weight of each shaft
    QoReal min_torque, max_torque;     ///< bounds of the coupling torque
    int refBodyAxis[3];                ///< slots whose primary axes carry the reactions
    int velocityIndex[3];              ///< kind of each coordinate: 0 to 2 linear, 3 to 5 angular
    int positional;                    ///< hold positions too
    double pos[3];                     ///< the three coordinates
    QoReal differentialposition;       ///< positional offset
    QoReal positionOffsetMeanLifetime; ///< time over which a positional error is corrected
};
/// Contact gear: two toothed wheels, racks or worms in mesh (slots 0 and 1). Each gear's
/// attachment point is its centre and its primary axis its rotation axis (a rack's
/// direction for a rack). The kinematic update finds the meshing point, the tooth-force
/// direction and the tooth offset that the row then closes.
struct QodcContactGear {
    QodcConstraintHeader head;
    double radius[2];                            ///< pitch radius of each gear
    QoReal max_force_forward, max_force_reverse; ///< bounds of the tooth force
    QoReal stiffness, damping;                   ///< softness of the teeth; DBL_MAX stiffness is rigid
    QoReal offsetPosition;                       ///< tooth offset along fdir, within half a pitch
    QoReal backLash;                             ///< free play of the teeth
    QoReal wormTeethTanAngle;                    ///< tangent of a worm's thread angle
    int teethCount[2];                           ///< teeth of each gear; 0 unknown
    int gearType[2];                             ///< QodGearType of each gear
    double pos[2][3];                            ///< meshing point seen from each gear, world
    double ref_pos[2][3];                        ///< last step's meshing point in each gear body's frame
    QoVector3 fdir;                              ///< direction of the tooth force
    QoBool inContact;
};
/// Winch: slot 0 the drum, slots 1 and 2 the cable's ends, slot 3 the drum's reference
/// body. Paying the cable out or in changes its rest length.
struct QodcWinchJoint {
    QodcConstraintHeader head;
    QoReal ratio;                      ///< cable length per unit of drum coordinate
    QoReal max_torque, min_torque;     ///< magnitudes of the cable's pull and push
    QoReal differential;               ///< drum rate offset
    int positional;                    ///< the rest length follows the drum coordinate
    QoReal position;                   ///< drum coordinate
    QoReal differentialposition;       ///< drum coordinate offset
    QoReal positionOffsetMeanLifetime; ///< kept for the object layer
    QoReal distance;                   ///< rest length of the cable
    QoReal mindistance, maxdistance;   ///< range of the rest length
    QoReal winchdir;                   ///< pay-out sign
    int velocityIndex;                 ///< 0 to 2 a linear drum, 3 to 5 an angular one
    int refBodyAxis;                   ///< slot whose primary axis measures the reference's rate
};
/// Double winch: one line between two pulleys (slots 0 and 1), whose attachment points
/// are their centres and primary axes their rotation axes.
struct QodcDoubleWinchJoint {
    QodcConstraintHeader head;
    double radius[2];                 ///< pulley radii
    QoReal line_count;                ///< strands between the pulleys
    QoReal max_force, min_force;      ///< magnitudes of the line's pull and push
    QoReal differential;              ///< line rate offset
    QoReal distance;                  ///< rest length of the whole line
    QoReal distanceMin, distanceMax;  ///< range of the rest length
    QoBool consider_frame_rotation;   ///< the line's own turning winds the pulleys
    double line_attachment_pos[2][3]; ///< world points where the line leaves each pulley
};
/// Sum of distances: a line through up to six slots; segment k joins slot k and slot k + 1.
struct QodcSumDistance {
    QodcConstraintHeader head;
    double line_count[5];            ///< weight of each segment
    QoReal max_force, min_force;     ///< bounds of the line force
    QoReal differential;             ///< rate of the rest length
    QoReal distance;                 ///< rest length
    QoReal distanceMin, distanceMax; ///< range of the rest length
    QoReal responseTime;             ///< time over which a length error is corrected
    double mid_point_position[5][3]; ///< a fixed world point segment k passes through
    int mid_point_enabled[5];        ///< segment k passes through its mid point
};
/// Coupled distance: holds the offset of slot 1's attachment point from slot 2's along
/// the primary axis of slot 0's frame.
struct QodcCoupledDistance {
    QodcConstraintHeader head;
    QoReal min_force, max_force; ///< bounds of the force
};

QOD_KIND_RECORD(QodGearRatio, bclGearRatio, QodcGearRatio);
QOD_KIND_RECORD(QodScrewJoint, bclScrewJoint, QodcScrewJoint);
QOD_KIND_RECORD(QodDifferentialJoint, bclDifferential, QodcDifferential);
QOD_KIND_RECORD(QodContactGear, bclContactGear, QodcContactGear);
QOD_KIND_RECORD(QodWinchJoint, bclWinchJoint, QodcWinchJoint);
QOD_KIND_RECORD(QodDoubleWinchJoint, bclDoubleWinchJoint, QodcDoubleWinchJoint);
QOD_KIND_RECORD(QodSumDistance, bclSumDistance, QodcSumDistance);
QOD_KIND_RECORD(QodCoupledDistance, bclCoupledDistance, QodcCoupledDistance);

struct QodWorld;

// --- creation and reset -------------------------------------------------------------
//
// For every kind K: QodKCreateInPool takes a record from the pool (null when the pool
// gives none), sets the kind's id, row bound, body count, row builder and kinematic
// update, then resets it; QodKCreate does the same from the world's constraint pool and
// inserts the record into the world; QodKReset disables an enabled record, puts the
// kind fields back to their defaults and resets the common record. A kind's kinematic
// update runs once per step while the record is listed for it
// (QodConstraintSetNeedKinematicUpdate), which its owner asks for.

QodBaseConstraint* QodGearRatioCreateInPool(QoPool* pool);
QodBaseConstraint* QodGearRatioCreate(QodWorld* w);
void QodGearRatioReset(QodBaseConstraint* c);
QodBaseConstraint* QodScrewJointCreateInPool(QoPool* pool);
QodBaseConstraint* QodScrewJointCreate(QodWorld* w);
void QodScrewJointReset(QodBaseConstraint* c);
QodBaseConstraint* QodDifferentialJointCreateInPool(QoPool* pool);
QodBaseConstraint* QodDifferentialJointCreate(QodWorld* w);
void QodDifferentialJointReset(QodBaseConstraint* c);
QodBaseConstraint* QodContactGearCreateInPool(QoPool* pool);
QodBaseConstraint* QodContactGearCreate(QodWorld* w);
void QodContactGearReset(QodBaseConstraint* c);
QodBaseConstraint* QodWinchJointCreateInPool(QoPool* pool);
QodBaseConstraint* QodWinchJointCreate(QodWorld* w);
void QodWinchJointReset(QodBaseConstraint* c);
QodBaseConstraint* QodDoubleWinchJointCreateInPool(QoPool* pool);
QodBaseConstraint* QodDoubleWinchJointCreate(QodWorld* w);
void QodDoubleWinchJointReset(QodBaseConstraint* c);
QodBaseConstraint* QodSumDistanceCreateInPool(QoPool* pool);
QodBaseConstraint* QodSumDistanceCreate(QodWorld* w);
void QodSumDistanceReset(QodBaseConstraint* c);
QodBaseConstraint* QodCoupledDistanceCreateInPool(QoPool* pool);
QodBaseConstraint* QodCoupledDistanceCreate(QodWorld* w);
void QodCoupledDistanceReset(QodBaseConstraint* c);

// --- gear ratio and screw -------------------------------------------------------------
//
// Every function returns 0 and changes nothing for a null record. A torque setter given
// a value beyond the other bound swaps the two roles: the value becomes the other bound,
// the other bound's old value becomes this one, and that old value is returned.

QoReal QodGearRatioGetRatio(const QodBaseConstraint* J);
/// Returns the previous ratio.
QoReal QodGearRatioSetRatio(QodBaseConstraint* J, QoReal r);
/// Returns the previous rate offset.
QoReal QodGearRatioSetDifferential(QodBaseConstraint* J, QoReal d);
QoReal QodGearRatioGetDifferential(const QodBaseConstraint* J);
QoReal QodGearRatioGetMaxTorque(const QodBaseConstraint* J);
QoReal QodGearRatioGetMinTorque(const QodBaseConstraint* J);
/// Returns the previous maximum, or the previous minimum when t is below it (swap).
QoReal QodGearRatioSetMaxTorque(QodBaseConstraint* J, QoReal t);
/// Returns the previous minimum, or the previous maximum when t is above it (swap).
QoReal QodGearRatioSetMinTorque(QodBaseConstraint* J, QoReal t);
/// The reactions act about the reference bodies' axes (slots 2, 3) instead of the geared bodies' (0, 1).
void QodGearRatioUseIndependentReferenceAxes(QodBaseConstraint* J, QoBool independent);
/// Reads both coordinates and sets the offset so that the present configuration has no positional error.
void QodGearRatioResetPositions(QodBaseConstraint* J);

QoReal QodScrewJointGetRatio(const QodBaseConstraint* J);
QoReal QodScrewJointSetRatio(QodBaseConstraint* J, QoReal r);
QoReal QodScrewJointSetDifferential(QodBaseConstraint* J, QoReal d);
QoReal QodScrewJointGetDifferential(const QodBaseConstraint* J);
QoReal QodScrewJointGetMaxTorque(const QodBaseConstraint* J);
QoReal QodScrewJointGetMinTorque(const QodBaseConstraint* J);
QoReal QodScrewJointSetMaxTorque(QodBaseConstraint* J, QoReal t);
QoReal QodScrewJointSetMinTorque(QodBaseConstraint* J, QoReal t);
void QodScrewJointUseIndependentReferenceAxes(QodBaseConstraint* J, QoBool independent);

// --- differential (null record: 0, nothing changed; torque setters swap as above) -------

void QodDifferentialJointSetRatios(QodBaseConstraint* J, QoReal r0, QoReal r1, QoReal r2);
/// Ratio i = 0, 1, 2; 0 for any other index.
QoReal QodDifferentialJointGetRatio(const QodBaseConstraint* J, int i);
QoReal QodDifferentialJointGetMaxTorque(const QodBaseConstraint* J);
QoReal QodDifferentialJointGetMinTorque(const QodBaseConstraint* J);
QoReal QodDifferentialJointSetMaxTorque(QodBaseConstraint* J, QoReal t);
QoReal QodDifferentialJointSetMinTorque(QodBaseConstraint* J, QoReal t);
/// The reactions act about the reference bodies' axes (slots 3, 4, 5) instead of the shafts' (0, 1, 2).
void QodDifferentialJointUseIndependentReferenceAxes(QodBaseConstraint* J, QoBool independent);
/// Reads the three coordinates and sets the offset so that the present configuration has no positional error.
void QodDifferentialJointResetPositions(QodBaseConstraint* J);

// --- winch (null record: 0, nothing changed; setters return the previous value) ------

QoReal QodWinchJointGetRatio(const QodBaseConstraint* J);
QoReal QodWinchJointSetRatio(QodBaseConstraint* J, QoReal r);
QoReal QodWinchJointGetDistance(const QodBaseConstraint* J);
QoReal QodWinchJointSetDistance(QodBaseConstraint* J, QoReal d);
QoReal QodWinchJointGetMaxDistance(const QodBaseConstraint* J);
QoReal QodWinchJointSetMaxDistance(QodBaseConstraint* J, QoReal d);
QoReal QodWinchJointGetMinDistance(const QodBaseConstraint* J);
QoReal QodWinchJointSetMinDistance(QodBaseConstraint* J, QoReal d);
QoReal QodWinchJointGetDifferential(const QodBaseConstraint* J);
QoReal QodWinchJointSetDifferential(QodBaseConstraint* J, QoReal d);
QoReal QodWinchJointGetMaxTorque(const QodBaseConstraint* J);
QoReal QodWinchJointGetMinTorque(const QodBaseConstraint* J);
/// The torques are magnitudes: only a value above 0 is taken and returned; any other
/// leaves the bound as it is and returns it.
QoReal QodWinchJointSetMaxTorque(QodBaseConstraint* J, QoReal t);
QoReal QodWinchJointSetMinTorque(QodBaseConstraint* J, QoReal t);
/// The drum's reference rate is measured about slot 3's axis instead of slot 0's.
void QodWinchJointUseIndependentReferenceAxes(QodBaseConstraint* J, QoBool independent);
/// Measures the drum coordinate and sets the offset so that the positional rest length
/// (differentialposition + position) ratio is the present distance.
void QodWinchJointUpdateDifferentialPosition(QodBaseConstraint* J);

// --- double winch -----------------------------------------------------------------------

/// The library-wide number of iterations that place the line's ends on the pulleys (5
/// when loaded); below 1 the ends stay at the pulley centres.
void QodDoubleWinchJointSetLineAttachmentIterationCount(int iteration);
int QodDoubleWinchJointGetLineAttachmentIterationCount();
/// Places the line's ends on the two pulleys' rims, where the line leaves them towards
/// each other; warns when the line runs along a pulley's axis.
void QodDoubleWinchUpdateLineAttachment(QodBaseConstraint* c);

// --- coupled distance (null record: 0 or nothing; no swap rule) ---------------------------

QoReal QodCoupledDistanceGetMaxForce(const QodBaseConstraint* J);
QoReal QodCoupledDistanceGetMinForce(const QodBaseConstraint* J);
void QodCoupledDistanceSetMaxForce(QodBaseConstraint* J, QoReal f);
void QodCoupledDistanceSetMinForce(QodBaseConstraint* J, QoReal f);

// --- kinematic updates, once per step with the step h ----------------------------------

/// A positional gear's offset drifts at the rate offset.
void QodGearRatioUpdateKinematic(QodBaseConstraint* c, QoReal h);
/// Changes nothing: the target stays where the reset of the positions put it.
void QodDifferentialUpdateKinematic(QodBaseConstraint* c, QoReal h);
/// A positional winch's offset drifts at the rate offset.
void QodWinchUpdateKinematic(QodBaseConstraint* c, QoReal h);
/// The rest length moves at the rate offset, kept in its range.
void QodSumDistanceUpdateKinematic(QodBaseConstraint* c, QoReal h);
/// Finds the meshing point, the tooth-force direction and the tooth offset.
void QodContactGearUpdateKinematic(QodBaseConstraint* c, QoReal h);
/// Places the line's ends and winds the rest length with the pulleys' turning, kept in
/// its range; a line count of 0 warns and leaves the length alone.
void QodDoubleWinchUpdateKinematic(QodBaseConstraint* c, QoReal h);

QOD_API_END

#endif
