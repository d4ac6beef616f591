#include "QocRequest.h"

// Initialised with the defaults already at load, so that a pair reset before the
// framework starts still reads a sound request.
QocRequest gQocDefaultRequestObject = {4, 0, 0.1, 0.1, 4, 0.5, 0, 0, 0.001, 0};
QocRequest* gQocDefaultRequest = &gQocDefaultRequestObject;

void QocRequestInit(QocRequest* r)
{
    r->contactMaxCount = 4;
    r->faceNormalsFirst = 0;
    r->collinearThreshold = 0.1;
    r->maxPenetrationFactor = 0.1;
    r->groupMaxCount = 4;
    r->groupTolerance = 0.5;
    r->computeGroupContactSurface = 0;
    r->groupNormalMethod = 0;
    r->contactMatchingEpsilon = 0.001;
    r->twoContactsSimplifyMethod = 0;
}

void QocRequestDefaultInit()
{
    QocRequestInit(&gQocDefaultRequestObject);
    gQocDefaultRequest = &gQocDefaultRequestObject;
}

QocRequest* QocGetDefaultRequestPtr() { return gQocDefaultRequest; }

void QocSetDefaultRequestPtr(QocRequest* request) { gQocDefaultRequest = request; }

void QocRequestCopy(const QocRequest* read, QocRequest* write) { *write = *read; }
