#ifndef QODC_ROW_PRIMITIVES_H
#define QODC_ROW_PRIMITIVES_H

#include "QodcExport.h"
QODC_API_BEGIN

/// Geometric rows from which the joint kinds are assembled: two axes kept
/// perpendicular, a point kept on a plane, two points joined, two points kept at a
/// distance, a rotation about an axis, an orbital angle, and a full relative
/// orientation.
///
/// Each primitive writes, for one to three rows from its start row, the Jacobian
/// rows of body 0 (G[0]) and body 1 (G[1]) and the row flags into the row cursor;
/// with set_factors non-zero it also writes phi and unbounded force bounds. A
/// Jacobian row is six reals, linear x, y, z then angular x, y, z, taken against the
/// body's centre-of-mass velocity and its world angular velocity. For every row
/// that writes phi, J·v is the rate of change of phi. Blocks are expected to be
/// zero beforehand: only the parts a row uses are written.
///
/// Conventions of the arguments: w[k] is body k's world attachment frame (rows 0
/// to 2 its x, y and z axes, row 3 its origin); p[k] is body k's lever arm
/// (attachment origin minus the body's centre of mass, world coordinates); d01 is
/// the origin of frame 0 minus that of frame 1. Every function returns the number
/// of rows written.

#include "QoTypes.h"
#include "QodsInputRowFactors.h"

struct QodcConstraintHeader;

/// One angular row keeping r1 (turning with body 0) perpendicular to r2 (turning
/// with body 1); phi = r1 . r2.
int QodcSetDot1Constraint(QodsInputRowFactors* factors, QodsGBlock* G, int start_row, const QoReal* r1,
                          const QoReal* r2, int set_factors);
/// One linear row keeping the separation d01 along the normal n at zero; n turns with
/// body ref_body (0 or 1); phi = d01 . n.
int QodcSetDot2Constraint(QodsInputRowFactors* factors, QodsGBlock* G, int start_row, const QoReal* d01,
                          const QoReal* n, const QoVector3* p, int ref_body, int set_factors);
/// Three linear rows joining the two attachment origins: along the axes of
/// w[linearAxisReferenceBody], or along the world axes when it is negative.
int QodcSetSphericalConstraint(QodsInputRowFactors* factors, QodsGBlock* G, int start_row, const QoMatrix4* w,
                               const QoVector3* p, int linearAxisReferenceBody, int set_factors);
/// One linear row keeping the origins at distance d0; phi = |d01| - d0, with the
/// direction (1, 0, 0) when the origins coincide.
int QodcSetDistanceConstraint(QodsInputRowFactors* factors, QodsGBlock* G, int start_row, const QoReal* d01,
                              const QoVector3* p, QoReal d0, int set_factors);
/// One angular row on the relative rotation about n; never writes phi or bounds.
int QodcSetAxialConstraint(QodsInputRowFactors* factors, QodsGBlock* G, int start_row, const QoReal* n,
                           int set_factors);
/// One angular row whose J·v is minus the rate of atan2(v . d01, u . d01), with u and v
/// turning with body ref_body; never writes phi or bounds.
int QodcSetDot1AngleConstraint(QodsInputRowFactors* factors, QodsGBlock* G, int iRow, int ref_body, const QoReal* u,
                               const QoReal* v, const QoVector3* p, const QoReal* d01, int set_factors);
/// Three angular rows holding the relative orientation of the two frames at qr0 and
/// turning it at omega0. Frame k's world orientation is Q0[k] qatt[k] (Q0[k] a body
/// quaternion or null, qatt[k] used when use_q[k] is set). phi is twice the vector
/// part of the orientation error, v0 the target rate; bounds always unbounded. A
/// body's block is written only when velocity[k] is not null. The relative
/// orientation conj(q1) q0 is copied to QR when QR is not null.
int QodcSetSphericalLock(QodsInputRowFactors* factors, QodsGBlock* G, int start_row, QoReal* const* velocity,
                         const int* use_q, const QoVector4* qatt, QoReal* const* Q0, const QoVector4 qr0,
                         const QoVector3 omega0, QoReal* QR);
/// Two angular rows keeping the x axes of both frames parallel: from perpendicular
/// axes when a body spins fast, else the y and z rows of a spherical lock on the
/// record's reference frames.
int QodcAdd2AxesOrientationRows(QodcConstraintHeader* constraintHead, QodsInputRowFactors* factors, QodsGBlock* G,
                                int rows, const QoMatrix4* w);
/// The slot (0 or 1) whose solver body integrates its spin on its own, or -1.
int QodcGetConstraintFastSpinBodyID(const QodcConstraintHeader* constraint);

QODC_API_END

#endif
