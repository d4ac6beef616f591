/*
 * Numbers part pointers in the order they are first asked for; a pointer already in mMapping keeps
 * its number.
 */
#include "Bk/ICD/BkMappingPartIDMap.h"

namespace Bk {
namespace ICD {

unsigned int BkMappingPartIDMap::map(BkPart* part)
{
    auto found = mMapping.find(part);
    if (found != mMapping.end()) {
        return found->second;
    }
    const unsigned int id = mCurID++;
    mMapping.emplace(part, id);
    return id;
}

} // namespace ICD
} // namespace Bk
