#include "Bk/BkID.h"

#include "Bk/BkCRC32.h"
#include "Bk/BkMessage.h"

#include <algorithm>
#include <string.h>

namespace Bk {

const BkID BkID::INVALID;

namespace {

// Made on first use, so ids may be registered by other load-time code; it is
// destroyed with the other statics at unload.
BkArray<BkID>& registry()
{
    static BkArray<BkID> ids;
    return ids;
}

// The first registered id of that number, or the registry's end.
const BkID* findRegistered(int number)
{
    const BkArray<BkID>& ids = registry();
    const BkID* it =
        std::lower_bound(ids.begin(), ids.end(), number, [](const BkID& id, int n) { return id.getNumber() < n; });
    return it != ids.end() && it->getNumber() == number ? it : ids.end();
}

} // namespace

BkID::BkID(int n) : m_idString("Unknown"), m_idNumber(n) {}

void BkID::reset(const char* s)
{
    m_idString.assign(s ? s : "");
    init();
}

void BkID::init()
{
    m_idNumber = m_idString.empty() ? -1 : calculateCRC32(m_idString.data(), static_cast<int>(m_idString.size()), 0);
}

bool BkID::registerID(const BkID& id)
{
    if (isRegistered(id)) {
        BkWarning(0, "BkID %s is already registered. The application make not work correctly.\n", id.getString());
        return false;
    }
    BkArray<BkID>& ids = registry();
    ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    return true;
}

void BkID::unregisterID(const BkID& id) { registry().eraseOnce(id); }

bool BkID::isRegistered(const BkID& id) { return findRegistered(id.m_idNumber) != registry().end(); }

const char* BkID::getIDName(int number)
{
    const BkID* found = findRegistered(number);
    return found != registry().end() ? found->getString() : "Unknown ID";
}

const BkArray<BkID>& BkID::getRegisteredIDArray() { return registry(); }

} // namespace Bk
