#ifndef BK_TRIANGLE_MESH_BV_TREE_H
#define BK_TRIANGLE_MESH_BV_TREE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkGeometry.h"
#include "Bk/BkTriangleFilter.h"
#include "Bk/BkTriangleMeshData.h"

namespace Bk {

/// The triangle-mesh shape: a collision-layer triangle mesh with a bounding-volume tree over
/// the triangles of its own BkTriangleMeshData. Triangles are added (or loaded from a file)
/// until build(), which pairs the half edges, links the data's half-edge and normal arrays in
/// place into the collision mesh and builds its tree. After the build the only change is
/// deformation: the host moves vertices and calls deform() or deformInBoundingBox() on a shape
/// made with OptionDeformAllowed.
///
/// clone() never copies: everything that clones the shape shares its data and collision mesh.
/// The shape's mass properties come from the collision mesh.
class BkTriangleMeshBVTree : public BkGeometry {
public:
    /// Build options of the collision mesh.
    enum Options { OptionDefault = 0, OptionDeformAllowed = 2 };

    /// An empty shape with its collision mesh and room for triangleCount triangles.
    BkTriangleMeshBVTree(int triangleCount, Options options);
    /// A shape loaded from a mesh file (see loadFromFile), with the tree's oriented-box height,
    /// and built.
    BkTriangleMeshBVTree(const char* fileName, double scale, bool merge, double mergeTolerance, bool reverseWinding,
                         Options options, int obbSubtreeHeight, BkTriangleFilter* filter);
    /// Deletes the mesh data; the base then destroys the collision mesh.
    ~BkTriangleMeshBVTree() override;

    BK_DERIVED_CLASS_ID(kBkTriangleMesh_ID, BkGeometry)
    const char* getClassName() const override { return "BkTriangleMesh"; }
    /// The shape itself, shared (a deformable one warns first).
    BkGeometry* clone() const override;
    /// Pairs the half edges, links them and builds the tree; true when built (at once when
    /// already built). Warns when the mesh cannot be built.
    bool build() override;
    bool isBuilt() const override;

    // --- Filling (true when the triangle was stored)

    /// The three points become the vertices (they must outlive the shape); exact merging.
    bool addTriangle(double* a, double* b, double* c);
    bool addMergedTriangle(double* a, double* b, double* c, double tolerance);
    /// Copies of the three points; exact merging.
    bool addTriangleByVertexCopy(double* a, double* b, double* c);
    bool addMergedTriangleByVertexCopy(double* a, double* b, double* c, double tolerance);
    /// count points of three doubles that later references must lie in (before any triangle).
    void setVertexArray(double* vertices, int count);
    /// The array given to setVertexArray is released (array delete of doubles) with the shape.
    void takeVertexOwnership() { mMeshData->mOwnsExternalVertices = true; }
    void setTriangleAreaThreshold(double threshold) { mMeshData->mTriangleAreaThreshold = threshold; }
    double getTriangleAreaThreshold() const { return mMeshData->mTriangleAreaThreshold; }
    /// Loads a mesh file into the data (scale, merge tolerance when merge is set, else none)
    /// and makes a collision mesh for it with options. A shape whose collision mesh is built or
    /// held by a collision geometry warns and keeps everything.
    void loadFromFile(const char* fileName, double scale, bool merge, double mergeTolerance, bool reverseWinding,
                      Options options, BkTriangleFilter* filter);
    /// Writes the triangles as OBJ.
    void saveToFile(const char* fileName, bool flag, double value);

    // --- Queries

    BkTriangleMeshData* getMeshData() const { return mMeshData; }
    int getTriangleCount() const { return static_cast<int>(mMeshData->getTriangleCount()); }
    void getTriangleNormal(int t, double* normal) const;
    void getTriangleNormal(int t, BkVector3* normal) const;
    void getTriangleVertexPtrs(int t, double** a, double** b, double** c) const;
    /// The triangles across edges 0, 1 and 2 of t by their mates (-1 for none).
    void getAdjacentTriangleIndices(int t, int* first, int* second, int* third) const;
    /// The array given to setVertexArray and its number of points; null and 0 without one.
    void getVertexArray(double** vertices, int* count);
    /// The tree's root box: rotation rows 0 to 2 its axes, row 3 its centre; x, y, z half extents.
    void getOrientedBoundingBox(double (*rotation)[4], double* x, double* y, double* z) const;
    void getOBBDepth(int* minDepth, int* maxDepth) const;

    // --- Collision-mesh settings and deformation

    /// The height below which tree boxes are oriented, from the next build on.
    void setOBBSubtreeHeight(int height);
    void setMeshMeshContactCullingThresholds(double distance, double cosAngle);
    void getMeshMeshContactCullingThresholds(double* distance, double* cosAngle);
    /// Refits the tree and normals after the host moved vertices; marks the mass properties stale.
    void deform();
    /// The same for the nodes meeting the box [min, max] of the mesh frame.
    void deformInBoundingBox(double minX, double minY, double minZ, double maxX, double maxY, double maxZ);
    /// Smoothed corner normals of the data (needs a built shape).
    void computeVerticesNormal(double cosineThreshold) { mMeshData->computeVertexNormals(cosineThreshold); }

private:
    Options mOptions;              ///< build options given at construction
    BkTriangleMeshData* mMeshData; ///< the mesh store, owned
};

} // namespace Bk

BK_API_END

#endif
