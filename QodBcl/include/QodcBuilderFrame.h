#ifndef QODC_BUILDER_FRAME_H
#define QODC_BUILDER_FRAME_H

#include "QodcExport.h"
QODC_API_BEGIN

/// The common start of every row builder: the row cursor pointed at the row store's
/// next row, the world attachment frames and lever arms of the constraint's bodies,
/// and a zeroed Jacobian scratch area of 6 bodies x 16 rows. A builder keeps the
/// record on its own stack, so builders of different partitions run on different
/// threads without sharing anything.

#include "QoTypes.h"
#include "QodsInputRowFactors.h"

struct QodcConstraintHeader;
struct QodcConstraintParameters;

/// One builder call's frame.
struct QodcBuilderFrame {
    int r0;                     ///< the store's row count when the builder started: the constraint's first row
    QodsInputRowFactors cursor; ///< row cursor at row r0; cursor.G = G
    QodsGBlock G[6];            ///< G[i]: body slot i's part of the scratch
    QoMatrix4 W[6];             ///< world attachment frame of each body slot
    QoVector3 p[6];             ///< lever arm of each slot: attachment origin minus the body's origin
    QoReal d01[3];              ///< origin of W[0] minus origin of W[1]
    QodsGRow scratch[6][16];    ///< Jacobian rows of each slot, zeroed by QodcBuilderFrameBegin
};

/// World attachment frames of every used slot: ref[i] compounded with the body's
/// transform when the slot has one (lever arm = frame origin minus body origin),
/// else ref[i] itself (lever arm = its origin); d01 from slots 0 and 1.
void QodcComputeWorldFrames(const QodcConstraintHeader* head, QoMatrix4* W, QoVector3* p, QoReal* d01);
/// Starts a builder on the store clist for the constraint head.
void QodcBuilderFrameBegin(QodcBuilderFrame* frame, QodsConstraints* clist, const QodcConstraintHeader* head,
                           const QodcConstraintParameters* params);

QODC_API_END

#endif
