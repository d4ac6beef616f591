#ifndef TESTS_CNV_HULL_INVARIANTS_H
#define TESTS_CNV_HULL_INVARIANTS_H

// The invariants every hull polyhedron keeps, checked independently of how it was built:
// links stay inside the record, every facet ring runs clockwise seen from outside with a unit
// normal, every edge end is listed both ways, and the hull contains every input point.
// Shared by the hull tests and the hull fuzz target.

#include "CnvPolyhedron.h"

#include <math.h>
#include <stdio.h>

#include <string>

namespace CnvHullInvariants {

inline double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline std::string fail(const char* what, int i)
{
    char text[160];
    snprintf(text, sizeof text, "%s (index %d)", what, i);
    return text;
}

/// The first broken invariant, or an empty text. Lengths are compared within tolerance
/// (relative to 1), positions within tolerance × scale (the cloud's extent).
inline std::string check(const CnvPolyhedron* p, int numPoints, const double (*points)[3], double tolerance,
                         double scale)
{
    const CnvPolyhedronVertex* vBegin = p->vertices.head;
    const CnvPolyhedronVertex* vEnd = vBegin + p->vertices.n;
    const CnvFacet* fBegin = p->facets.head;
    const CnvFacet* fEnd = fBegin + p->facets.n;
    if (p->vertices.n < 4 || p->facets.n < 4) {
        return fail("a solid hull has at least four vertices and facets", p->vertices.n);
    }
    for (int j = 0; j < p->facets.n; ++j) {
        const CnvFacet& f = fBegin[j];
        if (f.vertices.n < 3) {
            return fail("facet with fewer than three corners", j);
        }
        if (fabs(sqrt(dot(f.normal, f.normal)) - 1) > tolerance) {
            return fail("facet normal not of unit length", j);
        }
        for (int k = 0; k < f.vertices.n; ++k) {
            const CnvFacetVertex& c = f.vertices.head[k];
            if (c.vertex < vBegin || c.vertex >= vEnd) {
                return fail("corner outside the vertex array", j);
            }
            for (int d = 0; d < 3; ++d) {
                if (c.position[d] != c.vertex->position[d]) {
                    return fail("corner position differs from its vertex", j);
                }
            }
        }
        const double* p0 = f.vertices.head[0].position;
        const double* p1 = f.vertices.head[1].position;
        const double* p2 = f.vertices.head[2].position;
        const double e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const double e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        const double cross[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                 e1[0] * e2[1] - e1[1] * e2[0]};
        if (dot(cross, f.normal) > tolerance * scale * scale) {
            return fail("facet ring runs counter-clockwise seen from outside", j);
        }
        for (int i = 0; i < numPoints; ++i) {
            const double d[3] = {points[i][0] - p0[0], points[i][1] - p0[1], points[i][2] - p0[2]};
            if (dot(d, f.normal) > tolerance * scale) {
                return fail("input point outside a facet's plane", i);
            }
        }
    }
    for (int i = 0; i < p->vertices.n; ++i) {
        const CnvPolyhedronVertex& v = vBegin[i];
        if (v.edgeEnds.n < 3 || v.facets.n < 3) {
            return fail("vertex with fewer than three edges or facets", i);
        }
        for (int k = 0; k < v.facets.n; ++k) {
            if (v.facets.head[k] < fBegin || v.facets.head[k] >= fEnd) {
                return fail("vertex facet outside the facet array", i);
            }
        }
        for (int k = 0; k < v.edgeEnds.n; ++k) {
            const CnvPolyhedronVertex* e = v.edgeEnds.head[k];
            if (e < vBegin || e >= vEnd || e == &v) {
                return fail("edge end outside the vertex array", i);
            }
            bool back = false;
            for (int m = 0; m < e->edgeEnds.n; ++m) {
                back = back || e->edgeEnds.head[m] == &v;
            }
            if (!back) {
                return fail("edge end not listed both ways", i);
            }
        }
    }
    return std::string();
}

} // namespace CnvHullInvariants

#endif
