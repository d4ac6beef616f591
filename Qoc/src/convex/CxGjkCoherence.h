#ifndef CX_GJK_COHERENCE_H
#define CX_GJK_COHERENCE_H

// The per-pair warm-start record of the convex pair tests and the process-wide pool that hands
// the records out: a pair's hello takes one, its goodbye gives it back.

#include "QocModel.h"
#include "convex/CxGjkSupport.h"

/// The current GJK simplex, kept between time steps.
struct Simplex {
    int npts;            ///< 0 to 4 points in use; 0 starts afresh
    lsVec3* simplex1[4]; ///< body 1's support points in its own frame (vertices or local slots)
    lsVec3* simplex2[4]; ///< the same for body 2
    lsVec3* lastBest1;   ///< where hill climbing on body 1 starts
    lsVec3* lastBest2;
};

/// One pair's warm start.
struct GjkCoherence {
    Simplex simplex;
    GjkLocalCoords localCoords1;
    GjkLocalCoords localCoords2;
    lsVec3 dir; ///< the last normal returned for the pair
};

/// Up to 100 blocks of records (block, record count) and the node made before this one.
struct BlockArray {
    enum { kCapacity = 100 };
    void* block[kCapacity];
    int count[kCapacity];
    int n;
    BlockArray* previous;
};

/// Every block a pool has made.
struct BlockStore {
    BlockArray* last;
};

/// Records made in blocks of mBlockSize and kept on a free stack at the start of mReserve.
template <typename T> struct Pool {
    int mBlockSize;
    int mReserveSize;   ///< records made so far
    T** mReserve;       ///< one slot per record made
    int mReserveHandle; ///< one past the top of the free stack
    BlockStore mBlockStore;
};

/// The pool of the convex pairs; null while the convex interactions are not registered.
extern Pool<GjkCoherence>* sGjkCoherencePool;

/// The pool with blocks of 100, an empty reserve and its first empty block node; null when
/// memory runs out.
Pool<GjkCoherence>* GjkCoherencePoolCreate();
/// Frees every block (last to first), the block nodes, the reserve and the pool.
void GjkCoherencePoolDestroy(Pool<GjkCoherence>* pool);
/// A record whose simplex is empty (npts 0; new records are zero), or null when the pool cannot grow.
GjkCoherence* GjkCoherencePoolGet(Pool<GjkCoherence>* pool);
/// Gives a record back; null is ignored.
void GjkCoherencePoolPut(Pool<GjkCoherence>* pool, GjkCoherence* record);

/// A pair begins: *cachedData receives a record from the pool (null without one, and the
/// pair then starts every query afresh). Returns 1.
QoBool ConvexConvexHelloFn(QocModel* m1, QocModel* m2, void** cachedData);
/// A pair ends: its record goes back to the pool.
void ConvexConvexGoodbyeFn(QocModel* m1, QocModel* m2, void* cachedData);

#endif
