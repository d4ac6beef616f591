#ifndef TESTS_QODBCL_COUPLING_ROW_FIXTURE_H
#define TESTS_QODBCL_COUPLING_ROW_FIXTURE_H

// Six dynamic bodies, a row store over their solver bodies and 60 Hz row parameters, for
// the builders of the coupled kinds. The rows' Jacobians are checked against the rate of
// the coordinate they couple: the bodies move at given velocities and the coordinate is
// measured a little before and after.

#include "QodBody.h"
#include "QodCoupled.h"
#include "QodWorld.h"
#include "QodcBuilderFrame.h"
#include "RowStoreFixture.h"
#include "RowTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

class CouplingRows : public ::testing::Test, protected RowStore {
protected:
    static const int kStoreRows = 24;
    QodWorld* w = nullptr;
    QodBody* body[6] = {};

    void SetUp() override
    {
        w = QodWorldCreate(8, 8);
        for (int i = 0; i < 6; ++i) {
            body[i] = QodBodyCreate(w);
            QodBodySetPosition(body[i], i, 0.5 * i, 0);
        }
        openStore(body, 6, kStoreRows);
    }
    void TearDown() override
    {
        closeStore();
        QodWorldDestroy(w);
    }

    // A record of the kind on the first `slots` bodies, every frame around the z axis
    // at its body's centre, enabled.
    QodBaseConstraint* coupled(QodBaseConstraint* (*create)(QodWorld*), int slots)
    {
        QodBaseConstraint* c = create(w);
        for (int i = 0; i < slots; ++i) {
            QodConstraintSetBody(c, (unsigned)i, body[i]);
            QoReal p[3];
            QodBodyGetPosition(body[i], p);
            QodConstraintBodySetPosition(c, i, p[0], p[1], p[2]);
        }
        QodConstraintSetAxis(c, 0, 0, 1);
        QodConstraintEnable(c);
        return c;
    }

    // Puts a body into a slot of an enabled record, relinking it.
    static void rebody(QodBaseConstraint* c, int slot, QodBody* b)
    {
        QodConstraintDisable(c);
        QodConstraintSetBody(c, (unsigned)slot, b);
        QodConstraintEnable(c);
    }

    // The Jacobian blocks of the built constraint, by body.
    int blockCount() const { return store->n_constraints ? store->constraint_n_blocks[0] : 0; }
    const QoReal* jacobian(int bodyIndex, int row) const
    {
        for (int k = 0; k < blockCount(); ++k) {
            const int blk = store->constraint_first_block[0] + k;
            if (store->g_bodies[blk] == &body[bodyIndex]->zorBody)
                return store->G[blk][row];
        }
        return nullptr;
    }

    // Blocks with a non-zero entry in the row: a slot whose reaction went into another
    // slot's block of the same body keeps an empty block.
    int nonZeroBlocks(int row) const
    {
        int n = 0;
        for (int k = 0; k < blockCount(); ++k) {
            const QoReal* j = store->G[store->constraint_first_block[0] + k][row];
            bool any = false;
            for (int i = 0; i < 6; ++i)
                any = any || j[i] != 0.0;
            n += any;
        }
        return n;
    }

    // J.v of a row over every block, with the bodies' present velocities.
    QoReal rate(int row) const
    {
        QoReal s = 0.0;
        for (int k = 0; k < blockCount(); ++k) {
            const int blk = store->constraint_first_block[0] + k;
            const QodsBody* b = store->g_bodies[blk];
            const QoReal* j = store->G[blk][row];
            for (int i = 0; i < 3; ++i)
                s += j[i] * b->vel[i] + j[3 + i] * b->velrot[i];
        }
        return s;
    }

    // Random velocities on every body.
    void randomVelocities(unsigned seed)
    {
        std::mt19937 rng(seed);
        for (QodBody* b : body) {
            QoReal v[3], om[3];
            randomVector(rng, v, 1.0);
            randomVector(rng, om, 1.0);
            QodBodySetLinearVelocity(b, v[0], v[1], v[2]);
            QodBodySetAngularVelocity(b, om[0], om[1], om[2]);
        }
    }

    // The central difference of a coordinate over the bodies' motion at their velocities.
    QoReal coordinateRate(const std::function<QoReal()>& measure, QoReal h = 1e-6)
    {
        struct Pose {
            QoReal p[3], q[4], v[3], om[3];
        } pose[6];
        for (int i = 0; i < 6; ++i) {
            QodBodyGetPosition(body[i], pose[i].p);
            QodBodyGetQuaternion(body[i], pose[i].q);
            QodBodyGetLinearVelocity(body[i], pose[i].v);
            QodBodyGetAngularVelocity(body[i], pose[i].om);
        }
        auto moveTo = [&](QoReal t) {
            for (int i = 0; i < 6; ++i) {
                QoReal q[4] = {pose[i].q[0], pose[i].q[1], pose[i].q[2], pose[i].q[3]};
                if (t < 0) {
                    const QoReal back[3] = {-pose[i].om[0], -pose[i].om[1], -pose[i].om[2]};
                    quatTurn(q, back, -t);
                } else {
                    quatTurn(q, pose[i].om, t);
                }
                QodBodySetQuaternion(body[i], q[0], q[1], q[2], q[3]);
                QodBodySetPosition(body[i], pose[i].p[0] + t * pose[i].v[0], pose[i].p[1] + t * pose[i].v[1],
                                   pose[i].p[2] + t * pose[i].v[2]);
            }
        };
        moveTo(h);
        const QoReal after = measure();
        moveTo(-h);
        const QoReal before = measure();
        moveTo(0);
        return (after - before) / (2 * h);
    }

    // The world attachment frames of the record now.
    static void frames(QodBaseConstraint* c, QoMatrix4* W)
    {
        QoVector3 p[6];
        QoReal d01[3];
        QodcComputeWorldFrames(&c->bclH, W, p, d01);
    }
};

#endif
