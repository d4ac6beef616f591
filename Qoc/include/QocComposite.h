#ifndef QOC_COMPOSITE_H
#define QOC_COMPOSITE_H

#include "QocExport.h"
QOC_API_BEGIN

/// Composite geometry (type 11): a geometry made of child models placed by relative
/// transforms, and the composite model around it.

#include "QoTypes.h"
#include "QocGeometry.h"
#include "QocModel.h"

/// The composite's registered type id; -1 until the type is registered.
extern QoI16 gQocCompositeTypeId;

/// 1 when m's geometry is of the composite type.
QoBool QocModelIsComposite(QocModelID m);
/// Frees the composite geometry of m, then returns m to the framework's model pool; the
/// child and hole models are left alive.
void QocCompositeModelDestroy(QocModelID m);
/// The same, back to the given pool.
void QocCompositeModelDestroyInPool(QocModelID m, QoPool* pool);
/// World box of the composite placed by tm, as two corners and bounds. Until the composite
/// geometry places its children, the registered box function of g's type.
void QocCompositeGetAABB(QocGeometryID g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3],
                         QoReal bounds[6]);
/// Mass properties of all child models about their common centre of mass, each with its
/// own density: centre-of-mass frame, inertia per unit mass, volume and mass per density.
QoI16 QocCompositeGetMassPropertiesAndMass(QocGeometryID g, QoMatrix4 outRelTM, QoReal outInertia[3][3],
                                           QoReal* outVolume, QoReal* outMass);

QOC_API_END

#endif
