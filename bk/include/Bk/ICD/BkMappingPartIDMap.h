#ifndef BK_ICD_MAPPING_PART_ID_MAP_H
#define BK_ICD_MAPPING_PART_ID_MAP_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/ICD/BkMappingPartID.h"

#include <map>

namespace Bk {
namespace ICD {

/// Numbers parts 0, 1, 2, … in the order they are first seen. A number is never reused: a part
/// removed from its universe and added again keeps its number.
class BkMappingPartIDMap : public BkMappingPartID {
public:
    BkMappingPartIDMap() : mCurID(0) {}
    virtual ~BkMappingPartIDMap() {}

    /// The number stored for part; a part not seen before gets the next number.
    unsigned int map(BkPart* part) override;

private:
    unsigned int mCurID;                      ///< the next number to give
    std::map<BkPart*, unsigned int> mMapping; ///< by part identity
};

} // namespace ICD
} // namespace Bk

BK_API_END

#endif
