#ifndef QODC_COUPLING_BUILDERS_H
#define QODC_COUPLING_BUILDERS_H

#include "QodcExport.h"
QODC_API_BEGIN

/// Row builders of the coupling kinds. Each takes the partition's row store,
/// the kind's row record and the step's row parameters and returns the rows it added
/// (0 or 1, never friction rows). Each coupled body has a reference body that carries
/// the reaction; the coupling acts on the relative motion of the two.

#include "QoTypes.h"

struct QodsConstraints;
struct QodcConstraintParameters;
struct QodcConstraintHeader;
struct QodcGearRatio;

int QodcAddGearRatio(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddContactGear(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddScrewJoint(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddDifferential(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddSumDistance(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
int QodcAddCoupledDistance(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);

/// Recomputes a gear ratio's frames (its engage-mode frames too) and reads its two
/// coordinates into pos.
void QodcUpdateGearPositions(QodcConstraintHeader* head);
/// Recomputes a differential's frames and reads its three coordinates into pos.
void QodcUpdateDifferentialGearPositions(QodcConstraintHeader* head);
/// The coordinate of slot i against reference slot j from the world frames w: for a
/// velocity index above 2 the angle of frame i about its x axis, unwrapped against *pos;
/// otherwise the offset of frame i's origin from frame j's along frame i's x axis.
void UpdateGearPos(const QoMatrix4* w, double* pos, int i, int j, int velocityIndex);
/// Engage mode: rebuilds frames 2 and 3 from frames 0 and 1 so that their y axes point
/// along n, the unit line from origin 1 to origin 0 (frame 2's y axis when the origins
/// coincide within 1e-7); dist is the distance of the origins.
void FixGearRatioReferenceFrame(const QodcGearRatio* gear, QoMatrix4* w, QoReal* n, QoReal* dist);

QODC_API_END

#endif
