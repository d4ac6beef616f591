// The primitive and cavity kinds: registration, records, support points and bounds against a
// dense sampling of each surface, mass properties against Monte-Carlo integration of each
// kind's point test.

#include "MessageCapture.h"
#include "QoMemoryAPI.h"
#include "QocFramework.h"
#include "QocPrimitives.h"
#include "Qoc/primitives/PrimitiveTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <float.h>
#include <stdio.h>
#include <stdlib.h>
#include <vector>

using primtest::dot;
// A fixed-size array can be stored by value in a vector, and data() gives the plain pointer that
// the helper functions take.
typedef std::array<double, 3> P3;

namespace {

// Replaces the allocator entry of the memory table to simulate exhausted memory.
void* failingCreate(size_t) { return nullptr; }

// Checks run in a fresh process, where no kind has registered yet; returns the failures.
int freshProcessTypeIdChecks()
{
    int failures = 0;
    // Counts and prints a failure instead of using a gtest assertion, because the result has to
    // travel back to the parent process as an exit code.
    const auto check = [&](bool ok, const char* what) {
        if (!ok) {
            fprintf(stderr, "failed: %s\n", what);
            ++failures;
        }
    };
    // Has to come before any Create in this process, since the first creation of a kind assigns
    // its id.
    check(QocBoxGetTypeId() == -1 && QocSphereGetTypeId() == -1 && QocPlaneGetTypeId() == -1 &&
              QocTriangleListGetTypeId() == -1 && QocCylinderHoleGetTypeId() == -1,
          "ids are -1 before registration");
    // The whole table is saved and put back straight after the single failing call. The creations
    // further down need a working allocator.
    const QoMemoryAPIStruct saved = QoMemoryAPI;
    QoMemoryAPI.create = failingCreate;
    const QocGeometryID none = QocBoxCreate(1, 1, 1);
    QoMemoryAPI = saved;
    check(none == nullptr, "Create returns null when the memory table fails");
    check(QocBoxGetTypeId() == -1, "a failed Create registers nothing");

    // The id is fixed per kind and does not count registrations: the box is the first kind
    // registered here and still gets 2.
    QocGeometryID box = QocBoxCreate(2, 4, 6);
    check(box && QocBoxGetTypeId() == 2 && box->mID == 2, "the first box registers id 2");
    QocGeometryID holes[3] = {QocSphereHoleCreate(1), QocBoxHoleCreate(1, 1, 1), QocCylinderHoleCreate(1, 1)};
    check(QocSphereHoleGetTypeId() == 13 && QocBoxHoleGetTypeId() == 14 && QocCylinderHoleGetTypeId() == 15,
          "the holes report 13, 14 and 15");
    check(QocConeGetTypeId() == -1, "kinds not created stay unregistered");

    // The box and the three holes are registered by now and the other six kinds are not, so this
    // call meets both situations. The rows below then demand the same ids from either path.
    QocPrimitivesRegisterTypes();
    const struct {
        QoI16 id, expected;
        const char *name, *expectedName;
    } rows[] = {{gQocPlaneTypeId, 0, gQocPlaneTypeName, "Plane"},
                {gQocSphereTypeId, 1, gQocSphereTypeName, "Sphere"},
                {gQocBoxTypeId, 2, gQocBoxTypeName, "Box"},
                {gQocCylinderTypeId, 3, gQocCylinderTypeName, "Cylinder"},
                {gQocConeTypeId, 4, gQocConeTypeName, "Cone"},
                {gQocTriangleListTypeId, 5, gQocTriangleListTypeName, "TriangleList"},
                {gQocCapsuleTypeId, 6, gQocCapsuleTypeName, "Capsule"},
                {gQocSphereHoleTypeId, 13, gQocSphereHoleTypeName, "SphereHole"},
                {gQocBoxHoleTypeId, 14, gQocBoxHoleTypeName, "BoxHole"},
                {gQocCylinderHoleTypeId, 15, gQocCylinderHoleTypeName, "CylinderHole"}};
    // The name is checked twice, once in the kind's global and once through the registry lookup by
    // id, because either could be wrong on its own.
    for (const auto& r : rows) {
        check(r.id == r.expected, r.expectedName);
        check(strcmp(r.name, r.expectedName) == 0 && strcmp(QocGeometryGetTypeNameFromId(r.id), r.expectedName) == 0,
              r.expectedName);
    }
    QocGeometryDestroy(box);
    for (QocGeometryID h : holes)
        QocGeometryDestroy(h);
    return failures;
}

} // namespace

// The registry may have been restarted by other tests of this program: each test registers
// the kinds again into the running framework.
class QocPrimitiveTypes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The framework must be running before the kinds are registered into it.
        QocDefaultInit();
        QocPrimitivesRegisterTypes();
    }
};

TEST(QocPrimitiveTypeIds, RegisterOnFirstCreateInAFreshProcess)
{
    // The ids are process-wide: the threadsafe style re-runs this test alone in a new process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The failure count is reduced to 0 or 1 because an exit status may keep only its low eight
    // bits, and a count of 256 would then look like success. The individual failures are printed
    // to stderr.
    EXPECT_EXIT(exit(freshProcessTypeIdChecks() == 0 ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(QocPrimitiveTypeIds, CreateAfterARestartRegistersInTheNewFramework)
{
    // A stopped framework forgets its registry; the kinds keep their fixed ids, and their first
    // creation in the new framework must register them again or nothing can destroy them.
    QocDefaultInit();
    // Creating both kinds here gives them their ids in the first framework. Without these two
    // lines the creations after the restart could be plain first-time registrations, and the case
    // under test would not arise.
    QocGeometryDestroy(QocBoxCreate(1, 1, 1));
    QocGeometryDestroy(QocTriangleListCreate(1, 1, 1, nullptr));
    QocTerm();
    QocDefaultInit();
    QocGeometryID box = QocBoxCreate(1, 2, 3);
    QocGeometryID list = QocTriangleListCreate(1, 1, 1, nullptr);
    ASSERT_TRUE(box && list);
    // The name lookup needs a registry entry, so it shows that the kind was registered again and
    // not merely that its id is still set.
    EXPECT_STREQ(QocGeometryGetTypeName(box), "Box");
    EXPECT_STREQ(QocGeometryGetTypeName(list), "TriangleList");
    QocGeometryDestroy(box);
    QocGeometryDestroy(list);
}

TEST_F(QocPrimitiveTypes, RecordsKeepTheirDerivedFields)
{
    // The record stores half extents: sizes 2, 4, 6 become 1, 2, 3, and the bounding radius is the
    // half diagonal, the square root of 1 + 4 + 9.
    QocGeometryID box = QocBoxCreate(2, 4, 6);
    const QocBox* b = (const QocBox*)box;
    EXPECT_EQ(b->mR[0], 1.0);
    EXPECT_EQ(b->mR[1], 2.0);
    EXPECT_EQ(b->mR[2], 3.0);
    EXPECT_DOUBLE_EQ(QocBoxGetBSphereRadius(box), sqrt(14.0));
    QoReal dx, dy, dz;
    QocBoxGetDimensions(box, &dx, &dy, &dz);
    EXPECT_EQ(dx, 2.0);
    EXPECT_EQ(dy, 4.0);
    EXPECT_EQ(dz, 6.0);

    // Radius 3 and half height 4 give a bounding radius of 5. After the radius is set to 0 only
    // the half height is left, so the derived value has to be refreshed to 4.
    QocGeometryID cyl = QocCylinderCreate(3, 8);
    EXPECT_EQ(QocCylinderGetHalfHeight(cyl), 4.0);
    EXPECT_EQ(QocCylinderGetBSphereRadius(cyl), 5.0);
    QocCylinderSetRadius(cyl, 0);
    EXPECT_EQ(QocCylinderGetBSphereRadius(cyl), 4.0);
    EXPECT_DOUBLE_EQ(QocCylinderGetMaxEdgeCosForEdgeContact(cyl), 0.9999999);
    EXPECT_EQ(((QocCylinder*)cyl)->mCullContactAtFlatEdge, 1);

    // Length 4 is split around the origin, with the apex at z = 3 and the base at z = -1, a
    // quarter of the length below. The sine of the half angle is radius over slant length, 1 /
    // sqrt(1 + 16).
    QocGeometryID cone = QocConeCreatePointed(4, 1);
    EXPECT_EQ(QocConeGetUpperHeight(cone), 3.0);
    EXPECT_EQ(QocConeGetLowerHeight(cone), 1.0);
    EXPECT_EQ(QocConeGetZOffset(cone), 1.0);
    EXPECT_DOUBLE_EQ(((QocCone*)cone)->m_sinAngle, 1.0 / sqrt(17.0));
    QoReal centre[3], radius;
    // The smallest sphere touches both the apex and the base rim: 3 - 0.875 = 2.125, and from the
    // rim sqrt(1 + 1.875²) = 2.125 as well.
    QocConeGetBSphere(cone, centre, &radius);
    EXPECT_DOUBLE_EQ(centre[2], 0.875);
    EXPECT_DOUBLE_EQ(radius, 2.125);
    QocGeometryID flat = QocConeCreate(-1, 1, 0);
    EXPECT_EQ(((QocCone*)flat)->m_sinAngle, 1.0);

    // Half the length plus the cap radius, 1.5 + 0.5 = 2. Once the radius changes, the stored
    // field and the getter must still agree.
    QocGeometryID capsule = QocCapsuleCreate(0.5, 3);
    EXPECT_EQ(((QocCapsule*)capsule)->mSphereRadius, 2.0);
    QocCapsuleSetRadius(capsule, 1);
    EXPECT_EQ(((QocCapsule*)capsule)->mSphereRadius, QocCapsuleGetBSphereRadius(capsule));

    // Cavities start with a skin of 1e-5 and every face present.
    QocGeometryID sh = QocSphereHoleCreate(1), bh = QocBoxHoleCreate(1, 2, 3), ch = QocCylinderHoleCreate(1, 2);
    for (QocGeometryID h : {sh, bh, ch})
        EXPECT_EQ(h->mSkin, 1e-5);
    // Read once more through the hole's own record type, so that the general view and the specific
    // view of the skin are both covered.
    EXPECT_EQ(((QocBoxHole*)bh)->mSkin, 1e-5);
    EXPECT_EQ(QocBoxHoleGetFlags(bh), 0u);
    EXPECT_EQ(QocCylinderHoleGetFlags(ch), 0u);
    EXPECT_EQ(box->mSkin, 0.0);
    for (QocGeometryID g : {box, cyl, cone, flat, capsule, sh, bh, ch})
        QocGeometryDestroy(g);
    // Destroying null has to be accepted without effect.
    QocGeometryDestroy(nullptr);
}

TEST_F(QocPrimitiveTypes, EndCentersAndLocalSupportPoints)
{
    QoMatrix4 tm;
    primtest::rotation(tm, 1, 0, 0, M_PI / 2, 1, 2, 3); // local z becomes world -y
    QocGeometryID cyl = QocCylinderCreate(1, 4), capsule = QocCapsuleCreate(0.5, 2);
    QoReal e0[3], e1[3];
    // The first output is the +z end. With local z along world -y and the centre at y = 2, the
    // half height of 2 puts it at y = 0 and the other end at y = 4.
    QocCylinderGetEndCenters(cyl, tm, e0, e1);
    EXPECT_NEAR(e0[1], 0.0, 1e-12);
    EXPECT_NEAR(e1[1], 4.0, 1e-12);
    // For the capsule these are the outermost tips, not the centres of the cap spheres: 1 + 0.5
    // from the middle gives y = 0.5 and 3.5, where the sphere centres would be at 1 and 3.
    QocCapsuleGetEndCenters(capsule, tm, e0, e1);
    EXPECT_NEAR(e0[1], 0.5, 1e-12);
    EXPECT_NEAR(e1[1], 3.5, 1e-12);

    struct Case {
        // Directions need not have unit length. For (3, 4, -1) the cylinder normalises only x and
        // y, giving (0.6, 0.8) on the lower rim, while the capsule moves 0.5 along the full
        // direction from its lower sphere centre. A zero direction selects the upper end, and the
        // capsule then adds no cap offset. The two rows near 1e-4 sit on either side of the guard
        // below which the sideways part is ignored.
        double d[3];
        double cylinder[3]; // radius 1, half height 2
        double capsule[3];  // radius 0.5, half length 1
    } cases[] = {
        {{0, 0, 1}, {0, 0, 2}, {0, 0, 1.5}},
        {{0, 0, -1}, {0, 0, -2}, {0, 0, -1.5}},
        {{0, 0, 0}, {0, 0, 2}, {0, 0, 1}},
        // Just above the single-precision 1e-4 guard (9.999999747378752e-5): the rim point.
        {{9.9999999e-5, 0, 1},
         {1, 0, 2},
         {0.5 * 9.9999999e-5 / sqrt(1 + 9.9999999e-9), 0, 1 + 0.5 / sqrt(1 + 9.9999999e-9)}},
        {{9.99999e-5, 0, 0}, {0, 0, 2}, {0, 0, 1}},
        {{3, 4, -1}, {0.6, 0.8, -2}, {0.5 * 3 / sqrt(26.0), 0.5 * 4 / sqrt(26.0), -1 - 0.5 / sqrt(26.0)}},
    };
    for (const Case& c : cases) {
        QoReal p[3], q[3];
        QocCylinderMaximumPointLocal(cyl, c.d, p);
        QocCapsuleMaximumPointLocal(capsule, c.d, q);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(p[i], c.cylinder[i], 1e-12) << c.d[0] << " " << c.d[1] << " " << c.d[2];
            EXPECT_NEAR(q[i], c.capsule[i], 1e-12) << c.d[0] << " " << c.d[1] << " " << c.d[2];
        }
    }
    QocGeometryID box = QocBoxCreate(2, 4, 6);
    // A component of exactly 0 has no preferred side and returns coordinate 0, not plus or minus
    // the half extent. The others take the sign of the direction: -0.3 gives -2 and 2.0 gives 3.
    const QoReal d[3] = {0.0, -0.3, 2.0};
    QoReal p[3];
    QocBoxMaximumPointLocal(box, d, p);
    EXPECT_EQ(p[0], 0.0);
    EXPECT_EQ(p[1], -2.0);
    EXPECT_EQ(p[2], 3.0);
    for (QocGeometryID g : {cyl, capsule, box})
        QocGeometryDestroy(g);
}

// ---------------------------------------------------------------------------
// Support points and bounds against a dense surface sampling

namespace {

// Appends points of a kind's surface in its local frame; the caller moves them into the world.
typedef std::function<void(std::vector<P3>&)> Sampler;

void sampleDisc(std::vector<P3>& out, double r, double z, int n)
{
    // The bound is inclusive so that the last ring lies exactly on the rim, where the extreme
    // points of a disc are. Ring 0 merely repeats the centre.
    for (int i = 0; i <= n; ++i)
        for (int k = 0; k < 4 * n; ++k) {
            const double rr = r * i / n, a = 2 * M_PI * k / (4 * n);
            out.push_back({rr * cos(a), rr * sin(a), z});
        }
}

void sampleSide(std::vector<P3>& out, double r, double z0, double z1, int n)
{
    // Both end circles are included, which lets a capsule join its side to the caps without a gap.
    for (int i = 0; i <= n; ++i)
        for (int k = 0; k < 4 * n; ++k) {
            const double a = 2 * M_PI * k / (4 * n);
            out.push_back({r * cos(a), r * sin(a), z0 + (z1 - z0) * i / n});
        }
}

// A sphere of radius r about (0, 0, zc), restricted to z ≥ zc (up > 0), ≤ zc (up < 0) or whole.
void sampleBall(std::vector<P3>& out, double r, double zc, int up, int n)
{
    // The 2n + 1 latitudes include both poles and, at i = n, the equator.
    for (int i = 0; i <= 2 * n; ++i) {
        const double polar = M_PI * i / (2 * n);
        const double z = r * cos(polar);
        // The sign is tested before zc is added, so it refers to the ball's own centre. At the
        // equator the computed cosine is a tiny positive number and a lower half drops that ring;
        // for the capsule the end circle of the side provides the same points.
        if ((up > 0 && z < 0) || (up < 0 && z > 0))
            continue;
        for (int k = 0; k < 4 * n; ++k) {
            const double a = 2 * M_PI * k / (4 * n);
            out.push_back({r * sin(polar) * cos(a), r * sin(polar) * sin(a), zc + z});
        }
    }
}

void sampleBox(std::vector<P3>& out, const double lo[3], const double hi[3], int n)
{
    // Six faces, each with a grid that includes its borders. The corners are therefore sampled
    // exactly, and a box always has a corner among its farthest points in any direction.
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i <= n; ++i)
                for (int k = 0; k <= n; ++k) {
                    P3 p;
                    // The two remaining axes in cyclic order, so one loop body handles the three
                    // orientations of a face.
                    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                    p[axis] = side ? hi[axis] : lo[axis];
                    p[u] = lo[u] + (hi[u] - lo[u]) * i / n;
                    p[v] = lo[v] + (hi[v] - lo[v]) * k / n;
                    out.push_back(p);
                }
}

struct KindCase {
    const char* name;
    std::function<QocGeometryID()> make;
    // Has to describe the same shape as make, dimension for dimension, because the test measures
    // the geometry against these points.
    Sampler sample;
    bool tightBox; // the capsule's box is enlarged on purpose
};

// The samplers run after this function has returned, so the lambdas that use n or the corner
// arrays capture them by value. Capturing by reference would leave them reading dead locals.
std::vector<KindCase> kindCases()
{
    // A circle gets 240 points, 1.5 degrees apart. For the largest radius, 0.7, the true surface
    // exceeds the samples by about 0.7 · (1 - cos 0.75°) = 6e-5, far below the 5e-3 the test
    // allows.
    const int n = 60;
    const double lo[3] = {-0.5, -1.0, -1.5}, hi[3] = {0.5, 1.0, 1.5};
    // Not centred on the origin, so code that assumed symmetric bounds would fail with these.
    const double tlo[3] = {-0.2, 0.3, -1.0}, thi[3] = {1.0, 0.8, 0.4};
    return {
        {"sphere", [] { return QocSphereCreate(0.7); }, [=](std::vector<P3>& o) { sampleBall(o, 0.7, 0, 0, n); }, true},
        {"sphere hole", [] { return QocSphereHoleCreate(0.7); },
         [=](std::vector<P3>& o) { sampleBall(o, 0.7, 0, 0, n); }, true},
        {"box", [] { return QocBoxCreate(1, 2, 3); }, [=](std::vector<P3>& o) { sampleBox(o, lo, hi, n); }, true},
        {"box hole", [] { return QocBoxHoleCreate(1, 2, 3); }, [=](std::vector<P3>& o) { sampleBox(o, lo, hi, n); },
         true},
        {"cylinder", [] { return QocCylinderCreate(0.5, 2); },
         [=](std::vector<P3>& o) {
             sampleDisc(o, 0.5, 1, n);
             sampleDisc(o, 0.5, -1, n);
             sampleSide(o, 0.5, -1, 1, n);
         },
         true},
        {"cylinder hole", [] { return QocCylinderHoleCreate(0.5, 2); },
         [=](std::vector<P3>& o) {
             sampleDisc(o, 0.5, 1, n);
             sampleDisc(o, 0.5, -1, n);
             sampleSide(o, 0.5, -1, 1, n);
         },
         true},
        {"capsule", [] { return QocCapsuleCreate(0.4, 1.2); },
         [=](std::vector<P3>& o) {
             // The side spans half the length each way, ±0.6, and the caps are centred on those
             // same heights.
             sampleSide(o, 0.4, -0.6, 0.6, n);
             sampleBall(o, 0.4, 0.6, 1, n);
             sampleBall(o, 0.4, -0.6, -1, n);
         },
         false},
        {"cone", [] { return QocConeCreatePointed(2, 0.6); },
         [=](std::vector<P3>& o) {
             sampleDisc(o, 0.6, -0.5, n); // base at −L/4
             for (int i = 0; i <= n; ++i)
                 for (int k = 0; k < 4 * n; ++k) {
                     const double f = (double)i / n, a = 2 * M_PI * k / (4 * n);
                     // Runs straight from the apex at z = 1.5 for f = 0 to the base rim at radius
                     // 0.6 and z = -0.5 for f = 1.
                     o.push_back({0.6 * f * cos(a), 0.6 * f * sin(a), 1.5 - 2.0 * f});
                 }
         },
         true},
        {"triangle list",
         [=] {
             // Created with zero extents and given its box afterwards, so the bounds and support
             // points can only come from SetBB. No triangles are asked for here, which is why the
             // callback may be null.
             QocGeometryID g = QocTriangleListCreate(0, 0, 0, nullptr);
             QocTriangleListSetBB(g, tlo, thi);
             return g;
         },
         [=](std::vector<P3>& o) { sampleBox(o, tlo, thi, n); }, true},
    };
}

} // namespace

TEST_F(QocPrimitiveTypes, SupportPointsAndBoundsMatchTheSurface)
{
    std::mt19937 rng(20261228);
    // Three independent normal values, once normalised, give directions spread evenly over the
    // sphere; uniform components would favour the diagonals.
    std::normal_distribution<double> normal(0.0, 1.0);
    for (const KindCase& kind : kindCases()) {
        QocGeometryID g = kind.make();
        std::vector<P3> local;
        kind.sample(local);
        for (int trial = 0; trial < 6; ++trial) {
            QoMatrix4 tm;
            primtest::randomTransform(rng, tm);
            // The samples are transformed once per trial and then shared by the bounds check and
            // the forty support directions.
            std::vector<P3> world(local.size());
            for (size_t i = 0; i < local.size(); ++i)
                primtest::apply(tm, local[i].data(), world[i].data());

            QoReal lo[3], hi[3], bounds[6], xy[4];
            QocGeometryGetAABB(g, tm, lo, hi, bounds);
            QocGeometryGetXYAABB(g, tm, xy);
            // Start values beyond any sample, so the first point replaces them.
            double seenLo[3] = {1e300, 1e300, 1e300}, seenHi[3] = {-1e300, -1e300, -1e300};
            for (const P3& p : world)
                for (int i = 0; i < 3; ++i) {
                    seenLo[i] = std::min(seenLo[i], p[i]);
                    seenHi[i] = std::max(seenHi[i], p[i]);
                }
            for (int i = 0; i < 3; ++i) {
                // The two corners and the interleaved array (min and max per axis) must be the
                // same numbers exactly, not just close.
                EXPECT_EQ(lo[i], bounds[2 * i]);
                EXPECT_EQ(hi[i], bounds[2 * i + 1]);
                // The samples lie on the surface, so a correct box must contain them up to
                // rounding. The reverse check, that the box is not too large, needs the wider
                // tolerance for the gaps between samples.
                EXPECT_LE(lo[i], seenLo[i] + 1e-9) << kind.name;
                EXPECT_GE(hi[i], seenHi[i] - 1e-9) << kind.name;
                if (kind.tightBox) {
                    EXPECT_NEAR(lo[i], seenLo[i], 5e-3) << kind.name;
                    EXPECT_NEAR(hi[i], seenHi[i], 5e-3) << kind.name;
                }
            }
            // The xy bounds are the first four interleaved entries: min x, max x, min y, max y.
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(xy[i], bounds[i]) << kind.name;

            for (int k = 0; k < 40; ++k) {
                double d[3] = {normal(rng), normal(rng), normal(rng)};
                const double len = sqrt(dot(d, d));
                // With a unit direction the dot products below are lengths, so the tolerances mean
                // the same for each direction drawn.
                for (double& v : d)
                    v /= len;
                QoReal s[3];
                QocGeometryMaximumPoint(g, tm, d, s);
                double best = -1e300;
                for (const P3& p : world)
                    best = std::max(best, dot(d, p.data()));
                // The support point must reach at least as far as the best sample and may pass it
                // only by the sampling gap. Comparing reach and not position also copes with ties,
                // where several points are equally far.
                EXPECT_GE(dot(d, s), best - 1e-9) << kind.name;
                EXPECT_LE(dot(d, s), best + 5e-3) << kind.name;
            }
        }
        QocGeometryDestroy(g);
    }
}

TEST_F(QocPrimitiveTypes, ConeApexAndAxisDirections)
{
    QocGeometryID cone = QocConeCreatePointed(4, 1);
    QoMatrix4 tm;
    primtest::identity(tm);
    // The sine of the half angle is where the answer switches. The apex at z = 3 beats the rim at
    // z = -1 once 4z exceeds sqrt(1 - z²), that is z > 1 / sqrt(17); the first case lies 1e-6
    // above that. Straight down returns the centre of the base, and sideways returns a rim point.
    const double s = 1.0 / sqrt(17.0);
    const struct {
        double d[3], p[3];
    } cases[] = {
        {{sqrt(1 - (s + 1e-6) * (s + 1e-6)), 0, s + 1e-6}, {0, 0, 3}},
        {{0, 0, -1}, {0, 0, -1}},
        {{0, -1, 0}, {0, -1, -1}},
    };
    for (const auto& c : cases) {
        QoReal p[3];
        QocConeMaximumPoint(cone, tm, c.d, p);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(p[i], c.p[i], 1e-12);
    }
    QocGeometryDestroy(cone);
}

TEST_F(QocPrimitiveTypes, PlaneBoundsSupportAndSides)
{
    QocGeometryID plane = QocPlaneCreate();
    const double M = DBL_MAX;
    QoReal lo[3], hi[3], b[6];
    // Without a transform the solid half space is z ≤ 0, so only the upper z bound is finite.
    // Unbounded sides use DBL_MAX and not infinity.
    QocPlaneGetAABB(plane, nullptr, lo, hi, b);
    const double expected[6] = {-M, M, -M, M, -M, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(b[i], expected[i]);

    QoMatrix4 tm; // normal along world −x, through x = 2
    primtest::rotation(tm, 0, 1, 0, -M_PI / 2, 2, 5, 7);
    // With the normal along -x the solid lies at x ≥ 2, which turns the finite bound into a lower
    // one on x.
    QocPlaneGetAABB(plane, tm, lo, hi, b);
    EXPECT_EQ(b[0], 2.0);
    EXPECT_EQ(b[1], M);
    EXPECT_EQ(b[2], -M);
    EXPECT_EQ(b[5], M);
    const QoReal alongNormal[3] = {-1, 0, 0}, other[3] = {0, 1, 0};
    QoReal p[3];
    // Along the normal the support point is the plane's own position (2, 5, 7). In another
    // direction the half space has no farthest point, and the result is that direction scaled by
    // DBL_MAX.
    QocPlaneMaximumPoint(plane, tm, alongNormal, p);
    EXPECT_EQ(p[0], 2.0);
    EXPECT_EQ(p[1], 5.0);
    QocPlaneMaximumPoint(plane, tm, other, p);
    EXPECT_EQ(p[1], M);
    EXPECT_EQ(p[0], 0.0);

    // Solid on the side away from the normal, the plane itself included.
    const QoReal solid[3] = {3, 0, 0}, onPlane[3] = {2, -9, 4}, open[3] = {1, 0, 0};
    EXPECT_EQ(QocPlaneGetPointInVolume(plane, tm, solid), 1);
    EXPECT_EQ(QocPlaneGetPointInVolume(plane, tm, onPlane), 1);
    EXPECT_EQ(QocPlaneGetPointInVolume(plane, tm, open), 0);
    // The distance is positive on the side the normal points to: from x = 2 to x = 1 is one unit
    // along -x.
    EXPECT_DOUBLE_EQ(QocPlaneGetDistanceToPoint(plane, tm, open), 1.0);
    QocGeometryDestroy(plane);
}

TEST_F(QocPrimitiveTypes, PointTestBoundaries)
{
    QoMatrix4 tm;
    primtest::identity(tm);
    QocGeometryID capsule = QocCapsuleCreate(1, 2), box = QocBoxCreate(2, 2, 2), hole = QocBoxHoleCreate(2, 2, 2);
    // These pin down which boundaries count. A point exactly at the capsule's radius is outside
    // and one exactly on a box face is inside. At 5e-6 beyond the face a point is outside the
    // plain box, whose skin is 0, yet inside the hole, whose skin is 1e-5.
    const QoReal rimPoint[3] = {1, 0, 1}, face[3] = {1, 0.5, -0.2}, justOut[3] = {1 + 5e-6, 0, 0};
    EXPECT_EQ(QocGeometryGetPointInVolume(capsule, tm, rimPoint), 0);
    EXPECT_EQ(QocGeometryGetPointInVolume(box, tm, face), 1);
    EXPECT_EQ(QocGeometryGetPointInVolume(box, tm, justOut), 0);
    EXPECT_EQ(QocGeometryGetPointInVolume(hole, tm, justOut), 1); // within the skin
    for (QocGeometryID g : {capsule, box, hole})
        QocGeometryDestroy(g);

    QocGeometryID cone = QocConeCreatePointed(4, 1);
    MessageCapture capture;
    const QoReal origin[3] = {0, 0, 0};
    EXPECT_EQ(QocGeometryGetPointInVolume(cone, tm, origin), 0);
    EXPECT_NE(capture.text().find("QocConeGetPointInVolume: Not implemented.\n"), std::string::npos);
    QocGeometryDestroy(cone);
}

// ---------------------------------------------------------------------------
// Mass properties

TEST_F(QocPrimitiveTypes, MassPropertiesMatchMonteCarloIntegration)
{
    struct Case {
        const char* name;
        QocGeometryID g;
        double half[3]; // a box enclosing the kind
    } cases[] = {
        {"box", QocBoxCreate(1, 2, 3), {0.5, 1, 1.5}},
        {"sphere", QocSphereCreate(0.8), {0.8, 0.8, 0.8}},
        {"cylinder", QocCylinderCreate(0.6, 2.5), {0.6, 0.6, 1.25}},
        {"capsule", QocCapsuleCreate(0.5, 1.5), {0.5, 0.5, 1.25}},
    };
    QoMatrix4 tm;
    primtest::identity(tm);
    std::mt19937 rng(7);
    for (Case& c : cases) {
        std::uniform_real_distribution<double> ux(-c.half[0], c.half[0]), uy(-c.half[1], c.half[1]),
            uz(-c.half[2], c.half[2]);
        // Enough samples for the 1 % tolerance: the sphere fills about 52 % of its box, so its
        // volume estimate has a relative standard error near 0.15 %.
        const int n = 400000;
        int inside = 0;
        double sx = 0, sy = 0, sz = 0;
        for (int k = 0; k < n; ++k) {
            const QoReal p[3] = {ux(rng), uy(rng), uz(rng)};
            if (!QocGeometryGetPointInVolume(c.g, tm, p))
                continue;
            ++inside;
            sx += p[0] * p[0];
            sy += p[1] * p[1];
            sz += p[2] * p[2];
        }
        // Unit mass: I_xx = <y² + z²> over the volume.
        const double volume = 8.0 * c.half[0] * c.half[1] * c.half[2] * inside / n;
        // Dividing by the inside count turns the sums into averages, which are the moments for
        // unit mass whatever the volume is.
        const double I[3] = {(sy + sz) / inside, (sz + sx) / inside, (sx + sy) / inside};
        QoMatrix4 rel;
        QoReal inertia[3][3], v;
        EXPECT_EQ(QocGeometryGetMassProperties(c.g, rel, inertia, &v), 1);
        EXPECT_NEAR(v, volume, 0.01 * volume) << c.name;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(inertia[i][i], I[i], 0.01 * I[i]) << c.name << " axis " << i;
            for (int j = 0; j < 3; ++j) {
                if (i != j) {
                    // Each of these shapes is symmetric about its local axes, so the products of
                    // inertia must be exactly 0 and the rotation part of rel exactly the identity.
                    EXPECT_EQ(inertia[i][j], 0.0);
                }
                EXPECT_EQ(rel[i][j], i == j ? 1.0 : 0.0);
            }
        }
        QocGeometryDestroy(c.g);
    }

    // The cone is compared with closed forms: for radius 1 and height 4, 3/20 r² + 3/80 h² = 0.15
    // + 0.6 = 0.75 across the axis, 3/10 r² = 0.3 about it, and a volume of πr²h/3. The value 0.75
    // holds about the centre of mass, not about the apex or the base.
    QocGeometryID cone = QocConeCreatePointed(4, 1);
    QoMatrix4 rel;
    QoReal inertia[3][3], v;
    QocGeometryGetMassProperties(cone, rel, inertia, &v);
    EXPECT_DOUBLE_EQ(inertia[0][0], 0.75);
    EXPECT_DOUBLE_EQ(inertia[1][1], 0.75);
    EXPECT_DOUBLE_EQ(inertia[2][2], 0.3);
    EXPECT_DOUBLE_EQ(v, 4.0 * M_PI / 3.0);
    QocGeometryDestroy(cone);
}
