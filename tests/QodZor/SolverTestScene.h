#ifndef SOLVER_TEST_SCENE_H
#define SOLVER_TEST_SCENE_H

// Bodies and ball-joint rows written directly into the partitions of a
// QodsConstraintFrames set, as the world's packing would, for the tests of the
// stepper models, the constraint solvers and the partition step.
//
// A partition lists its bodies (indices into the scene) and its joints. A joint
// ties an anchor point of one body to an anchor of another, or to a fixed point
// of the world when the second body is -1: three rows, v_A + w_A x a_A = v_B + w_B x a_B.

#include "QodsConstraintFrames.h"
#include "QodsInputRowFactors.h"
#include "ZelAssocArray.h"

#include <float.h>
#include <string.h>

#include <algorithm>
#include <vector>

struct SceneJoint {
    int a;            // scene index of the first body
    int b;            // scene index of the second body, -1 for the world
    QoReal anchor[3]; // world position of the joint
};

struct ScenePartition {
    std::vector<int> bodies; // scene indices
    std::vector<SceneJoint> joints;
    int ctSolver = 0;
    int model = 0;
    int couplingIterations = 0;
    int extraRows = 0; // room for one more constraint of this many rows, written by the test
};

struct SolverScene {
    static constexpr QoReal kGravity = 9.81;

    std::vector<QodsBody> bodies;
    std::vector<QodsBody*> window; // every partition's body pointers, one after another
    std::vector<ZelAssoc> assocStorage;
    std::vector<ZelAssocArray> maps;
    QodsConstraintFrames* frames = nullptr;
    QoReal h = 0.01;

    SolverScene() { frames = QodsConstraintFramesCreate(&QoMemoryAPI); }
    ~SolverScene() { QodsConstraintFramesDestroy(frames); }
    SolverScene(const SolverScene&) = delete;
    SolverScene& operator=(const SolverScene&) = delete;

    // A body of the given mass and principal inertia at pos, with gravity as its applied force.
    int addBody(QoReal mass, const QoReal inertia[3], const QoReal pos[3])
    {
        QodsBody body;
        memset(&body, 0, sizeof body);
        body.tag = 100;
        body.len = sizeof body;
        body.invmass = 1 / mass;
        for (int i = 0; i < 3; ++i) {
            body._i0[i][i] = inertia[i];
            body._i0[3 + i][i] = 1 / inertia[i];
            body.tm[i][i] = 1;
            body.tm[3][i] = pos[i];
        }
        body._i0[0][3] = body.invmass;
        body._i0[3][3] = mass;
        body.tm[3][3] = 1;
        body.qrot[0] = 1;
        body.force[2] = -mass * kGravity;
        bodies.push_back(body);
        return (int)bodies.size() - 1;
    }

    // Sizes the set for the partitions (the last `secondaries` are secondaries) and writes their rows.
    void pack(const std::vector<ScenePartition>& parts, int secondaries)
    {
        const int n = (int)parts.size();
        std::vector<int> nc(n), nb(n), rows(n), idx(n), ref(n);
        window.clear();
        for (int p = 0; p < n; ++p) {
            nc[p] = std::max<int>(1, (int)parts[p].joints.size() + (parts[p].extraRows > 0));
            nb[p] = (int)parts[p].bodies.size();
            rows[p] = 3 * (int)parts[p].joints.size() + parts[p].extraRows;
            idx[p] = (int)window.size();
            ref[p] = p;
            for (int s : parts[p].bodies) {
                window.push_back(&bodies[s]);
            }
        }
        QodsConstraintFramesResizeIfNeeded(frames, 0, n, nc.data(), nb.data(), rows.data(), window.data(), idx.data(),
                                           ref.data(), secondaries);
        assocStorage.assign(window.size(), ZelAssoc());
        maps.assign(n, ZelAssocArray());
        for (int p = 0; p < n; ++p) {
            for (int k = 0; k < nb[p]; ++k) {
                assocStorage[idx[p] + k] = ZelAssoc{window[idx[p] + k], k};
            }
            maps[p] = ZelAssocArray{nb[p], assocStorage.data() + idx[p]};
            ZelAssocArraySort(&maps[p]);

            QodsConstraints* c = QodsConstraintFramesGetFrame(frames, p);
            QodsConstraintsReset(c, c->max_constraint_rows, c->max_constraints, c->max_bodies);
            QodsConstraintsSetIndices(c, &maps[p]);
            QodsConstraintsSetType(c, p < n - secondaries ? kQodsConstraintsPrimary : kQodsConstraintsSecondary);
            for (const SceneJoint& j : parts[p].joints) {
                pushJoint(c, j);
            }
            QodsParameters* kp = QodsConstraintFramesGetZorParameters(frames, p);
            kp->stepsize = h;
            kp->ct_solver = (uint32_t)parts[p].ctSolver;
            kp->stepper_model = (QodStepperModel)parts[p].model;
            QodsConstraintFramesSetFrameCouplingIterations(frames, p, parts[p].couplingIterations);
        }
    }

    void pushJoint(QodsConstraints* c, const SceneJoint& j)
    {
        const int row0 = c->n_constraint_rows;
        QodsGRow ga[3];
        QodsGRow gb[3];
        memset(ga, 0, sizeof ga);
        memset(gb, 0, sizeof gb);
        QodsBody* bodyA = &bodies[j.a];
        QodsBody* bodyB = j.b >= 0 ? &bodies[j.b] : nullptr;
        jointBlock(ga, bodyA, j.anchor, 1);
        if (bodyB) {
            jointBlock(gb, bodyB, j.anchor, -1);
        }
        for (int r = 0; r < 3; ++r) {
            c->lower[row0 + r] = -DBL_MAX;
            c->upper[row0 + r] = DBL_MAX;
            c->xepsilon[row0 + r] = 1e-10;
            c->xgamma[row0 + r] = 0.2;
        }
        QodsBody* slots[2] = {bodyA, bodyB};
        QodsGBlock blocks[2] = {ga, gb};
        QodsInputRowFactors f;
        memset(&f, 0, sizeof f);
        f.G = blocks;
        QodsConstraintsPushConstraint(c, &f, slots, 2, 3, 0, 0);
    }

    // Rows sign (e_r, -[a]x row r): the velocity of the anchor point a (from the centre of mass).
    static void jointBlock(QodsGRow* g, const QodsBody* body, const QoReal anchor[3], QoReal sign)
    {
        const QoReal a[3] = {anchor[0] - body->tm[3][0], anchor[1] - body->tm[3][1], anchor[2] - body->tm[3][2]};
        const QoReal skew[3][3] = {{0, a[2], -a[1]}, {-a[2], 0, a[0]}, {a[1], -a[0], 0}};
        for (int r = 0; r < 3; ++r) {
            g[r][r] = sign;
            for (int k = 0; k < 3; ++k) {
                g[r][3 + k] = sign * skew[r][k];
            }
        }
    }
};

#endif
