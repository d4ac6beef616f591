/*
 * Creates and resets the two constraint kinds whose behaviour a host supplies: one works through a
 * callback and a data pointer, the other is tied to a host constraint object. Creation and reset
 * go through the shared kind table under the kind's id, and QodUserConstraintResetFields writes
 * the first kind's default coordinates. The setters store the host's pointers as given, and
 * nothing here frees them.
 */
#include "QodUserConstraint.h"

#include <float.h>
#include <math.h>

#include "QodKindTable.h"
#include "QodServices.h"
#include "QodWorld.h"
#include "QodcJointBuilders.h"

QodUserConstraint* QodUserConstraintCreate(QodWorld* w) { return (QodUserConstraint*)QodKindCreate(w, QodcUSER); }

void QodUserConstraintReset(QodUserConstraint* c) { QodKindReset((QodBaseConstraint*)c, QodcUSER); }

void QodUserConstraintResetFields(QodBaseConstraint* base)
{
    QodcUserConstraint& u = ((QodUserConstraint*)base)->bclUser;
    // Read the tables by column: coordinates 0 to 2 are linear on axes 0, 1 and 2, coordinates 3
    // and 4 are rotations on axes 1 and 2, and coordinate 5 is a rotation on axis 0. The first
    // five are constrained, which leaves the last as the one open motion.
    static const QodParameterTypeEnum kTypes[6] = {kConstraintLinear1, kConstraintLinear1, kConstraintLinear1,
                                                   kConstraintRot1,    kConstraintRot1,    kConstraintRot2};
    static const int kAxis1[6] = {0, 1, 2, 1, 2, 0};
    u.iNumConstraints = 6;
    for (int i = 0; i < 6; ++i) {
        u.enumParameterType[i] = kTypes[i];
        u.constraintState[i] = i < 5 ? kConstrained : kMotorized;
        u.iAxis1Index[i] = kAxis1[i];
    }
    for (int i = 3; i < 6; ++i)
        u.iAxis2Index[i] = 0;
    u.iBodyIndex[5] = 0;

    // The sixth coordinate starts as a free-turning motorised rotation between -pi and pi.
    QodcLimit& l = u.limit[5];
    l.lock_compliance = 0.0;
    l.lock_damping = 0.0;
    l.motor_desired_vel = 20.0;
    l.motor_fmin = -DBL_MAX;
    l.motor_fmax = DBL_MAX;
    l.currentLimitState = kQodLimitActive;
    l.limit[0].stop = -M_PI;
    l.limit[1].stop = M_PI;
}

void QodUserConstraintSetFunction(QodUserConstraint* c, QodcAddConstraintFn f) { c->head.bclFunction = f; }
QodcAddConstraintFn QodUserConstraintGetFunction(const QodUserConstraint* c) { return c->head.bclFunction; }
void QodUserConstraintSetConstraintData(QodUserConstraint* c, void* d) { c->bclUser.userConstraint = d; }
void* QodUserConstraintGetConstraintData(const QodUserConstraint* c) { return c->bclUser.userConstraint; }

// --- generic constraint ---------------------------------------------------------------------

QodGenericConstraint* QodGenericConstraintCreateInPool(QoPool* pool)
{
    return (QodGenericConstraint*)QodKindCreateInPool(pool, QodcGENERICCONSTRAINT);
}

QodGenericConstraint* QodGenericConstraintCreate(QodWorld* w)
{
    return (QodGenericConstraint*)QodKindCreate(w, QodcGENERICCONSTRAINT);
}

void QodGenericConstraintReset(QodGenericConstraint* c) { QodKindReset((QodBaseConstraint*)c, QodcGENERICCONSTRAINT); }

void QodGenericConstraintSetBkPointer(QodGenericConstraint* c, Bk::BkGenericConstraint* g)
{
    c->bclGenericConstraint.bkGenericConstraint = g;
}

void QodGenericConstraintUpdateKinematic(QodBaseConstraint* c, QoReal h)
{
    // The signature matches head.updateKinematicFunction, through which the world calls its listed
    // constraints. A host pointer that is still null makes the update do nothing.
    QodGenericConstraintUpdateOwner(((QodGenericConstraint*)c)->bclGenericConstraint.bkGenericConstraint, h);
}
