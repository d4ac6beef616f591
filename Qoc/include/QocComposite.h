#ifndef QOC_COMPOSITE_H
#define QOC_COMPOSITE_H

#include "QocExport.h"
QOC_API_BEGIN

/// Composite geometry (type 11): a geometry that owns no shape of its own but refers to
/// an ordered list of child models, each placed by a relative transform, and to a list of
/// hole models whose volume is cut out of the children's contacts. Children may be
/// composites themselves. The child and hole models are borrowed: the composite never
/// creates or destroys them. A composite model is an ordinary model around a composite
/// geometry that hands its velocity pointers down to its children.
///
/// The bounding sphere is valid after a rebuild that follows the last change of the
/// children; the children's world matrices after a transform update, which every box
/// query performs. Each child's and hole's mGlobalTM must point to storage of the owner's
/// before the first transform update: the composite writes the world matrix into it.

#include "Bk/BkArray.h"
#include "Bk/SortedVector.h"
#include "QoTypes.h"
#include "QocGeometry.h"
#include "QocModel.h"

/// The composite geometry record.
struct QocComposite {
    QocGeometry m_g;                 ///< header: the composite type id, skin 0
    Bk::BkArray<QocModel*> m_models; ///< child models in insertion order (borrowed)
    Bk::BkArray<QocModel*> m_holes;  ///< hole models in insertion order (borrowed)
    QoReal m_radius;                 ///< bounding-sphere radius of the last rebuild
    QoReal m_center[3];              ///< bounding-sphere centre in the composite's frame
};
typedef QocGeometry* QocCompositeID;
typedef QocModel* QocCompositeModelID;

/// The composite's registered type id; -1 until the type is registered.
extern QoI16 gQocCompositeTypeId;
/// "Composite".
extern const char* gQocCompositeTypeName;

// ---------------------------------------------------------------------------
// Geometry level. Index arguments outside [0, count) are reported by the fatal error
// "BkArray::isValidIndex : range error\n".

/// A new empty composite (radius 0, centre 0); registers the type first when needed.
QocCompositeID QocCompositeGeometryCreate();
/// Frees the arrays' storage and the record; child and hole models are untouched.
void QocCompositeDestroy(QocGeometryID g);
QoI16 QocCompositeGetTypeId();
/// Registers type 11 under "Composite" with the seven type functions below.
QoI16 QocCompositeRegisterType();

/// Sets model's mRelTM to relTM and appends it; returns the new child count.
size_t QocCompositeGeometryAddElement(QocCompositeID g, QocModelID model, QoMatrix4 relTM);
/// The same for the holes.
size_t QocCompositeGeometryAddElementHole(QocCompositeID g, QocModelID model, QoMatrix4 relTM);
/// Erases the child at index, moving later ones down; returns the new count.
size_t QocCompositeGeometryRemoveElement(QocCompositeID g, int index);
/// The same for the holes.
size_t QocCompositeGeometryRemoveElementHole(QocCompositeID g, int index);
/// Recompute the bounding sphere from the children (nested composites first).
void QocCompositeGeometryBuild(QocCompositeID g);
void QocCompositeGeometryRebuild(QocCompositeID g);
/// Writes every child's and hole's world matrix: its mRelTM followed by refTM, recursing
/// into composite children.
void QocCompositeGeometryUpdateTransform(QocCompositeID g, const QoMatrix4 refTM);
void QocCompositeGeometryGetElement(QocCompositeID g, int i, QocGeometryID* geometry, QoMatrix4Ptr* relTM);
void QocCompositeGeometryGetElementHole(QocCompositeID g, int i, QocGeometryID* geometry, QoMatrix4Ptr* relTM);
QocModelID QocCompositeGeometryGetModel(QocCompositeID g, int i);
QocModelID QocCompositeGeometryHoleGetModel(QocCompositeID g, int i);
size_t QocCompositeGeometryGetElementCount(QocCompositeID g);
size_t QocCompositeGeometryGetElementHoleCount(QocCompositeID g);
/// Whether the world point lies in any enabled hole.
QoBool QocCompositeGeometryGetPointInHole(QocCompositeID c, const QoReal point[3]);

// The seven type functions.
void QocCompositeGetAABB(QocGeometryID g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3],
                         QoReal bounds[6]);
void QocCompositeGetXYAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[4]);
void QocCompositeGetBSphere(QocGeometryID g, QoReal center[3], QoReal* radius);
/// The corner of the box of the enabled children's support points (+M each way when empty).
void QocCompositeMaximumPoint(QocGeometryID g, const QoMatrix4 tm, const QoReal dir[3], QoReal out[3]);
QoI16 QocCompositeGetMassProperties(QocGeometryID g, QoMatrix4 outRelTM, QoReal outInertia[3][3], QoReal* outVolume);
/// Whether any child, enabled or not, contains the world point (holes are not subtracted).
QoBool QocCompositeGetPointInVolume(QocGeometryID g, const QoMatrix4 tm, const QoReal point[3]);

/// Mass properties of all children, each with its own density: the centre-of-mass frame,
/// the inertia per unit mass about it (axes of the composite), the volume and the mass
/// (the children's densities times their volumes). An empty composite is a ball of its
/// bounding radius.
QoI16 QocCompositeGetMassPropertiesAndMass(QocGeometryID g, QoMatrix4 outRelTM, QoReal outInertia[3][3],
                                           QoReal* outVolume, QoReal* outMass);

namespace Bk {
class BkCollisionGeometry;
}
/// The combined mass properties of the mass-enabled geometries of the set, each model placed
/// by its relative transform: as QocCompositeGetMassPropertiesAndMass, with a symmetric
/// inertia. An empty set writes only the mass, 0, and leaves the inertia zero.
QoI16 QocGetMassPropertiesAndMassFromModelList(const Bk::SortedVector<Bk::BkCollisionGeometry*>& collisionGeometries,
                                               QoMatrix4 outRelTM, QoMatrix3 outInertia, QoReal* outVolume,
                                               QoReal* outMassValue);

// ---------------------------------------------------------------------------
// Model level

QocCompositeModelID QocCompositeModelCreate();
QocCompositeModelID QocCompositeModelCreateInPool(QoPool* pool);
/// A model around an existing composite; each child and hole gets the model as parent.
QocCompositeModelID QocCompositeModelCreateFromCompositeGeometry(QocCompositeID g);
/// Frees the composite geometry of m, then returns m to the framework's model pool; the
/// child and hole models are left alive.
void QocCompositeModelDestroy(QocModelID m);
/// The same, back to the given pool.
void QocCompositeModelDestroyInPool(QocModelID m, QoPool* pool);
/// Parents the child, appends it and hands it m's velocity pointers; returns the count.
size_t QocCompositeModelAddElement(QocCompositeModelID m, QocModelID child, QoMatrix4 relTM);
size_t QocCompositeModelAddElementHole(QocCompositeModelID m, QocModelID hole, QoMatrix4 relTM);
/// Removes the child, clears its parent and reference frame and hands it null velocity
/// pointers; returns the new count.
size_t QocCompositeModelRemoveElement(QocCompositeModelID m, int i);
size_t QocCompositeModelRemoveElementHole(QocCompositeModelID m, int i);
QocModelID QocCompositeModelGetElement(QocCompositeModelID m, int i);
QocModelID QocCompositeModelGetElementHole(QocCompositeModelID m, int i);
QoMatrix4Ptr QocCompositeModelGetElementRelativeTransformPtr(QocCompositeModelID m, int i);
size_t QocCompositeModelGetElementCount(QocCompositeModelID m);
size_t QocCompositeModelGetElementHoleCount(QocCompositeModelID m);
void QocCompositeModelBuild(QocCompositeModelID m);
/// Compounds m's own world matrix when it has a relative transform, then updates the
/// children's world matrices from it.
void QocCompositeModelUpdateTransform(QocCompositeModelID m);
/// Stores the three pointers in m and hands them to every child, then every hole.
void QocCompositeModelSetVelocityPtr(QocModelID m, QoReal* lin, QoReal* ang, QoReal* linAcc);

/// 1 when m's geometry is of the composite type.
QoBool QocModelIsComposite(QocModelID m);
/// The composite model containing m, or null.
QocModelID QocModelGetParent(QocModelID m);

// ---------------------------------------------------------------------------
// Interactions: a composite meets any model by running that model against each of its
// children with the children's own functions, then cutting out what lies in its holes.

struct QocModelPair;
struct QocIntersectResult;
struct QocContact;
struct QocDistanceRequest;
struct QocDistanceResult;
struct QocLineSegIntersectResult;
namespace Bk {
class BkLineSegIntersectSub;
}

/// The intersect function of (composite, t) for every t: model1 is the composite. Uses one
/// element of the result's contact pool as its scratch.
int QocCompositeGenericIntersect(QocModelPair* p, QocIntersectResult* result);
/// The approximate distance of (composite, t): the nearest enabled child's; the caller's
/// pair is rewritten to name that child as model1.
void QocCompositeGenericApproximateDistance(QocModelPair* p, QocDistanceRequest* request, QocDistanceResult* result);
/// The composite's first-hit ray function; subModel names the child (or nested child) hit.
int QocCompositeLineSegmentIntersect(QocModelID model, QoReal inOrig[3], QoReal inDest[3],
                                     QocLineSegIntersectResult* outResult, Bk::BkLineSegIntersectSub* sub);
/// Registers the intersect function for (composite, t) for every t, then the ray function.
QoBool QocCompositeGenericRegisterInteractions();
QoBool QocCompositeLineSegmentRegisterInteraction();
/// Registers the approximate distance for (composite, t) for every t.
QoBool QocCompositeGenericRegisterDistance();
/// Copies min(inNumContacts, inMaxContactPointCount) contacts and returns that number.
int QocContactCopy(QocContact* inContacts, int inNumContacts, QocContact* outContacts, int inMaxContactPointCount);

QOC_API_END

#endif
