#include "Bk/BkTriListMemProvider.h"

#include "Bk/BkMessage.h"
#include "QoMemoryAPI.h"
#include "QocTriangleList.h"

namespace Bk {

BkTriListMemProvider& BkTriListMemProvider::instance()
{
    static BkTriListMemProvider provider;
    return provider;
}

BkTriListMemProvider::BkTriListMemProvider() : mDefaultTriList(createTriList(128)) {}

BkTriListMemProvider::~BkTriListMemProvider()
{
    for (TriListMap::iterator it = mTriListArrays.begin(); it != mTriListArrays.end(); ++it) {
        destroyTriListArray(it->second);
    }
    mTriListArrays.clear();
    destroyTriList(mDefaultTriList);
    mDefaultTriList = nullptr;
}

void BkTriListMemProvider::registerClient(void* client, int triListCount, int initTriangleCount)
{
    if (mTriListArrays.find(client) != mTriListArrays.end()) {
        return;
    }
    mTriListArrays[client] = _createTriListArray(triListCount, initTriangleCount);
}

void BkTriListMemProvider::unregisterClient(void* client)
{
    TriListMap::iterator it = mTriListArrays.find(client);
    if (it == mTriListArrays.end()) {
        return;
    }
    destroyTriListArray(it->second);
    mTriListArrays.erase(it);
}

QocTriangleList* BkTriListMemProvider::getTriList(void* client, int index)
{
    TriListMap::iterator it = mTriListArrays.find(client);
    const bool registered = it != mTriListArrays.end();
    BkAssertImplementation(__FILE__, 500, registered, "BkTriListMemProvider::getTriList client not registered.\n");
    if (!registered) {
        return nullptr;
    }
    const TriListArray& lists = it->second;
    const bool inRange = index >= 0 && static_cast<size_t>(index) < lists.size();
    BkAssertImplementation(__FILE__, 504, inRange, "BkTriListMemProvider::getTriList: indices out of range.\n");
    return inRange ? lists[static_cast<size_t>(index)] : nullptr;
}

QocTriangleList* BkTriListMemProvider::createTriList(int triangleMaxCount)
{
    // The record is made under the kind's fixed id rather than through the kind's create
    // function, which would start the collision framework when nobody holds it: the provider
    // lives to the end of the process, before and after the collision layer runs.
    QocTriangleList* list = static_cast<QocTriangleList*>(QoMemoryAPI.create(sizeof(QocTriangleList)));
    if (!list) {
        return nullptr;
    }
    QocGeometryInitObject(&list->m_g, kQocGeometryTriangleList);
    QocTriangleListSetBBDimensions(&list->m_g, 0, 0, 0);
    QocTriangleListInit(list);
    const int capacity = triangleMaxCount > 0 ? triangleMaxCount : 0;
    QocUserTriangle* buffer = nullptr;
    if (capacity > 0) {
        buffer = static_cast<QocUserTriangle*>(QoMemoryAPI.create(sizeof(QocUserTriangle) * size_t(capacity)));
        if (!buffer) {
            QocTriangleListDestroy(&list->m_g);
            return nullptr;
        }
    }
    QocTriangleListSetList(&list->m_g, buffer, 0, capacity);
    return list;
}

void BkTriListMemProvider::destroyTriList(QocTriangleList* list)
{
    if (!list) {
        return;
    }
    QoMemoryAPI.destroy(list->triangleList);
    // The kind's own destroy function, not the registry's, which is gone once the collision
    // layer has stopped.
    QocTriangleListDestroy(&list->m_g);
}

BkTriListMemProvider::TriListArray BkTriListMemProvider::_createTriListArray(int triListCount, int initTriangleCount)
{
    TriListArray lists;
    for (int i = 0; i < triListCount; ++i) {
        lists.push_back(createTriList(initTriangleCount));
    }
    return lists;
}

void BkTriListMemProvider::destroyTriListArray(TriListArray& lists)
{
    for (size_t i = 0; i < lists.size(); ++i) {
        destroyTriList(lists[i]);
    }
    lists.clear();
}

} // namespace Bk
