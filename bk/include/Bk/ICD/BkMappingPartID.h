#ifndef BK_ICD_MAPPING_PART_ID_H
#define BK_ICD_MAPPING_PART_ID_H

#include "Bk/BkExport.h"
BK_API_BEGIN

namespace Bk {

class BkPart;

namespace ICD {

/// Gives every part the number under which a producer reports it.
class BkMappingPartID {
public:
    virtual unsigned int map(BkPart* part) = 0;

protected:
    ~BkMappingPartID() {}
};

} // namespace ICD
} // namespace Bk

BK_API_END

#endif
