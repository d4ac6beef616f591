#ifndef BK_SHEARING_PARAMS_H
#define BK_SHEARING_PARAMS_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkTireModelParams.h"

namespace Bk {

/// The base of the shearing parameter kinds of a soft terrain. It has no fields and
/// its clone() gives null. Its id list continues with the soft-terrain tire's
/// (364, 359, 355), although it is a separate root.
class BkShearingParams {
public:
    BkShearingParams() {}

    /// Whether the object is of the class with the given id or derives from it, and whether it is of exactly that
    /// class.
    virtual bool isOfClassType(int id) const { return BkBase::containsClassID(getIDVector(), id); }
    virtual bool isOfExactClassType(int id) const { return id == kBkShearingParams_ID; }
    virtual ~BkShearingParams() {}
    /// A new copy owned by the caller; the base gives null.
    virtual BkShearingParams* clone() const { return nullptr; }

    static int getStaticClassType() { return kBkShearingParams_ID; }
    static const IDVector& getIDVector();

    BK_PARAMS_MEMORY_OPERATORS
};

} // namespace Bk

BK_API_END

#endif
