#ifndef QOC_SPACE_H
#define QOC_SPACE_H

#include "QocExport.h"
QOC_API_BEGIN

/// The procedural interface of the broad-phase space.

#include "QoTypes.h"
#include "QocModel.h"

/// Parks a model out of the broad phase (parked 1) or brings it back (parked 0); the model
/// layer calls it when a model's disabled status enters or leaves long-term disabling.
void QocSpaceParkModel(QocModelID cm, QoBool parked);

QOC_API_END

#endif
