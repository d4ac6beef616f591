#include "QoASEObject.h"
#include "QoFile.h"
#include "QoMemoryAPI.h"
#include "QoMessage.h"

#include <errno.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

namespace {

// Lines arrive in pieces of at most 255 characters; each piece is handled as a line.
constexpr int kLineSize = 256;

// The shortest piece of the file that can give one element of a counted array: its token,
// the separator and the numbers, one character each and one between two of them ("0 0 0 0").
// A face is given by its face, texture-face and face-normal lines; the texture face is the
// shortest. A sub-material takes at least its name line.
constexpr long shortestLine(size_t tokenSize, int numbers) { return long(tokenSize) - 1 + 1 + 2 * numbers - 1; }
constexpr long kVertexLine = shortestLine(sizeof "*MESH_VERTEX", 4);
constexpr long kFaceLine = shortestLine(sizeof "*MESH_TFACE", 4);
constexpr long kTextureVertexLine = shortestLine(sizeof "*MESH_TVERT", 4);
constexpr long kMaterialLine = shortestLine(sizeof "*MATERIAL", 1);
constexpr long kSubMaterialLine = long(sizeof "*MATERIAL_NAME") - 1;

struct Reader {
    QoStream stream;
    const char* filename;
    QoASEObject* object;
    QoReal scale[3];
    // The file's size, and the bytes that the counts read so far need for their elements at
    // the shortest line each takes. An honest file gives every counted element its own line,
    // so what the counts need never exceeds the file (nor, for one count, the rest of it
    // behind its line). The bound keeps memory and time linear in the file's size.
    long size;
    long reserved;
    int line;
    // Counts before the current geometry object's count lines: per-object indexes plus
    // these bases are global indexes.
    int vBase;
    int fBase;
    int tBase;
    // Whether the current geometry object gave its vertex, face and texture-vertex counts.
    bool haveVerts;
    bool haveFaces;
    bool haveUvs;
    bool secondaryChannel;
    bool earlyEnd;
    bool failed;
    // The last material reference of the current face range, written to the range's faces
    // when the range ends (next face count, next object, end of file) rather than on every
    // reference line: the same result, without a pass over the faces per line.
    bool pendingMaterial;
    int pendingMaterialId;
    char text[kLineSize];
};

FILE* fileOf(const Reader& r) { return static_cast<FILE*>(r.stream->handle); }

bool fail(Reader& r, const char* format, ...) __attribute__((format(printf, 2, 3)));

// False at the end of the file, and on a read error, which fails the load: a file that
// cannot be read to its end is not a loaded mesh.
bool readLine(Reader& r)
{
    errno = 0;
    if (!QoStreamReadLine(r.text, kLineSize, r.stream)) {
        if (ferror(fileOf(r))) {
            const int error = errno;
            fail(r, "read error (%s)", strerror(error));
        }
        return false;
    }
    ++r.line;
    return true;
}

// The arguments of a token: the text one character after its end (the separator skipped),
// or null when the line does not hold the token.
const char* arguments(const char* text, const char* token)
{
    const char* found = strstr(text, token);
    if (!found) {
        return nullptr;
    }
    found += strlen(token);
    return *found ? found + 1 : found;
}

bool fail(Reader& r, const char* format, ...)
{
    char reason[160];
    va_list list;
    va_start(list, format);
    vsnprintf(reason, sizeof reason, format, list);
    va_end(list);
    QoWarning(0, "QoASEObjectLoad: %s, line %d: %s\n", r.filename, r.line, reason);
    r.failed = true;
    return false;
}

// Resizes an array of elemSize-byte entries from oldCount to newCount entries, zero-filling
// new entries. A null block is allocated; a size of zero frees the block (the memory table's
// resize keeps a block it is asked to shrink to nothing).
bool resizeArray(Reader& r, void** block, int oldCount, int newCount, size_t elemSize)
{
    if (newCount == 0) {
        QoMemoryAPI_destroy(*block);
        *block = nullptr;
        return true;
    }
    const size_t bytes = static_cast<size_t>(newCount) * elemSize;
    void* grown = *block ? QoMemoryAPI_resize(*block, bytes) : QoMemoryAPI_create(bytes);
    if (!grown) {
        return fail(r, "out of memory for %d entries", newCount);
    }
    if (newCount > oldCount) {
        memset(static_cast<char*>(grown) + static_cast<size_t>(oldCount) * elemSize, 0,
               static_cast<size_t>(newCount - oldCount) * elemSize);
    }
    *block = grown;
    return true;
}

// Reads a count of elements that take at least elementLine bytes each; false when the line
// does not convert (ignored) or the count is invalid (failed).
bool readCount(Reader& r, const char* args, long elementLine, int* count)
{
    if (sscanf(args, "%d", count) != 1) {
        return false;
    }
    if (*count < 0) {
        return fail(r, "negative count %d", *count);
    }
    const long position = ftell(fileOf(r));
    const long rest = position < 0 ? 0 : r.size - position;
    const long need = *count * elementLine;
    if (need > rest || r.reserved + need > r.size) {
        return fail(r, "count %d is larger than the file can hold", *count);
    }
    r.reserved += need;
    return true;
}

// A per-object index: valid when the object's count was given and the index lies below it.
bool checkIndex(Reader& r, bool haveCount, int index, int count, const char* what)
{
    if (!haveCount) {
        return fail(r, "%s %d comes before its count", what, index);
    }
    if (index < 0 || index >= count) {
        return fail(r, "%s %d outside the count %d", what, index, count);
    }
    return true;
}

// Grows one of the object's per-object arrays at its count line.
bool readArrayCount(Reader& r, const char* args, long elementLine, int* total, int* base, bool* have, void** block,
                    size_t elemSize)
{
    int count;
    if (!readCount(r, args, elementLine, &count)) {
        return false;
    }
    const int old = *total;
    if (count > INT_MAX - old) {
        return fail(r, "count %d makes more than %d entries", count, INT_MAX);
    }
    // The counts change only once the array has its new size, so that a failed resize
    // leaves an object whose counts describe its arrays.
    if (!resizeArray(r, block, old, old + count, elemSize)) {
        return false;
    }
    *base = old;
    *total = old + count;
    *have = true;
    return true;
}

void readVertex(Reader& r, const char* args)
{
    int i;
    float v[3];
    QoASEObject* o = r.object;
    if (sscanf(args, "%d %f %f %f", &i, &v[0], &v[1], &v[2]) != 4 ||
        !checkIndex(r, r.haveVerts, i, o->numVerts - r.vBase, "vertex")) {
        return;
    }
    for (int k = 0; k < 3; ++k) {
        o->verts[r.vBase + i][k] = v[k] * r.scale[k];
    }
}

void readFaceNormals(Reader& r, const char* args)
{
    int i;
    float n[3];
    QoASEObject* o = r.object;
    if (sscanf(args, "%d %f %f %f", &i, &n[0], &n[1], &n[2]) != 4 ||
        !checkIndex(r, r.haveFaces, i, o->numFaces - r.fBase, "face normal")) {
        return;
    }
    QoASEFace& face = o->faces[r.fBase + i];
    for (int k = 0; k < 3; ++k) {
        face.normal[k] = n[k];
    }
    for (int corner = 0; corner < 3; ++corner) {
        if (!readLine(r)) {
            r.earlyEnd = true;
            return;
        }
        const char* vArgs = arguments(r.text, "*MESH_VERTEXNORMAL");
        int vertex;
        float vn[3];
        if (vArgs && sscanf(vArgs, "%d %f %f %f", &vertex, &vn[0], &vn[1], &vn[2]) == 4) {
            for (int k = 0; k < 3; ++k) {
                face.vNormal[corner][k] = vn[k];
            }
        }
    }
}

void readFace(Reader& r, const char* args)
{
    int i;
    int v[3];
    QoASEObject* o = r.object;
    if (sscanf(args, "%d: A: %d B: %d C: %d", &i, &v[0], &v[1], &v[2]) != 4 ||
        !checkIndex(r, r.haveFaces, i, o->numFaces - r.fBase, "face")) {
        return;
    }
    for (int k = 0; k < 3; ++k) {
        if (!checkIndex(r, r.haveVerts, v[k], o->numVerts - r.vBase, "face vertex")) {
            return;
        }
    }
    QoASEFace& face = o->faces[r.fBase + i];
    for (int k = 0; k < 3; ++k) {
        face.vertexId[k] = r.vBase + v[k];
    }
    const char* idArgs = arguments(args, "*MESH_MTLID");
    int id;
    if (idArgs && sscanf(idArgs, "%d", &id) == 1) {
        face.subMaterialId = id;
    }
}

void readTextureVertex(Reader& r, const char* args)
{
    int i;
    float u, v, w;
    QoASEObject* o = r.object;
    if (sscanf(args, "%d %f %f %f", &i, &u, &v, &w) != 4 ||
        !checkIndex(r, r.haveUvs, i, o->numUvs - r.tBase, "texture vertex")) {
        return;
    }
    o->uvs[r.tBase + i].u = u;
    o->uvs[r.tBase + i].v = v;
}

void readTextureFace(Reader& r, const char* args)
{
    int i;
    int t[3];
    QoASEObject* o = r.object;
    if (sscanf(args, "%d %d %d %d", &i, &t[0], &t[1], &t[2]) != 4 ||
        !checkIndex(r, r.haveFaces, i, o->numFaces - r.fBase, "texture face")) {
        return;
    }
    for (int k = 0; k < 3; ++k) {
        if (!checkIndex(r, r.haveUvs, t[k], o->numUvs - r.tBase, "texture face vertex")) {
            return;
        }
    }
    for (int k = 0; k < 3; ++k) {
        o->faces[r.fBase + i].map[k] = o->uvs[r.tBase + t[k]];
    }
}

bool setSubMaterialCount(Reader& r, QoASEMaterial& material, int count)
{
    void* block = material.subMaterials;
    if (!resizeArray(r, &block, material.numSubs, count, sizeof(QoASESubMaterial))) {
        return false;
    }
    material.subMaterials = static_cast<QoASESubMaterial*>(block);
    material.numSubs = count;
    return true;
}

void readMaterialCount(Reader& r, const char* args)
{
    QoASEObject* o = r.object;
    int count;
    if (!readCount(r, args, kMaterialLine, &count)) {
        return;
    }
    for (int m = count; m < o->numMaterials; ++m) {
        setSubMaterialCount(r, o->materials[m], 0);
    }
    void* block = o->materials;
    if (resizeArray(r, &block, o->numMaterials, count, sizeof(QoASEMaterial))) {
        o->materials = static_cast<QoASEMaterial*>(block);
        o->numMaterials = count;
    }
}

void readColor(const char* args, float* color, float fourth)
{
    float c[3];
    if (sscanf(args, "%f %f %f", &c[0], &c[1], &c[2]) == 3) {
        color[0] = c[0];
        color[1] = c[1];
        color[2] = c[2];
        color[3] = fourth;
    }
}

// The bitmap name: the characters after the opening quote up to the closing one, cut to fit.
void readBitmap(const char* args, char* name)
{
    if (*args) {
        ++args;
    }
    size_t n = 0;
    while (args[n] && args[n] != '"' && args[n] != '\n' && args[n] != '\r' &&
           n + 1 < sizeof(QoASESubMaterial::texFilename)) {
        name[n] = args[n];
        ++n;
    }
    name[n] = '\0';
}

// One material block. The first closing brace (or bitmap) after a material name ends that
// sub-material; the block ends when every sub-material was read.
void readMaterial(Reader& r, const char* args)
{
    QoASEObject* o = r.object;
    int m;
    if (sscanf(args, "%d", &m) != 1 || !checkIndex(r, true, m, o->numMaterials, "material")) {
        return;
    }
    QoASEMaterial& material = o->materials[m];
    if (!setSubMaterialCount(r, material, 0) || !setSubMaterialCount(r, material, 1)) {
        return;
    }
    int s = 0;
    bool named = false;
    bool diffuseMap = false;
    while (!r.failed && s < material.numSubs && readLine(r)) {
        const char* text = r.text;
        const char* a;
        QoASESubMaterial& sub = material.subMaterials[s];
        if (strstr(text, "*MATERIAL_NAME")) {
            named = true;
            diffuseMap = false;
        } else if ((a = arguments(text, "*NUMSUBMTLS"))) {
            int count;
            if (readCount(r, a, kSubMaterialLine, &count)) {
                setSubMaterialCount(r, material, count);
            }
        } else if ((a = arguments(text, "*MATERIAL_AMBIENT"))) {
            readColor(a, sub.ambient, 0.0f);
        } else if ((a = arguments(text, "*MATERIAL_DIFFUSE"))) {
            readColor(a, sub.diffuse, 1.0f);
        } else if ((a = arguments(text, "*MATERIAL_SPECULAR"))) {
            readColor(a, sub.specular, 1.0f);
        } else if (strstr(text, "*MAP_DIFFUSE")) {
            diffuseMap = true;
        } else if (diffuseMap && (a = arguments(text, "*BITMAP"))) {
            readBitmap(a, sub.texFilename);
            sub.type = QoASEMaterialFlagTexture;
            diffuseMap = false;
            if (named) {
                ++s;
                named = false;
            }
        } else if (strchr(text, '}') && named) {
            ++s;
            named = false;
        }
    }
}

// Writes the pending material reference to the faces of the current face range.
void flushMaterial(Reader& r)
{
    if (!r.pendingMaterial) {
        return;
    }
    QoASEObject* o = r.object;
    for (int f = r.fBase; f < o->numFaces; ++f) {
        o->faces[f].materialId = r.pendingMaterialId;
    }
    r.pendingMaterial = false;
}

// One line of the main rules; the first rule that matches applies.
void readMainLine(Reader& r)
{
    QoASEObject* o = r.object;
    const char* text = r.text;
    const char* a;
    void* block;
    if ((a = arguments(text, "*MESH_NUMVERTEX"))) {
        block = o->verts;
        readArrayCount(r, a, kVertexLine, &o->numVerts, &r.vBase, &r.haveVerts, &block, sizeof(QoVector3));
        o->verts = static_cast<QoVector3*>(block);
    } else if ((a = arguments(text, "*MESH_NUMFACES"))) {
        flushMaterial(r);
        block = o->faces;
        readArrayCount(r, a, kFaceLine, &o->numFaces, &r.fBase, &r.haveFaces, &block, sizeof(QoASEFace));
        o->faces = static_cast<QoASEFace*>(block);
    } else if ((a = arguments(text, "*MESH_VERTEX"))) {
        readVertex(r, a);
    } else if ((a = arguments(text, "*MESH_FACENORMAL"))) {
        readFaceNormals(r, a);
    } else if (strstr(text, "*GEOMOBJECT")) {
        flushMaterial(r);
        r.secondaryChannel = false;
        r.haveVerts = r.haveFaces = r.haveUvs = false;
    } else if (strstr(text, "*MESH_MAPPINGCHANNEL")) {
        r.secondaryChannel = true;
    } else if ((a = arguments(text, "*MESH_FACE"))) {
        readFace(r, a);
    } else if (!r.secondaryChannel && (a = arguments(text, "*MESH_NUMTVERTEX"))) {
        block = o->uvs;
        readArrayCount(r, a, kTextureVertexLine, &o->numUvs, &r.tBase, &r.haveUvs, &block, sizeof(QoASEUV));
        o->uvs = static_cast<QoASEUV*>(block);
    } else if (!r.secondaryChannel && (a = arguments(text, "*MESH_TVERT"))) {
        readTextureVertex(r, a);
    } else if (!r.secondaryChannel && (a = arguments(text, "*MESH_TFACE"))) {
        readTextureFace(r, a);
    } else if ((a = arguments(text, "*MATERIAL_REF"))) {
        int id;
        if (sscanf(a, "%d", &id) == 1) {
            r.pendingMaterial = true;
            r.pendingMaterialId = id;
        }
    } else if ((a = arguments(text, "*MATERIAL_COUNT"))) {
        readMaterialCount(r, a);
    } else if ((a = arguments(text, "*MATERIAL"))) {
        readMaterial(r, a);
    }
}

long streamSize(QoStream stream)
{
    FILE* file = static_cast<FILE*>(stream->handle);
    if (fseek(file, 0, SEEK_END) != 0) {
        return 0;
    }
    const long size = ftell(file);
    rewind(file);
    return size < 0 ? 0 : size;
}

} // namespace

QoASEObject* QoASEObjectLoad(const char* filename, QoReal xScale, QoReal yScale, QoReal zScale)
{
    // An empty name joined to a prefix names the prefix's directory, never a file.
    if (!filename || !*filename) {
        QoWarning(0, "QoASEObjectLoad: no file name\n");
        return nullptr;
    }
    QoStream stream = QoStreamOpenWithSearch(filename, kQoOpenModeRDONLY);
    if (!stream) {
        return nullptr;
    }
    QoASEObject* object = static_cast<QoASEObject*>(QoMemoryAPI_createZeroed(sizeof(QoASEObject)));
    if (!object) {
        QoWarning(0, "QoASEObjectLoad: %s: out of memory for the object\n", filename);
        QoStreamClose(stream);
        return nullptr;
    }
    Reader r;
    memset(&r, 0, sizeof r);
    r.stream = stream;
    r.filename = filename;
    r.object = object;
    r.scale[0] = xScale;
    r.scale[1] = yScale;
    r.scale[2] = zScale;
    r.size = streamSize(stream);
    // The early end of a face-normal block fails the load at the next line read, which
    // is the end of the file.
    while (!r.failed && !r.earlyEnd && readLine(r)) {
        readMainLine(r);
    }
    flushMaterial(r);
    QoStreamClose(stream);
    if (r.failed || r.earlyEnd) {
        QoASEObjectDestroy(object);
        return nullptr;
    }
    object->isLoaded = 1;
    return object;
}

void QoASEObjectDestroy(QoASEObject* object)
{
    if (!object) {
        return;
    }
    QoMemoryAPI_destroy(object->verts);
    QoMemoryAPI_destroy(object->faces);
    QoMemoryAPI_destroy(object->uvs);
    for (int m = 0; m < object->numMaterials; ++m) {
        QoMemoryAPI_destroy(object->materials[m].subMaterials);
    }
    QoMemoryAPI_destroy(object->materials);
    QoMemoryAPI_destroy(object);
}
