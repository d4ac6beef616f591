#ifndef QOCU_REQUEST_TABLE_H
#define QOCU_REQUEST_TABLE_H

/// An optional symmetric table of requests indexed by the two models' request ids.
/// Installed as the hello callback it gives each new pair the request of its id pair
/// (a pointer into the table). The request for ids (i, j), with a = min and b = max, sits
/// at b + N·a − a·(a + 1)/2: row 0 holds (0, 0) … (0, N−1), row 1 (1, 1) … (1, N−1).
/// Elements never move: a growth moves into a new array and keeps the earlier arrays
/// until QocuRequestTableTerm, so requests of pairs already started stay readable.

#include "QocModelPair.h"
#include "QocRequest.h"

/// An array of elements that a growth replaced, kept for the pairs still pointing into it.
struct QocuRequestTableRetired;

struct QocuRequestTable {
    int idCount;                      ///< 0; not otherwise used
    int size;                         ///< number of request ids N
    QocRequest* ididToElement;        ///< N·(N + 1)/2 requests, one per unordered id pair
    QocuRequestTableRetired* retired; ///< arrays replaced by growths, freed with the table
};

/// The table in use, or null.
extern QocuRequestTable* gQocuRequestTable;

/// Makes the global table with size ids, every element a copy of defaultValue; null,
/// leaving the global as it was, when an allocation fails. A table it replaces keeps its
/// elements readable until the new table is terminated, and its hello callback moves over.
QocuRequestTable* QocuRequestTableInit(int size, QocRequest* defaultValue);
/// Grows the table to newsize ids (never shrinks: a size not larger returns 1 and changes
/// nothing). The old elements keep their linear positions, the new ones are copies of
/// defaultValue. On a failing allocation the table is left as it was and 0 is returned.
int QocuRequestTableResize(int newsize, QocRequest* defaultValue);
/// Frees the table and clears the global; nothing happens when there is none.
void QocuRequestTableTerm();
/// The number of ids, 0 when there is no table.
int QocuRequestTableGetSize();
QocuRequestTable* QocuRequestTableGet();
/// The element for the unordered id pair (ids must lie in 0 … size − 1).
QocRequest* QocuRequestTableGetRequestPtr(int id1, int id2);
/// Copies every field of request into the element for (id1, id2).
void QocuRequestTableSetRequest(int id1, int id2, const QocRequest* request);
/// Copies into out the element for the request ids of the pair's two models.
void QocuRequestTableGetRequest(QocModelPair* p, QocRequest* out);
/// The hello callback: points p's request at the element of its models' request ids;
/// userData is the table.
void QocuHelloRequestTableCB(QocModelPair* p, void* userData);
/// Installs QocuHelloRequestTableCB with the global table as the hello callback.
void QocuRequestTableEnable();
/// Removes the hello callback.
void QocuRequestTableDisable();

#endif
