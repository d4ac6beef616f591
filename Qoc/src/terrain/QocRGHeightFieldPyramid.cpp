// The height-field triangles inside a viewing pyramid, and the quad-tree root over a field.

#include "terrain/QocRGHeightFieldPyramid.h"

#include "QoMemoryAPI.h"
#include "QoMessage.h"
#include "QocTriangleList.h"
#include "math/QocPyramid.h"
#include "math/lsTransform.h"

#include <float.h>
#include <math.h>
#include <string.h>

namespace {

// The pyramid in the field's frame: its apex, its axis and its side-plane normals (the planes
// through the apex and two consecutive base corners; a degenerate side is dropped). Dot products
// do not change under a rotation, so the triangles are tested in the field's frame.
struct Volume {
    lsVec3 apex, axis, side[4];
    int sides;
    QoReal bounds[4], zlo, zhi;
};

void makeVolume(const QocPyramid* p, const lsTransform& M, Volume& v)
{
    QoReal ends[4][3];
    QocPyramidGetEnds(p, ends);
    v.apex = M.t();
    v.axis = M.axis(2);
    QoReal lo[3], hi[3];
    for (int k = 0; k < 3; ++k)
        lo[k] = hi[k] = v.apex[k];
    v.sides = 0;
    for (int c = 0; c < 4; ++c) {
        const lsVec3 q = M.transform(lsVec3(ends[c]));
        for (int k = 0; k < 3; ++k) {
            lo[k] = fmin(lo[k], q[k]);
            hi[k] = fmax(hi[k], q[k]);
        }
        lsVec3 n = lsVec3(ends[c]).cross(lsVec3(ends[(c + 1) % 4]));
        if (n.square_norm() > 1e-5)
            v.side[v.sides++] = M.transformWithoutTranslate(n.normalized());
    }
    const QoReal b[4] = {lo[0], hi[0], lo[1], hi[1]};
    memcpy(v.bounds, b, sizeof b);
    v.zlo = lo[2];
    v.zhi = hi[2];
}

// A triangle is kept when it faces the apex (its upward normal points against the pyramid's axis,
// as for a pyramid looking down at the field) and no side plane has all three vertices outside.
bool keeps(const Volume& v, const lsVec3 t[3], const lsVec3& n)
{
    if (n.dot(v.axis) > 0.0)
        return false;
    for (int s = 0; s < v.sides; ++s)
        if ((t[0] - v.apex).dot(v.side[s]) < 0.0 && (t[1] - v.apex).dot(v.side[s]) < 0.0 &&
            (t[2] - v.apex).dot(v.side[s]) < 0.0)
            return false;
    return true;
}

void write(QocUserTriangle& out, const lsVec3 t[3], const lsVec3& n)
{
    for (int c = 0; c < 3; ++c)
        memcpy(out.vertices[0] + 3 * c, t[c].ptr(), 3 * sizeof(QoReal));
    memcpy(out.normal, n.ptr(), 3 * sizeof(QoReal));
    out.index = 0;
}

} // namespace

bool QocPyramidHeightFieldIntersect(const QocPyramid* pyramid, QocModel* heightField, QocTriangleList* list)
{
    list->triangleCount = 0;
    const CxRGHeightField_* f = reinterpret_cast<const CxRGHeightField_*>(QocModelGetGeometry(heightField));
    lsTransform M;
    M.thisIsFirstThenInverseSecond(lsTransformFrom(pyramid->tm), lsTransformFrom(QocModelGetTransformPtr(heightField)));
    Volume v;
    makeVolume(pyramid, M, v);
    int ix0, ix1, iy0, iy1;
    if (!CxRGHeightFieldFindIndicesOfInterest(f, v.bounds, ix0, ix1, iy0, iy1))
        return false;
    QoReal minh, maxh;
    CxRGHeightFieldGetIndexRangeMinMaxHeight(f, ix0, ix1, iy0, iy1, minh, maxh);
    if (v.zlo > maxh || minh > v.zhi)
        return false;

    for (int j = iy0; j < iy1; ++j)
        for (int i = ix0; i < ix1; ++i) {
            if (CxRGHeightFieldGetCellDisabled(f, i, j))
                continue;
            for (int k = 0; k < 2; ++k) {
                lsVec3 t[3];
                CxRGHeightFieldGetTriangle(f, i, j, k, t);
                const lsVec3 n = CxRGHeightFieldTriangleNormal(t);
                if (!keeps(v, t, n))
                    continue;
                if (list->triangleCount >= list->triangleMaxCount) {
                    QoWarning(1,
                              "QocPyramidHeightFieldIntersect: the triangle list is full, triangles are left out.\n");
                    return list->triangleCount > 0;
                }
                write(list->triangleList[list->triangleCount++], t, n);
            }
        }
    return list->triangleCount > 0;
}

// ---------------------------------------------------------------------------
// Quad tree

QuadTree::~QuadTree()
{
    if (mTree)
        QoMemoryAPI.destroy(mTree);
}

bool QuadTree::build()
{
    if (!mTree)
        mTree = static_cast<QuadTreeNode*>(QoMemoryAPI.create(sizeof(QuadTreeNode)));
    if (!mTree)
        return false;
    QuadTreeNode& root = *mTree;
    for (QuadTreeNode*& child : root.children)
        child = nullptr;
    root.ix0 = 0;
    root.ix1 = mRGHF->m_xNbVertices;
    root.iy0 = 0;
    root.iy1 = mRGHF->m_yNbVertices;
    root.xmin = mRGHF->m_x0;
    root.xmax = mRGHF->m_x0 + mRGHF->m_xLength;
    root.ymin = mRGHF->m_y0;
    root.ymax = mRGHF->m_y0 + mRGHF->m_yLength;
    findZMinMax(root.ix0, root.ix1, root.iy0, root.iy1, root.zmin, root.zmax);
    divideNode(mTree);
    return true;
}

void QuadTree::divideNode(QuadTreeNode*) {}

void QuadTree::findZMinMax(int ix0, int ix1, int iy0, int iy1, QoReal& zmin, QoReal& zmax) const
{
    zmin = DBL_MAX;
    zmax = -DBL_MAX;
    if (ix0 >= ix1 || iy0 >= iy1)
        return;
    const int n = mRGHF->m_xNbVertices;
    zmin = zmax = mRGHF->m_heightArray[ix0 + iy0 * n];
    for (int j = iy0; j < iy1; ++j)
        for (int i = ix0; i < ix1; ++i) {
            const QoReal h = mRGHF->m_heightArray[i + j * n];
            zmin = fmin(zmin, h);
            zmax = fmax(zmax, h);
        }
}
