#ifndef CNV_POLYHEDRON_H
#define CNV_POLYHEDRON_H

#include "QocExport.h"
QOC_API_BEGIN

/// Convex polyhedra: the record on which all convex collision work runs, built from a point
/// cloud by qhull or directly for a point, a line segment or one triangle.
///
/// Every list is a count and one array from the memory table (create, contents undefined).
/// A polyhedron is described in its own frame. Facet corner rings run clockwise seen from
/// outside the hull, that is against the facet's outward unit normal. Each vertex lists the
/// facets that contain it and its edge ends (the vertices joined to it by an edge), the
/// latter ordered around the vertex by cnvOrderEdgeLists.

#include "QoTypes.h"

typedef QoReal CnvReal;
typedef CnvReal CnvVector[3];
typedef float CnvColour;

struct CnvFacet;
struct CnvPolyhedronVertex;

/// Facets containing a vertex: pointers into the owner's facet array.
struct CnvFacetPtrList {
    int n;           ///< facet count
    CnvFacet** head; ///< the facets
};

/// A vertex's edge ends: pointers into the owner's vertex array.
struct CnvPolyhedronVertexPtrList {
    int n;                      ///< edge end count
    CnvPolyhedronVertex** head; ///< the neighbouring vertices
};

/// One vertex. The position comes first, so a vertex pointer is also a pointer to its position.
struct CnvPolyhedronVertex {
    CnvVector position;                  ///< in the polyhedron's frame
    CnvFacetPtrList facets;              ///< the facets that contain the vertex
    CnvPolyhedronVertexPtrList edgeEnds; ///< the vertices joined to this one by an edge
};

/// One corner of a facet.
struct CnvFacetVertex {
    CnvPolyhedronVertex* vertex; ///< the polyhedron's vertex at this corner
    CnvVector position;          ///< a copy of that vertex's position
    CnvVector normal;            ///< the corner normal chosen by CnvPointiness
};

/// A facet's corners in ring order.
struct CnvFacetVertexList {
    int n;                ///< corner count
    CnvFacetVertex* head; ///< the corners, clockwise seen from outside
};

/// One polygonal facet.
struct CnvFacet {
    CnvFacetVertexList vertices; ///< corners, clockwise seen from outside (against normal)
    CnvVector normal;            ///< outward unit normal
    CnvColour colour;            ///< free for the user; never set by the builders here
};

/// The polyhedron's vertices.
struct CnvPolyhedronVertexList {
    int n;                     ///< vertex count
    CnvPolyhedronVertex* head; ///< the vertices
};

/// The polyhedron's facets.
struct CnvFacetList {
    int n;          ///< facet count
    CnvFacet* head; ///< the facets
};

/// A list of vectors; no builder here uses it.
struct CnvVectorList {
    int n;           ///< vector count
    CnvVector* head; ///< the vectors
};

/// A convex polyhedron with vertex adjacency.
struct CnvPolyhedron {
    CnvPolyhedronVertexList vertices; ///< the vertices
    CnvFacetList facets;              ///< the facets
};

/// How the hull builder sets corner normals: the plain mean of the normals of the facets at
/// the vertex (not renormalised), or the facet's own normal. Another value leaves them unset.
enum CnvPointiness { CNV_CURVACEOUS = 0, CNV_ANGULAR = 1 };

/// The convex hull of numpoints points through qhull. qhFlags is a qhull option string, null
/// meaning "Qs"; only qhull's geometric options are accepted (file and output options, and
/// "d", "v" and "H", which turn the hull into another result, are refused with a warning).
/// The points stay the caller's. Returns a new polyhedron to free with cnvFreeHull, or null
/// with the warning "cnvComputeHull: qhull terminated with errorcode %d\n" when qhull fails,
/// the input is refused (no points, no array, a non-finite coordinate: code 1) or memory runs
/// out; nothing stays allocated then.
CnvPolyhedron* cnvComputeHull(int numpoints, double (*points)[3], CnvPointiness pointiness, char* qhFlags);

/// Orders every vertex's edge ends in place, by angle around the axis from the reference centre
/// (the mean of the vertices for 4 or more, the origin for fewer) to the vertex.
void cnvOrderEdgeLists(CnvPolyhedronVertexList* vertices);

/// Frees a polyhedron made by cnvComputeHull, cnvCreateLineSeg or cnvCreateLineSegment; null is ignored.
void cnvFreeHull(CnvPolyhedron* polyhedron);

/// The shared one-point polyhedron: one vertex at the origin, no facets, no edge ends. Built on
/// the first call (without a lock); point is not read. Never freed.
CnvPolyhedron* cnvCreatePoint(CnvReal* point);

/// A new two-vertex polyhedron (vertex 0 at end1, vertex 1 at end2), each the other's only edge
/// end, no facets; null when memory runs out. Free with cnvFreeHull.
CnvPolyhedron* cnvCreateLineSeg(CnvReal* end1, CnvReal* end2);
/// cnvCreateLineSeg with the ends (0, 0, halfHeight) and (0, 0, -halfHeight).
CnvPolyhedron* cnvCreateLineSegment(CnvReal halfHeight);
/// Rewrites the ends of a two-vertex polyhedron and resets its links, allocating nothing; returns it.
CnvPolyhedron* _modifyLineSegment(CnvPolyhedron* segment, CnvReal* end1, CnvReal* end2);
/// _modifyLineSegment with the ends (0, 0, ±halfHeight).
CnvPolyhedron* modifyLineSegment(CnvPolyhedron* segment, CnvReal halfHeight);

/// A new one-facet polyhedron with corners a, b, c in that order, each with normal as corner
/// normal, and normal as facet normal (the order of the corners against it is not examined).
/// Null when memory runs out. Free with cnvDeleteTriangle.
CnvPolyhedron* cnvCreateTriangle(CnvReal* a, CnvReal* b, CnvReal* c, CnvReal* normal);
/// Frees what cnvCreateTriangle allocated; null is ignored.
void cnvDeleteTriangle(CnvPolyhedron* triangle);

QOC_API_END

#endif
