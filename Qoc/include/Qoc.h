#ifndef QOC_H
#define QOC_H

/// The collision layer.

#include "Qo.h"
#include "QocComposite.h"
#include "QocContact.h"
#include "QocConvexMesh.h"
#include "QocError.h"
#include "QocFramework.h"
#include "QocGeometry.h"
#include "QocInteractions.h"
#include "QocLineSegIntersect.h"
#include "QocModel.h"
#include "QocModelPair.h"
#include "QocPathIntersect.h"
#include "QocRequest.h"
#include "QocSpace.h"
#include "QocuRequestTable.h"

#endif
