/*
 * Builds a convex mesh from the vertex lines of an OBJ file and writes a mesh back out as OBJ
 * text. Import loads the whole file, counts the vertex lines, allocates exactly that many points,
 * then goes over the same bytes again to parse them and passes the points to the hull creator.
 * Export enters each distinct corner pointer in a hash table, numbers the entries while writing
 * the vertex lines, and looks those numbers up again for the faces. Face lines in an input file
 * are ignored, since the hull supplies the polygons.
 */
#include "QocuConvexMeshObj.h"

#include "QoFile.h"
#include "QoFileOpen.h"
#include "QoHash.h"
#include "QoMemoryAPI.h"
#include "QoMessage.h"
#include "util/QocuQhullOptions.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

namespace {

const char* const kReader = "QocuConvexMeshCreateHullFromObj";

// Lines are read in pieces of at most 199 characters; a longer line arrives as several.
const int kLineBufferSize = 200;

// The space after the v keeps out lines such as "vn" and "vt".
bool isVertexLine(const char* line) { return strlen(line) >= 3 && line[0] == 'v' && line[1] == ' '; }

// The file's bytes, read once, and the next piece of it to hand out.
struct ObjText {
    // Owned by the importer, which destroys the block on each path after a successful open.
    QoU8* bytes;
    int size;
    int next;
};

bool openInput(const char* filename, ObjText* text)
{
    text->bytes = QoLoadWholeFileWithSearch(filename, &text->size);
    text->next = 0;
    if (!text->bytes) {
        QoWarning(1, "%s: Can not open file '%s'.\n", kReader, filename);
        return false;
    }
    return true;
}

// The next piece of at most n - 1 characters, up to and with its line end, as a stream's line
// read gives it; null at the end.
char* readPiece(char* line, int n, ObjText* text)
{
    if (text->next >= text->size) {
        return nullptr;
    }
    int length = 0;
    // One place stays free for the terminating zero. A 450-character line, line end included,
    // arrives as pieces of 199, 199 and 52.
    while (length < n - 1 && text->next < text->size) {
        const char c = static_cast<char>(text->bytes[text->next++]);
        line[length++] = c;
        if (c == '\n') {
            break;
        }
    }
    line[length] = '\0';
    return line;
}

// Reads the first three numbers after "v " into xyz, scaled; 0 when one is missing or not a number.
QoBool readVertex(char* line, QoReal scale, QoReal* xyz)
{
    char* save = nullptr;
    // strtok_r cuts up the line in place and treats a run of spaces as one separator. With scale
    // 2, "v 1 2 3" yields 2, 4, 6; anything after the third number is ignored.
    char* token = strtok_r(line + 2, " ", &save);
    for (int k = 0; k < 3; ++k, token = strtok_r(nullptr, " ", &save)) {
        double value;
        if (!token || sscanf(token, "%lf", &value) != 1) {
            return 0;
        }
        xyz[k] = value * scale;
    }
    return 1;
}

} // namespace

QocConvexMeshID QocuConvexMeshCreateHullFromObjWithOptions(const char* filename, QoReal scale, int /*center*/,
                                                           QoReal fatness, QocConvexMeshOptions* options)
{
    // Rejected options end the call before the file is opened.
    if (options && !QocuQhullOptionsAccepted(kReader, options->qhullFlags, "dvH")) {
        return nullptr;
    }
    if (!filename) {
        QoWarning(1, "%s: Can not open file '%s'.\n", kReader, "(null)");
        return nullptr;
    }
    char line[kLineBufferSize];
    ObjText text;
    if (!openInput(filename, &text)) {
        return nullptr;
    }
    long counted = 0;
    while (readPiece(line, kLineBufferSize, &text)) {
        counted += isVertexLine(line);
    }
    // The bound keeps three coordinates per vertex within an int, and with it the casts of the
    // count further down.
    if (counted > 0x7fffffffL / 3) {
        QoWarning(1, "%s: too many vertices in '%s'.\n", kReader, filename);
        QoMemoryAPI.destroy(text.bytes);
        return nullptr;
    }
    QoReal* points = nullptr;
    // Without vertex lines points stays null, and the hull creator is still called, with a count
    // of 0.
    if (counted > 0) {
        points = static_cast<QoReal*>(QoMemoryAPI.create(static_cast<size_t>(counted) * 3 * sizeof(QoReal)));
        if (!points) {
            QoWarning(1, "%s: out of memory for %ld vertices.\n", kReader, counted);
            QoMemoryAPI.destroy(text.bytes);
            return nullptr;
        }
    }
    // The second pass starts over on the same bytes and so meets the same vertex lines. The test
    // read < counted keeps the writes inside the block.
    text.next = 0;
    long read = 0;
    while (read < counted && readPiece(line, kLineBufferSize, &text)) {
        if (!isVertexLine(line)) {
            continue;
        }
        if (!readVertex(line, scale, points + 3 * read)) {
            QoWarning(1, "%s: Vertex incomplete.", kReader);
            QoMemoryAPI.destroy(text.bytes);
            QoMemoryAPI.destroy(points);
            return nullptr;
        }
        ++read;
    }
    QoMemoryAPI.destroy(text.bytes);
    QoVector3* vertices = reinterpret_cast<QoVector3*>(points);
    QocConvexMeshID mesh = options
                               ? QocConvexMeshCreateHullWithOptions(vertices, static_cast<int>(read), fatness, options)
                               : QocConvexMeshCreateHull(vertices, static_cast<int>(read), fatness);
    // The points are only lent to the hull creator and are released whether or not it returned a
    // mesh.
    QoMemoryAPI.destroy(points);
    return mesh;
}

int QocuConvexMeshHashFn(const void* key, int size)
{
    const int64_t address = static_cast<int64_t>(reinterpret_cast<intptr_t>(key));
    // An address with its top bit set becomes negative, and the remainder takes that sign: -10 % 7
    // is -3, which is moved up to bucket 4.
    const int64_t bucket = address % size;
    return static_cast<int>(bucket < 0 ? bucket + size : bucket);
}

// Keys are compared by address, with 0 for equal. Two vertices with the same coordinates at
// different addresses therefore stay separate.
int QocuConvexMeshCompare(const void* k1, const void* k2) { return k1 == k2 ? 0 : 1; }

void QocuConvexMeshSaveHashFreeDatum(void* datum) { QoMemoryAPI.destroy(datum); }

QoHash* QocuConvexMeshPtrSaveHashCreate(int size)
{
    // A mesh without polygons still needs a table: QoHashCreate refuses 0 buckets.
    QoHash* table = QoHashCreate(size > 0 ? size : 1);
    if (table) {
        QoHashSetHashFunc(table, QocuConvexMeshHashFn);
        QoHashSetKeyCompareFunc(table, QocuConvexMeshCompare);
        QoHashSetDatumFreeFunc(table, QocuConvexMeshSaveHashFreeDatum);
    }
    return table;
}

namespace {

// Enters every polygon corner in the table; 0 when memory runs out.
QoBool enterCorners(QocConvexMeshID mesh, int polygonCount, QoHash* table)
{
    for (int p = 0; p < polygonCount; ++p) {
        const int corners = QocConvexMeshGetPolygonVertexCount(mesh, p);
        for (int c = 0; c < corners; ++c) {
            QoReal* position = QocConvexMeshGetPolygonVertexPtr(mesh, p, c);
            // Polygons that share a vertex pointer share its entry: a cube with 8 shared vertices
            // takes 24 lookups but makes 8 entries.
            if (QoHashLookup(position, table)) {
                continue;
            }
            QocuConvexMeshVertexID* vertex =
                static_cast<QocuConvexMeshVertexID*>(QoMemoryAPI.create(sizeof(QocuConvexMeshVertexID)));
            if (!vertex) {
                return 0;
            }
            vertex->v = position;
            // The real number is assigned when the exporter walks the table, because the order of
            // that walk decides the order of the vertex lines.
            vertex->id = 0;
            if (!QoHashInsert(position, vertex, table)) {
                // The table did not take this record, so it has to be released here.
                QoMemoryAPI.destroy(vertex);
                return 0;
            }
        }
    }
    return 1;
}

void writeText(QoStream out, const char* text) { QoStreamWrite(const_cast<char*>(text), 1, strlen(text), out); }

} // namespace

int QocuConvexMeshWriteToObj(const char* filename, QocConvexMeshID mesh)
{
    // A null mesh counts as having no polygons, and the file then holds only the group line.
    const int polygonCount = mesh ? QocConvexMeshGetPolygonCount(mesh) : 0;
    QoHash* table = QocuConvexMeshPtrSaveHashCreate(3 * polygonCount);
    if (!table) {
        QoWarning(1, "QocuConvexMeshWriteToObj: out of memory while writing '%s'.\n", filename ? filename : "(null)");
        return 0;
    }
    QoStream out = filename ? QoStreamOpen(filename, kQoOpenModeWRONLY) : nullptr;
    if (!out) {
        QoWarning(1, "QocuConvexMeshWriteToObj: Can not open file '%s'.\n", filename ? filename : "(null)");
        QoHashDestroy(table);
        return 0;
    }
    if (!enterCorners(mesh, polygonCount, table)) {
        QoWarning(1, "QocuConvexMeshWriteToObj: out of memory while writing '%s'.\n", filename);
        QoStreamClose(out);
        QoHashDestroy(table);
        return 0;
    }
    char text[128];
    QoHashIterator walk;
    QoHashInitIterator(&walk, table);
    // OBJ faces count vertices from 1.
    int next = 1;
    while (QocuConvexMeshVertexID* vertex = static_cast<QocuConvexMeshVertexID*>(QoHashGetDatum(&walk))) {
        vertex->id = next++;
        // %g prints six significant digits, so 1234567 is written as 1.23457e+06.
        snprintf(text, sizeof text, "v %g %g %g\n", static_cast<double>(static_cast<float>(vertex->v[0])),
                 static_cast<double>(static_cast<float>(vertex->v[1])),
                 static_cast<double>(static_cast<float>(vertex->v[2])));
        writeText(out, text);
    }
    writeText(out, "g convex\n");
    // Faces come after the walk, when each entry has its final number. The lookup below finds
    // every corner because enterCorners went over the same polygons.
    for (int p = 0; p < polygonCount; ++p) {
        writeText(out, "f ");
        const int corners = QocConvexMeshGetPolygonVertexCount(mesh, p);
        for (int c = 0; c < corners; ++c) {
            const QocuConvexMeshVertexID* vertex = static_cast<const QocuConvexMeshVertexID*>(
                QoHashLookup(QocConvexMeshGetPolygonVertexPtr(mesh, p, c), table));
            snprintf(text, sizeof text, "%d ", vertex->id);
            writeText(out, text);
        }
        writeText(out, "\n");
    }
    QoHashDestroy(table);
    // writeText ignores the outcome of each write, so a failed write can only be reported here, at
    // the close.
    if (!QoStreamCloseChecked(out)) {
        QoWarning(1, "QocuConvexMeshWriteToObj: could not write all of '%s'.\n", filename);
        return 0;
    }
    return 1;
}
