#ifndef BK_TRIANGLE_MESH_UV_GRID_H
#define BK_TRIANGLE_MESH_UV_GRID_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkGeometry.h"
#include "Bk/BkTriangleFilter.h"
#include "Bk/BkTriangleMeshData.h"

#include <stddef.h>

namespace Bk {

/// The shape for large terrains made of triangles: a mesh store laid over a (u, v) grid of
/// world axes, heights along the remaining up axis.
///
/// Calling order: construct, fill the mesh store (loadFromFile, setExternalVertices or the
/// store's own adds), then the queries. The triangle bins, the terrain's creation and its
/// collision triangle list are not part of the shape yet: until then the elevation queries
/// warn that the terrain is not created and answer maxHeight.
class BkTriangleMeshUVGrid : public BkGeometry {
public:
    /// The grid settings of a terrain's creation.
    class Parameters {
    public:
        /// u along x, v along y, up z; 5 x 5 root cells; no subdivision; radius 0; a cell with
        /// more than 20 triangles is subdivided when the depth allows.
        Parameters();
        /// The values in createTerrain's order; upAxis is the axis that is neither u nor v.
        Parameters(int uAxis, int vAxis, int subdivisionCountU, int subdivisionCountV, int maxDepth,
                   int deepSubdivisionCount, int trianglePerBinMinCount, double radius);
        Parameters(const Parameters& other) = default;
        Parameters& operator=(const Parameters& other) = default;
        virtual ~Parameters() {}
        /// All nine fields equal.
        bool operator==(const Parameters& other) const;

        void setSubdivisionCount(int u, int v)
        {
            subdivisionCountU = u;
            subdivisionCountV = v;
        }
        void getSubdivisionCount(int* u, int* v) const
        {
            *u = subdivisionCountU;
            *v = subdivisionCountV;
        }
        int getSubdivisionUCount() const { return subdivisionCountU; }
        int getSubdivisionVCount() const { return subdivisionCountV; }
        /// Sets u and v and derives upAxis from them as the constructor does.
        void setAxes(int u, int v);
        void getAxes(int* u, int* v, int* up) const
        {
            *u = uAxis;
            *v = vAxis;
            *up = upAxis;
        }
        int getUAxis() const { return uAxis; }
        int getVAxis() const { return vAxis; }
        int getUpAxis() const { return upAxis; }
        void setRadius(double r) { radius = r; }
        double getRadius() const { return radius; }
        void setMaxDepth(int depth) { maxDepth = depth; }
        int getMaxDepth() const { return maxDepth; }
        /// True when the bins may have sub-bins (maxDepth above 0).
        bool isSubdivided() const { return maxDepth > 0; }
        void setDeepSubdivisionCount(int n) { deepSubdivisionCount = n; }
        int getDeepSubdivisionCount() const { return deepSubdivisionCount; }
        void setTrianglePerBinMinCount(int n) { trianglePerBinMinCount = n; }
        int getTrianglePerBinMinCount() const { return trianglePerBinMinCount; }

        /// The axis that is neither u nor v (for two distinct axes in 0 to 2).
        static int deriveUpAxis(int u, int v);

        int uAxis;                  ///< world axis of u
        int vAxis;                  ///< world axis of v
        int upAxis;                 ///< world axis of heights
        double radius;              ///< widening of each triangle's footprint when binned
        int subdivisionCountU;      ///< root cells along u
        int subdivisionCountV;      ///< root cells along v
        int maxDepth;               ///< deepest sub-bin level; 0: none
        int deepSubdivisionCount;   ///< cells along the first axis of every sub-bin
        int trianglePerBinMinCount; ///< a cell with more triangles than this is subdivided
    };

    /// An empty terrain with default parameters and room for triangleReserve triangles (0:
    /// none reserved).
    explicit BkTriangleMeshUVGrid(unsigned int triangleReserve);
    /// Deletes the mesh store and the parameters; the base then destroys the collision record.
    ~BkTriangleMeshUVGrid() override;

    BK_DERIVED_CLASS_ID(kBkTriangleMeshUVGrid_ID, BkGeometry)
    const char* getClassName() const override { return "BkTriangleMeshUVGrid"; }
    /// The shape itself, shared, with a warning.
    BkGeometry* clone() const override;

    // --- Filling

    /// Fills the mesh store from an OBJ or ASE file (merging within mergeTolerance when
    /// mergeVertices is set); true when the store then holds a triangle.
    bool loadFromFile(const char* fileName, double scale, bool mergeVertices, double mergeTolerance,
                      bool reverseWinding, double (*transform)[4], BkTriangleFilter* filter);
    /// The mesh store over the caller's vertexCount vertices, three pointers into them per
    /// triangle in corners; the array stays the caller's until takeVertexOwnership().
    void setExternalVertices(double (*vertices)[3], double** corners, int vertexCount, int triangleCount);
    /// The array given to setExternalVertices is released with the mesh store.
    void takeVertexOwnership() { meshData->mOwnsExternalVertices = true; }

    // --- Parameters and buffers

    const Parameters& getTerrainParameters() const { return *parameters; }
    int getUpAxis() const { return parameters->upAxis; }
    int getMaxDepth() const { return parameters->maxDepth; }
    void setMaxDepth(int depth) { parameters->maxDepth = depth; }
    /// Room a caller should give one triangle-list query, in triangles.
    void setInitialTriangleBufferSize(int n) { triangleBufferSize = n; }
    int getCurrentTriangleBufferSize() const { return triangleBufferSize; }

    // --- Triangles (indices are checked by the store's arrays)

    /// The triangle data.
    BkTriangleMeshData* getMeshData() const { return meshData; }
    /// Copies of the three corners and of the triangle normal.
    void getTriangle(int t, double* a, double* b, double* c, double* normal) const;
    void getTriangleVertexPointers(int t, double** a, double** b, double** c) const;
    /// The vertex pointers and the address of the stored triangle normal.
    void getTriangleVertexAndNormalPointers(int t, double** a, double** b, double** c, double** normal) const;
    void getTriangleInfo(int t, double* a, double* b, double* c, double* normal, int* neighbors, double* cosines,
                         double* sines) const;
    /// Entry t of the store's input indices.
    int getTriangleTag(int t) const { return meshData->mTriangleInputIndices[static_cast<size_t>(t)]; }
    void setTriangleTag(int t, int tag) { meshData->mTriangleInputIndices[static_cast<size_t>(t)] = tag; }
    void setTriangleAngles(int t, int edge, double cosine, double sine);
    void flattenOrphanEdges(bool flat) { meshData->flattenOrphanEdges(flat); }
    /// Smoothed corner normals: a corner averages the normals of the triangles around it within
    /// cosineThreshold of its own (needs the store's half edges).
    void computeVerticesNormal(double cosineThreshold) { meshData->computeVertexNormals(cosineThreshold); }
    /// The three corner normals of t; computed with threshold 0, with a warning, on first use
    /// (then not safe to run concurrently).
    bool getVerticesNormal(int t, double* na, double* nb, double* nc) const;
    /// The smooth normal at point of triangle t: the corner normals weighted by the point's
    /// area coordinates, a corner next to an edge whose cosine is below cosineThreshold taking
    /// the face normal. False (normal untouched) for a triangle of zero area.
    bool getSurfaceNormal(int t, const double (&point)[3], double (&normal)[3], double cosineThreshold) const;

    // --- Elevation

    /// The ground height under (u, v) with the triangle's normal and index; until the terrain
    /// is created it reports that and answers maxHeight.
    double getElevation(double u, double v, double* outNormal, int* outTriangle, double maxHeight) const;
    /// The same under pos, u and v read along the grid's u and v axes.
    double getElevation(double* pos, double* outNormal, int* outTriangle, double maxHeight) const;

protected:
    /// Volume and centre of mass of the solid the mesh store bounds.
    bool _computeMassPropertiesImplementation() override;

private:
    int triangleBufferSize;       ///< triangles a caller should give room for in one query
    BkTriangleMeshData* meshData; ///< the terrain's triangles, owned
    Parameters* parameters;       ///< the grid settings of the last creation, owned
};

} // namespace Bk

BK_API_END

#endif
