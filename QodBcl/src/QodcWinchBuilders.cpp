/*
 * Turns two kinds of cable joint into solver rows. Both builders check the row capacity, begin a
 * builder frame, write a distance row, replace its force bounds and rate, and finish through
 * QodcEndConstraint. The single winch carries its drum coordinate and rest length in the joint
 * from one step to the next and may add a second row at an end of its range. The double winch
 * works from stored attachment points and writes nothing back to its joint itself.
 */
#include "QodcWinchBuilders.h"

#include "QoMessage.h"
#include "QoVectorKernel.h"
#include "QodBaseConstraint.h"
#include "QodCoupled.h"
#include "QodVectorOps.h"
#include "QodcBuilderFrame.h"
#include "QodcCouplingRows.h"
#include "QodcEndConstraint.h"
#include "QodcRowFactors.h"
#include "QodcRowPrimitives.h"

#include <math.h>

using namespace QodcCoupling;

// On the angular path pos must hold the previous coordinate, since the new one is computed from
// it; the linear path overwrites it. Frame 0 lying 2 ahead of frame 3 along its own x axis gives
// -2.
void UpdateGearPos(const QoMatrix4* w, int linear, QoReal* pos)
{
    if (linear) {
        const QoReal d[3] = {w[0][3][0] - w[3][3][0], w[0][3][1] - w[3][3][1], w[0][3][2] - w[3][3][2]};
        *pos = -QoDot3(d, w[0][0]);
        return;
    }
    *pos = -QodcUpdateRotationalPosition(-*pos, w[3][2], w[0][2], w[0][1]);
}

void QodcUpdateWinchPositions(QodcConstraintHeader* head)
{
    // The cast relies on the header being the first member of the joint.
    QodcWinchJoint* w = reinterpret_cast<QodcWinchJoint*>(head);
    QoMatrix4 W[6];
    QoVector3 p[6];
    QoReal d01[3];
    QodcComputeWorldFrames(head, W, p, d01);
    if (head->b[0]) {
        UpdateGearPos(W, !isAngular(w->velocityIndex), &w->position);
    }
}

void QodcUpdateDoubleWinchPositions(QodcConstraintHeader*) {}

int QodcAddWinchJoint(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params)
{
    QodcWinchJoint* w = static_cast<QodcWinchJoint*>(constraint);
    QodcConstraintHeader* head = &w->head;
    // Leaving here keeps the stored position and rest length as they were.
    if (!rowsFit(head, 1)) {
        return 0;
    }
    QodcBuilderFrame b;
    QodcBuilderFrameBegin(&b, clist, head, params);
    const QoReal d[3] = {b.W[1][3][0] - b.W[2][3][0], b.W[1][3][1] - b.W[2][3][1], b.W[1][3][2] - b.W[2][3][2]};
    const QoReal L = sqrt(QoDot3(d, d));
    const bool linear = !isAngular(w->velocityIndex);
    const QoReal* x0 = b.W[0][0];
    const QoReal* x3 = b.W[3][0];

    // The drum pays the cable out or in: the rest length follows its coordinate, or
    // moves with its rate, and stops at the ends of its range.
    bool atMinimum = false, atMaximum = false;
    QoReal drumBound = 0.0;
    QoReal cableUpper = w->min_torque;
    if (w->ratio != 0.0 && head->b[0]) {
        if (w->positional) {
            UpdateGearPos(b.W, linear, &w->position);
            // Absolute: position 3, differentialposition 1 and ratio 0.5 give a rest length of 2,
            // whatever it was before.
            w->distance = (w->differentialposition + w->position) * w->ratio;
        } else {
            const QodsBody* drum = head->b[0];
            QoReal rate = QoDot3(x0, linear ? drum->vel : drum->velrot);
            if (const QodsBody* reference = head->b[3]) {
                rate -= QoDot3(b.W[w->refBodyAxis][0], linear ? reference->vel : reference->velrot);
            }
            // Incremental: rate 2, differential 0, ratio 0.5, step 0.01 and winchdir 1 shorten the
            // rest length by 0.01.
            w->distance += -(rate + w->differential) * w->ratio * params->stepsize * w->winchdir;
        }
        // The comparisons are strict, so a length exactly at a limit adds no stop row.
        if (w->distance < w->mindistance) {
            w->distance = w->mindistance;
            atMinimum = true;
        } else if (w->distance > w->maxdistance) {
            w->distance = w->maxdistance;
            atMaximum = true;
            drumBound = fmax(w->max_torque, w->min_torque);
            if (L >= w->maxdistance && w->max_torque > w->min_torque) {
                cableUpper = w->max_torque;
            }
        }
    }

    QodsInputRowFactors* f = &b.cursor;
    // The offset of 1 maps the helper's two bodies to blocks 1 and 2, the cable ends. The helper
    // also sets unlimited bounds, so the real ones must be written after it.
    QodcSetDistanceConstraint(f, b.G + 1, 0, d, b.p + 1, w->distance, 1);
    f->lower[0] = -w->max_torque;
    f->upper[0] = cableUpper;
    f->v0[0] = 0.0;
    addAxis(b.G[0][0], w->velocityIndex, x0, w->ratio);
    addAxis(b.G[3][0], w->velocityIndex, x3, -w->ratio);

    int rows = 1;
    // Without room for a second row, the clamped rest length still holds.
    if ((atMinimum || atMaximum) && rowsFit(head, 2)) {
        addAxis(b.G[0][1], w->velocityIndex, x0, 1.0);
        // The stop pushes one way only: its force range is [-max_torque, 0] at the minimum and
        // starts from 0 at the maximum.
        addAxis(b.G[3][1], w->velocityIndex, x3, -1.0);
        // Flags 0: the end of the constraint treats the drum's stop as a linear velocity row.
        setRow(f, 1, 0.0, 0.0, atMinimum ? -w->max_torque : 0.0, atMinimum ? 0.0 : drumBound, 0);
        rows = 2;
    }
    return QodcEndConstraint(clist, head, f, rows, params);
}

int QodcAddDoubleWinchJoint(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params)
{
    QodcDoubleWinchJoint* w = static_cast<QodcDoubleWinchJoint*>(constraint);
    QodcConstraintHeader* head = &w->head;
    if (!rowsFit(head, 1)) {
        return 0;
    }
    QodcBuilderFrame b;
    QodcBuilderFrameBegin(&b, clist, head, params);
    const double* P0 = w->line_attachment_pos[0];
    const double* P1 = w->line_attachment_pos[1];
    const QoReal d[3] = {P0[0] - P1[0], P0[1] - P1[1], P0[2] - P1[2]};
    QoVector3 arms[2];
    leverArm(head, 0, P0, arms[0]);
    leverArm(head, 1, P1, arms[1]);
    QodsInputRowFactors* f = &b.cursor;
    // With set_factors 0 the helper leaves phi and the bounds alone, and its rest length argument
    // has no effect; all are filled in below.
    QodcSetDistanceConstraint(f, b.G, 0, d, arms, 0.0, 0);
    f->lower[0] = -w->max_force;
    f->upper[0] = -w->min_force;
    f->v0[0] = w->differential;
    // The strands between the pulleys share the rest length; with no strand there is no
    // share to hold, and the row keeps only its rate.
    if (w->line_count == 0.0) {
        QoWarning(0, "QodcAddDoubleWinchJoint: the line count is 0; the line length is not corrected.\n");
        f->phi[0] = 0.0;
    } else {
        // Length 3, distance 10 and 4 strands give an error of 3 - 2.5 = 0.5.
        f->phi[0] = sqrt(QoDot3(d, d)) - w->distance / w->line_count;
    }
    return QodcEndConstraint(clist, head, f, 1, params);
}
