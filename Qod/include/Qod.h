#ifndef QOD_H
#define QOD_H

/// The dynamics library: bodies, world, constraint kinds and contacts.

#include "Qods.h"
#include "QodBaseConstraint.h"
#include "QodBody.h"
#include "QodBodyForce.h"
#include "QodContact.h"
#include "QodCoupled.h"
#include "QodJoints.h"
#include "QodKindRecord.h"
#include "QodPack.h"
#include "QodPartitioner.h"
#include "QodRPROJoint.h"
#include "QodUserConstraint.h"
#include "QodVectorOps.h"
#include "QodWheels.h"
#include "QodWorld.h"
#include "QodcLimit.h"

#endif
