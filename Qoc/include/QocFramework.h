#ifndef QOC_FRAMEWORK_H
#define QOC_FRAMEWORK_H

#include "QocExport.h"
QOC_API_BEGIN

/// The one framework record of the collision layer: reference count, shutdown list,
/// model pool and default contact tolerance. It is started before any geometry is
/// created and stopped when the last user goes; it is not thread safe: start, registration
/// and shutdown run on one thread while no collision step runs.

#include "QoPool.h"
#include "QoTypes.h"

/// A shutdown action: no arguments, no result.
typedef void (*QocTermAction)();

/// One link of the shutdown list (allocated from QoMemoryAPI).
struct QocTermActionLink {
    QocTermAction action;    ///< the action to run
    QocTermActionLink* next; ///< next link, registered earlier
};

struct QocFramework {
    int refCount;                     ///< framework reference count; 1 after QocInit
    QocTermActionLink* termActions;   ///< head of the shutdown list, most recent first
    QoPool modelPool;                 ///< pool of collision model records
    QoReal mDefaultPadding;           ///< contact tolerance given to each new model
    const char* toolkitVersionString; ///< the base library's version text, taken at start-up
};

/// The framework, null while it is stopped.
extern QocFramework* gQocFramework;

/// Starts the framework: registry of geoTypeMaxCount + 16 type ids, a model pool starting
/// with room for modelCount models, the default request, the interaction table and no
/// hello callback. A framework that is already running is stopped first (QocTerm), so that
/// nothing of it leaks; use QocDefaultInit to start it only once.
void QocInit(int geoTypeMaxCount, int modelCount);
/// QocInit(20, 20) unless the framework already exists.
void QocDefaultInit();
/// Stops the framework: frees the registry, the model pool and the interaction table, then
/// runs the shutdown actions, most recently registered first. Does nothing when stopped.
void QocTerm();

/// Adds one to the reference count and returns the new count (needs a running framework).
int QocFrameRef();
/// Subtracts one, stops the framework when the count reaches 0, and returns the new count.
int QocFrameUnref();
/// The reference count, 0 while the framework is stopped.
int QocFrameGetRef();

/// Pushes an action at the head of the shutdown list (needs a running framework).
void QocRegisterTermAction(QocTermAction action);

QOC_API_END

#endif
