#ifndef BK_TRIANGLE_MESH_DATA_H
#define BK_TRIANGLE_MESH_DATA_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkReal.h"
#include "Bk/BkVector3.h"

namespace Bk {

/// The triangles of a mesh shape: vertex positions in the shape's frame and three vertex
/// indices per triangle.
class BkTriangleMeshData {
public:
    BkArray<BkVector3> mVertices; ///< positions in the shape's frame
    BkArray<int> mTriangles;      ///< three vertex indices per triangle

    /// The three vertex positions of a triangle; false, writing nothing, for a triangle or a
    /// vertex index outside the data.
    bool getTriangleVertexPointers(int triangle, const BkReal** v0, const BkReal** v1, const BkReal** v2) const;
};

} // namespace Bk

BK_API_END

#endif
