/*
 * Turns a point set into a convex polyhedron of linked vertices and facets by way of qhull, and
 * also builds point, line segment and triangle polyhedra directly. For a hull, qhull's vertices
 * and facets are copied into working records, edges are deduced from the vertices that
 * neighbouring facets share, and each facet's edges are chained and wound before the final
 * structure is filled. The result holds copies of qhull's coordinates and pointers into its own
 * arrays, so the working records and the qhull context can be released as soon as it is filled.
 * Each step reads what the one before it left behind, so their order is fixed. Built polyhedra
 * belong to the caller and go back through cnvFreeHull, except the point, which is one shared
 * static record.
 */
#include "CnvPolyhedron.h"

#include "QoMemoryAPI.h"
#include "QoMessage.h"
#include "convex/CnvQhull.h"
#include "util/QocuQhullOptions.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

namespace {

// ---------------------------------------------------------------------------------------------
// Lists

// An array of n records from the memory table; no block for n = 0. False when memory runs out.
template <typename T> bool createArray(int n, T** head)
{
    *head = nullptr;
    // The new block is not cleared, so a caller that needs zeros must clear it or write every
    // entry itself.
    if (n <= 0) {
        return true;
    }
    *head = static_cast<T*>(QoMemoryAPI.create(static_cast<size_t>(n) * sizeof(T)));
    return *head != nullptr;
}

// A polyhedron with n empty vertices and m empty facets, every list head null so that
// cnvFreeHull can free it at any later stage of filling. Null when memory runs out.
CnvPolyhedron* createPolyhedron(int numVertices, int numFacets)
{
    CnvPolyhedron* p = static_cast<CnvPolyhedron*>(QoMemoryAPI.create(sizeof(CnvPolyhedron)));
    if (!p) {
        return nullptr;
    }
    memset(p, 0, sizeof *p);
    if (!createArray(numVertices, &p->vertices.head) || !createArray(numFacets, &p->facets.head)) {
        // The counts are still zero here, so cnvFreeHull walks no records and never reads list
        // heads out of uncleared memory.
        cnvFreeHull(p);
        return nullptr;
    }
    if (numVertices > 0) {
        memset(p->vertices.head, 0, static_cast<size_t>(numVertices) * sizeof(CnvPolyhedronVertex));
    }
    if (numFacets > 0) {
        memset(p->facets.head, 0, static_cast<size_t>(numFacets) * sizeof(CnvFacet));
    }
    // The counts are set only after the arrays are cleared. From then on a half-filled polyhedron
    // can be freed, because a list not yet created has a null head.
    p->vertices.n = numVertices;
    p->facets.n = numFacets;
    return p;
}

void copyVector(CnvVector to, const double* from)
{
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

// ---------------------------------------------------------------------------------------------
// Edge ordering

const double kSinglePrecisionPi = 3.1415927410125732;

// The angle from a to b turning about axis, in (0, 2π].
double AngleFunction(const double a[3], const double b[3], const double axis[3])
{
    // The result is the full angle between a and b in space, not the angle of their projections
    // across the axis; the axis only picks the sign, through the side on which the cross product
    // falls. Neither vector needs unit length, because sine and cosine carry the same factor
    // |a||b|. With the axis along z, x to y gives π/2 + π = 3π/2, and x to -y gives -π/2 + π =
    // π/2.
    const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double s = axis[0] * c[0] + axis[1] * c[1] + axis[2] * c[2] < 0 ? -1.0 : 1.0;
    const double sine = sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    return atan2(s * sine, a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) + kSinglePrecisionPi;
}

void edgeDirection(const CnvPolyhedronVertex* from, const CnvPolyhedronVertex* to, double d[3])
{
    d[0] = to->position[0] - from->position[0];
    d[1] = to->position[1] - from->position[1];
    d[2] = to->position[2] - from->position[2];
}

double length3(const double v[3]) { return sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// ---------------------------------------------------------------------------------------------
// Hull building

struct TmpVertex;
struct TmpFacet;

// One hull edge and the two facets that meet there.
struct TmpRidge {
    // At first v1 and f1 are the lower addresses, so an edge met from either facet gives the same
    // four pointers and compares equal. Each list keeps its own copy of the ridge, so flipping one
    // for a facet's ring leaves the vertex lists as they were.
    TmpVertex* v1;
    TmpVertex* v2;
    TmpFacet* f1;
    TmpFacet* f2;
};

struct TmpVertex {
    vertexT* qhullVertex;
    int numFacets;
    facetT** facets; // qhull facets at the vertex
    // Used twice: first as the number of candidates that may reach this list, which sizes its
    // slice, then reset to zero and counted up as ridges are stored. The facet record's count
    // works the same way.
    int numRidges;
    TmpRidge* ridges; // the edges at the vertex
    // A plain mean, not scaled back to unit length.
    double vertexNormal[3];
};

struct TmpFacet {
    facetT* qhullFacet;
    int numRidges;
    TmpRidge* ridges; // the facet's edges, chained into its corner ring
    int numVertices;
    vertexT** vertices; // qhull vertices of the facet
};

// The working records of one build. Each list is a slice of one shared block, sized by what
// it can hold (a vertex's facets, a facet's corners, a list's candidate edges), so memory
// grows linearly with the hull. qhull's ids map to record indices in place of searches.
struct HullBuild {
    // Borrowed from cnvComputeHull, which also ends it; freeBuild leaves it alone.
    qhT* qh;
    int numVertices;
    int numFacets;
    TmpVertex* tmpVertices;
    TmpFacet* tmpFacets;
    facetT** vertexFacets;
    vertexT** facetVertices;
    TmpRidge* candidates; // one ridge per facet and neighbour, in the order they are met
    // Starts as an upper bound, the sum of the facets' neighbour counts, and becomes the number of
    // candidates really found.
    int numCandidates;
    TmpRidge* ridgeStore; // every list's ridges
    int* vertexIndex;     // qhull vertex id -> record index
    int* facetIndex;      // qhull facet id -> record index
    int* mark;            // per vertex: the last facet pair that contained it
};

// The lists inside the vertex and facet records are slices of the shared blocks, so only the
// blocks are destroyed. It also runs after a build that stopped early, which is why the structure
// has to start zeroed.
void freeBuild(HullBuild* b)
{
    QoMemoryAPI.destroy(b->tmpVertices);
    QoMemoryAPI.destroy(b->tmpFacets);
    QoMemoryAPI.destroy(b->vertexFacets);
    QoMemoryAPI.destroy(b->facetVertices);
    QoMemoryAPI.destroy(b->candidates);
    QoMemoryAPI.destroy(b->ridgeStore);
    QoMemoryAPI.destroy(b->vertexIndex);
    QoMemoryAPI.destroy(b->facetIndex);
    QoMemoryAPI.destroy(b->mark);
    b->tmpVertices = nullptr;
    b->tmpFacets = nullptr;
}

// Valid only once recordVerticesAndFacets has filled the id maps. The maps are not cleared, so an
// id that was not met in qhull's lists has no meaningful entry.
TmpFacet* facetRecord(HullBuild* b, const facetT* f) { return &b->tmpFacets[b->facetIndex[f->id]]; }
TmpVertex* vertexRecord(HullBuild* b, const vertexT* v) { return &b->tmpVertices[b->vertexIndex[v->id]]; }

bool sameRidge(const TmpRidge& a, const TmpRidge& b)
{
    return a.v1 == b.v1 && a.v2 == b.v2 && a.f1 == b.f1 && a.f2 == b.f2;
}

// The slice must already have room for one more ridge; findCandidateRidges guarantees this by
// counting each candidate against the four lists it can enter.
void appendUnique(TmpRidge* list, int* n, const TmpRidge& r)
{
    for (int i = 0; i < *n; ++i) {
        if (sameRidge(list[i], r)) {
            return;
        }
    }
    list[(*n)++] = r;
}

// Steps 3 and 4: one record per qhull vertex and facet with their neighbour lists in qhull's
// order, and the id maps.
bool recordVerticesAndFacets(HullBuild* b)
{
    qhT* qh = b->qh;
    vertexT* vertex;
    facetT* facet;
    int vertexSlots = 0;
    int facetSlots = 0;
    b->numVertices = 0;
    b->numFacets = 0;
    // The first pass only counts, so that each kind of list can come from one block. The vertex
    // neighbour sets it measures exist because buildFromQhull has qhull compute them beforehand.
    FORALLvertices
    {
        ++b->numVertices;
        vertexSlots += qh_setsize(qh, vertex->neighbors);
    }
    FORALLfacets
    {
        ++b->numFacets;
        facetSlots += qh_setsize(qh, facet->vertices);
        b->numCandidates += qh_setsize(qh, facet->neighbors);
    }
    // qhull drops facets while it builds and does not reuse their ids, so ids have gaps. The maps
    // are therefore sized by the next free id and not by the number of records.
    const int vertexIds = static_cast<int>(qh->vertex_id);
    const int facetIds = static_cast<int>(qh->facet_id);
    if (!createArray(b->numVertices, &b->tmpVertices) || !createArray(b->numFacets, &b->tmpFacets) ||
        !createArray(vertexSlots, &b->vertexFacets) || !createArray(facetSlots, &b->facetVertices) ||
        !createArray(vertexIds, &b->vertexIndex) || !createArray(facetIds, &b->facetIndex) ||
        !createArray(b->numVertices, &b->mark)) {
        return false;
    }
    int i = 0;
    // Marks the start of the next free slice. If the first two vertices have 3 and 4 facets, their
    // lists begin at slots 0 and 3, and the third begins at 7.
    facetT** nextFacets = b->vertexFacets;
    FORALLvertices
    {
        TmpVertex& t = b->tmpVertices[i];
        memset(&t, 0, sizeof t);
        t.qhullVertex = vertex;
        t.facets = nextFacets;
        facetT *neighbor, **neighborp;
        FOREACHneighbor_(vertex) { t.facets[t.numFacets++] = neighbor; }
        nextFacets += t.numFacets;
        b->vertexIndex[vertex->id] = i;
        b->mark[i] = -1;
        ++i;
    }
    i = 0;
    vertexT** nextVertices = b->facetVertices;
    FORALLfacets
    {
        TmpFacet& t = b->tmpFacets[i];
        memset(&t, 0, sizeof t);
        t.qhullFacet = facet;
        t.vertices = nextVertices;
        vertexT *v, **vp;
        FOREACHsetelement_(vertexT, facet->vertices, v) { t.vertices[t.numVertices++] = v; }
        nextVertices += t.numVertices;
        b->facetIndex[facet->id] = i;
        ++i;
    }
    return true;
}

// Step 5, first half: for every facet F and neighbour G, the edge through the first two of F's
// vertices (in F's order) that G also holds, with the records of each pair in address order.
// Each list's capacity is the number of candidates that can reach it.
bool findCandidateRidges(HullBuild* b)
{
    if (!createArray(b->numCandidates, &b->candidates)) {
        return false;
    }
    // For a cube with six square facets, 6 facets times 4 neighbours give 24 candidates for 12
    // edges. Each counts towards two facets and two vertices, so 96 slots are reserved. Once
    // duplicates are dropped, each facet fills 4 of its 8 slots and each vertex 3 of its 6.
    int n = 0;
    int pair = 0;
    for (int fi = 0; fi < b->numFacets; ++fi) {
        TmpFacet* f = &b->tmpFacets[fi];
        facetT *neighbor, **neighborp;
        FOREACHneighbor_(f->qhullFacet)
        {
            TmpFacet* g = facetRecord(b, neighbor);
            for (int k = 0; k < g->numVertices; ++k) {
                // Stamping G's vertices with the pair number makes the test for a shared vertex a
                // single comparison. The marks need no clearing between pairs, since they start at
                // -1 and each pair has a new number.
                b->mark[vertexRecord(b, g->vertices[k]) - b->tmpVertices] = pair;
            }
            TmpVertex* common[2] = {nullptr, nullptr};
            int found = 0;
            for (int k = 0; k < f->numVertices && found < 2; ++k) {
                TmpVertex* v = vertexRecord(b, f->vertices[k]);
                if (b->mark[v - b->tmpVertices] == pair) {
                    common[found++] = v;
                }
            }
            // Must advance before the skip below; otherwise the stamps of a skipped neighbour
            // would count as shared with the next one.
            ++pair;
            if (found < 2) {
                continue; // a degenerate neighbour without a shared edge
            }
            TmpRidge& r = b->candidates[n++];
            // Address order makes the record independent of which facet it was met from, which
            // sameRidge relies on.
            r.v1 = common[0] < common[1] ? common[0] : common[1];
            r.v2 = common[0] < common[1] ? common[1] : common[0];
            r.f1 = f < g ? f : g;
            r.f2 = f < g ? g : f;
            ++f->numRidges;
            ++g->numRidges;
            ++common[0]->numRidges;
            ++common[1]->numRidges;
        }
    }
    b->numCandidates = n;
    int slots = 0;
    for (int i = 0; i < b->numVertices; ++i) {
        slots += b->tmpVertices[i].numRidges;
    }
    for (int i = 0; i < b->numFacets; ++i) {
        slots += b->tmpFacets[i].numRidges;
    }
    if (!createArray(slots, &b->ridgeStore)) {
        return false;
    }
    // Hands out the slices by the counts just gathered, then zeroes each count so that
    // distributeRidges can use it as the fill position.
    TmpRidge* next = b->ridgeStore;
    for (int i = 0; i < b->numVertices; ++i) {
        b->tmpVertices[i].ridges = next;
        next += b->tmpVertices[i].numRidges;
        b->tmpVertices[i].numRidges = 0;
    }
    for (int i = 0; i < b->numFacets; ++i) {
        b->tmpFacets[i].ridges = next;
        next += b->tmpFacets[i].numRidges;
        b->tmpFacets[i].numRidges = 0;
    }
    return true;
}

// Step 5, second half: each edge is met from both of its facets and stored once per list.
void distributeRidges(HullBuild* b)
{
    for (int i = 0; i < b->numCandidates; ++i) {
        // Copied by value into four lists; the second meeting of the same edge finds its equal
        // there and is dropped.
        const TmpRidge& r = b->candidates[i];
        appendUnique(r.f1->ridges, &r.f1->numRidges, r);
        appendUnique(r.f2->ridges, &r.f2->numRidges, r);
        appendUnique(r.v1->ridges, &r.v1->numRidges, r);
        appendUnique(r.v2->ridges, &r.v2->numRidges, r);
    }
}

void flip(TmpRidge* r)
{
    TmpVertex* t = r->v1;
    r->v1 = r->v2;
    r->v2 = t;
}

void swapRidges(TmpRidge* a, TmpRidge* b)
{
    const TmpRidge t = *a;
    *a = *b;
    *b = t;
}

// Step 6: chains a facet's edges head to tail; stops where no remaining edge touches the end.
void chainRing(TmpFacet* f)
{
    TmpRidge* r = f->ridges;
    if (f->numRidges < 1) {
        return;
    }
    // The first edge stays in place and sets the direction of travel. Edges AB, CD, BC, AD become
    // AB, BC, CD, DA: BC is swapped into second place, CD already fits, and AD is flipped because
    // its far end touches D.
    TmpVertex* end = r[0].v2;
    for (int k = 1; k < f->numRidges; ++k) {
        int j = k;
        for (; j < f->numRidges; ++j) {
            if (r[j].v1 == end) {
                break;
            }
            if (r[j].v2 == end) {
                flip(&r[j]);
                break;
            }
        }
        if (j == f->numRidges) {
            return;
        }
        if (j != k) {
            swapRidges(&r[j], &r[k]);
        }
        end = r[k].v2;
    }
}

// Step 7: turns the ring clockwise seen from outside (against the outward normal).
void orientRing(TmpFacet* f)
{
    TmpRidge* r = f->ridges;
    const double* n = f->qhullFacet->normal;
    // The second edge is read below, so at least two are needed. The edges must already be
    // chained, as the three points used are taken to be consecutive corners.
    if (f->numRidges < 2 || !n) {
        return;
    }
    const double* a = r[0].v1->qhullVertex->point;
    const double* b = r[0].v2->qhullVertex->point;
    const double* c = r[1].v2->qhullVertex->point;
    const double e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double cross[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                             e1[0] * e2[1] - e1[1] * e2[0]};
    // A positive product means the corners run counterclockwise seen from the side the normal
    // points to. Turning the ring takes both steps: flipping AB, BC, CA gives BA, CB, AC, and
    // reversing their order gives AC, CB, BA, which is head to tail again.
    if (cross[0] * n[0] + cross[1] * n[1] + cross[2] * n[2] > 0) {
        for (int k = 0; k < f->numRidges; ++k) {
            flip(&r[k]);
        }
        for (int k = 0, m = f->numRidges - 1; k < m; ++k, --m) {
            swapRidges(&r[k], &r[m]);
        }
    }
}

// Step 8: each vertex's edges point away from it; its normal is the mean of its facets' normals.
void orientVertexRidges(TmpVertex* v)
{
    for (int k = 0; k < v->numRidges; ++k) {
        // The vertex is one end of every ridge in its list, so a single flip is enough. Afterwards
        // v2 is the far end, which fillPolyhedron reads as the edge end.
        if (v->ridges[k].v1 != v) {
            flip(&v->ridges[k]);
        }
    }
    double sum[3] = {0, 0, 0};
    for (int k = 0; k < v->numFacets; ++k) {
        const double* n = v->facets[k]->normal;
        if (n) {
            sum[0] += n[0];
            sum[1] += n[1];
            sum[2] += n[2];
        }
    }
    // The divisor of 1 avoids dividing by zero for a vertex without facets. At a cube's corner the
    // mean is 1/3 on each axis in size, a vector about 0.58 long.
    const double count = v->numFacets > 0 ? v->numFacets : 1;
    v->vertexNormal[0] = sum[0] / count;
    v->vertexNormal[1] = sum[1] / count;
    v->vertexNormal[2] = sum[2] / count;
}

// Step 9: the polyhedron from the working records. Null when memory runs out.
CnvPolyhedron* fillPolyhedron(HullBuild* b, CnvPointiness pointiness)
{
    CnvPolyhedron* p = createPolyhedron(b->numVertices, b->numFacets);
    if (!p) {
        return nullptr;
    }
    for (int i = 0; i < b->numVertices; ++i) {
        const TmpVertex& t = b->tmpVertices[i];
        CnvPolyhedronVertex& v = p->vertices.head[i];
        copyVector(v.position, t.qhullVertex->point);
        if (!createArray(t.numRidges, &v.edgeEnds.head) || !createArray(t.numFacets, &v.facets.head)) {
            cnvFreeHull(p);
            return nullptr;
        }
        v.edgeEnds.n = t.numRidges;
        for (int k = 0; k < t.numRidges; ++k) {
            // Polyhedron vertices and working records share the same index, so an offset into
            // tmpVertices is also the offset into the final array. The pointers stay good because
            // these arrays are never resized.
            v.edgeEnds.head[k] = &p->vertices.head[t.ridges[k].v2 - b->tmpVertices];
        }
        v.facets.n = t.numFacets;
        for (int k = 0; k < t.numFacets; ++k) {
            v.facets.head[k] = &p->facets.head[b->facetIndex[t.facets[k]->id]];
        }
    }
    for (int j = 0; j < b->numFacets; ++j) {
        const TmpFacet& t = b->tmpFacets[j];
        CnvFacet& f = p->facets.head[j];
        static const double kNoNormal[3] = {0, 0, 0};
        copyVector(f.normal, t.qhullFacet->normal ? t.qhullFacet->normal : kNoNormal);
        // A ring holds one edge per corner; a degenerate facet with fewer edges gets fewer corners.
        const int corners = t.numVertices < t.numRidges ? t.numVertices : t.numRidges;
        if (!createArray(corners, &f.vertices.head)) {
            cnvFreeHull(p);
            return nullptr;
        }
        f.vertices.n = corners;
        for (int k = 0; k < corners; ++k) {
            const TmpVertex* tv = t.ridges[k].v1;
            CnvFacetVertex& c = f.vertices.head[k];
            c.vertex = &p->vertices.head[tv - b->tmpVertices];
            copyVector(c.position, c.vertex->position);
            // Curvaceous corners take their vertex's mean normal, so facets meeting there share
            // it; angular corners take the facet's own normal, so it changes sharply across an
            // edge.
            if (pointiness == CNV_CURVACEOUS) {
                copyVector(c.normal, tv->vertexNormal);
            } else if (pointiness == CNV_ANGULAR) {
                copyVector(c.normal, f.normal);
            }
        }
    }
    return p;
}

CnvPolyhedron* buildFromQhull(qhT* qh, CnvPointiness pointiness)
{
    HullBuild b;
    // Zeroing serves two purposes: freeBuild can run whichever step fails, and numCandidates is
    // summed up from zero.
    memset(&b, 0, sizeof b);
    b.qh = qh;
    CnvPolyhedron* p = nullptr;
    // The order matters: qhull's vertex neighbours must exist before they are counted, and the
    // records and id maps before ridges are looked for. The first failure stops the chain.
    if (cnvQhullVertexNeighbours(qh) && recordVerticesAndFacets(&b) && findCandidateRidges(&b)) {
        distributeRidges(&b);
        for (int i = 0; i < b.numFacets; ++i) {
            // Chaining comes first because orientRing reads the first two edges as consecutive and
            // relies on a head-to-tail ring when it reverses it.
            chainRing(&b.tmpFacets[i]);
            orientRing(&b.tmpFacets[i]);
        }
        for (int i = 0; i < b.numVertices; ++i) {
            orientVertexRidges(&b.tmpVertices[i]);
        }
        p = fillPolyhedron(&b, pointiness);
        if (p) {
            cnvOrderEdgeLists(&p->vertices);
        }
    }
    freeBuild(&b);
    return p;
}

void hullFailed(int code) { QoWarning(0, "cnvComputeHull: qhull terminated with errorcode %d\n", code); }

} // namespace

// Returns a polyhedron the caller must free with cnvFreeHull, or null for refused options,
// unusable points, a qhull error or lack of memory.
CnvPolyhedron* cnvComputeHull(int numpoints, double (*points)[3], CnvPointiness pointiness, char* qhFlags)
{
    if (!QocuQhullOptionsAccepted("cnvComputeHull", qhFlags, "dvH")) {
        return nullptr;
    }
    if (!cnvQhullPointsUsable(numpoints, 3, points ? points[0] : nullptr)) {
        hullFailed(qh_ERRinput);
        return nullptr;
    }
    const char* flags = qhFlags ? qhFlags : "Qs";
    // Six characters for "qhull " and one for the terminator. The default "Qs" needs 2 + 7 = 9
    // bytes, exactly "qhull Qs" with its end.
    const size_t size = strlen(flags) + 7;
    char* command = static_cast<char*>(QoMemoryAPI.create(size));
    qhT* qh = command ? cnvQhullCreateContext(stderr) : nullptr;
    // One test covers both allocations, since the context is only created once the command buffer
    // exists.
    if (!qh) {
        QoMemoryAPI.destroy(command);
        hullFailed(qh_ERRmem);
        return nullptr;
    }
    snprintf(command, size, "qhull %s", flags);
    // The False argument tells qhull that the points are not its own to free; they stay the
    // caller's.
    int code = qh_new_qhull(qh, 3, numpoints, points[0], False, command, nullptr, stderr);
    // The build copies three coordinates from each point and normal, so a hull of any other
    // dimension is rejected as an input error.
    if (code == 0 && qh->hull_dim != 3) {
        code = qh_ERRinput;
    }
    CnvPolyhedron* p = nullptr;
    if (code == 0) {
        p = buildFromQhull(qh, pointiness);
        // A null result is reported as a memory error whichever step of the build failed,
        // including qhull's own neighbour computation.
        if (!p) {
            code = qh_ERRmem;
        }
    }
    CnvQhullLeftovers left;
    // Runs whether or not the hull succeeded, so the context is released on both paths. The
    // leftover counts only lead to warnings; a finished polyhedron is still returned.
    cnvQhullEndContext(qh, &left);
    QoMemoryAPI.destroy(command);
    if (!p) {
        hullFailed(code);
        return nullptr;
    }
    if (left.longBytes || left.longPieces) {
        QoWarning(0,
                  "qhull internal warning (QocConvexMeshCreateHull, #1): did not free %d bytes of QoI32 memory "
                  "(%d pieces)\n",
                  left.longBytes, left.longPieces);
    }
    if (left.shortBytes || left.shortPieces) {
        QoWarning(0,
                  "qhull internal warning (QocConvexMeshCreateHull, #1): did not free %d bytes of QoI16 memory "
                  "(%d pieces)\n",
                  left.shortBytes, left.shortPieces);
    }
    return p;
}

void cnvOrderEdgeLists(CnvPolyhedronVertexList* vertices)
{
    if (!vertices || vertices->n <= 0) {
        return;
    }
    const int n = vertices->n;
    double centre[3] = {0, 0, 0};
    // With fewer than four vertices the centre stays at the origin, so the axis at each vertex
    // follows the vertex's own position.
    if (n >= 4) {
        for (int i = 0; i < n; ++i) {
            centre[0] += vertices->head[i].position[0];
            centre[1] += vertices->head[i].position[1];
            centre[2] += vertices->head[i].position[2];
        }
        centre[0] /= n;
        centre[1] /= n;
        centre[2] /= n;
    }
    for (int i = 0; i < n; ++i) {
        CnvPolyhedronVertex* p = &vertices->head[i];
        CnvPolyhedronVertex** ends = p->edgeEnds.head;
        const int k = p->edgeEnds.n;
        double axis[3] = {p->position[0] - centre[0], p->position[1] - centre[1], p->position[2] - centre[2]};
        double length = length3(axis);
        // A vertex at the centre has no direction from it, so its own position serves as the axis,
        // and the x axis if that is near zero too. This keeps the division below away from a
        // vanishing length.
        if (length < 1e-5) {
            copyVector(axis, p->position);
            length = length3(axis);
            if (length <= 1e-5) {
                axis[0] = 1;
                axis[1] = axis[2] = 0;
                length = 1;
            }
        }
        axis[0] /= length;
        axis[1] /= length;
        axis[2] /= length;
        // Selection sort: after end i comes the end that turns least from it about the axis.
        // The directions are taken afresh from the positions, so nothing is allocated.
        for (int a = 0; a + 1 < k; ++a) {
            double da[3];
            double d[3];
            // Each step measures from the end placed last, and the first end keeps its place. Four
            // ends at 0, 90, 180 and 270 degrees in the plane across the axis come out as 0, 270,
            // 180, 90. A list of two ends is left unchanged.
            edgeDirection(p, ends[a], da);
            int best = a + 1;
            edgeDirection(p, ends[best], d);
            double bestAngle = AngleFunction(da, d, axis);
            for (int j = a + 2; j < k; ++j) {
                edgeDirection(p, ends[j], d);
                const double angle = AngleFunction(da, d, axis);
                // The strict comparison keeps the earlier end when two angles are equal.
                if (angle < bestAngle) {
                    bestAngle = angle;
                    best = j;
                }
            }
            CnvPolyhedronVertex* t = ends[a + 1];
            ends[a + 1] = ends[best];
            ends[best] = t;
        }
    }
}

void cnvFreeHull(CnvPolyhedron* polyhedron)
{
    if (!polyhedron) {
        return;
    }
    // Vertices and facets point at each other but own only their lists, so those go first, while
    // the arrays holding their heads still exist.
    for (int i = 0; i < polyhedron->vertices.n; ++i) {
        QoMemoryAPI.destroy(polyhedron->vertices.head[i].facets.head);
        QoMemoryAPI.destroy(polyhedron->vertices.head[i].edgeEnds.head);
    }
    QoMemoryAPI.destroy(polyhedron->vertices.head);
    for (int j = 0; j < polyhedron->facets.n; ++j) {
        QoMemoryAPI.destroy(polyhedron->facets.head[j].vertices.head);
    }
    QoMemoryAPI.destroy(polyhedron->facets.head);
    QoMemoryAPI.destroy(polyhedron);
}

namespace {
// Static storage that does not come from QoMemoryAPI, so it must not be handed to cnvFreeHull.
// Every caller of cnvCreatePoint shares it, and a change made through one pointer shows through
// all of them.
CnvPolyhedronVertex sPointVertex = {{0, 0, 0}, {0, nullptr}, {0, nullptr}};
CnvPolyhedron sPoint = {{1, &sPointVertex}, {0, nullptr}};
} // namespace

// The argument is ignored; the result is a single vertex at the origin with no edges or facets.
CnvPolyhedron* cnvCreatePoint(CnvReal*)
{
    // Constant-initialised: the shared record exists before any call, so no lock is needed.
    return &sPoint;
}

CnvPolyhedron* cnvCreateLineSeg(CnvReal* end1, CnvReal* end2)
{
    CnvPolyhedron* p = createPolyhedron(2, 0);
    if (!p) {
        return nullptr;
    }
    for (int i = 0; i < 2; ++i) {
        // Only the slot is reserved here; _modifyLineSegment writes the link to the other end and
        // sets the count.
        if (!createArray(1, &p->vertices.head[i].edgeEnds.head)) {
            cnvFreeHull(p);
            return nullptr;
        }
    }
    return _modifyLineSegment(p, end1, end2);
}

CnvPolyhedron* cnvCreateLineSegment(CnvReal halfHeight)
{
    CnvReal end1[3] = {0, 0, halfHeight};
    CnvReal end2[3] = {0, 0, -halfHeight};
    return cnvCreateLineSeg(end1, end2);
}

// Moves the ends in place without allocating, so an existing segment can be updated repeatedly.
// Anything that does not have exactly two vertices is returned untouched.
CnvPolyhedron* _modifyLineSegment(CnvPolyhedron* segment, CnvReal* end1, CnvReal* end2)
{
    if (!segment || segment->vertices.n != 2) {
        return segment;
    }
    CnvPolyhedronVertex* v = segment->vertices.head;
    copyVector(v[0].position, end1);
    copyVector(v[1].position, end2);
    for (int i = 0; i < 2; ++i) {
        v[i].facets.n = 0;
        // The count follows the slot, so a vertex without one reports no edges and its null list
        // is not read.
        v[i].edgeEnds.n = v[i].edgeEnds.head ? 1 : 0;
        if (v[i].edgeEnds.head) {
            v[i].edgeEnds.head[0] = &v[1 - i];
        }
    }
    segment->facets.n = 0;
    return segment;
}

CnvPolyhedron* modifyLineSegment(CnvPolyhedron* segment, CnvReal halfHeight)
{
    CnvReal end1[3] = {0, 0, halfHeight};
    CnvReal end2[3] = {0, 0, -halfHeight};
    return _modifyLineSegment(segment, end1, end2);
}

// The corners keep the order given and the normal is copied as it is, neither computed from the
// corners nor scaled, so the caller must supply a matching pair.
CnvPolyhedron* cnvCreateTriangle(CnvReal* a, CnvReal* b, CnvReal* c, CnvReal* normal)
{
    CnvPolyhedron* p = createPolyhedron(3, 1);
    if (!p) {
        return nullptr;
    }
    CnvPolyhedronVertex* v = p->vertices.head;
    CnvFacet* f = p->facets.head;
    CnvReal* corners[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        if (!createArray(2, &v[i].edgeEnds.head) || !createArray(1, &v[i].facets.head)) {
            cnvFreeHull(p);
            return nullptr;
        }
        copyVector(v[i].position, corners[i]);
        v[i].edgeEnds.n = 2;
        // The other two corners, wrapping round: corner 2 links to 0 and then 1.
        v[i].edgeEnds.head[0] = &v[(i + 1) % 3];
        v[i].edgeEnds.head[1] = &v[(i + 2) % 3];
        v[i].facets.n = 1;
        v[i].facets.head[0] = f;
    }
    if (!createArray(3, &f->vertices.head)) {
        cnvFreeHull(p);
        return nullptr;
    }
    f->vertices.n = 3;
    copyVector(f->normal, normal);
    for (int i = 0; i < 3; ++i) {
        f->vertices.head[i].vertex = &v[i];
        copyVector(f->vertices.head[i].position, corners[i]);
        copyVector(f->vertices.head[i].normal, normal);
    }
    cnvOrderEdgeLists(&p->vertices);
    return p;
}

void cnvDeleteTriangle(CnvPolyhedron* triangle) { cnvFreeHull(triangle); }
