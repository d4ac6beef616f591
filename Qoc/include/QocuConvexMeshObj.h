#ifndef QOCU_CONVEX_MESH_OBJ_H
#define QOCU_CONVEX_MESH_OBJ_H

#include "QocExport.h"
QOC_API_BEGIN

/// Convex meshes through Wavefront OBJ text files: the hull of a file's "v " lines, and a
/// mesh's corners and polygons written as "v", "g convex" and "f" lines.

#include "QocConvexMesh.h"

struct QoHash;

/// The convex hull of the file's vertex lines ("v x y z", further numbers passed over), each
/// coordinate multiplied by scale, grown by fatness. The file is found through the search path;
/// center is not used; options (may be null) carry qhull's option text, of which only the
/// geometric options are accepted. Faces, normals and texture lines are ignored. Returns the
/// mesh, or null with a warning when the file cannot be opened or is no regular file (it is
/// read once, and a FIFO is never waited on), a vertex line is incomplete,
/// the options are refused or the hull cannot be built.
QocConvexMeshID QocuConvexMeshCreateHullFromObjWithOptions(const char* filename, QoReal scale, int center,
                                                           QoReal fatness, QocConvexMeshOptions* options);
/// Writes the mesh as an OBJ file at filename: one "v" line per polygon corner (in single
/// precision), "g convex", then one "f" line of 1-based corner numbers per polygon. Returns 1
/// when the file was written, 0 with a warning when it cannot be created, a write or the close
/// fails (a full device), or memory runs out.
int QocuConvexMeshWriteToObj(const char* filename, QocConvexMeshID mesh);

/// A written vertex: the corner's coordinates inside the mesh and its number in the file.
struct QocuConvexMeshVertexID {
    QoReal* v; ///< the corner's three coordinates
    int id;    ///< 1-based number of its "v" line
};

/// The writer's bucket of a corner: its address as a signed 64-bit integer modulo size.
int QocuConvexMeshHashFn(const void* key, int size);
/// 0 when the two keys are the same address, 1 otherwise.
int QocuConvexMeshCompare(const void* k1, const void* k2);
/// Frees a QocuConvexMeshVertexID through the memory table.
void QocuConvexMeshSaveHashFreeDatum(void* datum);
/// A table keyed by corner address with size buckets (at least one), freeing its data with
/// QocuConvexMeshSaveHashFreeDatum; null when memory runs out.
QoHash* QocuConvexMeshPtrSaveHashCreate(int size);

QOC_API_END

#endif
