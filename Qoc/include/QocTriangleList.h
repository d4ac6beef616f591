#ifndef QOC_TRIANGLE_LIST_H
#define QOC_TRIANGLE_LIST_H

/// The triangle list (type id 5, "TriangleList"): a geometry that owns no triangles. It has a
/// bounding box in its local frame and four generator functions of the caller's; a pair test
/// or a ray asks a generator to write the triangles near some region into a triangle buffer.
///
/// Pair tests and rays never write into the list a model holds: each works on a scratch copy
/// that its caller supplies (the intersect result's or ray result's userTriangleList),
/// refreshed by QocTriangleListShallowCopy, so tests of one list can run on several threads
/// at once. Every point passed to a generator is in the list's local frame. A generator writes
/// at most triangleMaxCount triangles from the buffer's start and sets triangleCount; consumers
/// use the first min(triangleCount, triangleMaxCount) of them, a negative count as none.

#include "QoTypes.h"
#include "QocGeometry.h"

struct QocModelPair;
struct QocTriangleList;

/// One triangle handed to the collision layer. Everything pointed to belongs to the generator
/// and stays valid until the query that asked for it returns.
struct QocUserTriangle {
    QoReal* vertices[3];     ///< the corners, list frame; edge i runs from vertex i to vertex i+1 (mod 3)
    QoReal* normal;          ///< the unit normal, list frame
    float* mateNormalCos[3]; ///< per edge, cosine of the angle to the neighbour's normal; null first pointer: no data
    float* mateNormalSin[3]; ///< the matching sines
    int index;               ///< the caller's index, copied into contacts and ray hits
};

/// Near-sphere generator: triangles near the sphere (centre, radius); the result is not used.
typedef int (*QocTriangleListFn)(QocModelPair* pair, const QoReal centre[3], QoReal radius, QocTriangleList* list);
/// Box generator: triangles near the box (minimum, maximum corner); the result is not used.
typedef int (*QocTriangleListAABBFn)(QocModelPair* pair, const QoReal minCorner[3], const QoReal maxCorner[3],
                                     QocTriangleList* list);
/// Segment generator: triangles near the segment (start, end); the result is not used.
typedef int (*QocTriangleListLineSegFn)(QocModelPair* pair, const QoReal start[3], const QoReal end[3],
                                        QocTriangleList* list);
/// By-index generator: the count triangles of the given indices; 1 when they were written.
typedef int (*QocTriangleListGetTriByIndexFn)(QocModelPair* pair, int count, const int* indices, QocTriangleList* list);

/// The element a list stands for in its owner: a pointer or an int tag.
union QocTriangleListElement {
    void* ptr;
    int tag;
};

struct QocTriangleList {
    QocGeometry m_g;                                     ///< header: type id 5, skin
    QoReal mR[3];                                        ///< half extents of the bounding box
    QoReal mBBLow[3];                                    ///< minimum corner of the box, local frame
    QoReal mBBHi[3];                                     ///< maximum corner of the box, local frame
    QoReal mRadius;                                      ///< bounding-sphere radius, the length of mR
    QoReal mGridSize;                                    ///< step length of ray queries; 0: follows from the box
    QocUserTriangle* triangleList;                       ///< buffer the generators fill; not owned
    int triangleCount;                                   ///< triangles written by the last generator call
    int triangleMaxCount;                                ///< capacity of the buffer
    int cacheIndex;                                      ///< -1 after creation; kept by shallow copies
    void* userData;                                      ///< the caller's data, copied into scratch lists
    QocTriangleListElement element;                      ///< tag -1 after creation; copied into scratch lists
    QocTriangleListFn triangleListGenerator;             ///< near-sphere generator
    QocTriangleListAABBFn triangleListAABBGenerator;     ///< box generator
    QocTriangleListLineSegFn triangleListLineSegGenerator; ///< segment generator
    QocTriangleListGetTriByIndexFn triangleListByIndexGenerator; ///< by-index generator
};
typedef QocGeometry* QocTriangleListID;

/// The triangle list's type id, -1 until the kind is registered.
extern QoI16 gQocTriangleListTypeId;
/// "TriangleList".
extern const char* gQocTriangleListTypeName;

/// A list with a box of full dimensions (dx, dy, dz) centred on the origin and the near-sphere
/// generator, everything else empty (registers the kind on first use); null when the memory
/// table cannot allocate.
QocGeometryID QocTriangleListCreate(QoReal dx, QoReal dy, QoReal dz, QocTriangleListFn generator);
/// QocTriangleListCreate, then the box and segment generators; null when creation failed.
QocGeometryID QocTriangleListCreate2(QoReal dx, QoReal dy, QoReal dz, QocTriangleListFn generator,
                                     QocTriangleListAABBFn aabbGenerator, QocTriangleListLineSegFn lineSegGenerator);
/// Clears buffer, count, capacity, the four generators and the user data; element tag and
/// cacheIndex -1; grid size 0. The header and the box are left (a list on caller-owned storage
/// also needs QocGeometryInitObject with QocTriangleListGetTypeId's id).
void QocTriangleListInit(QocTriangleList* list);
/// A box centred on the origin of full dimensions (dx, dy, dz).
void QocTriangleListSetBBDimensions(QocGeometryID g, QoReal dx, QoReal dy, QoReal dz);
/// Any box: the corners, mR = (maximum − minimum)/2 and mRadius its length.
void QocTriangleListSetBB(QocGeometryID g, const QoReal minimum[3], const QoReal maximum[3]);
/// mBBHi − mBBLow per axis.
void QocTriangleListGetBBDimensions(QocGeometryID g, QoReal* dx, QoReal* dy, QoReal* dz);
QoReal QocTriangleListGetBSphereRadius(QocGeometryID g);
/// The half extents (the record's own).
QoReal* QocTriangleListGetRadii(QocGeometryID g);
void QocTriangleListSetUserData(QocGeometryID g, void* userData);
void* QocTriangleListGetUserData(QocGeometryID g);
/// The triangle buffer, the count and the capacity.
void QocTriangleListSetList(QocGeometryID g, QocUserTriangle* buffer, int count, int capacity);
void QocTriangleListGetList(QocGeometryID g, QocUserTriangle** buffer, int* count, int* capacity);
void QocTriangleListSetGenerator(QocGeometryID g, QocTriangleListFn generator);
void QocTriangleListSetAABBGenerator(QocGeometryID g, QocTriangleListAABBFn generator);
void QocTriangleListSetByIndexGenerator(QocGeometryID g, QocTriangleListGetTriByIndexFn generator);
/// Segment generator setter, used by QocTriangleListCreate2.
void QocTriangleListSetLineSegGenerator(QocGeometryID g, QocTriangleListLineSegFn generator);
/// Nulls the vertex, normal and neighbour pointers; the index is left.
void QocUserTriangleInit(QocUserTriangle* triangle);
/// Refreshes a scratch list from a source: header, box, radius, user data, grid size, element
/// and the four generators copied; count 0; the target keeps its buffer, capacity and cacheIndex.
void QocTriangleListShallowCopy(QocTriangleList* target, const QocTriangleList* source);

/// gQocTriangleListTypeId.
QoI16 QocTriangleListGetTypeId();
/// Registers the seven type operations under id 5; returns the id.
QoI16 QocTriangleListRegisterType();

// The seven type operations, on the bounding box (see QocGeometry.h for their contracts)

/// Frees the record, not the triangle buffer; null is ignored.
void QocTriangleListDestroy(QocGeometryID g);
/// World bounds of the box: centre c·R + T (c = mBBLow + mR), half extents Σ_j |R_ji|·mR_j.
void QocTriangleListUpdateAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[6]);
void QocTriangleListGetAABB(QocGeometryID g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3],
                            QoReal bounds[6]);
void QocTriangleListGetXYAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[4]);
/// Centre mBBLow + mR, radius mRadius.
void QocTriangleListGetBSphere(QocGeometryID g, QoReal centre[3], QoReal* radius);
/// The box corner farthest along d (the centre coordinate on an axis d is perpendicular to).
void QocTriangleListMaximumPoint(QocGeometryID g, const QoMatrix4 tm, const QoReal direction[3], QoReal point[3]);
/// The box's unit-mass inertia (h_y² + h_z²)/3 and so on, and the product of the half extents
/// as volume (an eighth of the box's); returns 1.
QoI16 QocTriangleListGetMassProperties(QocGeometryID g, QoMatrix4 relTM, QoReal inertia[3][3], QoReal* volume);
/// Inside the world bounds, boundaries included.
QoBool QocTriangleListGetPointInVolume(QocGeometryID g, const QoMatrix4 tm, const QoReal point[3]);

#endif
