#ifndef BK_TRIANGLE_MESH_UV_GRID_H
#define BK_TRIANGLE_MESH_UV_GRID_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkGeometry.h"
#include "Bk/BkTriangleMeshData.h"

namespace Bk {

/// The terrain-mesh shape on a UV grid. So far it is the class alone, without a record:
/// the mesh data and the grid come with the mesh code.
class BkTriangleMeshUVGrid : public BkGeometry {
public:
    /// No record.
    BkTriangleMeshUVGrid() : mMeshData(nullptr) {}
    ~BkTriangleMeshUVGrid() override {}

    BK_DERIVED_CLASS_ID(kBkTriangleMeshUVGrid_ID, BkGeometry)
    const char* getClassName() const override { return "BkTriangleMeshUVGrid"; }
    /// The shape itself: it has no parameters of its own yet, so it is shared.
    BkGeometry* clone() const override;
    /// The terrain's elevation under pos, with the local normal and the triangle index; until
    /// the terrain is created it reports that and answers maxHeight.
    double getElevation(double* pos, double* outNormal, int* outTriangle, double maxHeight) const;

    /// The triangle data; null until the mesh is made.
    BkTriangleMeshData* getMeshData() const { return mMeshData; }
    /// The triangle data; null until the mesh is made.
    BkTriangleMeshData* mMeshData;
};

} // namespace Bk

BK_API_END

#endif
