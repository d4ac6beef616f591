#ifndef TESTS_QODBCL_TWO_BODY_ROW_FIXTURE_H
#define TESTS_QODBCL_TWO_BODY_ROW_FIXTURE_H

// Two dynamic bodies, the first at the origin, a row store over their solver bodies and
// 60 Hz row parameters, and the set-ups the builder tests of the joint kinds share.

#include "QodWorld.h"
#include "QodcLimit.h"
#include "RowStoreFixture.h"

#include <float.h>
#include <gtest/gtest.h>

#include <initializer_list>

class TwoBodyRows : public ::testing::Test, protected RowStore {
protected:
    // The second body at (x, y, z); the store holds storeRows rows.
    TwoBodyRows(QoReal x, QoReal y, QoReal z, int storeRows, int worldConstraints)
        : mSecond{x, y, z}, mStoreRows(storeRows), mWorldConstraints(worldConstraints)
    {}

    QodWorld* w = nullptr;
    QodBody* b0 = nullptr;
    QodBody* b1 = nullptr;

    void SetUp() override
    {
        w = QodWorldCreate(8, mWorldConstraints);
        b0 = QodBodyCreate(w);
        b1 = QodBodyCreate(w);
        QodBodySetPosition(b0, 0, 0, 0);
        QodBodySetPosition(b1, mSecond[0], mSecond[1], mSecond[2]);
        QodBody* const bodies[2] = {b0, b1};
        openStore(bodies, 2, mStoreRows);
    }
    void TearDown() override
    {
        closeStore();
        QodWorldDestroy(w);
    }

private:
    QoReal mSecond[3];
    int mStoreRows;
    int mWorldConstraints;
};

// Friction on the given records of the constraint, each bounded by 1.
inline void enableFriction(QodBaseConstraint* c, std::initializer_list<int> records)
{
    for (int k : records) {
        c->bclH.friction[k].setEnabled(true);
        c->bclH.friction[k].setMaxForce(1.0);
    }
}

// Stops far above every coordinate of the cases, so the coordinate lies beyond the lower one.
inline void stopsOutOfReach(QodcLimit* l)
{
    QodcSingleLimit s;
    QodSingleLimitReset(&s);
    QodSingleLimitSetStop(&s, 6.0);
    QodLimitSetUpperLimit(l, &s);
    QodSingleLimitSetStop(&s, 5.0);
    QodLimitSetLowerLimit(l, &s);
    QodLimitActivateLimits(l, 1);
}

// Stops out of reach and a lock between them: the coordinate is locked and beyond its
// lower stop, so it gets a stop row and a lock row.
inline void lockedBeyondStops(QodcLimit* l)
{
    stopsOutOfReach(l);
    QodLimitSetLock(l, 5.5, -DBL_MAX, DBL_MAX);
}

// The set-up of a case that needs none.
inline void none(QodBaseConstraint*) {}

#endif
