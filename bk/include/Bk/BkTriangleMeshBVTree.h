#ifndef BK_TRIANGLE_MESH_BV_TREE_H
#define BK_TRIANGLE_MESH_BV_TREE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkGeometry.h"
#include "Bk/BkTriangleMeshData.h"

namespace Bk {

/// The triangle-mesh shape with a bounding-volume tree. So far it is the class alone,
/// without a record: the mesh data and its tree come with the mesh code.
class BkTriangleMeshBVTree : public BkGeometry {
public:
    /// No record.
    BkTriangleMeshBVTree() : mMeshData(nullptr) {}
    ~BkTriangleMeshBVTree() override {}

    BK_DERIVED_CLASS_ID(kBkTriangleMesh_ID, BkGeometry)
    const char* getClassName() const override { return "BkTriangleMesh"; }
    /// The shape itself: it has no parameters of its own yet, so it is shared.
    BkGeometry* clone() const override;

    /// The triangle data; null until the mesh is made.
    BkTriangleMeshData* mMeshData;
};

} // namespace Bk

BK_API_END

#endif
