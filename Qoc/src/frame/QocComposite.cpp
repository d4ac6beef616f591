/*
 * Implements a collision geometry built from a list of child models and a list of holes, plus the
 * model that carries it. A child's mRelTM places it in the composite; a transform update combines
 * that with the composite's transform into the child's mGlobalTM, which the box and point tests
 * then read. The bounding sphere is instead a stored result, so it follows changes to the list or
 * placements only after a rebuild. Mass is summed from the children on request and holes take
 * nothing off it. Nested composites are handled by recursion, and model-level calls add parent
 * links and shared velocity pointers to the geometry-level ones.
 */
#include "QocComposite.h"

#include "QoMemoryAPI.h"
#include "frame/QocServices.h"
#include "Bk/BkThread.h"
#include "QocFramework.h"
#include "math/CxMassProp.h"

#include <float.h>
#include <math.h>

#include <new>

// -1 until the composite type registers; until then no model is a composite.
QoI16 gQocCompositeTypeId = -1;
const char* gQocCompositeTypeName = "Composite";

namespace {

// The cast relies on m_g lying at the very start of QocComposite: creation hands out &c->m_g, and
// destruction frees the address obtained by casting it back.
inline QocComposite* asComposite(QocGeometryID g) { return reinterpret_cast<QocComposite*>(g); }

inline bool isEnabled(const QocModel* m) { return m->mTemporaryDisabledStatus == kNotTemporaryDisabled; }

// A child without geometry has no shape: it takes part in nothing.
inline bool takesPart(const QocModel* m) { return m->mGeometry && isEnabled(m); }

void setIdentity4(QoMatrix4 tm)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            tm[i][j] = i == j ? 1.0 : 0.0;
}

// out = a followed by b: rotation a.R·b.R, translation a.t·b.R + b.t. out may not alias.
void compose(const QoReal (*a)[4], const QoReal (*b)[4], QoMatrix4 out)
{
    // Points are row vectors, so rows 0 to 2 hold the rotation and row 3 the translation, and b's
    // translation is added for row 3 alone. With a a pure shift of (1,0,0) and b turning x into y
    // with shift (0,0,5), row 3 becomes (0,1,0) + (0,0,5) = (0,1,5).
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + (i == 3 ? b[3][j] : 0.0);
        }
        out[i][3] = i == 3 ? 1.0 : 0.0;
    }
}

// Uses the same row-vector layout as compose. out must not be p, because out[0] is written before
// p[0] is read for the other two coordinates.
inline void mapPoint(const QoReal (*tm)[4], const QoReal p[3], QoReal out[3])
{
    for (int j = 0; j < 3; ++j)
        out[j] = p[0] * tm[0][j] + p[1] * tm[1][j] + p[2] * tm[2][j] + tm[3][j];
}

// Adds one piece (mass frame F in the composite, unit inertia I about its centre, mass m)
// to the running inertia sum and moment: m·(Fᵀ·I·F + BasisTrans(F.t)) and m·F.t.
void accumulatePiece(const QoMatrix4 F, const QoReal I[3][3], QoReal m, QoReal sum[3][3], lsVec3& moment)
{
    // IR holds I·F, so the loop further down needs just one more product with Fᵀ to turn the
    // inertia into the composite's axes.
    QoReal IR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            IR[i][j] = I[i][0] * F[0][j] + I[i][1] * F[1][j] + I[i][2] * F[2][j];
    const lsVec3 t(F[3][0], F[3][1], F[3][2]);
    QoMatrix3 shift;
    BasisTrans(t, shift);
    // The shift term moves the piece's inertia from its own centre to the composite's origin. All
    // pieces must refer to that one point before they can be added; finishPieces later moves the
    // total to the common centre of mass.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            sum[i][j] += m * (F[0][i] * IR[0][j] + F[1][i] * IR[1][j] + F[2][i] * IR[2][j] + shift[i][j]);
    moment += t * m;
}

// Turns the sums into the inertia per unit mass about the centre of mass, and the frame
// at that centre; a massless set keeps the zero inertia and the identity frame.
void finishPieces(QoReal sum[3][3], const lsVec3& moment, QoReal M, QoMatrix4 outRelTM)
{
    // Set before the mass test so that the early return also leaves a usable frame. The rotation
    // part stays identity on both paths: the resulting inertia is expressed in the composite's
    // axes, not in principal axes.
    setIdentity4(outRelTM);
    // Written as a negated comparison so that a NaN mass takes this branch too, along with zero
    // and negative ones, and never reaches the divisions by M.
    if (!(M > 0.0)) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                sum[i][j] = 0.0;
        return;
    }
    // The moment is the mass-weighted sum of piece centres. A mass of 1 at x = 0 and a mass of 3
    // at x = 4 give moment 12 and M 4, so the centre lies at x = 3.
    const lsVec3 com = moment / M;
    QoMatrix3 shift;
    BasisTrans(com, shift);
    // Division by M comes first because shift is computed for unit mass; subtracting it moves the
    // inertia from the composite's origin to the centre of mass.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            sum[i][j] = sum[i][j] / M - shift[i][j];
    for (int j = 0; j < 3; ++j)
        outRelTM[3][j] = com[j];
}

// One child's share: its own mass properties (a composite's recursively, any other's with
// the child's density), placed by rel (null for none) in the composite.
void addChildMass(QocModel* child, const QoReal (*rel)[4], QoReal sum[3][3], lsVec3& moment, QoReal& M, QoReal& V)
{
    // Geometry is the sole condition here, so a temporarily disabled child still contributes its
    // mass and volume, unlike in the box functions, which go through takesPart.
    if (!child->mGeometry)
        return;
    QoMatrix4 C, F;
    QoReal I[3][3], v = 0.0, m = 0.0;
    // A composite returns its own mass, since its members may differ in density; the composite
    // child's mDensity is not consulted. For other geometry, a density of 2 and a volume of 3 give
    // a mass of 6.
    if (QocModelIsComposite(child)) {
        QocCompositeGetMassPropertiesAndMass(child->mGeometry, C, I, &v, &m);
    } else {
        QocGeometryGetMassProperties(child->mGeometry, C, I, &v);
        m = child->mDensity * v;
    }
    // C is the child's mass frame in its own coordinates. Composing with rel carries it into the
    // composite's; a null rel means the child sits at the composite's origin, so C is used
    // unchanged.
    if (rel)
        compose(rel, C, F);
    else
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                F[i][j] = C[i][j];
    accumulatePiece(F, I, m, sum, moment);
    M += m;
    V += v;
}

void clear3(QoReal m[3][3])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = 0.0;
}

// Grows lo and hi over the children, so the caller must seed them with an inverted box and bring
// the children's mGlobalTM up to date first. As a side effect the mBounds of the children and
// holes that take part are refreshed.
void aabbRecursive(QocComposite* c, QoReal lo[3], QoReal hi[3], QoReal bounds[6])
{
    for (QocModel* child : c->m_models) {
        if (!takesPart(child))
            continue;
        if (QocModelIsComposite(child)) {
            // The nested composite extends the same lo and hi, so its mBounds receives the box
            // accumulated so far: its own members together with the siblings visited before it.
            aabbRecursive(asComposite(child->mGeometry), lo, hi, child->mBounds);
            continue;
        }
        QoReal clo[3], chi[3];
        QocGeometryGetAABB(child->mGeometry, child->mGlobalTM, clo, chi, child->mBounds);
        for (int j = 0; j < 3; ++j) {
            if (clo[j] < lo[j])
                lo[j] = clo[j];
            if (chi[j] > hi[j])
                hi[j] = chi[j];
        }
    }
    for (int j = 0; j < 3; ++j) {
        // bounds interleaves the corners by axis: a box from (-1,0,2) to (3,4,5) is stored as -1,
        // 3, 0, 4, 2, 5.
        bounds[2 * j] = lo[j];
        bounds[2 * j + 1] = hi[j];
    }
    // Holes never enlarge the composite's box, but their own boxes serve the hole tests.
    for (QocModel* hole : c->m_holes) {
        if (!takesPart(hole))
            continue;
        QoReal hlo[3], hhi[3];
        QocGeometryGetAABB(hole->mGeometry, hole->mGlobalTM, hlo, hhi, hole->mBounds);
    }
}

// The plane version of aabbRecursive, with the same need for a seeded box and current child
// transforms. It leaves the children's mBounds alone and does not visit holes.
void xyAabbRecursive(QocComposite* c, QoReal bounds[4])
{
    for (QocModel* child : c->m_models) {
        if (!takesPart(child))
            continue;
        if (QocModelIsComposite(child)) {
            xyAabbRecursive(asComposite(child->mGeometry), bounds);
            continue;
        }
        QoReal b[4];
        QocGeometryGetXYAABB(child->mGeometry, child->mGlobalTM, b);
        // Even entries are minima and the odd entry after each is the matching maximum, so one
        // step of two handles one axis.
        for (int k = 0; k < 4; k += 2) {
            if (b[k] < bounds[k])
                bounds[k] = b[k];
            if (b[k + 1] > bounds[k + 1])
                bounds[k + 1] = b[k + 1];
        }
    }
}

// The model keeps the relTM pointer itself, not a copy of the matrix, so the caller's matrix must
// outlive the membership, and later edits to it move the child at the next transform update. Null
// stands for identity. Returns the new list length.
size_t addTo(Bk::BkArray<QocModel*>& list, QocModelID model, QoMatrix4 relTM)
{
    model->mRelTM = relTM;
    list.push_back(model);
    return list.size();
}

// A bad index is reported (the array's range error) and changes nothing.
size_t removeFrom(Bk::BkArray<QocModel*>& list, int index)
{
    // A negative index turns into a huge size_t in the cast, so this single test rejects both ends
    // of the range. The removed model keeps its parent link and velocity pointers; removeAndDetach
    // is the variant that clears them.
    if (list.isValidIndex(static_cast<size_t>(index)))
        list.erase(list.begin() + index);
    return list.size();
}

// mRefTM points at the parent's own mGlobalTM, so the child sees the parent's movements without a
// copy, and the link must be cut before the child outlives the parent.
void setParent(QocModelID m, QocModelID child)
{
    child->mParent = m;
    child->mRefTM = m->mGlobalTM;
}

// A model without the hook is passed over. For a composite child the hook is
// QocCompositeModelSetVelocityPtr, which carries the pointers further down the tree.
void handOver(QocModelID child, QoReal* lin, QoReal* ang, QoReal* acc)
{
    if (child->mSetVelocityPtrFn)
        child->mSetVelocityPtrFn(child, lin, ang, acc);
}

// Clearing the velocity pointers matters as much as clearing the parent: they were shared from the
// former parent and would otherwise still refer to its data. mRelTM is left as it was.
void detach(QocModelID child)
{
    child->mParent = nullptr;
    child->mRefTM = nullptr;
    handOver(child, nullptr, nullptr, nullptr);
}

// The model-level removal: a bad index is reported and changes nothing.
size_t removeAndDetach(Bk::BkArray<QocModel*>& list, int i)
{
    if (!list.isValidIndex(static_cast<size_t>(i)))
        return list.size();
    // The pointer is fetched before the erase, because afterwards slot i holds the next element or
    // nothing.
    QocModelID child = list[static_cast<size_t>(i)];
    list.erase(list.begin() + i);
    detach(child);
    return list.size();
}

// Null passes straight through, which lets the create functions return the result without a test
// of their own. Installing the velocity hook is what makes a composite forward the pointers to its
// members.
QocCompositeModelID initModel(QocModelID m)
{
    if (!m)
        return nullptr;
    m->mTransformUpdateFn = nullptr;
    m->mSetVelocityPtrFn = QocCompositeModelSetVelocityPtr;
    return m;
}

} // namespace

// ---------------------------------------------------------------------------
// Geometry level

QocCompositeID QocCompositeGeometryCreate()
{
    // The type registers itself on first use. This has to come before QocGeometryInitObject, which
    // stamps the id into the geometry; QocModelIsComposite later compares against that stamp.
    if (gQocCompositeTypeId == -1)
        QocCompositeRegisterType();
    void* block = QoMemoryAPI_create(sizeof(QocComposite));
    if (!block)
        return nullptr;
    QocComposite* c = new (block) QocComposite;
    QocGeometryInitObject(&c->m_g, gQocCompositeTypeId);
    c->m_radius = 0.0;
    c->m_center[0] = c->m_center[1] = c->m_center[2] = 0.0;
    return &c->m_g;
}

void QocCompositeDestroy(QocGeometryID g)
{
    if (!g)
        return;
    QocComposite* c = asComposite(g);
    // The object was built with placement new in a QoMemoryAPI block, so the destructor is called
    // by hand and the block then goes back to the same allocator; delete would not match.
    c->~QocComposite();
    QoMemoryAPI_destroy(c);
}

QoI16 QocCompositeGetTypeId() { return gQocCompositeTypeId; }

// A stopped framework forgets its registry, so the id is forgotten with it: a later
// framework may give the id to another type before the composite registers again.
static void forgetTypeId() { gQocCompositeTypeId = -1; }

QoI16 QocCompositeRegisterType()
{
    // Read before the id is overwritten, so the termination action is added once for each time the
    // id goes from unset to set, however often registration is called in between.
    const bool first = gQocCompositeTypeId == -1;
    gQocCompositeTypeId = QocGeometryRegisterType(
        kQocGeometryComposite, gQocCompositeTypeName, QocCompositeDestroy, QocCompositeGetAABB, QocCompositeGetXYAABB,
        QocCompositeGetBSphere, QocCompositeMaximumPoint, QocCompositeGetMassProperties, QocCompositeGetPointInVolume);
    if (first)
        QocRegisterTermAction(forgetTypeId);
    return gQocCompositeTypeId;
}

// Touches just the list and the model's mRelTM. Parent links and velocities are set by
// QocCompositeModelAddElement, and the bounding sphere stays as it was until a rebuild.
size_t QocCompositeGeometryAddElement(QocCompositeID g, QocModelID model, QoMatrix4 relTM)
{
    return addTo(asComposite(g)->m_models, model, relTM);
}

size_t QocCompositeGeometryAddElementHole(QocCompositeID g, QocModelID model, QoMatrix4 relTM)
{
    return addTo(asComposite(g)->m_holes, model, relTM);
}

size_t QocCompositeGeometryRemoveElement(QocCompositeID g, int index)
{
    return removeFrom(asComposite(g)->m_models, index);
}

size_t QocCompositeGeometryRemoveElementHole(QocCompositeID g, int index)
{
    return removeFrom(asComposite(g)->m_holes, index);
}

// Merges the children's spheres one at a time into a running sphere (C, R) in the composite's own
// frame. The result depends on the order of the list and need not be the smallest enclosing
// sphere. Holes are ignored, disabled children count, and no usable child gives radius 0 at the
// origin.
void QocCompositeGeometryRebuild(QocCompositeID g)
{
    QocComposite* c = asComposite(g);
    c->m_radius = 0.0;
    lsVec3 C(0.0, 0.0, 0.0);
    QoReal R = 0.0;
    bool first = true;
    for (QocModel* child : c->m_models) {
        if (!child->mGeometry)
            continue;
        // A nested composite's sphere is a stored value too, so it must be rebuilt before the
        // query below reads it.
        if (QocModelIsComposite(child))
            QocCompositeGeometryRebuild(child->mGeometry);
        QoReal local[3], r = 0.0;
        QocGeometryGetBSphere(child->mGeometry, local, &r);
        QoReal mapped[3];
        if (child->mRelTM)
            mapPoint(child->mRelTM, local, mapped);
        else
            for (int j = 0; j < 3; ++j)
                mapped[j] = local[j];
        const lsVec3 cc(mapped);
        // The first sphere is taken over whole. Merging it with the initial zero sphere would
        // force the result to include the origin.
        if (first) {
            C = cc;
            R = r;
            first = false;
            continue;
        }
        const QoReal d = (cc - C).norm();
        const QoReal big = r > R ? r : R, small = r > R ? R : r;
        // One sphere lies strictly inside the other, so the larger one wins. With R = 5 and a
        // child of radius 1 at distance 2, 5 - (1 + 2) = 2 is positive and nothing changes.
        if (big - (small + d) > 0.0) {
            if (r > R) {
                C = cc;
                R = r;
            }
        } else if (d < 1e-14) {
            // The centres practically coincide, so the larger radius covers both; the general case
            // would divide by a d near zero.
            R = big;
        } else {
            // The new sphere spans both far ends, and its centre slides towards the child by R2 -
            // R. Radius 1 at x = 0 and radius 1 at x = 4 give R2 = (1 + 4 + 1) / 2 = 3 and a
            // centre at x = 2, covering -1 to 5.
            const QoReal R2 = (R + d + r) * 0.5;
            C += (cc - C) * ((R2 - R) / d);
            R = R2;
        }
    }
    c->m_radius = R;
    C.get(c->m_center);
}

void QocCompositeGeometryBuild(QocCompositeID g) { QocCompositeGeometryRebuild(g); }

// Must run after the composite moves and before anything reads the children's mGlobalTM. Children
// and holes are both updated, disabled ones included.
void QocCompositeGeometryUpdateTransform(QocCompositeID g, const QoMatrix4 refTM)
{
    QocComposite* c = asComposite(g);
    for (Bk::BkArray<QocModel*>* list : {&c->m_models, &c->m_holes}) {
        for (QocModel* m : *list) {
            if (m->mRelTM)
                compose(m->mRelTM, refTM, m->mGlobalTM);
            else
                for (int i = 0; i < 4; ++i)
                    for (int j = 0; j < 4; ++j)
                        m->mGlobalTM[i][j] = refTM[i][j];
            // The child's mGlobalTM was just written and serves as the reference for its own
            // members, so the recursion has to follow the composition.
            if (QocModelIsComposite(m))
                QocCompositeGeometryUpdateTransform(m->mGeometry, m->mGlobalTM);
        }
    }
}

void QocCompositeGeometryGetElement(QocCompositeID g, int i, QocGeometryID* geometry, QoMatrix4Ptr* relTM)
{
    // For an index out of range neither output is written, so the caller should preset them to
    // tell this case apart.
    QocModelID m = QocCompositeGeometryGetModel(g, i);
    if (!m)
        return;
    *geometry = m->mGeometry;
    *relTM = m->mRelTM;
}

void QocCompositeGeometryGetElementHole(QocCompositeID g, int i, QocGeometryID* geometry, QoMatrix4Ptr* relTM)
{
    QocModelID m = QocCompositeGeometryHoleGetModel(g, i);
    if (!m)
        return;
    *geometry = m->mGeometry;
    *relTM = m->mRelTM;
}

QocModelID QocCompositeGeometryGetModel(QocCompositeID g, int i)
{
    Bk::BkArray<QocModel*>& list = asComposite(g)->m_models;
    return list.isValidIndex(static_cast<size_t>(i)) ? list[static_cast<size_t>(i)] : nullptr;
}

QocModelID QocCompositeGeometryHoleGetModel(QocCompositeID g, int i)
{
    Bk::BkArray<QocModel*>& list = asComposite(g)->m_holes;
    return list.isValidIndex(static_cast<size_t>(i)) ? list[static_cast<size_t>(i)] : nullptr;
}

size_t QocCompositeGeometryGetElementCount(QocCompositeID g) { return asComposite(g)->m_models.size(); }

size_t QocCompositeGeometryGetElementHoleCount(QocCompositeID g) { return asComposite(g)->m_holes.size(); }

QoBool QocCompositeGeometryGetPointInHole(QocCompositeID g, const QoReal point[3])
{
    // Tests against the holes' stored mGlobalTM, so the transforms must be current; the first
    // enabled hole containing the point ends the search.
    for (QocModel* hole : asComposite(g)->m_holes)
        if (takesPart(hole) && QocGeometryGetPointInVolume(hole->mGeometry, hole->mGlobalTM, point))
            return 1;
    return 0;
}

// ---------------------------------------------------------------------------
// Type functions

void QocCompositeGetAABB(QocGeometryID g, const QoMatrix4 tm, QoReal minCorner[3], QoReal maxCorner[3],
                         QoReal bounds[6])
{
    // Starts from an inverted box, so the first child that takes part replaces both corners
    // whatever its position.
    for (int j = 0; j < 3; ++j) {
        minCorner[j] = DBL_MAX;
        maxCorner[j] = -DBL_MAX;
    }
    // This query writes to the children: their mGlobalTM now reflects tm and stays so after the
    // call. It must precede the recursion, which reads those transforms.
    QocCompositeGeometryUpdateTransform(g, tm);
    aabbRecursive(asComposite(g), minCorner, maxCorner, bounds);
    // No enabled child: both corners at +M; the bounds keep the inverted box.
    if (minCorner[0] > maxCorner[0])
        for (int j = 0; j < 3; ++j)
            maxCorner[j] = DBL_MAX;
}

void QocCompositeGetXYAABB(QocGeometryID g, const QoMatrix4 tm, QoReal bounds[4])
{
    // With no child taking part these inverted limits are returned as they are; there is no final
    // adjustment as in QocCompositeGetAABB.
    bounds[0] = bounds[2] = DBL_MAX;
    bounds[1] = bounds[3] = -DBL_MAX;
    QocCompositeGeometryUpdateTransform(g, tm);
    xyAabbRecursive(asComposite(g), bounds);
}

void QocCompositeGetBSphere(QocGeometryID g, QoReal center[3], QoReal* radius)
{
    // Returns the sphere of the last rebuild in the composite's local frame. A newly created
    // composite reports radius 0 at the origin.
    const QocComposite* c = asComposite(g);
    for (int j = 0; j < 3; ++j)
        center[j] = c->m_center[j];
    *radius = c->m_radius;
}

void QocCompositeMaximumPoint(QocGeometryID g, const QoMatrix4 tm, const QoReal dir[3], QoReal out[3])
{
    QocComposite* c = asComposite(g);
    if (c->m_models.empty()) {
        out[0] = out[1] = out[2] = DBL_MAX;
        return;
    }
    out[0] = out[1] = out[2] = -DBL_MAX;
    for (QocModel* child : c->m_models) {
        if (!takesPart(child))
            continue;
        // The child's world transform is built in a local, so this query leaves mGlobalTM alone
        // and does not depend on an earlier transform update.
        QoMatrix4 world;
        if (child->mRelTM)
            compose(child->mRelTM, tm, world);
        else
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    world[i][j] = tm[i][j];
        QoReal p[3];
        QocGeometryMaximumPoint(child->mGeometry, world, dir, p);
        for (int j = 0; j < 3; ++j)
            if (p[j] > out[j])
                out[j] = p[j];
    }
}

QoI16 QocCompositeGetMassProperties(QocGeometryID g, QoMatrix4 outRelTM, QoReal outInertia[3][3], QoReal* outVolume)
{
    QoReal mass = 0.0;
    return QocCompositeGetMassPropertiesAndMass(g, outRelTM, outInertia, outVolume, &mass);
}

// The transform argument is ignored in favour of the children's stored mGlobalTM, so an update
// must come first. Holes are not considered; QocCompositeGeometryGetPointInHole answers for them
// separately.
QoBool QocCompositeGetPointInVolume(QocGeometryID g, const QoMatrix4, const QoReal point[3])
{
    for (QocModel* child : asComposite(g)->m_models)
        if (child->mGeometry && QocGeometryGetPointInVolume(child->mGeometry, child->mGlobalTM, point))
            return 1;
    return 0;
}

QoI16 QocCompositeGetMassPropertiesAndMass(QocGeometryID g, QoMatrix4 outRelTM, QoReal outInertia[3][3],
                                           QoReal* outVolume, QoReal* outMass)
{
    // Both outputs are optional: a null pointer is redirected to a local, so the code below can
    // write without testing.
    QoReal localVolume = 0.0, localMass = 0.0;
    if (!outVolume)
        outVolume = &localVolume;
    if (!outMass)
        outMass = &localMass;
    const QocComposite* c = asComposite(g);
    // outInertia doubles as the running sum for addChildMass, so it has to start at zero.
    setIdentity4(outRelTM);
    clear3(outInertia);
    if (c->m_models.empty()) {
        // A ball of the bounding radius stands in for an empty composite.
        const QoReal r = c->m_radius;
        // This is the solid ball's 2/5·r² per unit mass, with volume 4/3·π·r³ and density 1, so
        // mass equals volume. For r = 2 the diagonal is 1.6 and the volume about 33.5.
        for (int i = 0; i < 3; ++i)
            outInertia[i][i] = 0.4 * r * r;
        *outVolume = 4.1887902047863905 * r * r * r;
        *outMass = *outVolume;
        return 1;
    }
    lsVec3 moment(0.0, 0.0, 0.0);
    QoReal M = 0.0, V = 0.0;
    for (QocModel* child : c->m_models)
        addChildMass(child, child->mRelTM, outInertia, moment, M, V);
    finishPieces(outInertia, moment, M, outRelTM);
    *outVolume = V;
    *outMass = M;
    return 1;
}

// ---------------------------------------------------------------------------
// Model level

QocCompositeModelID QocCompositeModelCreate()
{
    QocCompositeID g = QocCompositeGeometryCreate();
    if (!g)
        return nullptr;
    // The geometry exists before the model, so a refused model has to give it back here; initModel
    // then turns the null into the return value.
    QocModelID m = QocModelCreate(g);
    if (!m)
        QocCompositeDestroy(g);
    return initModel(m);
}

QocCompositeModelID QocCompositeModelCreateInPool(QoPool* pool)
{
    QocCompositeID g = QocCompositeGeometryCreate();
    if (!g)
        return nullptr;
    QocModelID m = QocModelCreateInPool(g, pool);
    if (!m)
        QocCompositeDestroy(g);
    return initModel(m);
}

QocCompositeModelID QocCompositeModelCreateFromCompositeGeometry(QocCompositeID g)
{
    // On failure g is not destroyed, unlike in the other create functions, because it belongs to
    // the caller. On success the members already in it are linked to the new model.
    QocModelID m = initModel(QocModelCreate(g));
    if (!m)
        return nullptr;
    QocComposite* c = asComposite(g);
    for (QocModel* child : c->m_models)
        setParent(m, child);
    for (QocModel* hole : c->m_holes)
        setParent(m, hole);
    return m;
}

// The mutex that a swept pair test made for the model goes with it.
static void destroyModelMutex(QocModelID m)
{
    if (m->mMutex) {
        Bk::BkMutexDestroy(m->mMutex);
        m->mMutex = nullptr;
    }
}

void QocCompositeModelDestroy(QocModelID m)
{
    if (!m)
        return;
    // The mutex and geometry are reached through m, so both go before the record returns to the
    // pool. Without a framework there is no pool to return it to, and that step is skipped.
    destroyModelMutex(m);
    QocCompositeDestroy(m->mGeometry);
    if (gQocFramework)
        QoPoolPutStruct(&gQocFramework->modelPool, m);
}

void QocCompositeModelDestroyInPool(QocModelID m, QoPool* pool)
{
    // A null pool makes the whole call do nothing, so the mutex and geometry are kept as well.
    if (!m || !pool)
        return;
    destroyModelMutex(m);
    QocCompositeDestroy(m->mGeometry);
    QoPoolPutStruct(pool, m);
}

size_t QocCompositeModelAddElement(QocCompositeModelID m, QocModelID child, QoMatrix4 relTM)
{
    setParent(m, child);
    const size_t n = QocCompositeGeometryAddElement(m->mGeometry, child, relTM);
    // The child shares the composite's velocity pointers rather than copies of the values, so a
    // change of the values behind them reaches it without another call.
    if (n != 0)
        handOver(child, m->linearVelocity, m->angularVelocity, m->linearAcceleration);
    return n;
}

size_t QocCompositeModelAddElementHole(QocCompositeModelID m, QocModelID hole, QoMatrix4 relTM)
{
    setParent(m, hole);
    const size_t n = QocCompositeGeometryAddElementHole(m->mGeometry, hole, relTM);
    if (n != 0)
        handOver(hole, m->linearVelocity, m->angularVelocity, m->linearAcceleration);
    return n;
}

size_t QocCompositeModelRemoveElement(QocCompositeModelID m, int i)
{
    // Unlike the geometry-level removal, this also clears the child's parent link and velocity
    // pointers. The bounding sphere still includes the child until the next build.
    return removeAndDetach(asComposite(m->mGeometry)->m_models, i);
}

size_t QocCompositeModelRemoveElementHole(QocCompositeModelID m, int i)
{
    return removeAndDetach(asComposite(m->mGeometry)->m_holes, i);
}

QocModelID QocCompositeModelGetElement(QocCompositeModelID m, int i)
{
    return QocCompositeGeometryGetModel(m->mGeometry, i);
}

QocModelID QocCompositeModelGetElementHole(QocCompositeModelID m, int i)
{
    return QocCompositeGeometryHoleGetModel(m->mGeometry, i);
}

QoMatrix4Ptr QocCompositeModelGetElementRelativeTransformPtr(QocCompositeModelID m, int i)
{
    QocModelID child = QocCompositeGeometryGetModel(m->mGeometry, i);
    // Null means either a bad index or a child without a relative transform. Otherwise this is the
    // matrix in use, and writing to it moves the child at the next transform update.
    return child ? child->mRelTM : nullptr;
}

size_t QocCompositeModelGetElementCount(QocCompositeModelID m)
{
    return QocCompositeGeometryGetElementCount(m->mGeometry);
}

size_t QocCompositeModelGetElementHoleCount(QocCompositeModelID m)
{
    return QocCompositeGeometryGetElementHoleCount(m->mGeometry);
}

void QocCompositeModelBuild(QocCompositeModelID m) { QocCompositeGeometryRebuild(m->mGeometry); }

void QocCompositeModelUpdateTransform(QocCompositeModelID m)
{
    // A composite that is itself placed relative to a reference needs its own mGlobalTM refreshed
    // first, since the members' transforms are derived from it on the next step.
    if (m->mRelTM)
        QocModelCompoundTransforms(m);
    QocCompositeGeometryUpdateTransform(m->mGeometry, m->mGlobalTM);
}

// Stores the pointers and passes them to children and holes, and so through nested composites to
// the whole tree. Null pointers travel the same way, which is how detaching a composite clears
// everything below it.
void QocCompositeModelSetVelocityPtr(QocModelID m, QoReal* lin, QoReal* ang, QoReal* linAcc)
{
    m->linearVelocity = lin;
    m->angularVelocity = ang;
    m->linearAcceleration = linAcc;
    QocComposite* c = asComposite(m->mGeometry);
    for (QocModel* child : c->m_models)
        handOver(child, lin, ang, linAcc);
    for (QocModel* hole : c->m_holes)
        handOver(hole, lin, ang, linAcc);
}

QoBool QocModelIsComposite(QocModelID m)
{
    // The test for a registered id keeps a geometry whose mID is -1 from matching the unset type
    // id. Null models and models without geometry are answered with false, so callers need not
    // check first.
    return gQocCompositeTypeId >= 0 && m && m->mGeometry && m->mGeometry->mID == gQocCompositeTypeId;
}

QocModelID QocModelGetParent(QocModelID m) { return m->mParent; }

QoI16 QocGetMassPropertiesAndMassFromModelList(const Bk::SortedVector<Bk::BkCollisionGeometry*>& collisionGeometries,
                                               QoMatrix4 outRelTM, QoMatrix3 outInertia, QoReal* outVolume,
                                               QoReal* outMassValue)
{
    QoReal localVolume = 0.0;
    if (!outVolume)
        outVolume = &localVolume;
    clear3(outInertia);
    lsVec3 moment(0.0, 0.0, 0.0);
    QoReal M = 0.0, V = 0.0;
    for (Bk::BkCollisionGeometry* cg : collisionGeometries) {
        QocModel* m = QocMassModelOf(cg);
        if (!m || !m->mGeometry)
            continue;
        // Each model is treated as a child of an imaginary composite, placed by its own mRelTM, so
        // composites and simple shapes can be mixed in the list.
        addChildMass(m, m->mRelTM, outInertia, moment, M, V);
    }
    // An empty list leaves outRelTM and outVolume unwritten, while the inertia is zero and the
    // mass, when asked for, is 0. A list whose entries were all skipped still gets the identity
    // frame and volume 0.
    if (!collisionGeometries.empty()) {
        finishPieces(outInertia, moment, M, outRelTM);
        *outVolume = V;
    }
    // Averages mirrored entries so the matrix is exactly symmetric despite rounding in the
    // products above: 0.25 and 0.75 would both become 0.5. The diagonal is not touched.
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            outInertia[i][j] = outInertia[j][i] = 0.5 * (outInertia[i][j] + outInertia[j][i]);
    if (outMassValue)
        *outMassValue = M;
    return 1;
}
