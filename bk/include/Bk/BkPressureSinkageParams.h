#ifndef BK_PRESSURE_SINKAGE_PARAMS_H
#define BK_PRESSURE_SINKAGE_PARAMS_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkTireModelParams.h"

namespace Bk {

/// The base of the pressure-sinkage parameter kinds of a soft terrain. It has no
/// fields and its clone() gives null. Its id list continues with the soft-terrain
/// tire's (360, 359, 355), although it is a separate root.
class BkPressureSinkageParams {
public:
    BkPressureSinkageParams() {}

    /// Whether the object is of the class with the given id or derives from it, and whether it is of exactly that
    /// class.
    virtual bool isOfClassType(int id) const { return BkBase::containsClassID(getIDVector(), id); }
    virtual bool isOfExactClassType(int id) const { return id == kBkPressureSinkageParams_ID; }
    virtual ~BkPressureSinkageParams() {}
    /// A new copy owned by the caller; the base gives null.
    virtual BkPressureSinkageParams* clone() const { return nullptr; }

    static int getStaticClassType() { return kBkPressureSinkageParams_ID; }
    static const IDVector& getIDVector();

    BK_PARAMS_MEMORY_OPERATORS
};

} // namespace Bk

BK_API_END

#endif
