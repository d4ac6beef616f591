// The height field's per-edge neighbour angles and the flattened-border option.

#include "QoMemoryAPI.h"
#include "terrain/CxRGHeightField.h"

namespace {

// Entries of the angle arrays: 3 per triangle. A field without cells keeps one cell's worth, so
// that the arrays' presence still tells the option.
int entryCount(const CxRGHeightField_* g)
{
    const int cells = g->m_xNbTiles < 1 || g->m_yNbTiles < 1 ? 0 : g->m_xNbTiles * g->m_yNbTiles;
    return 6 * (cells < 1 ? 1 : cells);
}

void borderValue(const CxRGHeightField_* g, QoReal& sin, QoReal& cos)
{
    sin = g->m_flattenLimits ? 0.0 : -2.0;
    cos = g->m_flattenLimits ? 1.0 : -2.0;
}

void freeArrays(CxRGHeightField_* g)
{
    if (g->m_triangleSin)
        QoMemoryAPI.destroy(g->m_triangleSin);
    if (g->m_triangleCos)
        QoMemoryAPI.destroy(g->m_triangleCos);
    g->m_triangleSin = nullptr;
    g->m_triangleCos = nullptr;
}

// Both arrays with every entry at the border value; false (and none) when memory runs out.
bool makeArrays(CxRGHeightField_* g)
{
    const int n = entryCount(g);
    g->m_triangleSin = static_cast<QoReal*>(QoMemoryAPI.create(n * sizeof(QoReal)));
    g->m_triangleCos = static_cast<QoReal*>(QoMemoryAPI.create(n * sizeof(QoReal)));
    if (!g->m_triangleSin || !g->m_triangleCos) {
        freeArrays(g);
        return false;
    }
    QoReal s, c;
    borderValue(g, s, c);
    for (int e = 0; e < n; ++e) {
        g->m_triangleSin[e] = s;
        g->m_triangleCos[e] = c;
    }
    return true;
}

// Entry of edge e of triangle k of cell (i, j).
int entry(const CxRGHeightField_* g, int i, int j, int k, int e)
{
    return CxRGHeightFieldGetTriangleID(g, i, j, k) + e;
}

// Stores, for the edge of unit vector edge between self (normal nT) and its neighbour (nN), the
// pair cos = nT·nN, sin = (nT × nN)·edge in both triangles' entries.
void storePair(CxRGHeightField_* g, const lsVec3& nT, const lsVec3& nN, const lsVec3& edge, int a, int b)
{
    const QoReal c = nT.dot(nN), s = nT.cross(nN).dot(edge);
    g->m_triangleCos[a] = g->m_triangleCos[b] = c;
    g->m_triangleSin[a] = g->m_triangleSin[b] = s;
}

lsVec3 lowerNormal(const CxRGHeightField_* g, int i, int j)
{
    lsVec3 v[3];
    CxRGHeightFieldGetTriangle(g, i, j, 0, v);
    return CxRGHeightFieldTriangleNormal(v);
}

} // namespace

void CxRGHeightFieldGetSinCos(const CxRGHeightField_* g, int i, int j, int k, QoReal sin[3], QoReal cos[3])
{
    if (g->m_triangleCos) {
        const int t = CxRGHeightFieldGetTriangleID(g, i, j, k);
        for (int e = 0; e < 3; ++e) {
            sin[e] = g->m_triangleSin[t + e];
            cos[e] = g->m_triangleCos[t + e];
        }
        return;
    }
    for (int e = 0; e < 3; ++e) {
        sin[e] = 0.0;
        cos[e] = 1.0;
    }
    if (g->m_flattenLimits)
        return;
    // Lower triangle: edge 0 on row 0's bottom side, edge 2 on column 0's left side. Upper
    // triangle: edge 1 on the last row's top side, edge 0 on the last column's right side.
    const bool open[3] = {k == 0 ? j == 0 : i == g->m_xNbTiles - 1, k == 1 && j == g->m_yNbTiles - 1, k == 0 && i == 0};
    for (int e = 0; e < 3; ++e)
        if (open[e])
            sin[e] = cos[e] = -2.0;
}

void CxRGHeightFieldComputeSinCos(CxRGHeightField_* g)
{
    if (!g->m_triangleCos && !makeArrays(g))
        return;
    // Every interior edge is an edge of an upper triangle: its diagonal (edge 2), its right side
    // (edge 0) and its top side (edge 1), against lower triangles.
    for (int j = 0; j < g->m_yNbTiles; ++j)
        for (int i = 0; i < g->m_xNbTiles; ++i) {
            lsVec3 up[3], edge[3];
            CxRGHeightFieldGetTriangle(g, i, j, 1, up);
            const lsVec3 nU = CxRGHeightFieldTriangleNormal(up);
            for (int e = 0; e < 3; ++e)
                edge[e] = (up[(e + 1) % 3] - up[e]).normalized();
            storePair(g, nU, lowerNormal(g, i, j), edge[2], entry(g, i, j, 0, 1), entry(g, i, j, 1, 2));
            if (i < g->m_xNbTiles - 1)
                storePair(g, nU, lowerNormal(g, i + 1, j), edge[0], entry(g, i, j, 1, 0), entry(g, i + 1, j, 0, 2));
            if (j < g->m_yNbTiles - 1)
                storePair(g, nU, lowerNormal(g, i, j + 1), edge[1], entry(g, i, j, 1, 1), entry(g, i, j + 1, 0, 0));
        }
}

void CxRGHeightFieldSetUpdateAdjacentTrianglesEnabled(CxRGHeightField_* g, bool enabled)
{
    if (enabled)
        CxRGHeightFieldComputeSinCos(g);
    else
        freeArrays(g);
}

bool CxRGHeightFieldGetUpdateAdjacentTrianglesEnabled(const CxRGHeightField_* g) { return g->m_triangleCos != nullptr; }

void CxRGHeightFieldSetFlattenHeightFieldLimits(CxRGHeightField_* g, bool enabled)
{
    if (g->m_flattenLimits == enabled)
        return;
    g->m_flattenLimits = enabled;
    if (!g->m_triangleCos || g->m_xNbTiles < 1 || g->m_yNbTiles < 1)
        return;
    QoReal s, c;
    borderValue(g, s, c);
    auto set = [&](int at) {
        g->m_triangleSin[at] = s;
        g->m_triangleCos[at] = c;
    };
    for (int j = 0; j < g->m_yNbTiles; ++j) {
        set(entry(g, 0, j, 0, 2));
        set(entry(g, g->m_xNbTiles - 1, j, 1, 0));
    }
    for (int i = 0; i < g->m_xNbTiles; ++i) {
        set(entry(g, i, 0, 0, 0));
        set(entry(g, i, g->m_yNbTiles - 1, 1, 1));
    }
}

bool CxRGHeightFieldGetFlattenHeightFieldLimits(const CxRGHeightField_* g) { return g->m_flattenLimits; }
