/*
 * Keeps one global table with a request for each unordered pair of ids, and a hello callback that
 * points a model pair at its entry. Pairs hold pointers into the table's array, so growing or
 * replacing the table retires the old array instead of freeing it. Retired arrays live until the
 * table is terminated. The table must be created before the callback is enabled, because enabling
 * registers the current table as the callback's data.
 */
#include "QocuRequestTable.h"

#include <stdint.h>

#include "QoMemoryAPI.h"
#include "QoMessage.h"
#include "QocInteractions.h"

QocuRequestTable* gQocuRequestTable = nullptr;

// Owns one retired array. Pointers into it stay valid, but later changes made through the table go
// to the current array and do not reach it.
struct QocuRequestTableRetired {
    QocRequest* elements;          ///< the replaced array
    QocuRequestTableRetired* next; ///< replaced earlier
};

// Counts pairs including an id with itself: 3 ids give 3 x 4 / 2 = 6.
static size_t elementCount(int n) { return n > 0 ? (size_t)n * (size_t)(n + 1) / 2 : 0; }

// An array of count requests, or null when it cannot be had (the byte count included).
static QocRequest* allocElements(size_t count)
{
    if (count > SIZE_MAX / sizeof(QocRequest))
        return nullptr;
    // At least one element is requested, so an empty table still gets an array and null can only
    // mean failure.
    return (QocRequest*)QoMemoryAPI_create(sizeof(QocRequest) * (count > 0 ? count : 1));
}

// The element of the unordered id pair, or null (with a warning) for an id outside the table.
static QocRequest* elementFor(QocuRequestTable* table, int id1, int id2, const char* caller)
{
    const int N = table->size;
    if (id1 < 0 || id2 < 0 || id1 >= N || id2 >= N) {
        QoWarning(0, "%s: request ids (%d, %d) outside the table of %d ids.\n", caller, id1, id2, N);
        return nullptr;
    }
    const int a = id1 < id2 ? id1 : id2;
    const int b = id1 < id2 ? id2 : id1;
    // Row a starts at its diagonal element. With N = 4, ids (3, 1) become a = 1, b = 3 and index 3
    // + 4 - 1 = 6.
    return table->ididToElement + (b + N * a - a * (a + 1) / 2);
}

static void fill(QocRequest* first, size_t count, const QocRequest* value)
{
    QocRequest defaults;
    if (!value) {
        QocRequestInit(&defaults);
        value = &defaults;
    }
    for (size_t i = 0; i < count; ++i)
        first[i] = *value;
}

static void freeTable(QocuRequestTable* table)
{
    while (table->retired) {
        QocuRequestTableRetired* r = table->retired;
        table->retired = r->next;
        QoMemoryAPI_destroy(r->elements);
        QoMemoryAPI_destroy(r);
    }
    QoMemoryAPI_destroy(table->ididToElement);
    QoMemoryAPI_destroy(table);
}

// A negative size counts as 0. On failure null is returned and the previous table stays in force,
// since everything is allocated before the old one is touched.
QocuRequestTable* QocuRequestTableInit(int size, QocRequest* defaultValue)
{
    if (size < 0)
        size = 0;
    QocuRequestTable* table = (QocuRequestTable*)QoMemoryAPI_create(sizeof(QocuRequestTable));
    if (!table)
        return nullptr;
    const size_t count = elementCount(size);
    table->ididToElement = allocElements(count);
    if (!table->ididToElement) {
        QoMemoryAPI_destroy(table);
        return nullptr;
    }
    fill(table->ididToElement, count, defaultValue);
    table->idCount = 0;
    table->size = size;
    table->retired = nullptr;

    QocuRequestTable* old = gQocuRequestTable;
    if (old) {
        // A table replacing another keeps the old one's arrays, which pairs may still point
        // into, until it is terminated itself, and takes over the hello callback that served it.
        QocuRequestTableRetired* kept = (QocuRequestTableRetired*)QoMemoryAPI_create(sizeof(QocuRequestTableRetired));
        if (!kept) {
            QoMemoryAPI_destroy(table->ididToElement);
            QoMemoryAPI_destroy(table);
            return nullptr;
        }
        // The old current array goes in front of those it had already retired, so one chain keeps
        // them all.
        kept->elements = old->ididToElement;
        kept->next = old->retired;
        table->retired = kept;
        // Asked while the old table still exists, as its address identifies the registration.
        // Enabling waits until the global is switched, because it registers whatever the global
        // holds.
        const bool installed = QocGetHelloCallback() == QocuHelloRequestTableCB && QocGetHelloCallbackData() == old;
        QoMemoryAPI_destroy(old);
        gQocuRequestTable = table;
        if (installed)
            QocuRequestTableEnable();
        return table;
    }
    gQocuRequestTable = table;
    return table;
}

// Never shrinks: a size not above the present one returns 1 at once. The table record keeps its
// address, so a registered callback needs no renewal.
int QocuRequestTableResize(int newsize, QocRequest* defaultValue)
{
    QocuRequestTable* table = gQocuRequestTable;
    if (!table) {
        QoWarning(0, "QocuRequestTableResize: there is no request table.\n");
        return 0;
    }
    if (table->size >= newsize)
        return 1;
    // Pairs started through the table point into its array, so the array is never moved:
    // the table grows into a new one and keeps the old one until it is terminated.
    const size_t oldCount = elementCount(table->size);
    const size_t newCount = elementCount(newsize);
    QocRequest* grown = allocElements(newCount);
    QocuRequestTableRetired* retired = (QocuRequestTableRetired*)QoMemoryAPI_create(sizeof(QocuRequestTableRetired));
    if (!grown || !retired) {
        QoMemoryAPI_destroy(grown);
        QoMemoryAPI_destroy(retired);
        return 0;
    }
    for (size_t i = 0; i < oldCount; ++i)
        grown[i] = table->ididToElement[i];
    fill(grown + oldCount, newCount - oldCount, defaultValue);
    retired->elements = table->ididToElement;
    retired->next = table->retired;
    table->retired = retired;
    table->ididToElement = grown;
    table->size = newsize;
    return 1;
}

// Invalidates every element pointer handed out, including those held by pairs. The callback is
// removed only if it serves this table, so another one stays installed.
void QocuRequestTableTerm()
{
    QocuRequestTable* table = gQocuRequestTable;
    if (!table)
        return;
    if (QocGetHelloCallback() == QocuHelloRequestTableCB && QocGetHelloCallbackData() == table)
        QocuRequestTableDisable();
    freeTable(table);
    gQocuRequestTable = nullptr;
}

int QocuRequestTableGetSize() { return gQocuRequestTable ? gQocuRequestTable->size : 0; }

QocuRequestTable* QocuRequestTableGet() { return gQocuRequestTable; }

QocRequest* QocuRequestTableGetRequestPtr(int id1, int id2)
{
    if (!gQocuRequestTable) {
        QoWarning(0, "QocuRequestTableGetRequestPtr: there is no request table.\n");
        return nullptr;
    }
    return elementFor(gQocuRequestTable, id1, id2, "QocuRequestTableGetRequestPtr");
}

// Copies into the element in place, so pairs already pointing at it see the new values.
void QocuRequestTableSetRequest(int id1, int id2, const QocRequest* request)
{
    QocRequest* element = QocuRequestTableGetRequestPtr(id1, id2);
    if (element && request)
        QocRequestCopy(request, element);
}

// Both models of the pair must be set. Without a table, or with an id out of range, out is left
// unchanged.
void QocuRequestTableGetRequest(QocModelPair* p, QocRequest* out)
{
    QocRequest* element = QocuRequestTableGetRequestPtr(p->model1->mRequestID, p->model2->mRequestID);
    if (element && out)
        QocRequestCopy(element, out);
}

// Works on the table given at registration, not on the global. The pair gets a pointer, not a
// copy, and keeps its present request when an id is out of range.
void QocuHelloRequestTableCB(QocModelPair* p, void* userData)
{
    QocuRequestTable* table = (QocuRequestTable*)userData;
    if (!table || !p->model1 || !p->model2)
        return;
    QocRequest* element = elementFor(table, p->model1->mRequestID, p->model2->mRequestID, "QocuHelloRequestTableCB");
    if (element)
        p->request = element;
}

// Called before any table exists, this registers null and the callback does nothing; it must then
// be called again after the first Init.
void QocuRequestTableEnable() { QocSetHelloCallback(QocuHelloRequestTableCB, gQocuRequestTable); }

// Clears whichever hello callback is installed, which is why termination checks the registration
// first.
void QocuRequestTableDisable() { QocSetHelloCallback(nullptr, nullptr); }
