#include "Bk/BkCollisionGeometry.h"
#include "QocComposite.h"
#include "QocSphere.h"

#include "QocTestTypes.h"

#include <float.h>
#include <math.h>

#include <memory>
#include <vector>

using namespace qoctest;

namespace {

const QoI16 kTestBoxId = 7; // an id without a type of its own

// A child model with its own world-matrix and relative-transform storage.
struct Child {
    QoMatrix4 world;
    QoMatrix4 rel;
    QocModelID model = nullptr;
};

class QocCompositeGeometry : public FrameworkTest {
protected:
    std::vector<std::unique_ptr<Child>> children;
    std::vector<QocGeometryID> spheres;
    std::vector<std::unique_ptr<TestBox>> boxes;

    void SetUp() override
    {
        FrameworkTest::SetUp();
        QocSphereRegisterType();
    }

    void TearDown() override
    {
        for (auto& c : children)
            QocModelDestroy(c->model);
        for (QocGeometryID g : spheres)
            QocGeometryDestroy(g);
        FrameworkTest::TearDown();
    }

    Child* child(QocGeometryID g, QoReal x, QoReal y = 0.0, QoReal z = 0.0)
    {
        children.emplace_back(new Child);
        Child* c = children.back().get();
        setIdentity(c->world);
        setTurnZ(c->rel, 0.0, x, y, z);
        c->model = QocModelCreate(g);
        QocModelSetTransformPtr(c->model, c->world);
        return c;
    }
    Child* sphere(QoReal r, QoReal x, QoReal y = 0.0, QoReal z = 0.0)
    {
        spheres.push_back(QocSphereCreate(r));
        return child(spheres.back(), x, y, z);
    }
    Child* box(QoReal hx, QoReal hy, QoReal hz, QoReal x, QoReal y = 0.0, QoReal z = 0.0)
    {
        registerTestBox(kTestBoxId);
        boxes.emplace_back(new TestBox(makeBox(kTestBoxId, hx, hy, hz)));
        return child(&boxes.back()->header, x, y, z);
    }
};

struct SphereCase {
    const char* name;
    QoReal r1, x1, r2, x2;
    QoReal radius, centreX;
};

// The bounding-sphere merge: disjoint spheres merge to the sphere of both; a sphere
// strictly inside or internally touching the other leaves the larger; coincident centres
// keep the larger radius about the first centre.
TEST_F(QocCompositeGeometry, BoundingSphereTable)
{
    const SphereCase cases[] = {
        {"apart", 1.0, 0.0, 1.0, 3.0, 2.5, 1.5},
        {"inside", 3.0, 0.0, 1.0, 1.0, 3.0, 0.0},
        {"inside, second larger", 1.0, 1.0, 3.0, 0.0, 3.0, 0.0},
        {"touching inside", 3.0, 0.0, 1.0, 2.0, 3.0, 0.0},
        {"coincident", 1.0, 2.0, 2.0, 2.0, 2.0, 2.0},
    };
    for (const SphereCase& k : cases) {
        QocCompositeID g = QocCompositeGeometryCreate();
        Child* a = sphere(k.r1, k.x1);
        Child* b = sphere(k.r2, k.x2);
        QocCompositeGeometryAddElement(g, a->model, a->rel);
        QocCompositeGeometryAddElement(g, b->model, b->rel);
        QocCompositeGeometryRebuild(g);
        QoReal c[3], r;
        QocCompositeGetBSphere(g, c, &r);
        EXPECT_NEAR(r, k.radius, 1e-12) << k.name;
        EXPECT_NEAR(c[0], k.centreX, 1e-12) << k.name;
        EXPECT_EQ(c[1], 0.0) << k.name;
        QocCompositeDestroy(g);
    }
}

TEST_F(QocCompositeGeometry, EmptyComposite)
{
    QocCompositeID g = QocCompositeGeometryCreate();
    EXPECT_EQ(g->mID, kQocGeometryComposite);
    EXPECT_EQ(QocCompositeGetTypeId(), kQocGeometryComposite);
    EXPECT_STREQ(QocGeometryGetTypeName(g), "Composite");
    QocCompositeGeometryRebuild(g);
    QoReal c[3], r;
    QocCompositeGetBSphere(g, c, &r);
    EXPECT_EQ(r, 0.0);
    QoMatrix4 tm;
    setIdentity(tm);
    QoReal lo[3], hi[3], bounds[6];
    QocGeometryGetAABB(g, tm, lo, hi, bounds);
    const QoReal dir[3] = {1, 0, 0}, p0[3] = {0, 0, 0};
    QoReal mp[3];
    QocGeometryMaximumPoint(g, tm, dir, mp);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(lo[j], DBL_MAX);
        EXPECT_EQ(hi[j], DBL_MAX);
        EXPECT_EQ(bounds[2 * j], DBL_MAX);
        EXPECT_EQ(bounds[2 * j + 1], -DBL_MAX);
        EXPECT_EQ(mp[j], DBL_MAX);
    }
    EXPECT_FALSE(QocGeometryGetPointInVolume(g, tm, p0));
    // A ball of the current radius stands in for the mass: V = (4π/3)·r³, I = 0.4·r².
    ((::QocComposite*)g)->m_radius = 2.0;
    QoMatrix4 rel;
    QoReal I[3][3], v, m;
    EXPECT_EQ(QocCompositeGetMassPropertiesAndMass(g, rel, I, &v, &m), 1);
    EXPECT_NEAR(v, 4.0 * M_PI / 3.0 * 8.0, 1e-12);
    EXPECT_EQ(m, v);
    EXPECT_NEAR(I[1][1], 0.4 * 4.0, 1e-12);
    QocGeometryDestroy(g);
}

// A disabled child counts in the sphere, the mass and point-in-volume, not in the boxes
// or the support point; all children disabled give the empty composite's boxes.
TEST_F(QocCompositeGeometry, DisabledChild)
{
    QocCompositeID g = QocCompositeGeometryCreate();
    Child* a = box(0.5, 0.5, 0.5, 0.0);
    Child* b = box(0.5, 0.5, 0.5, 3.0);
    QocCompositeGeometryAddElement(g, a->model, a->rel);
    QocCompositeGeometryAddElement(g, b->model, b->rel);
    b->model->mTemporaryDisabledStatus = kTemporaryDisabledShortTerm;
    QocCompositeGeometryRebuild(g);
    QoReal c[3], r;
    QocCompositeGetBSphere(g, c, &r);
    EXPECT_NEAR(c[0], 1.5, 1e-12);
    EXPECT_NEAR(r, 1.5 + sqrt(0.75), 1e-12);

    QoMatrix4 tm;
    setTurnZ(tm, 0.0, 10.0, 0.0, 0.0);
    QoReal lo[3], hi[3], bounds[6];
    QocGeometryGetAABB(g, tm, lo, hi, bounds);
    EXPECT_DOUBLE_EQ(lo[0], 9.5);
    EXPECT_DOUBLE_EQ(hi[0], 10.5);
    EXPECT_DOUBLE_EQ(bounds[1], 10.5);
    QoReal xy[4];
    QocGeometryGetXYAABB(g, tm, xy);
    EXPECT_DOUBLE_EQ(xy[1], 10.5);
    const QoReal dir[3] = {1, 0, 0};
    QoReal mp[3];
    QocGeometryMaximumPoint(g, tm, dir, mp);
    EXPECT_DOUBLE_EQ(mp[0], 10.5);
    // The disabled child was placed by the update too and still contains its points.
    const QoReal inB[3] = {13.2, 0, 0};
    EXPECT_TRUE(QocGeometryGetPointInVolume(g, tm, inB));
    QoMatrix4 rel;
    QoReal I[3][3], v, m;
    QocCompositeGetMassPropertiesAndMass(g, rel, I, &v, &m);
    EXPECT_DOUBLE_EQ(m, 2.0);

    a->model->mTemporaryDisabledStatus = kTemporaryDisabledShortTerm;
    QocGeometryGetAABB(g, tm, lo, hi, bounds);
    QocGeometryMaximumPoint(g, tm, dir, mp);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(hi[j], DBL_MAX);
        EXPECT_EQ(bounds[2 * j], DBL_MAX);
        EXPECT_EQ(mp[j], -DBL_MAX);
    }
    QocCompositeDestroy(g);
}

// Two unit boxes of density 1 at x = ±1: mass 2 and, per unit mass about the centre,
// I_xx = (1 + 1)/12 = 1/6 and I_yy = I_zz = 1/6 + 1² = 7/6 (parallel axes). The model of
// density 1 reports mass 2 and the inertia scaled by that mass.
TEST_F(QocCompositeGeometry, TwoBoxesMass)
{
    QocCompositeModelID cm = QocCompositeModelCreate();
    QoMatrix4 world;
    setIdentity(world);
    QocModelSetTransformPtr(cm, world);
    Child* a = box(0.5, 0.5, 0.5, -1.0);
    Child* b = box(0.5, 0.5, 0.5, 1.0);
    QocCompositeModelAddElement(cm, a->model, a->rel);
    QocCompositeModelAddElement(cm, b->model, b->rel);
    QoMatrix4 rel;
    QoReal I[3][3], v, m;
    QocCompositeGetMassPropertiesAndMass(cm->mGeometry, rel, I, &v, &m);
    EXPECT_DOUBLE_EQ(m, 2.0);
    EXPECT_DOUBLE_EQ(v, 2.0);
    EXPECT_NEAR(I[0][0], 1.0 / 6.0, 1e-14);
    EXPECT_NEAR(I[1][1], 7.0 / 6.0, 1e-14);
    EXPECT_NEAR(I[2][2], 7.0 / 6.0, 1e-14);
    EXPECT_NEAR(I[0][1], 0.0, 1e-14);
    EXPECT_NEAR(rel[3][0], 0.0, 1e-14);

    QocModelSetDensity(cm, 1.0);
    QocModelGetMassProperties(cm, rel, I, &v, &m);
    EXPECT_DOUBLE_EQ(m, 2.0);
    EXPECT_NEAR(I[0][0], 1.0 / 3.0, 1e-14);
    EXPECT_NEAR(I[1][1], 7.0 / 3.0, 1e-14);

    // A denser child pulls the centre: masses 1 and 3 at ∓1 put it at x = 0.5.
    b->model->mDensity = 3.0;
    QocCompositeGetMassPropertiesAndMass(cm->mGeometry, rel, I, &v, &m);
    EXPECT_DOUBLE_EQ(m, 4.0);
    EXPECT_NEAR(rel[3][0], 0.5, 1e-14);
    // I_yy per unit mass = 1/6 + (1·1.5² + 3·0.5²)/4.
    EXPECT_NEAR(I[1][1], 1.0 / 6.0 + (2.25 + 0.75) / 4.0, 1e-14);
    QocCompositeModelDestroy(cm);
}

// A nested composite is rebuilt before its parent reads its sphere, and one update of the
// top composite places the nested children.
TEST_F(QocCompositeGeometry, NestedComposite)
{
    QocCompositeModelID top = QocCompositeModelCreate();
    QocCompositeModelID inner = QocCompositeModelCreate();
    QoMatrix4 topWorld, innerWorld, innerRel;
    setTurnZ(topWorld, M_PI / 2.0, 0.0, 5.0, 0.0);
    setIdentity(innerWorld);
    setTurnZ(innerRel, 0.0, 2.0, 0.0, 0.0);
    QocModelSetTransformPtr(top, topWorld);
    QocModelSetTransformPtr(inner, innerWorld);
    Child* s = sphere(1.0, 1.0);
    QocCompositeModelAddElement(inner, s->model, s->rel);
    QocCompositeModelAddElement(top, inner, innerRel);
    QocCompositeModelBuild(top);
    QoReal c[3], r;
    QocCompositeGetBSphere(top->mGeometry, c, &r);
    EXPECT_DOUBLE_EQ(c[0], 3.0);
    EXPECT_DOUBLE_EQ(r, 1.0);
    QocCompositeModelUpdateTransform(top);
    // The sphere sits at x = 3 in the top frame; the top frame turns x onto y and moves by 5 in y.
    EXPECT_NEAR(s->world[3][0], 0.0, 1e-14);
    EXPECT_NEAR(s->world[3][1], 8.0, 1e-14);
    EXPECT_NEAR(s->world[0][1], 1.0, 1e-14);
    QoReal lo[3], hi[3];
    QocModelGetAABB(top, lo, hi);
    EXPECT_NEAR(lo[1], 7.0, 1e-12);
    EXPECT_NEAR(hi[1], 9.0, 1e-12);
    EXPECT_NEAR(inner->mBounds[3], 9.0, 1e-12);
    EXPECT_EQ(QocModelGetParent(inner), top);
    EXPECT_EQ(QocModelGetParent(top), nullptr);
    QocCompositeModelRemoveElement(top, 0);
    QocCompositeModelDestroy(inner);
    QocCompositeModelDestroy(top);
}

// Adding through the model hands over the composite's velocity pointers (also to the
// children of a nested composite); removing hands over nulls.
TEST_F(QocCompositeGeometry, VelocityHandOver)
{
    QocCompositeModelID cm = QocCompositeModelCreate();
    QoMatrix4 world;
    setIdentity(world);
    QocModelSetTransformPtr(cm, world);
    QoReal v[3] = {1, 2, 3}, w[3] = {0, 0, 1}, acc[3] = {0, 0, -9.81};
    QocCompositeModelSetVelocityPtr(cm, v, w, acc);
    Child* a = sphere(1.0, 0.0);
    Child* h = sphere(0.5, 0.0);
    EXPECT_EQ(QocCompositeModelAddElement(cm, a->model, a->rel), 1u);
    EXPECT_EQ(QocCompositeModelAddElementHole(cm, h->model, h->rel), 1u);
    EXPECT_EQ(a->model->linearVelocity, v);
    EXPECT_EQ(a->model->angularVelocity, w);
    EXPECT_EQ(h->model->linearAcceleration, acc);
    EXPECT_EQ(a->model->mParent, cm);
    EXPECT_EQ(a->model->mRefTM, (QoMatrix4Ptr)world);
    QoReal v2[3] = {0, 0, 0};
    QocCompositeModelSetVelocityPtr(cm, v2, w, acc);
    EXPECT_EQ(a->model->linearVelocity, v2);
    EXPECT_EQ(h->model->linearVelocity, v2);
    EXPECT_EQ(QocCompositeModelRemoveElement(cm, 0), 0u);
    EXPECT_EQ(a->model->linearVelocity, nullptr);
    EXPECT_EQ(a->model->mParent, nullptr);
    EXPECT_EQ(QocCompositeModelRemoveElementHole(cm, 0), 0u);
    EXPECT_EQ(h->model->angularVelocity, nullptr);
    QocCompositeModelDestroy(cm);
}

TEST_F(QocCompositeGeometry, HolesAndElementAccess)
{
    QocCompositeID g = QocCompositeGeometryCreate();
    Child* a = box(1, 1, 1, 0.0);
    Child* h = sphere(0.5, 0.0, 0.0, 0.0);
    QocCompositeGeometryAddElement(g, a->model, a->rel);
    EXPECT_EQ(QocCompositeGeometryAddElementHole(g, h->model, h->rel), 1u);
    QocGeometryID geo = nullptr;
    QoMatrix4Ptr rel = nullptr;
    QocCompositeGeometryGetElementHole(g, 0, &geo, &rel);
    EXPECT_EQ(geo, h->model->mGeometry);
    EXPECT_EQ(rel, (QoMatrix4Ptr)h->rel);
    QoMatrix4 tm;
    setIdentity(tm);
    QoReal lo[3], hi[3], bounds[6];
    QocGeometryGetAABB(g, tm, lo, hi, bounds);
    EXPECT_DOUBLE_EQ(hi[0], 1.0); // the hole does not enlarge the box
    EXPECT_DOUBLE_EQ(h->model->mBounds[1], 0.5);
    const QoReal centre[3] = {0, 0, 0}, corner[3] = {0.9, 0.9, 0.9};
    EXPECT_TRUE(QocCompositeGeometryGetPointInHole(g, centre));
    EXPECT_FALSE(QocCompositeGeometryGetPointInHole(g, corner));
    h->model->mTemporaryDisabledStatus = kTemporaryDisabledShortTerm;
    EXPECT_FALSE(QocCompositeGeometryGetPointInHole(g, centre));
    QoMatrix4 I;
    QoReal In[3][3], v, m;
    QocCompositeGetMassPropertiesAndMass(g, I, In, &v, &m);
    EXPECT_DOUBLE_EQ(v, 8.0); // holes never take part in the mass
    QocCompositeDestroy(g);
}

// A collision geometry of the tests that owns a given model.
struct OwnedGeometry : Bk::BkCollisionGeometry {
    OwnedGeometry(QocModelID m, bool massEnabled)
    {
        mQocModelID = m;
        mMassEnabled = massEnabled;
    }
    // The test frees the models itself, before the geometries go.
    ~OwnedGeometry() override { mQocModelID = nullptr; }
};

// The model-list mass skips mass-disabled geometries and places each model by its
// relative transform: two unit boxes at x = ±1 (turned boxes keep their inertia, being
// cubes) give mass 2 and I = diag(1/6, 7/6, 7/6) per unit mass, symmetric.
TEST_F(QocCompositeGeometry, ModelListMass)
{
    Child* a = box(0.5, 0.5, 0.5, 0.0);
    Child* b = box(0.5, 0.5, 0.5, 0.0);
    Child* off = box(3.0, 3.0, 3.0, 0.0);
    setTurnZ(a->rel, 0.3, -1.0, 0.0, 0.0);
    setTurnZ(b->rel, 0.0, 1.0, 0.0, 0.0);
    a->model->mRelTM = a->rel;
    b->model->mRelTM = b->rel;
    OwnedGeometry ga(a->model, true), gb(b->model, true), goff(off->model, false);
    Bk::SortedVector<Bk::BkCollisionGeometry*> set;
    QoMatrix4 rel;
    QoMatrix3 I;
    QoReal v = -1.0, m = -1.0;
    EXPECT_EQ(QocGetMassPropertiesAndMassFromModelList(set, rel, I, &v, &m), 1);
    EXPECT_EQ(m, 0.0);
    set.insert(&ga);
    set.insert(&gb);
    set.insert(&goff);
    QocGetMassPropertiesAndMassFromModelList(set, rel, I, &v, &m);
    EXPECT_DOUBLE_EQ(m, 2.0);
    EXPECT_DOUBLE_EQ(v, 2.0);
    EXPECT_NEAR(I[0][0], 1.0 / 6.0, 1e-14);
    EXPECT_NEAR(I[1][1], 7.0 / 6.0, 1e-14);
    EXPECT_NEAR(I[2][2], 7.0 / 6.0, 1e-14);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(I[i][j], I[j][i]);
    EXPECT_NEAR(rel[3][0], 0.0, 1e-14);
    // The geometries hold references on the collision layer, and the last one to go stops
    // it with its model pool: the models go first.
    for (auto& c : children)
        QocModelDestroy(c->model);
    children.clear();
}

// A child without geometry takes part in nothing and crashes nothing.
TEST_F(QocCompositeGeometry, ChildWithoutGeometry)
{
    QocCompositeID g = QocCompositeGeometryCreate();
    Child* empty = child(nullptr, 5.0);
    Child* a = box(0.5, 0.5, 0.5, 0.0);
    QocCompositeGeometryAddElement(g, empty->model, empty->rel);
    QocCompositeGeometryAddElement(g, a->model, a->rel);
    QocCompositeGeometryRebuild(g);
    QoReal c[3], r;
    QocCompositeGetBSphere(g, c, &r);
    EXPECT_EQ(c[0], 0.0);
    QoMatrix4 tm;
    setIdentity(tm);
    QoReal lo[3], hi[3], bounds[6], mp[3];
    QocGeometryGetAABB(g, tm, lo, hi, bounds);
    EXPECT_DOUBLE_EQ(hi[0], 0.5);
    const QoReal dir[3] = {1, 0, 0}, far[3] = {5, 0, 0};
    QocGeometryMaximumPoint(g, tm, dir, mp);
    EXPECT_DOUBLE_EQ(mp[0], 0.5);
    EXPECT_FALSE(QocGeometryGetPointInVolume(g, tm, far));
    QoMatrix4 rel;
    QoReal I[3][3], v, m;
    QocCompositeGetMassPropertiesAndMass(g, rel, I, &v, &m);
    EXPECT_DOUBLE_EQ(m, 1.0);
    QocCompositeDestroy(g);
}

using QocCompositeGeometryDeathTest = QocCompositeGeometry;

TEST_F(QocCompositeGeometryDeathTest, BadIndexIsARangeError)
{
    QocCompositeID g = QocCompositeGeometryCreate();
    Child* a = sphere(1.0, 0.0);
    QocCompositeGeometryAddElement(g, a->model, a->rel);
    EXPECT_DEATH(QocCompositeGeometryGetModel(g, 1), "BkArray::isValidIndex : range error\n");
    EXPECT_DEATH(QocCompositeGeometryHoleGetModel(g, 0), "BkArray::isValidIndex : range error\n");
    EXPECT_DEATH(QocCompositeGeometryRemoveElement(g, -1), "BkArray::isValidIndex : range error\n");
    EXPECT_DEATH(QocCompositeGeometryRemoveElementHole(g, 0), "BkArray::isValidIndex : range error\n");
    EXPECT_EQ(QocCompositeGeometryGetElementCount(g), 1u);
    QocCompositeDestroy(g);
}

} // namespace
