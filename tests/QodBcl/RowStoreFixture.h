#ifndef TESTS_QODBCL_ROW_STORE_FIXTURE_H
#define TESTS_QODBCL_ROW_STORE_FIXTURE_H

// A row store over a fixture's solver bodies, and row parameters: the ground on which a
// builder's rows are written and read back.

#include "QoMemoryAPI.h"
#include "QodBaseConstraint.h"
#include "QodBody.h"
#include "QodcRowFactors.h"

struct RowStore {
    QodsConstraints* store = nullptr;
    ZelAssoc entries[6];
    ZelAssocArray map = {0, entries};
    QodcConstraintParameters params{};

    // The store over bodies[0 .. n-1] (at most 6), indexed in that order, holding `rows`
    // rows, emptied; the parameters are the fixture's to set.
    void openStore(QodsBody* const* bodies, int n, int rows)
    {
        mBodies = n;
        mRows = rows;
        for (int i = 0; i < n; ++i) {
            entries[i] = {bodies[i], i};
        }
        map.n = n;
        ZelAssocArraySort(&map);
        store = QodsConstraintsCreate(&QoMemoryAPI);
        QodsConstraintsResize(store, 4, n, rows, &QoMemoryAPI);
        QodsConstraintsSetIndices(store, &map);
        resetStore();
    }
    // The same over the solver bodies of dynamics bodies, with 60 Hz row parameters.
    void openStore(QodBody* const* bodies, int n, int rows)
    {
        QodsBody* solver[6];
        for (int i = 0; i < n; ++i) {
            solver[i] = &bodies[i]->zorBody;
        }
        openStore(solver, n, rows);
        QodcSetCriticalConstraintParameters(&params, 1e-10, 1e-10, 1.0 / 60, 2.0);
        QodcUpdateConstraintParameters(&params, 0, 0.0, 0.0, 0.0, 1.0 / 60);
    }
    void closeStore()
    {
        QodsConstraintsDestroy(store, &QoMemoryAPI);
        QoMemoryAPI.destroy(store);
    }

    void resetStore() { QodsConstraintsReset(store, mRows, 4, mBodies); }

    // The rows of one call of the constraint's builder on an empty store.
    int build(QodBaseConstraint* c)
    {
        resetStore();
        return c->head.bclFunction(store, &c->bclH, &params);
    }

private:
    int mBodies = 0;
    int mRows = 0;
};

#endif
