#ifndef QOC_H
#define QOC_H

/// The collision layer.

#include "Qo.h"
#include "CnvPolyhedron.h"
#include "QocBox.h"
#include "QocBoxHole.h"
#include "QocCapsule.h"
#include "QocComposite.h"
#include "QocCone.h"
#include "QocContact.h"
#include "QocConvexMesh.h"
#include "QocCylinder.h"
#include "QocCylinderHole.h"
#include "QocCylinderHoleCylinder.h"
#include "QocCylinderSphere.h"
#include "QocError.h"
#include "QocFramework.h"
#include "QocGeometry.h"
#include "QocInteractions.h"
#include "QocJacobi.h"
#include "QocLineSegIntersect.h"
#include "QocLineSegPrimitives.h"
#include "QocModel.h"
#include "QocModelPair.h"
#include "QocMovingBoxBox.h"
#include "QocPathIntersect.h"
#include "QocPlane.h"
#include "QocPrimitives.h"
#include "QocRequest.h"
#include "QocSpace.h"
#include "QocSphere.h"
#include "QocSphereHole.h"
#include "QocTriangleList.h"
#include "QocuRequestTable.h"

#endif
