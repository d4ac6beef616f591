#ifndef QOC_CONTACT_TOLERANCE_H
#define QOC_CONTACT_TOLERANCE_H

#include "QoTypes.h"

/// The contact tolerance a new framework gives its models, and the one a model takes while
/// no framework is started: a single-precision constant widened to double.
constexpr QoReal kQocDefaultContactTolerance = static_cast<QoReal>(0.005f);

#endif
