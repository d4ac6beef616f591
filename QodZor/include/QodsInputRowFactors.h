#ifndef QODS_INPUT_ROW_FACTORS_H
#define QODS_INPUT_ROW_FACTORS_H

#include "QodsExport.h"
QODS_API_BEGIN

/// The row cursor through which a row builder writes one constraint's rows. Every
/// member points at the constraint's first row; G holds one Jacobian block per
/// constraint body slot.

#include "QodsConstraints.h"

struct QodsInputRowFactors {
    QoReal* phi;        ///< position error of each row
    QoReal* v0;         ///< target velocity of each row
    QoReal* lower;      ///< lower force bound
    QoReal* upper;      ///< upper force bound
    QoReal* xepsilon;   ///< softness added to the row's diagonal
    QoReal* xgamma;     ///< fraction of phi corrected in one step
    QodsGBlock* G;      ///< G[k]: the Jacobian rows of body slot k
    int32_t* flags;     ///< row flags
    QoReal invTimeStep; ///< 1 / step size
};

QODS_API_END

#endif
