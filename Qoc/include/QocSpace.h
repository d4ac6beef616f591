#ifndef QOC_SPACE_H
#define QOC_SPACE_H

/// The procedural interface of the broad phase: a sort-and-sweep space that keeps the boxes
/// of its collision models sorted on each axis and lists the pairs of models whose boxes
/// overlap as hello (new this cycle), staying and goodbye (ended this cycle) pairs. A model
/// knows its space and slot, so most calls take only the model.
///
/// Cycle, as the bridge drives it: the space is changing from creation; each step refreshes
/// the boxes (QocSpacePathUpdateAll), ends the change phase, delivers the pairs into
/// containers until a call returns 0, and begins the next change phase, which retires the
/// lists just read. A space has no lock: one thread at a time calls it; only the boxes of a
/// multithreaded space of more than 128 models are computed on the frame's thread pool.

#include <stdint.h>

#include "QoTypes.h"
#include "QocModel.h"
#include "QocModelPair.h"

class CxSpace;

/// Handle of a space.
typedef CxSpace* QocSpaceID;

/// Box function: the box of the model swept over the duration, as minimum and maximum corners.
typedef void (*QocSpaceGetAABBFn)(QocModelID m, QoReal minCorner[3], QoReal maxCorner[3], QoReal duration);

/// Where pair delivery resumes: each cursor is the next pair link to deliver of its list, or
/// the list's root when the list is exhausted.
struct QocSpacePairIterator {
    void* m_h; ///< into the hello list
    void* m_s; ///< into the staying list
    void* m_g; ///< into the goodbye list
};

/// Where model iteration resumes.
struct QocSpaceModelIterator {
    int it;    ///< next slot to look at
    int count; ///< models returned so far
};

/// Values for the axes argument of QocSpaceAxisSortCreate: 1, 2, 4 and 7.
extern int QocXAxis;
extern int QocYAxis;
extern int QocZAxis;
extern int QocAllAxes;
/// Calls of QocSpaceUpdateAll; nothing in the library reads it.
extern uint64_t Qo_cxspacei_;

// ---------------------------------------------------------------------------
// Space

/// A sort-and-sweep space over the axes of the mask (low 8 bits, 1 to 7) with objectCount
/// slots (at most 65,536; the count doubles when all are taken) and a pair table of pairCount
/// (doubling when full), boxing models with QocModelGetPathAABB; every pair starts disabled
/// when initPairDisabled. Null for a mask, count or pair count out of range, or refused memory.
QocSpaceID QocSpaceAxisSortCreate(int axes, int objectCount, int pairCount, bool initPairDisabled);
/// Destroys the space; models still in it must be detached by the caller.
void QocSpaceDestroy(QocSpaceID s);
/// Does nothing: a space is ready when made.
void QocSpaceBuild(QocSpaceID s);
QoBool QocSpaceIsChanging(QocSpaceID s);
/// Opens a change phase, retiring the lists of the last cycle; nothing when one is open.
void QocSpaceBeginChanges(QocSpaceID s);
/// Closes the change phase: the lists hold this cycle's pairs for reading.
void QocSpaceEndChanges(QocSpaceID s);
/// Refreshes the boxes of every dynamic model at its current pose; counts the call.
void QocSpaceUpdateAll(QocSpaceID s);
/// Refreshes the boxes of every dynamic model swept over duration.
void QocSpacePathUpdateAll(QocSpaceID s, QoReal duration);
/// Replaces the box function (not null).
void QocSpaceSetAABBFn(QocSpaceID s, QocSpaceGetAABBFn fn);
void QocSpaceSetUserData(QocSpaceID s, void* data);
void* QocSpaceGetUserData(QocSpaceID s);
/// Unordered pairs of models in the space that are enabled, nearby or not.
int QocSpaceGetPairEnableCount(QocSpaceID s);
/// Models in the space.
int QocSpaceGetModelCount(QocSpaceID s);

// ---------------------------------------------------------------------------
// Models

/// Inserts the model (parked when long-term disabled), its overlaps arriving as hellos;
/// 1 also when it is in s already, 0 when it is in another space or no slot can be had.
QoBool QocSpaceInsertModel(QocSpaceID s, QocModelID cm);
/// Takes the model out of its space, its pairs ending as goodbyes; 0 when it is in none.
QoBool QocSpaceRemoveModel(QocModelID cm);
/// Refreshes the model's box when it is dynamic, opening a change phase if none is open.
void QocSpaceUpdateModel(QocModelID cm);
/// The same swept over duration, also for a frozen model when updateFrozen.
void QocSpacePathUpdateModel(QocModelID cm, QoReal duration, QoBool updateFrozen);
/// Parks a model out of the broad phase (parked 1: its pairs end, it makes none) or places it
/// again (parked 0); the model layer calls it when a model's disabled status enters or leaves
/// long-term disabling.
void QocSpaceParkModel(QocModelID cm, QoBool parked);
/// Freezes the model: its box is no longer refreshed by the update of all models.
QoBool QocSpaceFreezeModel(QocModelID m);
QoBool QocSpaceUnfreezeModel(QocModelID cm);
/// 1 for a frozen model, also for one in no valid slot.
QoBool QocSpaceModelIsFrozen(QocModelID m);
/// The same from the slot's dynamic bit, unchecked.
QoBool QocSpaceModelIsFrozenNoCheck(QocModelID m);
QocSpaceID QocModelGetSpace(QocModelID cm);

// ---------------------------------------------------------------------------
// Pairs (both models in the first one's space)

/// Enables the pair; while no phase is open the change waits for the next one.
QoBool QocSpaceEnablePair(QocModelID cm1, QocModelID cm2);
/// Disables the pair: it ends as a goodbye when live and makes none while disabled.
QoBool QocSpaceDisablePair(QocModelID m1, QocModelID m2);
/// Enables or disables every pair of the model.
QoBool QocSpaceSetPairEnableWith(QocModelID m, QoBool enabled);
/// 0 when either model is null or in no space, or their spaces differ.
QoBool QocSpacePairIsEnabled(QocModelID m1, QocModelID m2);
/// 1 when the two boxes overlap on every sorted axis.
QoBool QocSpacePairIsNearby(QocModelID m1, QocModelID m2);
/// The live pair of the two models, or null.
QocModelPairID QocSpaceGetModelPair(QocModelID m1, QocModelID m2);

// ---------------------------------------------------------------------------
// Pair delivery

/// Starts delivery at the head of the goodbye, hello and staying lists.
void QocSpacePairIteratorBegin(QocSpaceID s, QocSpacePairIterator* iter);
/// Fills the container's goodbye, staying and hello ranges from the lists; staying pairs of
/// two frozen models are left out unless one is short-term disabled. 1 when the container ran
/// out of room before every list was delivered, else 0.
int QocSpaceGetPairs(QocSpaceID s, QocSpacePairIterator* iter, QocModelPairContainer* a);
/// The same, staying pairs of two frozen models going to the frozen range.
int QocSpaceGetPairsIncludingFrozen(QocSpaceID s, QocSpacePairIterator* iter, QocModelPairContainer* a);
/// At most one goodbye and then the hellos; staying pairs are not touched. 1 while a goodbye
/// is left or the hellos ran out of room, else 0.
int QocSpaceGetTransitions(QocSpaceID s, QocSpacePairIterator* iter, QocModelPairContainer* a);

// ---------------------------------------------------------------------------
// Model iteration

void QocSpaceModelIteratorBegin(QocSpaceID s, QocSpaceModelIterator* it);
/// The next model in slot order into *model (null at the end); 0 at the end.
QoBool QocSpaceGetModel(QocSpaceID s, QocSpaceModelIterator* it, QocModelID* model);

#endif
