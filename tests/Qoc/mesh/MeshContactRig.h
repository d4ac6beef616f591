#ifndef TESTS_QOC_MESH_MESH_CONTACT_RIG_H
#define TESTS_QOC_MESH_MESH_CONTACT_RIG_H

// The fixtures of the mesh-mesh, mesh-list and mesh-height-field tests: subdivided boxes,
// meshes padded with far triangles to a given count, a triangle list served by a counting box
// generator over a fixed array with the scratch list a result carries, and flat or sloped
// height fields of unit cells.

#include "MeshPairRig.h"

#include "QocRGHeightField.h"
#include "QocTriangleList.h"

#include <atomic>

namespace meshtest {

/// The mesh layer's start with the list and height-field kinds and the three pair tests.
inline void startContactLayer()
{
    startMeshLayer();
    QocTriangleListRegisterType();
    QocRGHeightFieldRegisterType();
    QocTriangleMeshTriangleMeshRegisterInteraction();
    QocTriangleMeshTriangleListRegisterInteraction();
    QocTriangleMeshRGHeightFieldRegisterInteraction();
}

/// The faces of the box [lo, hi] with n × n squares each (12 n² triangles, wound outward), not built.
inline void gridBoxFaces(WorldMesh& w, const lsVec3& lo, const lsVec3& hi, int n)
{
    const lsVec3 inside = w.frame.inverseTransform((lo + hi) * 0.5);
    for (int a = 0; a < 3; ++a)
        for (int side = 0; side < 2; ++side) {
            const int u = (a + 1) % 3, v = (a + 2) % 3;
            std::vector<int> id((size_t)((n + 1) * (n + 1)));
            for (int j = 0; j <= n; ++j)
                for (int i = 0; i <= n; ++i) {
                    lsVec3 p;
                    p[a] = side ? hi[a] : lo[a];
                    p[u] = lo[u] + (hi[u] - lo[u]) * i / n;
                    p[v] = lo[v] + (hi[v] - lo[v]) * j / n;
                    id[(size_t)(j * (n + 1) + i)] = w.vertex(p);
                }
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    const int p0 = id[(size_t)(j * (n + 1) + i)], p1 = id[(size_t)(j * (n + 1) + i + 1)],
                              p2 = id[(size_t)((j + 1) * (n + 1) + i + 1)], p3 = id[(size_t)((j + 1) * (n + 1) + i)];
                    outward(w.m, p0, p1, p2, inside);
                    outward(w.m, p0, p2, p3, inside);
                }
        }
}

/// The box [lo, hi] with n × n squares per face, built.
inline CxTriangleMesh* gridBox(WorldMesh& w, const lsVec3& lo, const lsVec3& hi, int n)
{
    gridBoxFaces(w, lo, hi, n);
    return w.build();
}

/// count small triangles in a row from (10, 0, z), far from everything the tests place.
inline void padFar(WorldMesh& w, int count, double z)
{
    for (int t = 0; t < count; ++t) {
        const lsVec3 o(10 + 0.2 * t, 0, z);
        w.triangle(w.vertex(o), w.vertex(o + lsVec3(0.1, 0, 0)), w.vertex(o + lsVec3(0, 0.1, 0)));
    }
}

/// One list triangle's storage: corners, unit normal and optional neighbour angles.
struct ListTriangle {
    QoReal v[3][3];
    QoReal n[3];
    float cos[3], sin[3];
    bool angles;
    int index;
};

/// The list's fixed triangles and the box generator's counters.
struct ListSource {
    std::vector<ListTriangle> tris;
    std::atomic<int> calls{0};
    int answer = 1;   ///< the generator's return value
    int reported = 0; ///< added to the count it reports (a negative count, a count past the room)
};

/// Writes the source's triangles into the scratch list (up to its room) and counts the call.
inline int listBoxGenerator(QocModelPair*, const QoReal*, const QoReal*, QocTriangleList* list)
{
    ListSource* s = static_cast<ListSource*>(list->userData);
    ++s->calls;
    if (!s->answer)
        return 0;
    const int n = std::min((int)s->tris.size(), list->triangleMaxCount);
    for (int i = 0; i < n; ++i) {
        ListTriangle& t = s->tris[(size_t)i];
        QocUserTriangle& u = list->triangleList[i];
        QocUserTriangleInit(&u);
        for (int k = 0; k < 3; ++k) {
            u.vertices[k] = t.v[k];
            if (t.angles) {
                u.mateNormalCos[k] = &t.cos[k];
                u.mateNormalSin[k] = &t.sin[k];
            }
        }
        u.normal = t.n;
        u.index = t.index;
    }
    list->triangleCount = (int)s->tris.size() + s->reported;
    return 1;
}

/// A list triangle of the given corners; its normal from the winding.
inline ListTriangle listTriangle(const lsVec3& a, const lsVec3& b, const lsVec3& c, int index)
{
    ListTriangle t;
    a.get(t.v[0]), b.get(t.v[1]), c.get(t.v[2]);
    (b - a).cross(c - a).normalized().get(t.n);
    for (int k = 0; k < 3; ++k)
        t.cos[k] = -2.0f, t.sin[k] = 0.0f;
    t.angles = false;
    t.index = index;
    return t;
}

/// The floor's two triangles (as floorMesh makes them) as list triangles 100 and 101.
inline void floorList(ListSource& s)
{
    const lsVec3 a(-5, -5, 0), b(5, -5, 0), c(5, 5, 0), d(-5, 5, 0);
    s.tris.push_back(listTriangle(a, b, c, 100));
    s.tris.push_back(listTriangle(a, c, d, 101));
}

/// A list geometry over source (it must outlive the list) and a scratch list of 64 triangles.
struct ListGeometry {
    QocGeometry* g;
    QocTriangleList scratch;
    QocUserTriangle scratchBuffer[64];
    explicit ListGeometry(ListSource& source)
        : g(QocTriangleListCreate2(20, 20, 20, nullptr, listBoxGenerator, nullptr))
    {
        QocTriangleListSetUserData(g, &source);
        QocTriangleListInit(&scratch);
        for (QocUserTriangle& u : scratchBuffer)
            QocUserTriangleInit(&u);
        scratch.triangleList = scratchBuffer;
        scratch.triangleMaxCount = 64;
    }
    ~ListGeometry() { QocGeometryDestroy(g); }
    ListGeometry(const ListGeometry&) = delete;
    ListGeometry& operator=(const ListGeometry&) = delete;
};

/// A height field of unit cells over [x0, x0 + nx] × [y0, y0 + ny], heights h(x, y).
struct Field {
    std::vector<QoReal> heights;
    std::unique_ptr<bool[]> disabled;
    QocGeometry* g;
    template <class H> Field(int nx, int ny, double x0, double y0, H h) : disabled(new bool[(size_t)(nx * ny)]())
    {
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i)
                heights.push_back(h(x0 + i, y0 + j));
        g = QocRGHeightFieldCreate(heights.data(), disabled.get(), nx + 1, ny + 1, 1.0, 1.0, x0, y0);
    }
    ~Field() { QocGeometryDestroy(g); }
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;
};

/// The scene of the threaded and steady-call tests: the subdivided box (built turned) sunk
/// 0.01 into the floor mesh, the floor's two triangles as a list, a gently waved field under it,
/// and a 12-triangle box sunk 0.04 into its top (the one-normal mode).
struct PairsScene {
    WorldMesh box{true}, floor{true}, small{false};
    ListSource source;
    std::unique_ptr<ListGeometry> list;
    std::unique_ptr<Field> field;
    PairsScene()
    {
        gridBox(box, lsVec3(2.0, -3.0, -0.01), lsVec3(3.0, -2.0, 0.99), 4);
        floorMesh(floor);
        boxMesh(small, lsVec3(2.2, -2.8, 0.95), lsVec3(2.7, -2.3, 1.45));
        floorList(source);
        list.reset(new ListGeometry(source));
        field.reset(new Field(6, 6, 0.0, -5.0, [](double x, double y) { return 0.05 * sin(x) * cos(y); }));
    }
};

/// The angle in radians between the unit vector n and the unit vector want.
inline double angleTo(const QoReal* n, const lsVec3& want)
{
    const double c = lsVec3(n).normalized().dot(want);
    return acos(c > 1 ? 1 : (c < -1 ? -1 : c));
}

/// The identity frame.
inline lsTransform identityFrame() { return placedAt(lsVec3(0, 0, 0)); }

} // namespace meshtest

#endif
