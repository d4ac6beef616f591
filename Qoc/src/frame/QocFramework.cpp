/*
 * Starts and stops the collision framework and counts its users. QocInit creates the single global
 * object and then sets up the geometry registry, models, default request and interaction table;
 * QocTerm undoes this and runs the registered end actions. A start leaves the count at 1,
 * QocFrameRef and QocFrameUnref move it, and reaching 0 stops the framework.
 */
#include "QocFramework.h"

#include "QoFile.h"
#include "QoMemoryAPI.h"
#include "QoMessage.h"
#include "QocError.h"
#include "QocInteractions.h"
#include "QocModel.h"
#include "QocRequest.h"
#include "frame/QocContactTolerance.h"
#include "frame/QocGeometryRegistry.h"

QocFramework* gQocFramework = nullptr;

void QocInit(int geoTypeMaxCount, int modelCount)
{
    // A second start drops the running framework whatever its count, so types and interactions
    // must be registered again.
    if (gQocFramework)
        QocTerm();
    QocFramework* f = (QocFramework*)QoMemoryAPI_create(sizeof(QocFramework));
    if (!f) {
        QocError(gQocCoreErrorList, kQocErrorNum_AllocFailure, "QocFramework in QocInit.");
        return;
    }
    gQocFramework = f;
    f->refCount = 0;
    f->termActions = nullptr;
    f->mDefaultPadding = kQocDefaultContactTolerance;
    f->toolkitVersionString = QoToolkitVersionString();

    // Registry and interaction table get the same capacity, so a type id accepted by one also
    // indexes the other.
    const int capacity = geoTypeMaxCount + kQocGeometryTypeIdCount;
    if (!QocGeometryRegistryInit(capacity)) {
        QocError(gQocCoreErrorList, kQocErrorNum_AllocFailure, "geometry registry in QocInit.");
        return;
    }
    QocModelInit(modelCount);
    QocRequestDefaultInit();
    if (!QocInteractionTableInit(capacity)) {
        QocError(gQocCoreErrorList, kQocErrorNum_AllocFailure, "interaction table in QocInit.");
        return;
    }
    // QocTerm leaves the callback set, so a new start clears it here.
    QocSetHelloCallback(nullptr, nullptr);
    f->refCount = 1;
}

void QocDefaultInit()
{
    if (!gQocFramework)
        QocInit(20, 20);
}

void QocTerm()
{
    QocFramework* f = gQocFramework;
    if (!f)
        return;
    QocGeometryRegistryTerm();
    QocModelTerm();
    QocInteractionTableTerm();
    // The actions run after the registry and pools are gone, most recent first.
    while (f->termActions) {
        QocTermActionLink* link = f->termActions;
        if (link->action)
            link->action();
        f->termActions = link->next;
        QoMemoryAPI_destroy(link);
    }
    // Freed after the loop, because the action list hangs off it and gQocFramework stays set while
    // the actions run.
    QoMemoryAPI_destroy(f);
    gQocFramework = nullptr;
}

int QocFrameRef()
{
    if (!gQocFramework) {
        QoWarning(0, "QocFrameRef: the collision framework is not running.\n");
        return 0;
    }
    return ++gQocFramework->refCount;
}

int QocFrameUnref()
{
    if (!gQocFramework) {
        QoWarning(0, "QocFrameUnref: the collision framework is not running.\n");
        return 0;
    }
    // Kept in a local because QocTerm frees the object that holds the count.
    const int count = --gQocFramework->refCount;
    if (count == 0)
        QocTerm();
    return count;
}

int QocFrameGetRef() { return gQocFramework ? gQocFramework->refCount : 0; }

void QocRegisterTermAction(QocTermAction action)
{
    if (!gQocFramework) {
        QoWarning(0, "QocRegisterTermAction: the collision framework is not running.\n");
        return;
    }
    QocTermActionLink* link = (QocTermActionLink*)QoMemoryAPI_create(sizeof(QocTermActionLink));
    if (!link) {
        QocError(gQocCoreErrorList, kQocErrorNum_AllocFailure, "QocTermActionLink in QocRegisterTermAction.");
        return;
    }
    link->action = action;
    // Pushed at the front, which gives the reverse order at QocTerm.
    link->next = gQocFramework->termActions;
    gQocFramework->termActions = link;
}
