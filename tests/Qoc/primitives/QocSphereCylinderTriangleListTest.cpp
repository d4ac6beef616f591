// Spheres and cylinders against triangle lists served by a generator, and the swept sphere test.

#include "QocCylinder.h"
#include "QocTriangleListPairs.h"
#include "Qoc/primitives/PairTestSupport.h"

#include <limits.h>
#include <pthread.h>

#include <memory>
#include <random>
#include <vector>

namespace {

using pairtest::expectVec;
using pairtest::Pair;

// Triangles a generator serves, each with its own vertices and normal; what the generator
// was asked is recorded.
struct Served {
    static constexpr int kMax = 600;
    QoReal v[kMax][3][3];
    QoReal n[kMax][3];
    float cosines[kMax][3], sines[kMax][3];
    QocUserTriangle tri[kMax];
    int count = 0;
    static const int kWritten = INT_MIN;
    int reported = kWritten; // the count the generator reports, or the triangles it wrote
    int sphereCalls = 0, boxCalls = 0;
    QoReal centre[3] = {0, 0, 0}, radius = 0;

    /// A triangle p0, p1, p2 facing the side of (p1 − p0) × (p2 − p1), with neighbour arrays
    /// (cosine 1, sine 0: flat neighbours) when flat is set.
    void add(const double p[3][3], int index, bool flat = false)
    {
        QocUserTriangle& t = tri[count];
        QocUserTriangleInit(&t);
        double e0[3], e1[3];
        for (int k = 0; k < 3; ++k) {
            for (int q = 0; q < 3; ++q)
                v[count][k][q] = p[k][q];
            t.vertices[k] = v[count][k];
            e0[k] = p[1][k] - p[0][k];
            e1[k] = p[2][k] - p[1][k];
        }
        double* nn = n[count];
        nn[0] = e0[1] * e1[2] - e0[2] * e1[1];
        nn[1] = e0[2] * e1[0] - e0[0] * e1[2];
        nn[2] = e0[0] * e1[1] - e0[1] * e1[0];
        const double len = sqrt(primtest::dot(nn, nn));
        for (int q = 0; q < 3; ++q)
            nn[q] = len > 0 ? nn[q] / len : 0.0;
        t.normal = nn;
        t.index = index;
        if (flat)
            for (int k = 0; k < 3; ++k) {
                cosines[count][k] = 1.0f;
                sines[count][k] = 0.0f;
                t.mateNormalCos[k] = &cosines[count][k];
                t.mateNormalSin[k] = &sines[count][k];
            }
        ++count;
    }
    void serve(QocTriangleList* l)
    {
        int k = 0;
        for (; k < count && k < l->triangleMaxCount; ++k)
            l->triangleList[k] = tri[k];
        l->triangleCount = reported != kWritten ? reported : k;
    }
};

int nearSphere(QocModelPair*, const QoReal centre[3], QoReal radius, QocTriangleList* l)
{
    Served* s = (Served*)l->userData;
    ++s->sphereCalls;
    for (int k = 0; k < 3; ++k)
        s->centre[k] = centre[k];
    s->radius = radius;
    s->serve(l);
    return 1;
}

int nearBox(QocModelPair*, const QoReal*, const QoReal*, QocTriangleList* l)
{
    Served* s = (Served*)l->userData;
    ++s->boxCalls;
    s->serve(l);
    return 1;
}

class QocSphereCylinderTriangleList : public pairtest::PairFixture {
protected:
    void SetUp() override
    {
        PairFixture::SetUp();
        scratchList = std::make_unique<pairtest::ScratchList>(Served::kMax);
        scratch = scratchList->list;
    }
    void TearDown() override
    {
        gQocSphereTriListContactBufferSize = 400;
        gQocCylinderTriListContactBufferSize = 400;
        scratchList.reset();
    }
    // A pair of the shape and a list served from `served`, tolerance 0.001 each.
    std::unique_ptr<Pair> onList(QocGeometryID shape)
    {
        QocGeometryID list = QocTriangleListCreate2(100, 100, 100, nearSphere, nearBox, nullptr);
        QocTriangleListSetUserData(list, &served);
        auto pr = std::make_unique<Pair>(shape, list);
        pr->result.userTriangleList = scratch;
        pr->tolerance(0.001);
        return pr;
    }
    // One large triangle in z = 0 facing +z, index 7.
    void bigTriangle()
    {
        const double p[3][3] = {{-20, -20, 0}, {20, -20, 0}, {0, 20, 0}};
        served.add(p, 7);
    }

    Served served;
    std::unique_ptr<pairtest::ScratchList> scratchList;
    QocTriangleList* scratch = nullptr;
};

TEST_F(QocSphereCylinderTriangleList, SphereOnATriangleTouchesItsFace)
{
    bigTriangle();
    // The scene turned and moved: the list is placed by w, the sphere at w(0.2, 0.3, 0.9).
    QoMatrix4 w;
    primtest::rotation(w, 0.6, 0.0, 0.8, 0.7, 1.0, 2.0, -3.0);
    auto pr = onList(QocSphereCreate(1.0));
    const double local[3] = {0.2, 0.3, 0.9};
    double c[3], n[3], q[3];
    primtest::apply(w, local, c);
    pairtest::place(pr->tm1, c[0], c[1], c[2]);
    memcpy(pr->tm2, w, sizeof(QoMatrix4));
    ASSERT_EQ(pr->run(QocSphereTriangleListIntersect), 1);
    // The generator works in the list's frame, with the reach r plus the tolerance.
    expectVec(served.centre, 0.2, 0.3, 0.9, 1e-12);
    EXPECT_NEAR(served.radius, 1.0 + 0.002, 1e-15);
    ASSERT_EQ(pr->result.contactCount, 1);
    const QocContact& k = pr->contacts[0];
    // Depth r − height along the face normal, at the sphere's lowest point.
    EXPECT_NEAR(k.separation, 0.9 - 1.0, 1e-12);
    const double up[3] = {0, 0, 1}, bottom[3] = {0.2, 0.3, -0.1};
    primtest::rotate(w, up, n);
    primtest::apply(w, bottom, q);
    expectVec(k.normal, n[0], n[1], n[2]);
    expectVec(k.position, q[0], q[1], q[2]);
    EXPECT_EQ(k.dims, 0x0203);
    EXPECT_EQ(k.indexElement1, -1);
    EXPECT_EQ(k.indexElement2, 7);
}

TEST_F(QocSphereCylinderTriangleList, SphereCasesWithoutContacts)
{
    bigTriangle();
    struct Case {
        const char* name;
        double z;
        int reported;
        uint64_t request;
        int ret;
    } cases[] = {
        {"centre 0.1 behind the face", -0.1, Served::kWritten, 4, 0},
        {"out of reach", 1.01, Served::kWritten, 4, 0},
        {"generator serves nothing", 0.9, 0, 4, 0},
        {"generator reports a negative count", 0.9, -7, 4, 0},
        {"touch test", 0.9, Served::kWritten, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pr = onList(QocSphereCreate(1.0));
        pairtest::place(pr->tm1, 0.2, 0.3, c.z);
        served.reported = c.reported;
        pr->request.contactMaxCount = c.request;
        EXPECT_EQ(pr->run(QocSphereTriangleListIntersect), c.ret);
        EXPECT_EQ(pr->result.contactCount, 0);
        EXPECT_EQ(pr->result.groupCount, 0);
        served.reported = Served::kWritten;
    }
}

TEST_F(QocSphereCylinderTriangleList, TheModelsListIsOnlyRead)
{
    bigTriangle();
    auto pr = onList(QocSphereCreate(1.0));
    QocUserTriangle own[2];
    QocTriangleListSetList(pr->g2, own, 0, 2);
    pairtest::place(pr->tm1, 0.2, 0.3, 0.9);
    QocTriangleList before;
    memcpy(&before, pr->g2, sizeof before);
    ASSERT_EQ(pr->run(QocSphereTriangleListIntersect), 1);
    EXPECT_EQ(memcmp(&before, pr->g2, sizeof before), 0);
    auto cyl = onList(QocCylinderCreate(1.0, 2.0));
    QocTriangleListSetList(cyl->g2, own, 0, 2);
    pairtest::place(cyl->tm1, 0.2, 0.3, 0.99);
    memcpy(&before, cyl->g2, sizeof before);
    ASSERT_EQ(cyl->run(QocCylinderTriangleListIntersect), 1);
    EXPECT_EQ(memcmp(&before, cyl->g2, sizeof before), 0);
}

TEST_F(QocSphereCylinderTriangleList, EachTriangleKeepsItsOwnNeighbourData)
{
    // The second triangle has an open edge along y = 0; a sphere beside it touches that edge.
    // Before it, a triangle with neighbour data (flat neighbours) out of the sphere's reach.
    const double far[3][3] = {{10, 10, 0}, {12, 10, 0}, {10, 12, 0}};
    const double open[3][3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    const double c[3] = {1.0, -0.5, 0.5}, r = 0.75;
    QocContact alone, second;
    for (int withFirst = 0; withFirst < 2; ++withFirst) {
        served.count = 0;
        if (withFirst)
            served.add(far, 1, true);
        served.add(open, 2);
        auto pr = onList(QocSphereCreate(r));
        pairtest::place(pr->tm1, c[0], c[1], c[2]);
        ASSERT_EQ(pr->run(QocSphereTriangleListIntersect), 1);
        ASSERT_EQ(pr->result.contactCount, 1);
        (withFirst ? second : alone) = pr->contacts[0];
    }
    // The edge point nearest the centre is (1, 0, 0): the normal runs from it to the centre and
    // the depth is r less their distance.
    const double d = sqrt(0.5);
    EXPECT_EQ(second.dims, 0x0103);
    expectVec(second.normal, 0, -0.5 / d, 0.5 / d);
    EXPECT_NEAR(second.separation, d - r, 1e-12);
    EXPECT_EQ(second.indexElement2, 2);
    EXPECT_EQ(second.dims, alone.dims);
    expectVec(second.normal, alone.normal[0], alone.normal[1], alone.normal[2]);
    expectVec(second.position, alone.position[0], alone.position[1], alone.position[2]);
    EXPECT_EQ(second.separation, alone.separation);
}

// Five triangles tangent to a unit sphere at the origin from below, +x, −x, +y and −y, each
// 0.05 into it, indices 0 to 4.
void fiveTangents(Served& s)
{
    const double d = 0.95;
    const double tris[5][3][3] = {
        {{-2, -2, -d}, {2, -2, -d}, {0, 2, -d}}, // facing +z
        {{d, -2, -2}, {d, 0, 2}, {d, 2, -2}},    // facing −x
        {{-d, -2, -2}, {-d, 2, -2}, {-d, 0, 2}}, // facing +x
        {{-2, d, -2}, {2, d, -2}, {0, d, 2}},    // facing −y
        {{-2, -d, -2}, {0, -d, 2}, {2, -d, -2}}, // facing +y
    };
    for (int t = 0; t < 5; ++t)
        s.add(tris[t], t);
}

TEST_F(QocSphereCylinderTriangleList, BufferGlobalBoundsTheContactsCollected)
{
    fiveTangents(served);
    struct Case {
        int size;
        int ret;
        int count;
    } cases[] = {{3, 1, 3}, {0, 0, 0}, {-5, 0, 0}, {100000, 1, 5}, {400, 1, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        auto pr = onList(QocSphereCreate(1.0));
        pr->request.contactMaxCount = 9;
        pr->request.groupMaxCount = 1;
        gQocSphereTriListContactBufferSize = c.size;
        EXPECT_EQ(pr->run(QocSphereTriangleListIntersect), c.ret);
        ASSERT_EQ(pr->result.contactCount, c.count);
        bool seen[5] = {false, false, false, false, false};
        for (int i = 0; i < pr->result.contactCount; ++i) {
            const QocContact& k = pr->contacts[i];
            ASSERT_GE(k.indexElement2, 0);
            ASSERT_LT(k.indexElement2, 5);
            seen[k.indexElement2] = true;
            EXPECT_NEAR(k.separation, -0.05, 1e-12);
            // The contact lies on the sphere, where the triangle's plane is deepest in it.
            EXPECT_NEAR(sqrt(primtest::dot(k.position, k.position)), 1.0, 1e-12);
            EXPECT_NEAR(primtest::dot(k.normal, served.n[k.indexElement2]), 1.0, 1e-12);
        }
        // Triangles are collected in the generator's order.
        for (int t = 0; t < c.count; ++t)
            EXPECT_TRUE(seen[t]) << t;
    }
}

TEST_F(QocSphereCylinderTriangleList, SphereRestingOnAGridTouchesAlongTheFaceNormal)
{
    // A 6 × 6 grid of unit cells in z = 0, two triangles each, neighbours flat. Wherever the
    // sphere stands, every contact pushes along the face normal, and the deepest lies under its
    // centre at depth r − height. Away from the edges that is the only contact; an edge within
    // reach gives the triangle across it a contact of its own (bent to the face normal), and
    // where that one falls within the reduction's merging distance of the deepest it replaces
    // it, a little shallower.
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 6; ++i) {
            const double a[3] = {(double)i, (double)j, 0}, b[3] = {i + 1.0, (double)j, 0}, c[3] = {i + 1.0, j + 1.0, 0},
                         d[3] = {(double)i, j + 1.0, 0};
            const double t0[3][3] = {{a[0], a[1], a[2]}, {b[0], b[1], b[2]}, {c[0], c[1], c[2]}};
            const double t1[3][3] = {{a[0], a[1], a[2]}, {c[0], c[1], c[2]}, {d[0], d[1], d[2]}};
            served.add(t0, 2 * (6 * j + i), true);
            served.add(t1, 2 * (6 * j + i) + 1, true);
        }
    const double r = 0.5, height = 0.47, tolerance = 0.002;
    // An edge farther than this from the foot of the centre is out of the sphere's reach.
    const double reach = sqrt((r + tolerance) * (r + tolerance) - height * height);
    const double merge = sqrt(gDegeneracyMinDistance2);
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(1.5, 4.5);
    // On a vertex, on an edge, on a diagonal, then anywhere.
    std::vector<std::pair<double, double>> spots = {{3.0, 3.0}, {3.0, 2.5}, {2.5, 2.5}};
    for (int s = 0; s < 200; ++s)
        spots.push_back({u(rng), u(rng)});
    int alone = 0;
    for (const auto& spot : spots) {
        const double x = spot.first, y = spot.second;
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        auto pr = onList(QocSphereCreate(r));
        pairtest::place(pr->tm1, x, y, height);
        ASSERT_EQ(pr->run(QocSphereTriangleListIntersect), 1);
        ASSERT_GE(pr->result.contactCount, 1);
        int at = 0;
        for (int i = 0; i < pr->result.contactCount; ++i) {
            expectVec(pr->contacts[i].normal, 0, 0, 1);
            if (pr->contacts[i].separation < pr->contacts[at].separation)
                at = i;
        }
        const QocContact& k = pr->contacts[at];
        EXPECT_NEAR(k.separation, height - r, 1e-4);
        EXPECT_LE(hypot(k.position[0] - x, k.position[1] - y), merge);
        EXPECT_NEAR(k.position[2], k.separation, 1e-4);
        expectVec(pr->result.normal, 0, 0, 1);
        const double fx = x - floor(x), fy = y - floor(y);
        const double edge = fmin(fmin(fmin(fx, 1 - fx), fmin(fy, 1 - fy)), fabs(fx - fy) / sqrt(2.0));
        if (edge > reach) {
            ++alone;
            EXPECT_EQ(pr->result.contactCount, 1);
            EXPECT_NEAR(k.separation, height - r, 1e-12);
            expectVec(k.position, x, y, height - r, 1e-12);
            EXPECT_EQ(k.dims, 0x0203);
        }
    }
    EXPECT_GT(alone, 10);
}

TEST_F(QocSphereCylinderTriangleList, CylinderKernelRunsWithAThousandthOfTheTolerance)
{
    bigTriangle();
    // 0.001 above the face with a tolerance of 0.002: the sphere touches, the cylinder does not.
    auto sphere = onList(QocSphereCreate(1.0));
    pairtest::place(sphere->tm1, 0.2, 0.3, 1.001);
    ASSERT_EQ(sphere->run(QocSphereTriangleListIntersect), 1);
    EXPECT_NEAR(sphere->contacts[0].separation, 0.001, 1e-12);
    auto cyl = onList(QocCylinderCreate(1.0, 2.0));
    pairtest::place(cyl->tm1, 0.2, 0.3, 1.001);
    EXPECT_EQ(cyl->run(QocCylinderTriangleListIntersect), 0);
    EXPECT_EQ(cyl->result.contactCount, 0);
}

TEST_F(QocSphereCylinderTriangleList, CylinderStandingOnAList)
{
    bigTriangle();
    QoMatrix4 w;
    primtest::rotation(w, 0.0, 0.6, 0.8, 1.1, -2.0, 0.5, 4.0);
    auto pr = onList(QocCylinderCreate(1.0, 2.0));
    pairtest::place(pr->tm1, 0.2, 0.3, 1.0 - 0.01);
    pairtest::compose(pr->tm1, w);
    memcpy(pr->tm2, w, sizeof(QoMatrix4));
    ASSERT_EQ(pr->run(QocCylinderTriangleListIntersect), 1);
    EXPECT_EQ(served.boxCalls, 1);
    ASSERT_GE(pr->result.contactCount, 1);
    double n[3];
    const double up[3] = {0, 0, 1};
    primtest::rotate(w, up, n);
    double deepest = 0.0;
    for (int i = 0; i < pr->result.contactCount; ++i) {
        const QocContact& k = pr->contacts[i];
        expectVec(k.normal, n[0], n[1], n[2]);
        EXPECT_EQ(k.indexElement1, 0);
        EXPECT_EQ(k.indexElement2, 7);
        deepest = fmin(deepest, k.separation);
    }
    // The end face 0.01 into the face.
    EXPECT_NEAR(deepest, -0.01, 1e-9);
    expectVec(pr->result.normal, n[0], n[1], n[2]);

    served.reported = 0;
    EXPECT_EQ(pr->run(QocCylinderTriangleListIntersect), 0);
    EXPECT_EQ(pr->result.contactCount, 0);
    served.reported = Served::kWritten;
    pr->request.contactMaxCount = 0;
    EXPECT_EQ(pr->run(QocCylinderTriangleListIntersect), 1);
    EXPECT_EQ(pr->result.contactCount, 0);
}

TEST_F(QocSphereCylinderTriangleList, CylinderBufferGlobalBoundsTheContacts)
{
    bigTriangle();
    struct Case {
        int size, ret, most;
    } cases[] = {{1, 1, 1}, {0, 0, 0}, {-5, 0, 0}, {100000, 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        auto pr = onList(QocCylinderCreate(1.0, 2.0));
        pairtest::place(pr->tm1, 0.2, 0.3, 0.99);
        gQocCylinderTriListContactBufferSize = c.size;
        EXPECT_EQ(pr->run(QocCylinderTriangleListIntersect), c.ret);
        EXPECT_LE(pr->result.contactCount, c.most);
        EXPECT_EQ(pr->result.contactCount > 0, c.ret == 1);
    }
}

TEST_F(QocSphereCylinderTriangleList, DegenerateInputIsHarmless)
{
    const double point[3][3] = {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}};
    const double line[3][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    served.add(point, 1);
    served.add(line, 2);
    served.tri[1].mateNormalCos[0] = nullptr;
    QocUserTriangle missing;
    QocUserTriangleInit(&missing);
    served.tri[served.count++] = missing; // null vertices and normal
    // The generator claims far more triangles than the scratch list holds.
    served.reported = 1 << 30;
    for (double z : {0.5, (double)NAN, (double)INFINITY}) {
        for (double radius : {1.0, 0.0}) {
            auto s = onList(QocSphereCreate(radius));
            pairtest::place(s->tm1, 1, 0.5, z);
            s->run(QocSphereTriangleListIntersect);
            EXPECT_LE(s->result.contactCount, 16);
            auto c = onList(QocCylinderCreate(radius, 2 * radius));
            pairtest::place(c->tm1, 1, 0.5, z);
            c->run(QocCylinderTriangleListIntersect);
            EXPECT_LE(c->result.contactCount, 16);
        }
    }
    // Without a scratch list or a generator there is nothing to test.
    auto pr = onList(QocSphereCreate(1.0));
    pr->result.userTriangleList = nullptr;
    EXPECT_EQ(pr->run(QocSphereTriangleListIntersect), 0);
    EXPECT_EQ(pr->run(QocCylinderTriangleListIntersect), 0);
    pr->result.userTriangleList = scratch;
    QocTriangleListSetGenerator(pr->g2, nullptr);
    EXPECT_EQ(pr->run(QocSphereTriangleListIntersect), 0);
}

TEST_F(QocSphereCylinderTriangleList, SweptSphereTest)
{
    bigTriangle();
    const double p2[3][3] = {{-20, -20, 0}, {20, 20, 0}, {-20, 20, 0}};
    served.add(p2, 8);
    // At rest: one sub-step, the plain test.
    auto rest = onList(QocSphereCreate(1.0));
    pairtest::place(rest->tm1, 0.2, 0.3, 0.9);
    ASSERT_EQ(rest->run(QocSphereTriangleListIntersect), 1);
    const int plainCount = rest->result.contactCount;
    const QocContact plain = rest->contacts[0];
    ASSERT_EQ(QocSphereTriangleListPathIntersect(&rest->p, &rest->result, 1.0 / 60), 1);
    EXPECT_EQ(served.sphereCalls, 2);
    EXPECT_EQ(served.boxCalls, 0);
    ASSERT_EQ(rest->result.contactCount, plainCount);
    const QocContact& swept = rest->contacts[0];
    EXPECT_EQ(swept.separation, plain.separation);
    expectVec(swept.position, plain.position[0], plain.position[1], plain.position[2], 0.0);
    expectVec(swept.normal, plain.normal[0], plain.normal[1], plain.normal[2], 0.0);
    EXPECT_EQ(swept.dims, plain.dims);
    EXPECT_EQ(swept.indexElement1, -1);
    EXPECT_EQ(swept.indexElement2, plain.indexElement2);

    // Falling fast: the model's own list is filled through its box generator.
    auto fast = onList(QocSphereCreate(1.0));
    std::vector<QocUserTriangle> own(4);
    QocTriangleListSetList(fast->g2, own.data(), 0, 4);
    pairtest::place(fast->tm1, 0.2, 0.3, 0.9);
    fast->v1[2] = -100;
    fast->m1.mFastMoving = 1;
    ASSERT_GT(QocGetPathIntersectSubStep(&fast->m1, &fast->m2, 1.0 / 60, fast->request.maxPenetrationFactor), 1);
    ASSERT_EQ(QocSphereTriangleListPathIntersect(&fast->p, &fast->result, 1.0 / 60), 1);
    EXPECT_EQ(served.boxCalls, 1);
    EXPECT_EQ(((QocTriangleList*)fast->g2)->triangleCount, 2);
    ASSERT_GE(fast->result.contactCount, 1);
    for (int i = 0; i < fast->result.contactCount; ++i) {
        const QocContact& k = fast->contacts[i];
        EXPECT_TRUE(k.indexElement2 == 7 || k.indexElement2 == 8);
        EXPECT_EQ(k.indexElement1, k.indexElement2);
        EXPECT_NEAR(k.separation, -0.1, 1e-12);
        expectVec(k.normal, 0, 0, 1);
    }
    // A touch test reports the touch with no contacts; out of reach there is none.
    fast->request.contactMaxCount = 0;
    EXPECT_EQ(QocSphereTriangleListPathIntersect(&fast->p, &fast->result, 1.0 / 60), 1);
    EXPECT_EQ(fast->result.contactCount, 0);
    fast->request.contactMaxCount = 4;
    pairtest::place(fast->tm1, 0.2, 0.3, 3.0);
    EXPECT_EQ(QocSphereTriangleListPathIntersect(&fast->p, &fast->result, 1.0 / 60), 0);
    EXPECT_EQ(fast->result.contactCount, 0);
}

namespace {
struct ThreadRun {
    Pair* pr;
    int (*fn)(QocModelPair*, QocIntersectResult*);
    int ret = -1;
};
void* runOnThread(void* arg)
{
    ThreadRun* t = (ThreadRun*)arg;
    t->ret = t->pr->run(t->fn);
    return nullptr;
}
} // namespace

TEST_F(QocSphereCylinderTriangleList, LargeBuffersRunOnASmallStack)
{
    // 100,000 contacts (megabytes) on a thread of 256 KiB: the buffer is not on the stack.
    bigTriangle();
    gQocSphereTriListContactBufferSize = 100000;
    gQocCylinderTriListContactBufferSize = 100000;
    auto sphere = onList(QocSphereCreate(1.0));
    pairtest::place(sphere->tm1, 0.2, 0.3, 0.9);
    auto cyl = onList(QocCylinderCreate(1.0, 2.0));
    pairtest::place(cyl->tm1, 0.2, 0.3, 0.99);
    ThreadRun runs[2] = {{sphere.get(), QocSphereTriangleListIntersect}, {cyl.get(), QocCylinderTriangleListIntersect}};
    for (ThreadRun& t : runs) {
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstacksize(&attr, 256 * 1024);
        pthread_t th;
        ASSERT_EQ(pthread_create(&th, &attr, runOnThread, &t), 0);
        pthread_join(th, nullptr);
        pthread_attr_destroy(&attr);
        EXPECT_EQ(t.ret, 1);
        EXPECT_GT(t.pr->result.contactCount, 0);
    }
}

TEST_F(QocSphereCylinderTriangleList, RegisteredWithoutSweep)
{
    const QocIntersectFn fns[2] = {QocSphereTriangleListIntersect, QocCylinderTriangleListIntersect};
    const QoI16 kinds[2] = {QocSphereGetTypeId(), QocCylinderGetTypeId()};
    for (int i = 0; i < 2; ++i) {
        QocInteractionTableElement* e = QocInteractionTableGetElementPtr(kinds[i], QocTriangleListGetTypeId());
        EXPECT_EQ(e->interactions.intersectFn, fns[i]);
        EXPECT_EQ(e->interactions.pathIntersectFn, nullptr);
        EXPECT_EQ(e->interactions.safetimeFn, nullptr);
    }
}

} // namespace
