#include <gtest/gtest.h>

#include <float.h>
#include <math.h>

#include <vector>

#include "Bk/BkFrame.h"
#include "QodContact.h"
#include "QodPendulumScene.h"
#include "QodWorld.h"

// Bodies on the ground plane z = 0, held by contacts that the test places from the bodies'
// poses before every step, the way a collision response would: a contact exists while its
// point is within a small margin of the plane, and is reused while it stays there.

namespace {

typedef Bk::BkMaterialBase Material;

const double kG = 9.80665;
const double kMargin = 1e-3; // contacts are made this far above the plane already

// One point of a body that may touch the plane: the body-fixed point `local`, or, with a
// radius, the lowest point of the sphere of that radius around it.
struct GroundPoint {
    QodBody* body;
    double local[3];
    double radius;
    QodContactID contact;
    bool touching;
};

class GroundScene {
public:
    QodWorld* w;
    std::vector<GroundPoint> points;

    GroundScene()
    {
        Bk::BkFrame::instance();
        w = QodWorldCreate(16, 64);
        QodWorldSetGravity(w, 0, 0, -kG);
    }
    ~GroundScene()
    {
        for (GroundPoint& p : points) {
            QodContactDestroy(p.contact);
        }
        QodWorldDestroy(w);
    }

    QodBody* addBody(double mass, const QoVector3* inertia, double x, double y, double z)
    {
        QodBody* b = QodBodyCreate(w);
        QodBodySetPosition(b, x, y, z);
        QodBodySetMass(b, mass);
        QodBodySetInertiaTensor(b, inertia);
        QodBodyEnable(b);
        return b;
    }

    // The contact of a new ground point; its material is the caller's to set.
    Bk::BkContactMaterial* addPoint(QodBody* b, double x, double y, double z, double radius = 0.0)
    {
        GroundPoint p = {b, {x, y, z}, radius, QodContactCreate(w), false};
        QodContactSetNormal(p.contact, 0, 0, 1);
        QodContactSetDirection(p.contact, 1, 0, 0);
        points.push_back(p);
        return QodContactGetParams(p.contact);
    }

    // Every point's contact from the present poses: made or refreshed while the point is
    // within the margin, taken away once it leaves it.
    void placeContacts()
    {
        for (GroundPoint& p : points) {
            QoVector4 tm[4];
            QodBodyGetTransform(p.body, tm);
            double at[3];
            for (int k = 0; k < 3; ++k) {
                at[k] = tm[3][k] + p.local[0] * tm[0][k] + p.local[1] * tm[1][k] + p.local[2] * tm[2][k];
            }
            at[2] -= p.radius;
            if (at[2] > kMargin) {
                QodConstraintDisable(p.contact);
                p.touching = false;
                continue;
            }
            QodcContact& k = ((QodContact*)p.contact)->bclContact;
            if (p.touching) {
                k.flags |= 4; // continues the contact of the last step
            } else {
                k.flags = 0;
                k.slip_displacement[0] = k.slip_displacement[1] = 0;
            }
            QodContactSetPosition(p.contact, at[0], at[1], at[2]);
            QodContactSetPenetration(p.contact, -at[2]);
            QodContactSetBodies(p.contact, p.body, nullptr);
            QodConstraintEnable(p.contact);
            p.touching = true;
        }
    }

    void step()
    {
        placeContacts();
        stepWorld(w);
    }
};

// A box of the given size with one contact at each corner of its bottom face, resting on
// the plane; the corners' materials get scaled-box friction mu on both linear axes.
QodBody* addBox(GroundScene& s, double lx, double ly, double lz, double mass, double mu)
{
    QoVector3 inertia[3];
    QodMakeInertiaTensorBox(mass, lx, ly, lz, inertia);
    QodBody* b = s.addBody(mass, inertia, 0, 0, lz / 2);
    for (int i = 0; i < 4; ++i) {
        Bk::BkContactMaterial* m = s.addPoint(b, (i & 1 ? 0.5 : -0.5) * lx, (i & 2 ? 0.5 : -0.5) * ly, -lz / 2);
        if (mu > 0) {
            m->setFrictionModel(Material::kFrictionAxisLinear, Material::kFrictionModelScaledBox);
            m->setFrictionCoefficient(Material::kFrictionAxisLinear, mu);
        }
    }
    return b;
}

double length3(const double* a) { return sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

TEST(QodContactSimulation, BoxOnFourContactsStaysAtRest)
{
    for (double mu : {0.0, 0.5}) {
        SCOPED_TRACE(mu);
        GroundScene s;
        QodBody* box = addBox(s, 1.0, 0.6, 0.4, 20.0, mu);
        double start[3];
        QodBodyGetPosition(box, start);
        double drift = 0;
        for (int i = 0; i < 600; ++i) {
            s.step();
            double p[3];
            QodBodyGetPosition(box, p);
            const double d[3] = {p[0] - start[0], p[1] - start[1], p[2] - start[2]};
            drift = fmax(drift, length3(d));
        }
        EXPECT_LT(drift, 1e-4);
        double v[3], w[3];
        QodBodyGetLinearVelocity(box, v);
        QodBodyGetAngularVelocity(box, w);
        EXPECT_LT(length3(v), 1e-3);
        EXPECT_LT(length3(w), 1e-3);
        // The four contacts carry the weight between them.
        double load = 0;
        for (const GroundPoint& p : s.points) {
            double f[3];
            QodConstraintGetForce(p.contact, 0, f);
            EXPECT_GT(f[2], 0);
            load += f[2];
        }
        EXPECT_NEAR(load, 20.0 * kG, 1e-3 * 20.0 * kG);
    }
}

TEST(QodContactSimulation, SlidingBlockDeceleratesAtMuGAndStops)
{
    const double v0 = 5.0;
    struct Case {
        double mu;
        int along; // world axis of the slide: x is the primary friction axis, y the secondary
    } cases[] = {{0.2, 0}, {0.5, 0}, {0.5, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "mu " << k.mu << " along " << k.along);
        const double mu = k.mu;
        const int across = 1 - k.along;
        GroundScene s;
        QodBody* block = addBox(s, 1.0, 0.6, 0.4, 20.0, mu);
        double start[3] = {0, 0, 0};
        start[k.along] = v0;
        QodBodySetLinearVelocity(block, start[0], start[1], start[2]);
        const double h = QodWorldGetTimeStep(s.w);
        const double stopTime = v0 / (mu * kG);
        const int steps = (int)((stopTime + 1.0) / h);
        std::vector<double> speed;
        double x[3] = {0, 0, 0}, lastX = 0;
        for (int i = 0; i < steps; ++i) {
            s.step();
            double v[3];
            QodBodyGetLinearVelocity(block, v);
            speed.push_back(v[k.along]);
            EXPECT_LT(fabs(v[across]), 1e-6) << i; // no push across the slide
            EXPECT_LT(fabs(v[2]), 1e-3) << i;      // nor off the ground
            if (i == steps - (int)(0.5 / h)) {
                QodBodyGetPosition(block, x);
                lastX = x[k.along];
            }
        }
        // The deceleration over the slide, well clear of its start and its end.
        const int a = (int)(0.1 * stopTime / h), b = (int)(0.9 * stopTime / h);
        const double decel = (speed[(size_t)a] - speed[(size_t)b]) / ((b - a) * h);
        EXPECT_NEAR(decel, mu * kG, 0.02 * mu * kG);
        // It stopped where the deceleration says, and stays there.
        QodBodyGetPosition(block, x);
        EXPECT_NEAR(x[k.along], v0 * v0 / (2 * mu * kG), 0.02 * v0 * v0 / (2 * mu * kG));
        EXPECT_LT(fabs(speed.back()), 1e-3);
        EXPECT_LT(fabs(x[k.along] - lastX), 1e-4);
    }
}

TEST(QodContactSimulation, BallReboundsAtItsRestitutionTimesTheImpactSpeed)
{
    struct Case {
        double impact, threshold, rebound; // rebound speed as a share of the impact speed
    } cases[] = {
        {2.0, 0.001, 0.5}, {6.0, 0.001, 0.5}, {0.3, 0.5, 0.0}, // below the threshold: no bounce
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.impact);
        GroundScene s;
        const double r = 0.1, m = 2.0;
        QoVector3 inertia[3];
        QodMakeInertiaTensorSphere(m, r, inertia);
        // Meeting the plane: touching it at zero penetration and falling.
        QodBody* ball = s.addBody(m, inertia, 0, 0, r);
        QodBodySetLinearVelocity(ball, 0, 0, -k.impact);
        Bk::BkContactMaterial* mat = s.addPoint(ball, 0, 0, 0, r);
        mat->setRestitution(0.5);
        mat->setRestitutionThreshold(k.threshold);
        s.step();
        double v[3];
        QodBodyGetLinearVelocity(ball, v);
        if (k.rebound > 0) {
            EXPECT_NEAR(v[2], k.rebound * k.impact, 0.05 * k.rebound * k.impact);
        } else {
            EXPECT_NEAR(v[2], 0.0, 1e-3);
        }
        // It rises as a ball thrown up at that speed would, and no contact holds it back.
        const double up = fmax(v[2], 0.0);
        double top = 0;
        for (int i = 0; i < 120; ++i) {
            s.step();
            double p[3];
            QodBodyGetPosition(ball, p);
            top = fmax(top, p[2] - r);
        }
        // (Stepped flight falls short of the exact apex by up to half a step's rise.)
        const double h = QodWorldGetTimeStep(s.w);
        EXPECT_NEAR(top, up * up / (2 * kG), 0.05 * up * up / (2 * kG) + up * h / 2 + 1e-4);
    }
}

TEST(QodContactSimulation, WeakMarkLastsUntilThePartitionIsSolved)
{
    GroundScene s;
    QoVector3 inertia[3];
    QodMakeInertiaTensorSphere(1.0, 0.1, inertia);
    QodBody* ball = s.addBody(1.0, inertia, 0, 0, 0.1);
    s.addPoint(ball, 0, 0, 0, 0.1);
    s.placeContacts();
    QodContactID c = s.points[0].contact;
    QodContactSetWeakContact(c, 5);
    EXPECT_EQ(QodConstraintGetWeak(c), 1);
    EXPECT_EQ(QodContactGetWeakContact(c), 1);
    stepWorld(s.w);
    EXPECT_EQ(QodContactGetWeakContact(c), 0);
    EXPECT_EQ(QodConstraintGetWeak(c), 0);
}

} // namespace
