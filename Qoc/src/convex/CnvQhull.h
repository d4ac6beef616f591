#ifndef CNV_QHULL_H
#define CNV_QHULL_H

/// The library's use of qhull contexts, shared by the hull builder and the planar Delaunay
/// triangulation. Every qhull call passes its own context; a context lives from
/// cnvQhullCreateContext to cnvQhullEndContext, which gives back everything qhull took.

#include "QoTypes.h"

#include <stdio.h>

#include <libqhull_r/libqhull_r.h>

/// What qhull reported unfreed while a context ended.
struct CnvQhullLeftovers {
    int longBytes;       ///< long memory qh_memtotal still counts after qh_freeqhull
    int longPieces;      ///< its block count
    int shortBytes;      ///< short memory qh_memtotal still counts
    int shortPieces;     ///< its block count
    int freedLongBytes;  ///< long memory qh_memfreeshort reports not freed
    int freedLongPieces; ///< its block count
};

/// A new context from the memory table, zeroed with errfile as qhull's error stream; null
/// when memory runs out.
qhT* cnvQhullCreateContext(FILE* errfile);

/// Ends a context: qh_freeqhull with all memory, the totals of qh_memtotal, qh_memfreeshort
/// (which frees qhull's allocator buffers and tables), then the record. leftovers may be null.
void cnvQhullEndContext(qhT* qh, CnvQhullLeftovers* leftovers);

/// Makes qhull list the facets around each vertex (qh_vertexneighbors) under qhull's error
/// guard; 0 when qhull fails (out of memory) instead of ending the process.
QoBool cnvQhullVertexNeighbours(qhT* qh);

/// 1 when count is positive, points is not null and its count × dimension coordinates are
/// finite: input that qhull reads correctly. qhull itself answers success without building
/// for no points, reads through a null array, and builds a hull with a NaN vertex.
QoBool cnvQhullPointsUsable(long count, int dimension, const double* points);

#endif
