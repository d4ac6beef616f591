// Mesh files of BkTriangleMeshData: the OBJ subset read and written, ASE scene exports read.
//
// Files come from outside: numbers are converted with checked conversions in the C locale
// (whatever the host's locale), lines are read whole at any length, only regular files are
// opened (a FIFO or a device would block or never end), and every vertex number is checked
// against the vertex table before it is used.

#include "Bk/BkTriangleMeshData.h"

#include "Bk/BkMessage.h"
#include "Bk/BkTriangleFilter.h"
#include "Bk/BkStdAllocator.h"
#include "QoASEObject.h"
#include "QoFile.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unordered_map>

namespace Bk {

namespace {

locale_t cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

// Opens a regular file for reading; null for anything else. The open does not block on a FIFO.
FILE* openRegular(const char* name)
{
    const int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* f = fdopen(fd, "r");
    if (!f)
        close(fd);
    return f;
}

// Appends count characters to line, growing its storage geometrically.
void append(BkArray<char>& line, const char* text, size_t count)
{
    const size_t size = line.size();
    if (size + count > line.capacity())
        line.reserve(2 * (size + count));
    line.resize(size + count);
    memcpy(line.begin() + size, text, count);
}

// Reads one line without its line feed (nor a carriage return before it) into line, which
// ends with a NUL; false at the end of the file. NUL bytes inside a line stay in it.
bool readLine(FILE* f, BkArray<char>& line)
{
    line.clear();
    char chunk[4096];
    size_t k = 0;
    int c = getc_unlocked(f);
    if (c == EOF)
        return false;
    for (; c != EOF && c != '\n'; c = getc_unlocked(f)) {
        chunk[k++] = static_cast<char>(c);
        if (k == sizeof chunk) {
            append(line, chunk, k);
            k = 0;
        }
    }
    if (k > 0 && chunk[k - 1] == '\r')
        --k;
    else if (k == 0 && !line.empty() && line.back() == '\r')
        line.pop_back();
    chunk[k++] = '\0';
    append(line, chunk, k);
    return true;
}

// The next field after position at (fields are separated by one or more spaces); false when
// none is left. field gets its first character, at moves past it.
bool nextField(const char*& at, const char*& field)
{
    while (*at == ' ')
        ++at;
    if (*at == '\0')
        return false;
    field = at;
    while (*at != ' ' && *at != '\0')
        ++at;
    return true;
}

// A field that begins with a number, as "%lf" reads it, but in the C locale and with a value
// beyond the double range read as an infinity.
bool readDouble(const char* field, double& value)
{
    char* end = nullptr;
    value = strtod_l(field, &end, cLocale());
    return end != field;
}

// A field that begins with an integer, as "%d" reads it; the value, possibly beyond int, in a
// long long (clamped to its range).
bool readInteger(const char* field, long long& value)
{
    char* end = nullptr;
    errno = 0;
    value = strtoll(field, &end, 10);
    return end != field;
}

bool isVertexLine(const BkArray<char>& line) { return line.size() > 3 && line[0] == 'v' && line[1] == ' '; }
bool isFaceLine(const BkArray<char>& line) { return line.size() > 3 && line[0] == 'f' && line[1] == ' '; }

// Whether a field begins with an integer as "%d" reads one: optional white space and sign, a digit.
bool beginsWithInteger(const char* field)
{
    while (*field == '\t' || *field == '\v' || *field == '\f' || *field == '\r' || *field == '\n')
        ++field;
    if (*field == '+' || *field == '-')
        ++field;
    return *field >= '0' && *field <= '9';
}

// The number fields of a face line.
size_t countFaceNumbers(const char* text)
{
    size_t k = 0;
    const char* field = nullptr;
    for (const char* at = text + 2; nextField(at, field);)
        k += beginsWithInteger(field) ? 1 : 0;
    return k;
}

BkVector3 transformed(const BkVector3& p, double (*m)[4])
{
    if (!m)
        return p;
    BkVector3 q;
    for (int j = 0; j < 3; ++j)
        q[j] = p[0] * m[0][j] + p[1] * m[1][j] + p[2] * m[2][j] + m[3][j];
    return q;
}

// Everything one OBJ load needs while it reads the second pass.
struct ObjLoad {
    BkTriangleMeshData& mesh;
    const char* fileName;
    double scale;
    double (*transform)[4];
    double mergeTolerance;
    bool reverseWinding;
    BkTriangleFilter* filter;
    BkArray<BkVector3> table; ///< one entry per counted vertex line; zero until read
    size_t verticesRead;
    /// Per table entry, the stored vertex its coordinates merged into, -1 until merged. A merge
    /// of the same coordinates always answers the same (what it found or appended stays the
    /// lowest match), so each entry is merged once; without merging nothing is kept.
    BkArray<int> merged;

    /// Adds the triangle over three table entries as addTriangle by copy does.
    void addTriangle(size_t a, size_t b, size_t c);

    /// A vertex line into the next table entry; false when the load stops.
    bool vertex(const char* text, int lineNumber);
    /// A face line's fan; false when the load stops.
    bool face(const char* text, int lineNumber);
};

bool ObjLoad::vertex(const char* text, int lineNumber)
{
    double xyz[3];
    int fields = 0;
    const char* field = nullptr;
    for (const char* at = text + 2; fields < 3 && nextField(at, field); ++fields)
        if (!readDouble(field, xyz[fields]))
            break;
    if (fields < 3) {
        BkWarning(0, "BkTriangleMeshData::loadFromOBJFile: Vertex incomplete: %s\nFile %s, line %d.\n", text, fileName,
                  lineNumber);
        return false;
    }
    if (verticesRead >= table.size()) {
        // The file grew between the two passes.
        BkWarning(0,
                  "BkTriangleMeshData::loadFromOBJFile: more vertex lines than counted before: %s\nFile %s, line %d.\n",
                  text, fileName, lineNumber);
        return false;
    }
    if (!merged.empty())
        merged[verticesRead] = -1; // a face before this line merged the origin
    table[verticesRead++] = transformed(BkVector3(xyz[0] * scale, xyz[1] * scale, xyz[2] * scale), transform);
    return true;
}

bool ObjLoad::face(const char* text, int lineNumber)
{
    // First the count and the range of every number (kept when the face is small), then the fan.
    long long numbers[64];
    size_t k = 0;
    bool inRange = true;
    const char* field = nullptr;
    long long value = 0;
    for (const char* at = text + 2; nextField(at, field);)
        if (readInteger(field, value)) {
            if (k < 64)
                numbers[k] = value;
            ++k;
            inRange = inRange && value >= 1 && static_cast<unsigned long long>(value) <= table.size();
        }
    if (k < 2) {
        BkWarning(0, "BkTriangleMeshData::loadFromOBJFile: Face incomplete: %s\nFile %s, line %d.\n", text, fileName,
                  lineNumber);
        return false;
    }
    if (k == 2)
        return true;
    if (!inRange) {
        BkWarning(0,
                  "BkTriangleMeshData::loadFromOBJFile: Face names a vertex outside 1 to %d, skipped: %s\nFile %s, "
                  "line %d.\n",
                  static_cast<int>(table.size()), text, fileName, lineNumber);
        return true;
    }
    const BkVector3* first = nullptr;
    const BkVector3* previous = nullptr;
    const char* at = text + 2;
    for (size_t j = 0; j < k; ++j) {
        if (k <= 64) {
            value = numbers[j];
        } else {
            while (nextField(at, field) && !readInteger(field, value)) {
            }
        }
        const BkVector3* corner = &table[static_cast<size_t>(value - 1)];
        if (j == 0)
            first = corner;
        if (j >= 2 && (!filter || filter->acceptTriangle(static_cast<int>(j) - 1, first, previous, corner))) {
            const size_t i0 = static_cast<size_t>(first - table.begin());
            const size_t i1 = static_cast<size_t>(previous - table.begin());
            const size_t i2 = static_cast<size_t>(corner - table.begin());
            if (reverseWinding)
                addTriangle(i1, i0, i2);
            else
                addTriangle(i0, i1, i2);
        }
        previous = corner;
    }
    return true;
}

void ObjLoad::addTriangle(size_t a, size_t b, size_t c)
{
    if (mergeTolerance == -1.0 || !mesh.mLookUpData) {
        mesh.addTriangle(table[a], table[b], table[c], mergeTolerance);
        return;
    }
    size_t stored[3];
    const size_t corners[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
        int& m = merged[corners[k]];
        if (m < 0)
            m = mesh.addVertex(table[corners[k]], mergeTolerance);
        if (m < 0)
            return; // refused by the mode, as addTriangle would be
        stored[k] = static_cast<size_t>(m);
    }
    mesh.mCreationMode = BkTriangleMeshData::kAddTriangleFromVertex;
    // The addresses after all three merges (a merge may move the storage).
    mesh.addTriangleBase(&mesh.mVertexStorage[stored[0]], &mesh.mVertexStorage[stored[1]],
                         &mesh.mVertexStorage[stored[2]]);
}

} // namespace

void BkTriangleMeshData::loadFromFile(const std::string& fileName, double scale, double (*transform)[4],
                                      double mergeTolerance, bool reverseWinding, BkTriangleFilter* filter)
{
    if (mCreationMode != kNone)
        return;
    const size_t dot = fileName.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : fileName.substr(dot);
    if (extension == ".obj" || extension == ".OBJ") {
        loadFromOBJFile(fileName, scale, transform, mergeTolerance, reverseWinding, filter);
    } else if (extension == ".ase" || extension == ".ASE") {
        loadFromASEFile(fileName, scale, transform, mergeTolerance, reverseWinding, filter);
    } else {
        BkWarning(0, "BkTriangleMeshData::loadFromFile - unknown file format (%s)", fileName.c_str());
        return;
    }
    mCreationMode = kCreateFromFile;
}

void BkTriangleMeshData::loadFromOBJFile(const std::string& fileName, double scale, double (*transform)[4],
                                         double mergeTolerance, bool reverseWinding, BkTriangleFilter* filter)
{
    FILE* f = openRegular(fileName.c_str());
    if (!f) {
        BkWarning(0, "BkTriangleMeshData::loadFromOBJFile: Can not open file '%s'.\n", fileName.c_str());
        return;
    }
    BkArray<char> line;
    size_t vertexLines = 0, faceLines = 0;
    unsigned long long estimate = 0;
    while (readLine(f, line)) {
        if (isVertexLine(line)) {
            ++vertexLines;
        } else if (isFaceLine(line)) {
            ++faceLines;
            const size_t k = countFaceNumbers(line.begin());
            estimate += k >= 3 ? k - 2 : 0;
        }
    }
    rewind(f);
    // A closed surface over the vertices holds about twice as many triangles; a face line of many
    // numbers is not taken at its word (a million fields would reserve a million triangles).
    const unsigned long long bound = 2ull * vertexLines + faceLines;
    const unsigned long long triangles = estimate < bound ? estimate : bound;
    ObjLoad load = {*this,  fileName.c_str(),     scale, transform,     mergeTolerance, reverseWinding,
                    filter, BkArray<BkVector3>(), 0,     BkArray<int>()};
    load.table.resize(vertexLines);
    if (mergeTolerance != -1.0)
        load.merged.resize(vertexLines, -1);
    reserveVertices(static_cast<unsigned>(vertexLines < UINT_MAX ? vertexLines : UINT_MAX));
    reserveTriangles(static_cast<unsigned>(triangles < UINT_MAX ? triangles : UINT_MAX));
    int lineNumber = 0;
    bool going = true;
    while (going && readLine(f, line)) {
        ++lineNumber;
        if (isVertexLine(line))
            going = load.vertex(line.begin(), lineNumber);
        else if (isFaceLine(line))
            going = load.face(line.begin(), lineNumber);
    }
    fclose(f);
}

void BkTriangleMeshData::loadFromASEFile(const std::string& fileName, double scale, double (*transform)[4],
                                         double mergeTolerance, bool reverseWinding, BkTriangleFilter* filter)
{
    // The reader would block on a FIFO and never end on a device: regular files only.
    struct stat st;
    if (stat(fileName.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        BkWarning(0, "BkTriangleMeshData::loadFromASEFile: Can not open file '%s'.\n", fileName.c_str());
        return;
    }
    QoASEObject* object = QoASEObjectLoad(fileName.c_str(), scale, scale, scale);
    if (!object) {
        BkWarning(0, "BkTriangleMeshData::loadFromASEFile: Can not load file '%s'.\n", fileName.c_str());
        return;
    }
    reserveVertices(static_cast<unsigned>(object->numVerts > 0 ? object->numVerts : 0));
    reserveTriangles(static_cast<unsigned>(object->numFaces > 0 ? object->numFaces : 0));
    int skipped = 0;
    for (int face = 0; face < object->numFaces; ++face) {
        const int* id = object->faces[face].vertexId;
        bool inRange = true;
        for (int k = 0; k < 3; ++k)
            inRange = inRange && id[k] >= 0 && id[k] < object->numVerts;
        if (!inRange) {
            ++skipped;
            continue;
        }
        BkVector3 t[3];
        for (int k = 0; k < 3; ++k)
            t[k] = transformed(BkVector3(object->verts[id[k]]), transform);
        if (filter && !filter->acceptTriangle(face, &t[0], &t[1], &t[2]))
            continue;
        if (reverseWinding)
            addTriangle(t[2], t[1], t[0], mergeTolerance);
        else
            addTriangle(t[0], t[1], t[2], mergeTolerance);
    }
    if (skipped > 0)
        BkWarning(
            0,
            "BkTriangleMeshData::loadFromASEFile: %d faces name a vertex outside the file's %d, skipped.\nFile %s.\n",
            skipped, object->numVerts, fileName.c_str());
    QoASEObjectDestroy(object);
}

void BkTriangleMeshData::saveToFile(const std::string& fileName, double)
{
    QoStream stream = QoStreamOpen(fileName.c_str(), kQoOpenModeWRONLY);
    if (!stream)
        return;
    // "%g" writes the decimal point of the C locale whatever the host's.
    const locale_t previous = uselocale(cLocale());
    typedef std::pair<const BkVector3* const, int> Entry;
    std::unordered_map<const BkVector3*, int, std::hash<const BkVector3*>, std::equal_to<const BkVector3*>,
                       BkStdAllocator<Entry>>
        numbers;
    char buffer[200];
    auto write = [&](int length) {
        if (length > 0)
            QoStreamWrite(buffer, 1, static_cast<size_t>(length < 200 ? length : 199), stream);
    };
    for (const HalfEdge& he : mHalfEdges) {
        if (numbers.find(he.vertex) != numbers.end())
            continue;
        const int number = static_cast<int>(numbers.size()) + 1;
        numbers.emplace(he.vertex, number);
        const BkVector3& p = *he.vertex;
        write(snprintf(buffer, sizeof(buffer), "v %g %g %g\n", static_cast<double>(static_cast<float>(p[0])),
                       static_cast<double>(static_cast<float>(p[1])), static_cast<double>(static_cast<float>(p[2]))));
    }
    write(snprintf(buffer, sizeof(buffer), "g one\n"));
    for (size_t h = 0; h + 2 < mHalfEdges.size(); h += 3)
        write(snprintf(buffer, sizeof(buffer), "f %d %d %d\n", numbers[mHalfEdges[h].vertex],
                       numbers[mHalfEdges[h + 1].vertex], numbers[mHalfEdges[h + 2].vertex]));
    uselocale(previous);
    QoStreamClose(stream);
}

} // namespace Bk
