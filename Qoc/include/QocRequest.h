#ifndef QOC_REQUEST_H
#define QOC_REQUEST_H

#include "QocExport.h"
QOC_API_BEGIN

/// The contact request: the parameters of contact generation and reduction for a pair
/// (how many contacts to keep, how to group and reduce them, the swept-test penetration
/// factor). Pairs borrow their request; it must outlive them.

#include <stdint.h>

#include "QoTypes.h"

struct QocRequest {
    uint64_t contactMaxCount;       ///< most contacts a pair may report; 0 asks for the touch flag only (4)
    int faceNormalsFirst;           ///< reduction prefers face contacts and puts them first (0)
    QoReal collinearThreshold;      ///< reduction drops near-collinear hull points; 0 or less turns it off (0.1)
    QoReal maxPenetrationFactor;    ///< swept tests: travel per sub-step as a fraction of the half extent (0.1)
    int groupMaxCount;              ///< most contact groups (at most 6 are made); 0 or less reports none (4)
    QoReal groupTolerance;          ///< a contact joins a group when its normal's dot product exceeds this (0.5)
    int computeGroupContactSurface; ///< reduction estimates each group's contact surface (0)
    int groupNormalMethod;          ///< 0 first contact's normal, 1 sum, 2 not available, 3 depth-weighted (0)
    QoReal contactMatchingEpsilon;  ///< tolerance for matching contacts from step to step (0.001)
    int twoContactsSimplifyMethod;  ///< rule for the second contact when only two are kept (0)
};

/// The static default request, initialised by QocInit.
extern QocRequest gQocDefaultRequestObject;
/// The request in use as default; at first gQocDefaultRequestObject.
extern QocRequest* gQocDefaultRequest;

/// The defaults: 4 contacts, faceNormalsFirst 0, collinear 0.1, penetration factor 0.1,
/// 4 groups, group tolerance 0.5, no group surface, group normal method 0, matching
/// epsilon 0.001, two-contact method 0.
void QocRequestInit(QocRequest* request);
/// Initialises the static default request and makes it the default.
void QocRequestDefaultInit();
QocRequest* QocGetDefaultRequestPtr();
/// Replaces the default pointer; the request is borrowed, not copied.
void QocSetDefaultRequestPtr(QocRequest* request);
/// Copies every field.
void QocRequestCopy(const QocRequest* read, QocRequest* write);

QOC_API_END

#endif
