#include "QoASEObject.h"
#include "QoFile.h"
#include "QoMemoryAPI.h"
#include "QoMessage.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

namespace {

// Lines arrive in pieces of at most 255 characters; each piece is handled as a line.
constexpr int kLineSize = 256;

struct Reader {
    QoStream stream;
    const char* filename;
    QoASEObject* object;
    QoReal scale[3];
    // Every element takes at least one byte of the file, so no honest count exceeds its size;
    // the bound keeps a corrupt count from asking for an absurd allocation.
    long maxCount;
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
    long numSubsTotal;
    char text[kLineSize];
};

bool readLine(Reader& r)
{
    if (!QoStreamReadLine(r.text, kLineSize, r.stream)) {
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

bool fail(Reader& r, const char* format, ...) __attribute__((format(printf, 2, 3)));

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

// Reads a count; false when the line does not convert (ignored) or the count is invalid (failed).
bool readCount(Reader& r, const char* args, long base, int* count)
{
    if (sscanf(args, "%d", count) != 1) {
        return false;
    }
    if (*count < 0) {
        return fail(r, "negative count %d", *count);
    }
    if (base + *count > r.maxCount) {
        return fail(r, "count %d is larger than the file can hold", *count);
    }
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
bool readArrayCount(Reader& r, const char* args, int* total, int* base, bool* have, void** block,
                    size_t elemSize)
{
    int count;
    if (!readCount(r, args, *total, &count)) {
        return false;
    }
    const int old = *total;
    *base = old;
    *total = old + count;
    *have = true;
    return resizeArray(r, block, old, *total, elemSize);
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
    if (r.numSubsTotal - material.numSubs + count > r.maxCount) {
        return fail(r, "sub-material count %d is larger than the file can hold", count);
    }
    void* block = material.subMaterials;
    if (!resizeArray(r, &block, material.numSubs, count, sizeof(QoASESubMaterial))) {
        return false;
    }
    r.numSubsTotal += count - material.numSubs;
    material.subMaterials = static_cast<QoASESubMaterial*>(block);
    material.numSubs = count;
    return true;
}

void readMaterialCount(Reader& r, const char* args)
{
    QoASEObject* o = r.object;
    int count;
    if (!readCount(r, args, 0, &count)) {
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
            if (readCount(r, a, 0, &count)) {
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

// One line of the main rules; the first rule that matches applies.
void readMainLine(Reader& r)
{
    QoASEObject* o = r.object;
    const char* text = r.text;
    const char* a;
    void* block;
    if ((a = arguments(text, "*MESH_NUMVERTEX"))) {
        block = o->verts;
        readArrayCount(r, a, &o->numVerts, &r.vBase, &r.haveVerts, &block, sizeof(QoVector3));
        o->verts = static_cast<QoVector3*>(block);
    } else if ((a = arguments(text, "*MESH_NUMFACES"))) {
        block = o->faces;
        readArrayCount(r, a, &o->numFaces, &r.fBase, &r.haveFaces, &block, sizeof(QoASEFace));
        o->faces = static_cast<QoASEFace*>(block);
    } else if ((a = arguments(text, "*MESH_VERTEX"))) {
        readVertex(r, a);
    } else if ((a = arguments(text, "*MESH_FACENORMAL"))) {
        readFaceNormals(r, a);
    } else if (strstr(text, "*GEOMOBJECT")) {
        r.secondaryChannel = false;
        r.haveVerts = r.haveFaces = r.haveUvs = false;
    } else if (strstr(text, "*MESH_MAPPINGCHANNEL")) {
        r.secondaryChannel = true;
    } else if ((a = arguments(text, "*MESH_FACE"))) {
        readFace(r, a);
    } else if (!r.secondaryChannel && (a = arguments(text, "*MESH_NUMTVERTEX"))) {
        block = o->uvs;
        readArrayCount(r, a, &o->numUvs, &r.tBase, &r.haveUvs, &block, sizeof(QoASEUV));
        o->uvs = static_cast<QoASEUV*>(block);
    } else if (!r.secondaryChannel && (a = arguments(text, "*MESH_TVERT"))) {
        readTextureVertex(r, a);
    } else if (!r.secondaryChannel && (a = arguments(text, "*MESH_TFACE"))) {
        readTextureFace(r, a);
    } else if ((a = arguments(text, "*MATERIAL_REF"))) {
        int id;
        if (sscanf(a, "%d", &id) == 1) {
            for (int f = r.fBase; f < o->numFaces; ++f) {
                o->faces[f].materialId = id;
            }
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
    QoStream stream = QoStreamOpenWithSearch(filename, kQoOpenModeRDONLY);
    if (!stream) {
        return nullptr;
    }
    QoASEObject* object = static_cast<QoASEObject*>(QoMemoryAPI_createZeroed(sizeof(QoASEObject)));
    if (!object) {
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
    r.maxCount = streamSize(stream);
    // The early end of a face-normal block fails the load at the next line read, which
    // is the end of the file.
    while (!r.failed && !r.earlyEnd && readLine(r)) {
        readMainLine(r);
    }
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
