#ifndef QOC_RG_HEIGHT_FIELD_PYRAMID_H
#define QOC_RG_HEIGHT_FIELD_PYRAMID_H

// The height-field triangles inside a viewing pyramid, and the quad tree over a field (a root
// only: the tree does not subdivide, and nothing reads it yet).

#include "QocModel.h"
#include "terrain/CxRGHeightField.h"

struct QocPyramid;
struct QocTriangleList;

/// Writes into the list, from entry 0, the field's triangles that face the pyramid's apex and
/// are not wholly outside one of its side planes: vertices (at vertices[0], three consecutive
/// points) and normal in the field's frame, index 0. Stops, with a warning, once the list is full.
/// Returns whether it wrote one; triangleCount is the number written.
bool QocPyramidHeightFieldIntersect(const QocPyramid* pyramid, QocModel* heightField, QocTriangleList* list);

/// A quad-tree node: four children (null for a leaf), its x, y and z ranges and its vertex
/// index ranges.
struct QuadTreeNode {
    QuadTreeNode* children[4];
    QoReal xmin, xmax, ymin, ymax, zmin, zmax;
    int ix0, ix1, iy0, iy1;
};

/// A quad tree over a height field; build makes the root over the whole grid.
struct QuadTree {
    const CxRGHeightField_* mRGHF;
    QuadTreeNode* mTree;

    explicit QuadTree(const CxRGHeightField_* field) : mRGHF(field), mTree(nullptr) {}
    ~QuadTree();
    QuadTree(const QuadTree&) = delete;
    QuadTree& operator=(const QuadTree&) = delete;

    /// The root: vertex ranges 0..m_xNbVertices and 0..m_yNbVertices, the grid's x-y extent and
    /// the z range of its vertices; then divideNode on it. False when memory runs out.
    bool build();
    /// Splits a node; the tree is kept as its root alone, so this does nothing.
    void divideNode(QuadTreeNode* node);
    /// The lowest and highest height of vertices i in [ix0, ix1), j in [iy0, iy1), starting from
    /// vertex (ix0, iy0).
    void findZMinMax(int ix0, int ix1, int iy0, int iy1, QoReal& zmin, QoReal& zmax) const;
};

#endif
