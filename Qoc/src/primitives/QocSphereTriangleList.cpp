#include "QocTriangleListPairs.h"

#include "QocModelPair.h"
#include "QocPathIntersect.h"
#include "QocRequest.h"
#include "QocSphere.h"
#include "math/CxTriangleNE.h"
#include "primitives/QocPairSupport.h"
#include "primitives/QocPrimitiveShared.h"

int gQocSphereTriListContactBufferSize = 400;

namespace {

// The sphere of model 1 against the triangles of a list. Each triangle is taken in a frame
// with the world's axes and its origin at the sphere's centre, where the kernel wants it.
struct SphereAgainstTriangles {
    lsReal r;
    lsReal tolerance;
    lsVec3 c;
    lsTransform T; // the list's frame into that frame

    explicit SphereAgainstTriangles(const QocModelPair* p)
        : r(QocSphereGetRadius(QocModelGetGeometry(p->model1))), tolerance(QocPairContactTolerance(p)),
          c(lsTransformFrom(QocModelGetTransformPtr(p->model1)).t())
    {
        T = lsTransformFrom(QocModelGetTransformPtr(p->model2));
        T.setTranslation(T.t() - c);
    }

    // The kernel's verdict on triangle u: whether they overlap; on overlap tri and the
    // outputs describe the contact the kernel found.
    bool overlaps(const QocUserTriangle& u, CxTriangleNE& tri, lsVec3 q[3], lsReal& sep, lsVec3& n, lsVec3& point,
                  QoI16& dims) const
    {
        if (!qocprim::triangleUsable(u))
            return false;
        qocprim::loadUserTriangle(tri, q, u, T);
        return OverlapSphereTri(sep, n, point, dims, tolerance, r, tri);
    }

    // The contact of an overlap into *out; false when it is dropped. A contact on the face takes
    // the face's normal. Seen along that normal, a centre behind the face lies r plus its
    // distance behind below the face, −2r − sep; a sphere that deep has passed through the
    // face and is not pushed back out through it.
    bool contact(const CxTriangleNE& tri, lsReal sep, const lsVec3& n, const lsVec3& point, QoI16 dims, int element1,
                 int element2, QocContact* out, QoReal normalSum[3]) const
    {
        lsVec3 normal = n;
        if ((dims >> 8) == 2) {
            normal = tri.mNormal;
            if (normal.dot(n) < 0.0) {
                sep = -2.0 * r - sep;
                if (sep < -r)
                    return false;
            }
        }
        qocpair::writeContact(out, point + c, normal, sep, dims, 0, element1, element2);
        for (int k = 0; k < 3; ++k)
            normalSum[k] += n[k];
        return true;
    }
};

} // namespace

int QocSphereTriangleListIntersect(QocModelPair* p, QocIntersectResult* result)
{
    QocTriangleList* scratch = qocprim::prepareScratchList(p, result);
    if (!scratch || !scratch->triangleListGenerator)
        return 0;
    const SphereAgainstTriangles sphere(p);
    // The centre in the list's frame.
    const lsVec3 centre = lsTransformFrom(QocModelGetTransformPtr(p->model2)).inverseTransform(sphere.c);
    scratch->triangleListGenerator(p, centre.ptr(), sphere.r + sphere.tolerance, scratch);

    const bool touchOnly = QocPairContactRoom(p, result) == 0;
    int room = 0;
    QocContact* buffer = qocprim::listContactBuffer(gQocSphereTriListContactBufferSize, room);
    int count = 0;
    const int n = qocprim::usableTriangleCount(scratch);
    for (int i = 0; i < n; ++i) {
        const QocUserTriangle& u = scratch->triangleList[i];
        lsVec3 q[3];
        CxTriangleNE tri;
        lsReal sep;
        lsVec3 nrm, point;
        QoI16 dims;
        if (!sphere.overlaps(u, tri, q, sep, nrm, point, dims))
            continue;
        if (touchOnly) {
            qocpair::clearCounts(result);
            return 1;
        }
        if (count < room && sphere.contact(tri, sep, nrm, point, dims, -1, u.index, &buffer[count], result->normal))
            ++count;
    }
    return qocprim::reduceListContacts(result, buffer, count);
}

int QocSphereTriangleListPathIntersect(QocModelPair* p, QocIntersectResult* result, QoReal timeStep)
{
    const QocRequest* request = p->request ? p->request : QocGetDefaultRequestPtr();
    if (QocGetPathIntersectSubStep(p->model1, p->model2, timeStep, request->maxPenetrationFactor) <= 1)
        return QocSphereTriangleListIntersect(p, result);

    // The model's own list receives the triangles: this variant must not run beside other
    // tests of the same list.
    qocpair::clearCounts(result);
    for (int k = 0; k < 3; ++k)
        result->normal[k] = 0.0;
    QocTriangleList* list = (QocTriangleList*)QocModelGetGeometry(p->model2);
    list->triangleCount = 0;
    qocprim::requestTrianglesNearModel1(p, list);

    const SphereAgainstTriangles sphere(p);
    int room = 0;
    QocContact* buffer = qocprim::listContactBuffer(gQocSphereTriListContactBufferSize, room);
    int count = 0;
    const int n = qocprim::usableTriangleCount(list);
    for (int i = 0; i < n && count < room; ++i) {
        const QocUserTriangle& u = list->triangleList[i];
        lsVec3 q[3];
        CxTriangleNE tri;
        lsReal sep;
        lsVec3 nrm, point;
        QoI16 dims;
        if (sphere.overlaps(u, tri, q, sep, nrm, point, dims) &&
            sphere.contact(tri, sep, nrm, point, dims, u.index, u.index, &buffer[count], result->normal))
            ++count;
    }
    if (count == 0)
        return 0;
    if (QocPairContactRoom(p, result) == 0)
        qocpair::clearCounts(result);
    else
        qocprim::reduceListContacts(result, buffer, count);
    return 1;
}

QoBool QocSphereTriangleListRegisterInteraction()
{
    return qocpair::registerPair(QocSphereGetTypeId(), QocTriangleListGetTypeId(), QocSphereTriangleListIntersect,
                                 nullptr);
}
