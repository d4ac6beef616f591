#include "Bk/BkDelaunayTriangulation2d.h"

#include "Bk/BkArray.h"
#include "Bk/BkMessage.h"
#include "Bk/BkRandomNumberGenerator.h"
#include "convex/CnvQhull.h"
#include "util/QocuQhullOptions.h"

#include <limits.h>
#include <math.h>
#include <setjmp.h>
#include <stdio.h>
#include <string.h>

#include <atomic>

namespace {

// qhull's error output of every triangulation goes to "/dev/null", opened while the library
// is loaded. Standard error stands in when it cannot be opened: qhull must never get a null
// stream.
struct DevNullRIIA {
    FILE* file;
    DevNullRIIA() : file(fopen("/dev/null", "w")) {}
    ~DevNullRIIA()
    {
        if (file) {
            fclose(file);
        }
    }
    FILE* stream() const { return file ? file : stderr; }
};

DevNullRIIA sDevNull;

std::atomic<int> sScalingWarnings(0);

const char* const kDefaultFlags = "qhull Pp Qbb QJ d";

// Finds the best facet for a point lifted onto the paraboloid under qhull's error guard, so a
// qhull error returns here instead of ending the process. Only plain data lives in this frame.
facetT* findBestFacet(qhT* qh, double* point)
{
    facetT* volatile facet = nullptr;
    qh->NOerrexit = False;
    if (!setjmp(qh->errexit)) {
        qh_setdelaunay(qh, 3, 1, point);
        realT bestDistance;
        boolT isOutside;
        facet = qh_findbestfacet(qh, point, qh_ALL, &bestDistance, &isOutside);
    }
    qh->NOerrexit = True;
    return facet;
}

} // namespace

namespace BkInternal {

class BkDelaunayTriangulationPimpl : public Bk::BkMemoryObject {
public:
    BkDelaunayTriangulationPimpl() : m_triangulationState(nullptr) { setFlags(kDefaultFlags); }
    ~BkDelaunayTriangulationPimpl() { cleanup(); }

    void setFlags(const char* flags)
    {
        const size_t n = strlen(flags) + 1;
        m_flags.resize(n);
        memcpy(&m_flags[0], flags, n);
    }

    // Ends the context of the current triangulation, if any.
    void cleanup()
    {
        if (!m_triangulationState) {
            return;
        }
        --m_numHulls;
        CnvQhullLeftovers left;
        cnvQhullEndContext(m_triangulationState, &left);
        m_triangulationState = nullptr;
        if (left.freedLongBytes || left.freedLongPieces) {
            Bk::BkWarning(0,
                          "BkDelaunayTriangulationPimpl::cleanup: qhull internal warning: did not free %d bytes of "
                          "QoI32 memory (%d pieces)\n",
                          left.freedLongBytes, left.freedLongPieces);
        }
    }

    qhT* m_triangulationState; ///< this triangulation's qhull context, null while nothing is built
    Bk::BkArray<char> m_flags; ///< the qhull command, with its terminating zero
    static int m_numHulls;     ///< live triangulations across the process
};

int BkDelaunayTriangulationPimpl::m_numHulls = 0;

} // namespace BkInternal

namespace Bk {

BkDelaunayTriangulation2d::BkDelaunayTriangulation2d() : mPimpl(new BkInternal::BkDelaunayTriangulationPimpl) {}

BkDelaunayTriangulation2d::~BkDelaunayTriangulation2d() { delete mPimpl; }

void BkDelaunayTriangulation2d::setTriangulationFlags(const char* flags)
{
    if (!flags || !mPimpl) {
        BkWarning(0, "BkDelaunayTriangulation2d::setTriangulationFlags: no flags given; the previous ones stay.\n");
        return;
    }
    if ((strstr(flags, "Qbk") || strstr(flags, "QBk") || strstr(flags, "QbB")) && sScalingWarnings.load() < 10 &&
        sScalingWarnings++ < 10) {
        BkWarning(0, "BkDelaunayTriangulation2d::setTriangulationFlags: do not use options 'Qbk', 'QBk', or 'QbB' "
                     "since they scale the coordinates after the original projection.\n");
    }
    if (!QocuQhullOptionsAccepted("BkDelaunayTriangulation2d::setTriangulationFlags", flags, "H")) {
        return;
    }
    mPimpl->setFlags(flags);
}

bool BkDelaunayTriangulation2d::build(unsigned long count, BkVector2* points)
{
    if (!mPimpl) {
        return false;
    }
    mPimpl->cleanup();
    static_assert(sizeof(BkVector2) == 2 * sizeof(coordT), "qhull reads the points as a flat array");
    if (count > static_cast<unsigned long>(INT_MAX) ||
        !cnvQhullPointsUsable(static_cast<long>(count), 2, points ? points[0].v : nullptr)) {
        BkWarning(0, "BkDelaunayTriangulation2d::build: no points, or a coordinate that is not finite.\n");
        return false;
    }
    qhT* qh = cnvQhullCreateContext(sDevNull.stream());
    if (!qh) {
        return false;
    }
    const int code = qh_new_qhull(qh, 2, static_cast<int>(count), points[0].v, False, &mPimpl->m_flags[0], nullptr,
                                  sDevNull.stream());
    if (code != 0) {
        cnvQhullEndContext(qh, nullptr);
        return false;
    }
    mPimpl->m_triangulationState = qh;
    ++BkInternal::BkDelaunayTriangulationPimpl::m_numHulls;
    return true;
}

void BkDelaunayTriangulation2d::locatePointInTriangulation(const BkVector2& p, int ids[3])
{
    qhT* qh = mPimpl ? mPimpl->m_triangulationState : nullptr;
    if (!qh) {
        BkWarning(0, "BkDelaunayTriangulation2d::locatePointInTriangulation: no triangulation built.\n");
        return;
    }
    double point[3] = {p.x(), p.y(), 0.0};
    facetT* facet = findBestFacet(qh, point);
    if (!facet) {
        return;
    }
    // A facet with fewer than three vertices leaves the remaining ids as they were.
    int i = 0;
    vertexT *vertex, **vertexp;
    FOREACHvertex_(facet->vertices)
    {
        if (i == 3) {
            break;
        }
        ids[i++] = qh_pointid(qh, vertex->point);
    }
}

namespace {

// Weights for q = s·e1 + t·e2 relative to the origin corner: s of the e1 corner, t of the e2
// corner and 1 − s − t of the origin corner.
void _computeBarycentricCoords(const BkVector2& e1, const BkVector2& e2, const BkVector2& q, QoReal* origin,
                               QoReal* first, QoReal* second)
{
    const QoReal inv = 1.0 / (e1.x() * e2.y() - e2.x() * e1.y());
    const QoReal s = (e2.y() * q.x() - e2.x() * q.y()) * inv;
    const QoReal t = (e1.x() * q.y() - e1.y() * q.x()) * inv;
    const BkVector2 rebuilt = e1 * s + e2 * t;
    if (fabs(rebuilt.x() - q.x()) > 0.01 || fabs(rebuilt.y() - q.y()) > 0.01) {
        BkWarning(0, "BkDelaunayTriangulation2d::computeBarycentricCoords: error: computed coordinates not correct!\n");
    }
    *origin = 1.0 - s - t;
    *first = s;
    *second = t;
}

const double kDegenerateArea = 1e-7;

} // namespace

void computeBarycentricCoords(const BkVector2& a, const BkVector2& b, const BkVector2& c, const BkVector2& p, QoReal* u,
                              QoReal* v, QoReal* w)
{
    if (fabs((b - a).cross(c - a)) > kDegenerateArea) {
        _computeBarycentricCoords(b - a, c - a, p - a, u, v, w);
        return;
    }
    if (fabs((c - b).cross(a - b)) > kDegenerateArea) {
        _computeBarycentricCoords(c - b, a - b, p - b, v, w, u);
        return;
    }
    if (fabs((a - c).cross(b - c)) > kDegenerateArea) {
        _computeBarycentricCoords(a - c, b - c, p - c, w, u, v);
        return;
    }
    // Nearly flat: small perturbations may lift the triangle clear of zero area. Twenty are
    // drawn, the first nineteen tried.
    BkVector2 e1 = b - a;
    BkVector2 e2 = c - a;
    for (int attempt = 0; attempt < 20; ++attempt) {
        e1.x() += BkRandomSym(1e-14);
        e1.y() += BkRandomSym(1e-14);
        e2.x() += BkRandomSym(1e-14);
        e2.y() += BkRandomSym(1e-14);
        if (attempt < 19 && fabs(e1.cross(e2)) > kDegenerateArea) {
            _computeBarycentricCoords(e1, e2, p - a, u, v, w);
            return;
        }
    }
    // A segment: p's parameters along a to b and a to c; the one nearer the far end wins.
    // A side of zero length has no parameter and is left out.
    const BkVector2 ab = b - a;
    const BkVector2 ac = c - a;
    const QoReal abLength = ab.lengthSqr();
    const QoReal acLength = ac.lengthSqr();
    if (abLength == 0 && acLength == 0) {
        *u = 1;
        *v = 0;
        *w = 0;
        return;
    }
    const QoReal s = abLength != 0 ? (p - a).dot(ab) / abLength : 0;
    const QoReal t = acLength != 0 ? (p - a).dot(ac) / acLength : 0;
    if (acLength == 0 || (abLength != 0 && fabs(1 - s) <= fabs(1 - t))) {
        *u = 1 - s;
        *v = s;
        *w = 0;
    } else {
        *u = 1 - t;
        *v = 0;
        *w = t;
    }
}

} // namespace Bk
