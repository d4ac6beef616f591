#ifndef QO_ASE_OBJECT_H
#define QO_ASE_OBJECT_H

#include "QoExport.h"
QO_API_BEGIN

/// Reader of ASCII scene export meshes: the vertices, triangles, normals, texture
/// coordinates and materials of every geometry object of a file, merged into one mesh.
///
/// The reader is line-oriented and tolerant of lines it does not know, but strict about
/// the numbers that address its arrays: a negative count, a count whose elements could not
/// fit in the rest of the file (nor, with the counts before it, in the whole file) at the
/// shortest line each element takes, an element given before its count, or an index outside
/// its count makes the load fail with a warning. Memory and time stay linear in the file's size.

#include "QoTypes.h"

/// Kinds of sub-material; the reader sets only none and texture.
enum QoASEMaterialFlags { QoASEMaterialFlagNone = 0, QoASEMaterialFlagTexture = 1, QoASEMaterialFlagColor = 2 };

/// A texture coordinate.
struct QoASEUV {
    QoReal u;
    QoReal v;
};

/// One triangle.
struct QoASEFace {
    int vertexId[3];      ///< indexes into verts
    QoVector3 normal;     ///< face normal
    double vNormal[3][3]; ///< normal at each corner
    QoASEUV map[3];       ///< texture coordinates at each corner (copied values)
    int materialId;       ///< from the geometry object's material reference
    int subMaterialId;    ///< from the face's own material id
};

/// One sub-material of a material.
struct QoASESubMaterial {
    QoASEMaterialFlags type; ///< texture when a diffuse bitmap was given
    float ambient[4];        ///< RGB and 0
    float diffuse[4];        ///< RGB and 1
    float specular[4];       ///< RGB and 1
    char texFilename[256];   ///< diffuse bitmap, without its quotes
};

/// A material: its sub-materials.
struct QoASEMaterial {
    int numSubs;                    ///< entries of subMaterials
    QoASESubMaterial* subMaterials; ///< owned by the material
};

/// A loaded mesh. All arrays come from QoMemoryAPI and are owned by the object.
struct QoASEObject {
    QoBool isLoaded;          ///< 1 once the whole file was read
    int numVerts;             ///< vertices of all geometry objects
    int numFaces;             ///< triangles of all geometry objects
    int numUvs;               ///< texture vertices of all geometry objects (first mapping channel)
    int numMaterials;         ///< entries of materials
    QoVector3* verts;         ///< positions, already scaled
    QoASEFace* faces;         ///< triangles
    QoASEUV* uvs;             ///< texture vertices
    QoASEMaterial* materials; ///< materials
};

/// Reads a file opened through the search path, scaling positions per axis. Null when the file
/// cannot be opened or is a directory (silently), when it ends inside a face-normal block; null
/// with a warning for a null or empty name, and, naming the file, for a read error, a failed
/// allocation, or a count or an index in it that is invalid.
QoASEObject* QoASEObjectLoad(const char* filename, QoReal xScale, QoReal yScale, QoReal zScale);
/// Frees the object and everything it owns; null is ignored.
void QoASEObjectDestroy(QoASEObject* object);

QO_API_END

#endif
