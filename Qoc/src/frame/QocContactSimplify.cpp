// Contact reduction: near duplicates merged, contacts sorted into groups of similar normals,
// and per group a few contacts kept that span the contact area: a convex hull in the contact
// plane, cut down by area, plus the deepest contact. Everything works in the caller's buffers
// and in stack scratch; nothing is allocated.

#include <algorithm>
#include <limits.h>
#include <math.h>
#include <string.h>

#include "QoMessage.h"
#include "QoPool.h"
#include "frame/QocPairRules.h"
#include "QocContact.h"
#include "QocModel.h"
#include "QocModelPair.h"
#include "QocRequest.h"
#include "math/lsVec3.h"

namespace {

// The hull is only built for requests of at most this many contacts; its list holds one
// link more, for the point inserted before the smallest-area one is taken out.
const int kHullMaxPoints = 8;

inline lsVec3 positionOf(const QocContact* c) { return lsVec3(c->position); }
inline lsVec3 normalOf(const QocContact* c) { return lsVec3(c->normal); }

inline bool isFaceContact(const QocContact& c)
{
    const unsigned d = (uint16_t)c.dims;
    return (d & 0xffu) == 2 || (d >> 8) != 0;
}

// v with its component along the unit normal n removed.
inline lsVec3 inPlane(const lsVec3& v, const lsVec3& n) { return v - n * v.dot(n); }

inline bool degenerate(const QocContact& a, const QocContact& b, const lsVec3& n)
{
    const lsVec3 d = inPlane(positionOf(&a) - positionOf(&b), n);
    return d.square_norm() < gDegeneracyMinDistance2 && normalOf(&a).dot(normalOf(&b)) > gDegeneracyMinCosAngle;
}

struct Link {
    QocContact* contact;
    QoReal area; // n · ((L − P) × (N − P)): twice the signed area of the turn P, L, N about n
    Link* next;
    Link* prev;
};

// The hull as a circular doubly linked list over a fixed stack of links.
struct ContactList {
    Link links[kHullMaxPoints + 1];
    Link* head = nullptr;
    Link* free = nullptr;
    int ct = 0;
    lsVec3 n;

    explicit ContactList(const lsVec3& normal) : n(normal)
    {
        for (int i = 0; i < kHullMaxPoints; ++i)
            links[i].next = links + i + 1;
        links[kHullMaxPoints].next = nullptr;
        free = links;
    }

    Link* take(QocContact* c)
    {
        Link* l = free;
        free = l->next;
        l->contact = c;
        l->area = 0.0;
        ++ct;
        return l;
    }
    void start(QocContact* c)
    {
        head = take(c);
        head->next = head->prev = head;
    }
    Link* insertAfter(Link* at, QocContact* c)
    {
        Link* l = take(c);
        l->prev = at;
        l->next = at->next;
        at->next->prev = l;
        at->next = l;
        return l;
    }
    // Takes l out of the ring; the head moves on to l's successor when it is l.
    void unlink(Link* l)
    {
        l->prev->next = l->next;
        l->next->prev = l->prev;
        if (head == l)
            head = l->next;
        l->next = free;
        free = l;
        --ct;
    }
    void updateArea(Link* l) const
    {
        const lsVec3 p = positionOf(l->prev->contact);
        l->area = n.dot((positionOf(l->contact) - p).cross(positionOf(l->next->contact) - p));
    }
    bool holds(const QocContact* c) const
    {
        const Link* l = head;
        for (int i = 0; i < ct; ++i, l = l->next)
            if (l->contact == c)
                return true;
        return false;
    }
    // Removes l after giving its two neighbours their areas as each other's neighbours.
    void remove(Link* l)
    {
        Link* p = l->prev;
        Link* q = l->next;
        unlink(l);
        if (ct > 0) {
            updateArea(p);
            if (q != p)
                updateArea(q);
        }
    }

    // A new point against the hull: the edges it sees from outside are replaced by two
    // edges through it.
    void hullUpdate(QocContact* c)
    {
        const lsVec3 pc = positionOf(c);
        // outside(l): C is not strictly inside the edge from l to its successor.
        auto outside = [&](const Link* l) {
            const lsVec3 a = positionOf(l->contact);
            const lsVec3 b = positionOf(l->next->contact);
            return !((b - a).dot(n.cross(pc - a)) < 0.0);
        };
        Link* first = nullptr;
        Link* l = head;
        for (int i = 0; i < ct; ++i, l = l->next)
            if (outside(l) && !outside(l->prev)) {
                first = l;
                break;
            }
        // No edge outside: C lies inside. No edge inside (only for points that are not
        // numbers): nothing sensible to insert either.
        if (!first)
            return;
        Link* last = first->next;
        while (last != first && outside(last))
            last = last->next;
        for (Link* r = first->next; r != last;) {
            Link* after = r->next;
            if (head == r)
                head = first;
            unlink(r);
            r = after;
        }
        Link* added = insertAfter(first, c);
        updateArea(added);
        updateArea(first);
        updateArea(last);
    }

    // The point spanning the least area: among the contacts touching or apart, the smallest
    // area; when all penetrate, the smallest area weighted by depth.
    void removeSmallestArea()
    {
        Link* best = nullptr;
        Link* l = head;
        for (int i = 0; i < ct; ++i, l = l->next)
            if (l->contact->separation > -1e-7 && (!best || l->area < best->area))
                best = l;
        if (!best) {
            QoReal bestValue = 0.0;
            l = head;
            for (int i = 0; i < ct; ++i, l = l->next) {
                const QoReal v = l->area * -l->contact->separation;
                if (!best || v < bestValue) {
                    best = l;
                    bestValue = v;
                }
            }
        }
        remove(best);
    }

    // Drops hull points that lie within threshold × (their distance to the nearer neighbour)
    // of the line through their two neighbours, until a full walk drops none.
    void pruneCollinear(QoReal threshold)
    {
        bool removed = true;
        while (removed && ct > 2) {
            removed = false;
            Link* L = head;
            for (int i = 0; i < ct; ++i, L = L->next) {
                Link* M = L->next;
                const lsVec3 pl = positionOf(L->contact);
                const lsVec3 lm = positionOf(M->contact) - pl;
                lsVec3 u = positionOf(M->next->contact) - pl;
                // L and N at one place leave len 0, and no t fits.
                const QoReal len = u.normalize();
                const QoReal t = lm.dot(u);
                if (!(t > 1e-14 && t <= len))
                    continue;
                const QoReal d2 = (lm - u * t).square_norm();
                const QoReal limit = threshold * std::min(t, len - t);
                if (limit * limit > d2) {
                    unlink(M);
                    if (ct > 2) {
                        updateArea(L);
                        updateArea(L->next);
                    }
                    removed = true;
                    break;
                }
            }
        }
    }

    // The hull polygon's area seen along n: the ears at even positions, then a fan from the
    // point at position 1 over the odd positions that remain (and the last point).
    QoReal area() const
    {
        const Link* at[kHullMaxPoints + 1];
        const Link* l = head;
        for (int i = 0; i < ct; ++i, l = l->next)
            at[i] = l;
        QoReal sum = 0.0;
        for (int i = 0; i < ct - 1; i += 2)
            sum += at[i]->area;
        if (ct > 4) {
            const lsVec3 p1 = positionOf(at[1]->contact);
            for (int b = 3; b < ct - 1;) {
                const int c = b + 2 <= ct - 1 ? b + 2 : b + 1;
                sum += n.dot((positionOf(at[b]->contact) - p1).cross(positionOf(at[c]->contact) - p1));
                b = c;
            }
        }
        return 0.5 * sum;
    }
};

// The index of the smallest separation among in[0 .. n) (first on ties), restricted to
// face contacts when faceOnly; -1 when none qualifies.
int deepest(const QocContact* in, int n, bool faceOnly)
{
    int k = -1;
    for (int i = 0; i < n; ++i)
        if ((!faceOnly || isFaceContact(in[i])) && (k < 0 || in[i].separation < in[k].separation))
            k = i;
    return k;
}

// Merges near duplicates in place; returns the count left.
int removeDuplicates(QocContact* in, int count, const lsVec3& n)
{
    for (int i = 0; i < count; ++i) {
        int j = i + 1;
        while (j < count) {
            if (!degenerate(in[i], in[j], n)) {
                ++j;
                continue;
            }
            --count;
            // A contact placed on a surface wins over one that is not; of two placed or two
            // unplaced ones the deeper wins, so that the depth at that point is not lost.
            const bool iPlaced = in[i].surfaceIndex != -1, jPlaced = in[j].surfaceIndex != -1;
            if (jPlaced != iPlaced ? jPlaced : in[j].separation < in[i].separation)
                in[i] = in[j];
            if (j == count)
                break;
            in[j] = in[count];
        }
    }
    return count;
}

// The second of two kept contacts, measured from in[k].
int secondContact(const QocContact* in, int n, int k, int method)
{
    int m = -1;
    if (method == 0) {
        // The farthest from in[k], weighted by depth.
        const lsVec3 pk = positionOf(in + k);
        QoReal best = 0.0;
        for (int i = 0; i < n; ++i) {
            if (i == k)
                continue;
            const QoReal v = -in[i].separation * (positionOf(in + i) - pk).norm();
            if (v > best) {
                best = v;
                m = i;
            }
        }
    } else if (method == 1) {
        for (int i = 0; i < n; ++i)
            if (i != k && in[i].separation < 0.0 && (m < 0 || in[i].separation < in[m].separation))
                m = i;
    }
    // Without a candidate the first contact other than in[k] serves, never in[k] again.
    if (m < 0)
        m = k == 0 ? 1 : 0;
    return m;
}

// Seeds the hull with in[0] and in[1] and looks for the first point off their line; the
// points on the line stretch the segment. Returns the index after the triangle's third point
// (n when no point leaves the line).
int seedHull(ContactList& list, QocContact* in, int n)
{
    const lsVec3& nrm = list.n;
    list.start(in);
    Link* A = list.head;
    Link* B = list.insertAfter(A, in + 1);
    for (int j = 2; j < n; ++j) {
        const lsVec3 a = positionOf(A->contact);
        const lsVec3 b = positionOf(B->contact);
        const lsVec3 c = positionOf(in + j);
        QoReal s = nrm.dot((b - a).cross(c - a));
        if (s > gQocContactSimplifyGroupEpsilon || s < -gQocContactSimplifyGroupEpsilon) {
            Link* C;
            if (s > 0.0) {
                C = list.insertAfter(B, in + j);
            } else {
                C = list.insertAfter(A, in + j);
                s = -s;
            }
            A->area = B->area = C->area = s;
            return j + 1;
        }
        const lsVec3 ac = inPlane(a - c, nrm);
        const lsVec3 bc = inPlane(b - c, nrm);
        if (ac.dot(bc) > 0.0) {
            // C lies outside the segment: it replaces the end it lies beyond.
            if (inPlane(b - a, nrm).dot(bc) < 0.0)
                B->contact = in + j;
            else
                A->contact = in + j;
        }
    }
    return n;
}

// Applies the request's group normal method to g over the group's contacts.
void groupNormal(QoReal g[3], const QocContact* c, int n, int method)
{
    if (method != 1 && method != 3) {
        if (method == 2)
            QoWarning(0, "Not implemented\n");
        return;
    }
    lsVec3 sum(g);
    for (int i = 0; i < n; ++i) {
        if (method == 1)
            sum += normalOf(c + i);
        else if (c[i].separation < 0.0)
            sum += normalOf(c + i) * -c[i].separation;
    }
    if (sum.normalize() > 0.0)
        sum.get(g);
    else
        g[0] = 1.0, g[1] = 0.0, g[2] = 0.0;
}

// The group's contact surface from its kept contacts.
void groupSurface(QocIntersectGroupResult* group, const QocContact* c, int n, QoReal tol, const QoReal* area)
{
    if (!area || n == 0) {
        group->surface = 1.0;
        return;
    }
    if (n == 1) {
        for (int i = 0; i < 3; ++i)
            group->normal[i] = c[0].normal[i];
        const QoReal r = std::max(tol, fabs(c[0].separation));
        group->surface = M_PI * r * r;
        return;
    }
    if (n == 2) {
        lsVec3 sum = normalOf(c) + normalOf(c + 1);
        if (!(sum.normalize() > 0.0))
            sum.set(1.0, 0.0, 0.0);
        sum.get(group->normal);
        const QoReal length = std::max(tol, (positionOf(c) - positionOf(c + 1)).norm());
        group->surface = length * 2.0 * std::max(tol, std::max(fabs(c[0].separation), fabs(c[1].separation)));
        return;
    }
    group->surface = std::max(*area, tol);
}

// Stable in-place partition by rotations: no scratch beyond the recursion.
template <typename Pred> QocContact* stablePartition(QocContact* first, QocContact* last, Pred pred)
{
    const ptrdiff_t n = last - first;
    if (n == 0)
        return first;
    if (n == 1)
        return pred(*first) ? last : first;
    QocContact* mid = first + n / 2;
    QocContact* a = stablePartition(first, mid, pred);
    QocContact* b = stablePartition(mid, last, pred);
    return std::rotate(a, mid, b);
}

inline int clampToInt(uint64_t v) { return v > (uint64_t)INT_MAX ? INT_MAX : (int)v; }

} // namespace

int QocContactSimplifyGroup(QoReal* normal, QocContact* in, int count, QocContact* out, int maxOut, QocRequest* req,
                            QoReal* approxArea)
{
    if (maxOut <= 0 || count <= 0)
        return 0;
    if (count == 1) {
        out[0] = in[0];
        return 1;
    }
    const lsVec3 n(normal);
    count = removeDuplicates(in, count, n);

    const int requested = clampToInt(req->contactMaxCount);
    if (requested > kHullMaxPoints) {
        // Large requests take the candidates as they are.
        if (approxArea)
            *approxArea = 1.0;
        const int copied = std::min(count, std::min(requested, maxOut));
        for (int i = 0; i < copied; ++i)
            out[i] = in[i];
        // Cut short, they keep the deepest contact in place of the last copied: the depth of
        // the pair is not lost.
        const int k = gQocContactSimplifyDeepestFirst && copied > 0 ? deepest(in, count, false) : -1;
        if (k >= copied)
            out[copied - 1] = in[k];
        return copied;
    }
    if (maxOut > kHullMaxPoints)
        maxOut = kHullMaxPoints;

    int k = -1;
    if (gQocContactSimplifyDeepestFirst) {
        if (req->faceNormalsFirst)
            k = deepest(in, count, true);
        if (k < 0)
            k = deepest(in, count, false);
    }
    if (k >= 0 && (count == 1 || maxOut == 1)) {
        out[0] = in[k];
        return 1;
    }

    ContactList list(n);
    if (maxOut == 1 || count == 1) {
        list.start(in);
        if (maxOut == 1 && req->faceNormalsFirst)
            for (int i = 1; i < count; ++i)
                if (isFaceContact(in[i])) {
                    list.head->contact = in + i;
                    break;
                }
    } else if (maxOut == 2) {
        // Without a kept contact the pair is measured from the first.
        const int from = k >= 0 ? k : 0;
        list.start(in + from);
        list.insertAfter(list.head, in + secondContact(in, count, from, req->twoContactsSimplifyMethod));
    } else {
        for (int j = seedHull(list, in, count); j < count; ++j) {
            list.hullUpdate(in + j);
            if (list.ct > maxOut)
                list.removeSmallestArea();
        }
    }

    if (req->collinearThreshold > 0.0)
        list.pruneCollinear(req->collinearThreshold);
    if (approxArea)
        *approxArea = list.area();

    int written = 0;
    if (k >= 0 && !list.holds(in + k)) {
        if (list.ct == maxOut) {
            // Room for the kept contact: the hull point nearest to it goes.
            const lsVec3 pk = positionOf(in + k);
            Link* nearest = list.head;
            Link* l = list.head->next;
            for (int i = 1; i < list.ct; ++i, l = l->next)
                if ((positionOf(l->contact) - pk).square_norm() < (positionOf(nearest->contact) - pk).square_norm())
                    nearest = l;
            list.remove(nearest);
        }
        out[written++] = in[k];
    }
    if (!approxArea && req->faceNormalsFirst) {
        Link* l = list.head;
        for (int i = 0, ct = list.ct; i < ct; ++i) {
            Link* next = l->next;
            if (isFaceContact(*l->contact)) {
                out[written++] = *l->contact;
                list.unlink(l);
            }
            l = next;
        }
    }
    Link* l = list.head;
    for (int i = 0; i < list.ct; ++i, l = l->next)
        out[written++] = *l->contact;
    return written;
}

int QocContactSimplify(QoReal normal[3], QocContact* in, int n, QocIntersectResult* result)
{
    if (!result || !result->pair) {
        QoFatalError(0, "QocContactSimplify: result with a valid pair required.\n");
        return 0;
    }
    if (n <= 0 || !in)
        return 0;

    const QoReal nn = normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2];
    if (!(nn >= 0.9 && nn <= 1.1))
        for (int i = 0; i < 3; ++i)
            normal[i] = in[0].normal[i];

    QocModelPair* p = result->pair;
    QocRequest* req = p->request ? p->request : QocGetDefaultRequestPtr();
    const uint64_t room = result->contacts ? result->contactMaxCount : 0;
    const int maxOut = clampToInt(QocPairReductionRoom(p, result));
    QoReal areaValue = 1.0;
    QoReal* area = req->groupMaxCount > 0 && req->computeGroupContactSurface ? &areaValue : nullptr;
    const QoReal tol = QocPairContactTolerance(p);
    QocContact* out = result->contacts;

    if (req->groupMaxCount <= 1) {
        const int count = QocContactSimplifyGroup(normal, in, n, out, maxOut, req, area);
        result->contactCount = count;
        result->groupCount = 0;
        if (req->groupMaxCount >= 1 && count >= 1) {
            QocIntersectGroupResult* g = result->groupResult;
            result->groupCount = 1;
            g->contactCount = (uint64_t)count;
            g->surface = areaValue;
            for (int i = 0; i < 3; ++i)
                g->normal[i] = normal[i];
            groupSurface(g, out, count, tol, area);
        }
        return count;
    }

    // Grouping: a contact joins the first group whose normal it follows; new directions open
    // groups while there is room, the rest go to the last group. Group normals stay those of
    // the contacts that opened them.
    const int gmax = std::min(req->groupMaxCount, (int)kQocIntersectGroupMaxCount);
    const QoReal cosTol = req->groupTolerance;
    QoReal gn[kQocIntersectGroupMaxCount][3];
    int groups = 0;
    // The group of c among the groups made so far, or -1: it follows a group's normal, or is
    // the contact that opened it (whose normal is the group's own, bit for bit).
    auto joins = [&](const QocContact& c) {
        for (int g = 0; g < groups; ++g) {
            const bool same = c.normal[0] == gn[g][0] && c.normal[1] == gn[g][1] && c.normal[2] == gn[g][2];
            if (same || c.normal[0] * gn[g][0] + c.normal[1] * gn[g][1] + c.normal[2] * gn[g][2] > cosTol)
                return g;
        }
        return -1;
    };
    for (int i = 0; i < n && groups < gmax; ++i)
        if (joins(in[i]) < 0) {
            for (int j = 0; j < 3; ++j)
                gn[groups][j] = in[i].normal[j];
            ++groups;
        }
    // With every group made, a contact that follows none belongs to the last; this holds for
    // contacts met before the last group opened too, since they followed an earlier group.
    auto groupOf = [&](const QocContact& c) {
        const int g = joins(c);
        return g < 0 ? groups - 1 : g;
    };

    QocIntersectGroupResult* gr = result->groupResult;
    if (groups == 1) {
        for (int j = 0; j < 3; ++j)
            gr[0].normal[j] = gn[0][j];
        groupNormal(gr[0].normal, in, n, req->groupNormalMethod);
        const int count = QocContactSimplifyGroup(normal, in, n, out, maxOut, req, area);
        result->groupCount = 1;
        gr[0].contactCount = (uint64_t)count;
        result->contactCount = count;
        groupSurface(gr, out, count, tol, area);
        return count;
    }

    // Several groups: the candidates are ordered by group, input order kept within each, and
    // each group is reduced into the room the result has left.
    int total = 0;
    QocContact* first = in;
    QocContact* const last = in + n;
    result->groupCount = groups;
    for (int g = 0; g < groups; ++g) {
        QocContact* end =
            g == groups - 1 ? last : stablePartition(first, last, [&](const QocContact& c) { return groupOf(c) == g; });
        const int members = (int)(end - first);
        for (int j = 0; j < 3; ++j)
            gr[g].normal[j] = gn[g][j];
        groupNormal(gr[g].normal, first, members, req->groupNormalMethod);
        const int left = clampToInt(room - (uint64_t)total);
        const int kept =
            QocContactSimplifyGroup(gr[g].normal, first, members, out + total, std::min(maxOut, left), req, area);
        gr[g].contactCount = (uint64_t)kept;
        groupSurface(gr + g, out + total, kept, tol, area);
        total += kept;
        first = end;
    }
    result->contactCount = total;
    return total;
}

void QocContactSimplifyBufferToResult(QoReal normal[3], QocContact* contactBuffer, int contactCount,
                                      QocIntersectResult* result, const char*)
{
    const int count = QocContactSimplify(normal, contactBuffer, contactCount, result);
    if (!result)
        return;
    result->contactCount = count;
    for (int i = 0; i < 3; ++i)
        result->normal[i] = normal[i];
}

void QocContactSimplifyResult(QocIntersectResult* result)
{
    QoPool* pool = result ? result->contactPool : nullptr;
    QocContact* buffer = pool ? (QocContact*)QoPoolGetStruct(pool) : nullptr;
    if (!buffer) {
        QoWarning(0, "QocContactSimplifyResult: no scratch buffer from the result's contact pool.\n");
        return;
    }
    const int capacity = QoPoolGetStructSize(pool) / (int)sizeof(QocContact);
    int count = result->contactCount > 0 ? result->contactCount : 0;
    if (count > capacity) {
        QoWarning(0, "QocContactSimplifyResult: pool contact count too small. Some contacts may be lost.\n");
        count = capacity;
    }
    if (result->contacts)
        memcpy(buffer, result->contacts, sizeof(QocContact) * (size_t)count);
    else
        count = 0;
    QoReal normal[3] = {result->normal[0], result->normal[1], result->normal[2]};
    QocContactSimplifyBufferToResult(normal, buffer, count, result, "QocContactSimplifyResult");
    QoPoolPutStruct(pool, buffer);
}

void QocSimplifyConvexContacts(QocContact* temp, int count, QocIntersectResult* info, QoReal separation)
{
    // What the candidates placed on a surface carry: their depth and its weighted centre.
    QoReal sIn = 0.0;
    lsVec3 pIn(0.0, 0.0, 0.0);
    bool deep = false;
    for (int i = 0; i < count; ++i) {
        if (temp[i].surfaceIndex == -1)
            continue;
        sIn += temp[i].separation;
        pIn += positionOf(temp + i) * temp[i].separation;
        if (temp[i].separation < 0.999 * separation)
            deep = true;
    }
    QoReal normal[3] = {info->normal[0], info->normal[1], info->normal[2]};
    QocContactSimplifyBufferToResult(normal, temp, count, info, "QocSimplifyConvexContacts");

    QocContact* c = info->contacts;
    const int kept = info->contactCount;
    int unplaced = 0;
    QoReal sOut = 0.0;
    lsVec3 pOut(0.0, 0.0, 0.0);
    for (int i = 0; i < kept; ++i) {
        if (c[i].surfaceIndex == -1) {
            ++unplaced;
            if (!deep)
                c[i].separation = separation;
        } else {
            sOut += c[i].separation;
            pOut += positionOf(c + i) * c[i].separation;
        }
    }
    if (!deep || unplaced == 0)
        return;

    // The depth the reduction dropped, and where it lay.
    QoReal remaining;
    lsVec3 centre;
    bool centred;
    if (sOut == sIn) {
        remaining = sIn / 2.0;
        centred = sIn != 0.0;
        if (centred)
            centre = pIn / sIn;
    } else {
        remaining = sIn - sOut;
        centred = remaining != 0.0;
        if (centred)
            centre = (pIn - pOut) / remaining;
    }
    if (kept > 127) {
        for (int i = 0; i < kept; ++i)
            if (c[i].surfaceIndex == -1)
                c[i].separation = separation / unplaced / (kept - unplaced + 1);
        return;
    }
    // The unplaced contacts share it in inverse proportion to their distance from that centre;
    // those at the centre itself (or without a centre, all of them) share it equally.
    int atCentre = 0;
    QoReal inverseSum = 0.0;
    for (int i = 0; i < kept; ++i) {
        if (c[i].surfaceIndex != -1)
            continue;
        const QoReal d = centred ? inPlane(positionOf(c + i) - centre, normalOf(c + i)).norm() : 0.0;
        if (d == 0.0)
            ++atCentre;
        else
            inverseSum += 1.0 / d;
    }
    for (int i = 0; i < kept; ++i) {
        if (c[i].surfaceIndex != -1)
            continue;
        const QoReal d = centred ? inPlane(positionOf(c + i) - centre, normalOf(c + i)).norm() : 0.0;
        if (atCentre > 0)
            c[i].separation = d == 0.0 ? remaining / atCentre : 0.0;
        else
            c[i].separation = remaining * (1.0 / d) / inverseSum;
    }
}
