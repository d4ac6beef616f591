#ifndef BK_TRI_LIST_MEM_PROVIDER_H
#define BK_TRI_LIST_MEM_PROVIDER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkStdAllocator.h"

#include <map>

struct QocTriangleList;

namespace Bk {

/// Lends scratch triangle lists to the object layer. Pair tests and rays against a triangle
/// list never write into the list a model holds; they copy it into a scratch list whose
/// buffer the list's generators fill. The provider keeps such lists per client (the bridge
/// registers one per worker thread) and one default list of 128 triangles for the ray
/// queries.
///
/// A process-wide singleton, made on first use; at exit it destroys every client's lists and
/// its default list. It has no lock: clients register and unregister on the host's thread,
/// and during a threaded step each worker uses only its own list.
class BkTriListMemProvider {
public:
    typedef BkArray<QocTriangleList*> TriListArray;
    typedef std::map<void*, TriListArray, std::less<void*>, BkStdAllocator<std::pair<void* const, TriListArray>>>
        TriListMap;

    static BkTriListMemProvider& instance();

    /// Gives a client that is not registered yet triListCount lists of initTriangleCount
    /// triangles each; a registered client keeps the lists it has.
    void registerClient(void* client, int triListCount, int initTriangleCount);
    /// Destroys the client's lists; a client that is not registered is ignored.
    void unregisterClient(void* client);
    /// The client's list at index. An unregistered client or an index outside its lists is a
    /// failed assertion; null when the fatal-error handler returns.
    QocTriangleList* getTriList(void* client, int index);
    /// The list of 128 triangles that the ray queries share.
    QocTriangleList* getDefaultTriList() const { return mDefaultTriList; }

    /// A triangle list without generators, of zero dimensions, with an empty buffer for
    /// triangleMaxCount triangles; null when memory runs out.
    static QocTriangleList* createTriList(int triangleMaxCount);
    /// Frees the list's triangle buffer, then the list; null is ignored.
    static void destroyTriList(QocTriangleList* list);

private:
    BkTriListMemProvider();
    virtual ~BkTriListMemProvider();
    BkTriListMemProvider(const BkTriListMemProvider&) = delete;
    BkTriListMemProvider& operator=(const BkTriListMemProvider&) = delete;

    /// triListCount new lists of initTriangleCount triangles each.
    static TriListArray _createTriListArray(int triListCount, int initTriangleCount);
    static void destroyTriListArray(TriListArray& lists);

    QocTriangleList* mDefaultTriList;
    TriListMap mTriListArrays;
};

} // namespace Bk

BK_API_END

#endif
