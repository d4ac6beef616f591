// The row order inside the tiled factor. A partition's rows come in the order its
// constraints were made, which can spread one body's rows far apart and give A a wide
// envelope; the factorisation, the substitutions and the products all cost in proportion
// to it. Before factorising, the rows are renumbered by reverse Cuthill-McKee on the
// graph of A's non-zero entries, and the tiles rebuilt in that order, when that shrinks
// the envelope enough to pay; solves, products and inverse columns move their vectors
// into that order and back, so callers see A's own row order throughout.

#include "bvbCholRRT.h"

#include "LCPMatrixInternal.h"

#include <string.h>

namespace {

bool gOrdering = true;

// Matrices of fewer tile rows (256 rows) are factorised in their own order: the search
// for a better one would cost more than the factor it could save.
const int kMinOrderedTiles = 64;

// Reordering pays when the envelope keeps at most this share of its tiles.
const double kWorthwhileShare = 0.8;

inline size_t entryAt(int ldg, int r, int c)
{
    return ((size_t)(r / 4) * (size_t)ldg + (size_t)(c / 4)) * 16 + (r % 4) * 4 + (c % 4);
}

// Calls visit(i, j, v) for every non-zero entry v below the diagonal of the first n rows
// (j < i) of A's tiles G, whose tile rows start at the tile columns minCol, row by row.
// A sparse A has whole tiles of zeros inside its envelope; they are passed over after one
// look at their sixteen values.
template <class Visit> void forEachNonZero(const bvbCholRRT* A, const int* minCol, const QoReal* G, Visit visit)
{
    const size_t ldg = (size_t)A->ldg;
    const int n = A->n;
    for (int I = 0; I < A->n_bk; ++I) {
        const int rows = n - 4 * I < 4 ? n - 4 * I : 4;
        for (int J = minCol[I]; J <= I; ++J) {
            const QoReal* t = G + ((size_t)I * ldg + (size_t)J) * 16;
            if (J < I) {
                int any = 0;
                for (int k = 0; k < 16; ++k) {
                    any |= t[k] != 0;
                }
                if (!any) {
                    continue;
                }
            }
            for (int r = 0; r < rows; ++r) {
                const int cols = J < I ? 4 : r;
                for (int c = 0; c < cols; ++c) {
                    if (t[4 * r + c] != 0) {
                        visit(4 * I + r, 4 * J + c, t[4 * r + c]);
                    }
                }
            }
        }
    }
}

// A's graph: the neighbours of row i (the other rows with a non-zero entry in its row or
// column) are adj[start[i] ... start[i + 1] - 1].
struct Graph {
    int* start;
    int* adj;
};

Graph buildGraph(const bvbCholRRT* A, int* memory)
{
    const int n = A->n;
    Graph g = {memory, memory + n + 1};
    int* fill = memory + n + 1; // the counts first, the adjacency over them afterwards
    memset(g.start, 0, (size_t)(n + 1) * sizeof(int));
    int* start = g.start;
    forEachNonZero(A, A->min_col, A->G, [start](int i, int j, QoReal) {
        ++start[i + 1];
        ++start[j + 1];
    });
    for (int i = 0; i < n; ++i) {
        g.start[i + 1] += g.start[i];
    }
    // The adjacency goes after a copy of the offsets used as insertion points.
    g.adj = fill + n;
    memcpy(fill, g.start, (size_t)n * sizeof(int));
    int* adj = g.adj;
    forEachNonZero(A, A->min_col, A->G, [adj, fill](int i, int j, QoReal) {
        adj[fill[i]++] = j;
        adj[fill[j]++] = i;
    });
    return g;
}

inline int degree(const Graph& g, int v) { return g.start[v + 1] - g.start[v]; }

// Breadth-first from root over the rows not yet numbered (place[v] < 0), appending them to
// order from tail on and marking them with mark; each node's new neighbours are appended
// by increasing degree. Returns the new tail.
int breadthFirst(const Graph& g, int root, int* order, int tail, int* seen, int mark)
{
    int head = tail;
    order[tail++] = root;
    seen[root] = mark;
    while (head < tail) {
        const int v = order[head++];
        const int first = tail;
        for (int e = g.start[v]; e < g.start[v + 1]; ++e) {
            const int u = g.adj[e];
            if (seen[u] == mark) {
                continue;
            }
            seen[u] = mark;
            // Insertion by degree: a row's neighbours are few.
            int p = tail++;
            while (p > first && degree(g, order[p - 1]) > degree(g, u)) {
                order[p] = order[p - 1];
                --p;
            }
            order[p] = u;
        }
    }
    return tail;
}

// Reverse Cuthill-McKee: order[p] is the row at position p, place its inverse. Each
// component starts from the row a search from its first row reaches last, one of the
// rows farthest from it.
void reverseCuthillMcKee(const Graph& g, int n, int* order, int* place, int* seen)
{
    for (int i = 0; i < n; ++i) {
        seen[i] = -1;
    }
    int tail = 0;
    int mark = 0;
    for (int s = 0; s < n; ++s) {
        if (seen[s] >= 0) {
            continue;
        }
        // The probe writes where the component will go, and is overwritten by it.
        const int end = breadthFirst(g, s, order, tail, seen, mark++);
        tail = breadthFirst(g, order[end - 1], order, tail, seen, mark++);
    }
    for (int p = 0; p < n / 2; ++p) {
        const int t = order[p];
        order[p] = order[n - 1 - p];
        order[n - 1 - p] = t;
    }
    for (int p = 0; p < n; ++p) {
        place[order[p]] = p;
    }
}

} // namespace

void lcp_assembly::setFactorOrdering(bool on) { gOrdering = on; }

bool lcp_assembly::orderForFactor(bvbCholRRT* A)
{
    const int n = A->n;
    const int nbk = A->n_bk;
    if (!gOrdering || nbk < kMinOrderedTiles) {
        return false;
    }
    // The inverse cache is empty until the factor exists; it holds the graph, then the
    // tiles in their old order. It has room for 2 ild^2 ints, ild >= n_padded.
    int* memory = reinterpret_cast<int*>(A->inverse);
    const Graph g = buildGraph(A, memory);
    int* seen = g.adj + g.start[n];
    reverseCuthillMcKee(g, n, A->order, A->place, seen);
    for (int p = n; p < A->n_padded; ++p) {
        A->order[p] = A->place[p] = p;
    }
    // The envelope in the new order, tile row by tile row, against the old one; max_col
    // holds the new first tile columns until the tiles are rebuilt.
    long before = 0, after = 0;
    for (int P = 0; P < nbk; ++P) {
        A->max_col[P] = P;
        before += P - A->min_col[P] + 1;
    }
    for (int i = 0; i < n; ++i) {
        const int p = A->place[i];
        int first = p;
        for (int e = g.start[i]; e < g.start[i + 1]; ++e) {
            first = A->place[g.adj[e]] < first ? A->place[g.adj[e]] : first;
        }
        if (first / 4 < A->max_col[p / 4]) {
            A->max_col[p / 4] = first / 4;
        }
    }
    for (int P = 0; P < nbk; ++P) {
        after += P - A->max_col[P] + 1;
    }
    if ((double)after > kWorthwhileShare * (double)before) {
        for (int P = 0; P < nbk; ++P) {
            A->max_col[P] = P;
        }
        return false;
    }
    // The old tiles, row by row, into the cache; then the new envelope, zeroed, receives
    // every non-zero entry at its new place (lower triangle: the larger place is the row).
    QoReal* old = A->inverse;
    const size_t ldg = (size_t)A->ldg;
    for (int I = 0; I < nbk; ++I) {
        const size_t from = (I * ldg + A->min_col[I]) * 16;
        memcpy(old + from, A->G + from, (size_t)(I - A->min_col[I] + 1) * 16 * sizeof(QoReal));
    }
    // The old first columns, in inv_d, which the factorisation fills afterwards.
    int* oldMin = reinterpret_cast<int*>(A->inv_d);
    memcpy(oldMin, A->min_col, (size_t)nbk * sizeof(int));
    for (int P = 0; P < nbk; ++P) {
        A->min_col[P] = A->max_col[P];
        A->max_col[P] = P;
        memset(A->G + (P * ldg + A->min_col[P]) * 16, 0, (size_t)(P - A->min_col[P] + 1) * 16 * sizeof(QoReal));
    }
    // The old tiles' envelope is in oldMin; the diagonal entries (padding rows' included)
    // are moved as they are, the rest through the non-zero walk.
    const int* place = A->place;
    QoReal* G = A->G;
    const int nldg = A->ldg;
    for (int i = 0; i < A->n_padded; ++i) {
        G[entryAt(nldg, place[i], place[i])] = old[entryAt(nldg, i, i)];
    }
    forEachNonZero(A, oldMin, old, [place, G, nldg](int i, int j, QoReal v) {
        const int p = place[i];
        const int q = place[j];
        G[entryAt(nldg, p > q ? p : q, p > q ? q : p)] = v;
    });
    return true;
}
