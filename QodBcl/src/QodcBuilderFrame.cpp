/*
 * Prepares the building of one constraint's rows: it places each attachment frame in the world,
 * derives lever arms and the separation of the first two origins, and points a row cursor at the
 * first free row of the store. Jacobian rows go to zeroed scratch blocks inside the frame, while
 * phi, bounds and softness are written straight into the store.
 */
#include "QodcBuilderFrame.h"

#include "QoMath.h"
#include "QodBaseConstraint.h"
#include "QodcRowFactors.h"

#include <string.h>

void QodcComputeWorldFrames(const QodcConstraintHeader* head, QoMatrix4* W, QoVector3* p, QoReal* d01)
{
    for (int i = 0; i < head->n_bodies && i < 6; ++i) {
        const QoVector4* transform = head->r[i];
        if (transform) {
            QoMatrix4TMCompound(W[i], head->ref[i], transform);
            for (int k = 0; k < 3; ++k) {
                p[i][k] = W[i][3][k] - transform[3][k];
            }
        } else {
            // A slot without a transform is fixed to the world: its reference frame already is the
            // world frame.
            memcpy(W[i], head->ref[i], sizeof(QoMatrix4));
            for (int k = 0; k < 3; ++k) {
                p[i][k] = W[i][3][k];
            }
        }
    }
    for (int k = 0; k < 3; ++k) {
        d01[k] = W[0][3][k] - W[1][3][k];
    }
}

void QodcBuilderFrameBegin(QodcBuilderFrame* frame, QodsConstraints* clist, const QodcConstraintHeader* head,
                           const QodcConstraintParameters* params)
{
    const int r0 = clist->n_constraint_rows;
    frame->r0 = r0;
    memset(frame->scratch, 0, sizeof frame->scratch);
    for (int i = 0; i < 6; ++i) {
        // These pointers lead into the frame's own scratch, so a bytewise copy of the frame would
        // still write to the original.
        frame->G[i] = frame->scratch[i];
    }
    QodsInputRowFactors& f = frame->cursor;
    f.phi = clist->phi + r0;
    f.v0 = clist->v0 + r0;
    f.lower = clist->lower + r0;
    f.upper = clist->upper + r0;
    f.xepsilon = clist->xepsilon + r0;
    f.xgamma = clist->xgamma + r0;
    f.flags = clist->flags + r0;
    f.G = frame->G;
    f.invTimeStep = params->h_inv;
    QodcComputeWorldFrames(head, frame->W, frame->p, frame->d01);
}
