#ifndef TESTS_QODBCL_TWO_BODY_ROW_FIXTURE_H
#define TESTS_QODBCL_TWO_BODY_ROW_FIXTURE_H

// Two dynamic bodies, the first at the origin, a row store over their solver bodies and
// 60 Hz row parameters: the ground on which a builder's rows are written and read back.

#include "QoMemoryAPI.h"
#include "QodBaseConstraint.h"
#include "QodBody.h"
#include "QodWorld.h"
#include "QodcRowFactors.h"

#include <gtest/gtest.h>

class TwoBodyRows : public ::testing::Test {
protected:
    // The second body at (x, y, z); the store holds storeRows rows.
    TwoBodyRows(QoReal x, QoReal y, QoReal z, int storeRows, int worldConstraints)
        : mSecond{x, y, z}, mStoreRows(storeRows), mWorldConstraints(worldConstraints)
    {
    }

    QodWorld* w = nullptr;
    QodBody* b0 = nullptr;
    QodBody* b1 = nullptr;
    QodsConstraints* store = nullptr;
    ZelAssoc entries[2];
    ZelAssocArray map = {2, entries};
    QodcConstraintParameters params{};

    void SetUp() override
    {
        w = QodWorldCreate(8, mWorldConstraints);
        b0 = QodBodyCreate(w);
        b1 = QodBodyCreate(w);
        QodBodySetPosition(b0, 0, 0, 0);
        QodBodySetPosition(b1, mSecond[0], mSecond[1], mSecond[2]);
        entries[0] = {&b0->zorBody, 0};
        entries[1] = {&b1->zorBody, 1};
        ZelAssocArraySort(&map);
        store = QodsConstraintsCreate(&QoMemoryAPI);
        QodsConstraintsResize(store, 4, 2, mStoreRows, &QoMemoryAPI);
        QodsConstraintsSetIndices(store, &map);
        QodcSetCriticalConstraintParameters(&params, 1e-10, 1e-10, 1.0 / 60, 2.0);
        QodcUpdateConstraintParameters(&params, 0, 0.0, 0.0, 0.0, 1.0 / 60);
    }
    void TearDown() override
    {
        QodsConstraintsDestroy(store, &QoMemoryAPI);
        QoMemoryAPI.destroy(store);
        QodWorldDestroy(w);
    }

    // The rows of one call of the constraint's builder on an empty store.
    int build(QodBaseConstraint* c)
    {
        QodsConstraintsReset(store, mStoreRows, 4, 2);
        return c->head.bclFunction(store, &c->bclH, &params);
    }

private:
    QoReal mSecond[3];
    int mStoreRows;
    int mWorldConstraints;
};

#endif
