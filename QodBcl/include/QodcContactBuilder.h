#ifndef QODC_CONTACT_BUILDER_H
#define QODC_CONTACT_BUILDER_H

#include "QodcExport.h"
QODC_API_BEGIN

/// Row builder of the contact kind: one normal row and one friction row per friction axis
/// of the contact's material whose model is not none (primary, secondary, then about the
/// normal, the primary and the secondary direction), with restitution, compliance,
/// adhesion, the choice between sliding and sticking, the integrated slip displacement of
/// a sticking contact and scaled-box friction handed to the solver.

#include "QoTypes.h"
#include "QodsConstraints.h"

struct QodsConstraints;
struct QodcConstraintParameters;
struct QodcConstraintHeader;
struct QodcContact;

/// Writes the contact's rows into clist and ends the constraint; returns the number of
/// rows (1 to 6), or 0 when the constraint was not handed over.
int QodcAddContact(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);
/// Writes the contact's Jacobian rows into blocks 0 and 1 of G (linear rows only for a
/// body with a velocity) and, when v is not null, the normal, primary and secondary
/// directions into v[0..2]. Without a given direction the primary direction it builds is
/// stored back in the contact.
void QodcGetContactJacobian(QodcContact* contact, QodsGBlock* G, QoVector3* v);
/// v[0..2]: the relative velocity along the contact's rows 0, 1 and 2; zero when head is
/// not a contact.
void QodcContactGetSlipVelocity(QodcConstraintHeader* head, QoReal* v);
/// posRel0 and posRel1: the contact point in the frames of tm0 and tm1, or the point
/// itself for a null transform.
void computeContactRelativePosition(QodcContact* contact);

QODC_API_END

#endif
