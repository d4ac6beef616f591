// Seeded sweeps of every object kind in and around a sphere hole and a cylinder hole (each
// open-end setting): counts within the buffers, finite unit normals and finite separations,
// and the features that the contacts say were pushed back land on the cavity's surface.

#include "QocHolePairs.h"
#include "Qoc/primitives/CavityTestSupport.h"

#include <math.h>
#include <random>

namespace {

using cavitytest::HolePair;

class QocCavitySweep : public pairtest::PairFixture {};

typedef int (*IntersectFn)(QocModelPair*, QocIntersectResult*);

// The values index the function tables below, and the sphere hole test also relies on their order
// through k >= kBox, so a new kind or a new order has to be carried into those places.
enum Kind { kSphere, kCapsule, kBox, kCylinder };

// Each object is small enough to lie wholly inside a hole of radius 1; the longest reach from a
// centre is the capsule's, 0.5 + 0.2 = 0.7. The sphere's radius of 0.3 is repeated in the check
// inside sweep.
QocGeometryID object(Kind k)
{
    switch (k) {
    case kSphere: return QocSphereCreate(0.3);
    case kCapsule: return QocCapsuleCreate(0.2, 1.0);
    case kBox: return QocBoxCreate(0.6, 0.4, 0.8);
    default: return QocCylinderCreate(0.3, 1.0);
    }
}

/// The box's corner that a contact was moved from, or −1.
int cornerOf(const HolePair& pr, const QocContact& c)
{
    // Taking separation × normal off the contact position undoes the push, and the result is
    // compared with each corner in world space. The bits of i choose the signs: i = 5 is (+0.3,
    // -0.2, +0.4). A contact from an edge or a face matches no corner and gives -1.
    const QoReal* h = QocBoxGetRadii(pr.g2);
    for (int i = 0; i < 8; ++i) {
        const double local[3] = {(i & 1 ? 1 : -1) * h[0], (i & 2 ? 1 : -1) * h[1], (i & 4 ? 1 : -1) * h[2]};
        double w[3];
        primtest::apply(pr.tm2, local, w);
        double gap = 0;
        for (int j = 0; j < 3; ++j)
            gap += fabs(c.position[j] - c.separation * c.normal[j] - w[j]);
        if (gap < 1e-9)
            return i;
    }
    return -1;
}

/// Runs fn over poses in and around a hole of radius 1 (and half height 1) placed by a
/// random transform, checking every result; counts the contacts seen.
void sweep(HolePair& pr, IntersectFn fn, Kind kind, bool sphereHole, bool reduces, unsigned seed, int& seen)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> pick(-1.4, 1.4);
    // The count goes back through a reference because ASSERT macros need a function that returns
    // void. A failed one leaves only this function, and the caller carries on.
    seen = 0;
    for (int pose = 0; pose < 1500; ++pose) {
        primtest::randomTransform(rng, pr.tm1, 2.0);
        QoMatrix4 local;
        primtest::randomTransform(rng, local, 0.0);
        // The centre is drawn in the hole's own frame. Up to 1.4 on each axis covers objects
        // inside the hole, through its wall and beyond it.
        local[3][0] = pick(rng);
        local[3][1] = pick(rng);
        local[3][2] = pick(rng);
        memcpy(pr.tm2, local, sizeof local);
        // Carries the local pose into the world by the hole's transform, so tm1 must already be
        // set for this pose.
        pairtest::compose(pr.tm2, pr.tm1);
        // Requests run from 1 to 6. Every third pose allows four groups, which falls on requests 1
        // and 4, so the single-group limit below is tried with 2, 3, 5 and 6.
        pr.request.contactMaxCount = 1 + pose % 6;
        pr.request.groupMaxCount = pose % 3 == 0 ? 4 : 1;
        pr.run(fn);
        const QocIntersectResult& r = pr.result;
        ASSERT_GE(r.contactCount, 0);
        // The room in the result binds every pair. The number requested is a tighter limit,
        // checked only for pairs that reduce their contacts and only with a single group.
        ASSERT_LE((uint64_t)r.contactCount, r.contactMaxCount);
        if (reduces && pr.request.groupMaxCount == 1) {
            ASSERT_LE((uint64_t)r.contactCount, pr.request.contactMaxCount);
        }
        for (int i = 0; i < r.contactCount; ++i) {
            const QocContact& c = pr.contacts[i];
            ++seen;
            ASSERT_TRUE(std::isfinite(c.separation)) << pose;
            ASSERT_NEAR(primtest::dot(c.normal, c.normal), 1.0, 1e-9) << pose;
            double hole[3], p[3];
            for (int j = 0; j < 3; ++j)
                p[j] = c.position[j] - pr.tm1[3][j];
            // Dotting with the rows of tm1 inverts its rotation, which gives the contact point in
            // the hole's frame.
            for (int j = 0; j < 3; ++j)
                hole[j] = primtest::dot(p, pr.tm1[j]);
            if (kind == kSphere) {
                // The centre moved by separation × normal lies one radius from the contact point.
                double moved[3], gap = 0;
                for (int j = 0; j < 3; ++j)
                    moved[j] = pr.tm2[3][j] + c.separation * c.normal[j] - c.position[j];
                gap = sqrt(primtest::dot(moved, moved));
                ASSERT_NEAR(gap, 0.3, 1e-9) << pose;
            }
            if (kind == kBox && cornerOf(pr, c) >= 0) {
                const double rad = hypot(hole[0], hole[1]);
                const double onWall = sphereHole ? fabs(sqrt(primtest::dot(hole, hole)) - 1) : fabs(rad - 1);
                // A sphere hole has no end faces, so this is set to 1, which can never pass the
                // 1e-9 test and leaves the wall to decide. In a cylinder hole a corner may land on
                // either the wall or an end.
                const double onEnd = sphereHole ? 1 : fabs(fabs(hole[2]) - 1);
                ASSERT_LT(fmin(onWall, onEnd), 1e-9) << pose << " contact " << i;
            }
        }
    }
}

TEST_F(QocCavitySweep, SphereHole)
{
    const IntersectFn fns[] = {QocSphereHoleSphereIntersect, QocSphereHoleCapsuleIntersect, QocSphereHoleBoxIntersect,
                               QocSphereHoleCylinderIntersect};
    for (int k = 0; k < 4; ++k) {
        HolePair pr(QocSphereHoleCreate(1), object((Kind)k));
        int seen = 0;
        sweep(pr, fns[k], (Kind)k, true, k >= kBox, 11 + k, seen);
        // Without this, a function that never reported a contact would pass every check in the
        // sweep.
        EXPECT_GT(seen, 0) << k;
    }
}

TEST_F(QocCavitySweep, CylinderHole)
{
    const IntersectFn fns[] = {QocCylinderHoleSphereIntersect, QocCylinderHoleCapsuleIntersect,
                               QocCylinderHoleBoxIntersect, QocCylinderHoleCylinderIntersect};
    // The four values cover each combination of the two low flag bits. Seeds of 100 * flags + k
    // give every combination its own run of poses.
    for (QoU32 flags = 0; flags < 4; ++flags)
        for (int k = 0; k < 4; ++k) {
            HolePair pr(QocCylinderHoleCreate(1, 2), object((Kind)k));
            pr.open(flags);
            int seen = 0;
            sweep(pr, fns[k], (Kind)k, false, k != kSphere, 100 * flags + k, seen);
            EXPECT_GT(seen, 0) << flags << " " << k;
        }
}

TEST_F(QocCavitySweep, BadInput)
{
    // Zero-size holes and objects, and non-finite placements: no crash, nothing past the buffers.
    const IntersectFn sphereHole[] = {QocSphereHoleSphereIntersect, QocSphereHoleCapsuleIntersect,
                                      QocSphereHoleBoxIntersect, QocSphereHoleCylinderIntersect};
    const IntersectFn cylinderHole[] = {QocCylinderHoleSphereIntersect, QocCylinderHoleCapsuleIntersect,
                                        QocCylinderHoleBoxIntersect, QocCylinderHoleCylinderIntersect};
    const auto zeroObject = [](int k) {
        switch (k) {
        case kSphere: return QocSphereCreate(0);
        case kCapsule: return QocCapsuleCreate(0, 0);
        case kBox: return QocBoxCreate(0, 0, 0);
        default: return QocCylinderCreate(0, 0);
        }
    };
    const double poses[][3] = {{0, 0, 0}, {0.5, 0, 0}, {0, 0, 0.5}, {NAN, 0, 0}, {INFINITY, 0, 0}, {1e300, 0, 0}};
    for (int hk = 0; hk < 2; ++hk)
        for (int size = 0; size < 2; ++size)
            for (int k = 0; k < 4; ++k) {
                // size picks the case as well as the dimension: 0 is a hole of no size with an
                // ordinary object, 1 a unit hole with an object of no size.
                QocGeometryID h = hk == 0 ? QocSphereHoleCreate(size) : QocCylinderHoleCreate(size, 2 * size);
                HolePair pr(h, size == 0 ? object((Kind)k) : zeroObject(k));
                pr.result.contactMaxCount = 3;
                for (const auto& c : poses) {
                    pairtest::place(pr.tm2, c[0], c[1], c[2]);
                    pr.run((hk == 0 ? sphereHole : cylinderHole)[k]);
                    EXPECT_LE(pr.result.contactCount, 3);
                    for (int i = 0; i < pr.result.contactCount; ++i)
                        EXPECT_TRUE(std::isfinite(pr.contacts[i].separation));
                }
                // Sizes that are not numbers.
                if (size == 1 && k == kSphere) {
                    ((QocSphere*)pr.g2)->mRadius = NAN;
                    // The loop above leaves the sphere at 1e300. A finite place makes the radius
                    // the only bad value.
                    pairtest::place(pr.tm2, 0.5, 0, 0);
                    EXPECT_EQ(pr.run((hk == 0 ? sphereHole : cylinderHole)[k]), 0);
                    EXPECT_EQ(pr.result.contactCount, 0);
                }
                // A hole placed by a non-finite transform.
                pairtest::place(pr.tm1, NAN, 0, 0);
                // The object goes back to a finite place so that the hole's transform is what is
                // tried here. The return value is left open; only the count and the separations
                // are held to a rule.
                pairtest::place(pr.tm2, 0.5, 0, 0);
                pr.run((hk == 0 ? sphereHole : cylinderHole)[k]);
                EXPECT_LE(pr.result.contactCount, 3);
                for (int i = 0; i < pr.result.contactCount; ++i)
                    EXPECT_TRUE(std::isfinite(pr.contacts[i].separation));
            }
}

} // namespace
