#ifndef BK_LEVEL_SET_H
#define BK_LEVEL_SET_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkGeometry.h"

namespace Bk {

/// The base of the level-set shapes: a narrow-band signed distance field. So far it is the
/// class alone, without a record; the concrete level sets give their own clone.
class BkLevelSet : public BkGeometry {
public:
    ~BkLevelSet() override;

    BK_DERIVED_CLASS_ID(kBkLevelSet_ID, BkGeometry)
    const char* getClassName() const override { return "BkLevelSet"; }
    BkGeometry* clone() const override = 0;

protected:
    /// No record.
    BkLevelSet() {}
};

} // namespace Bk

BK_API_END

#endif
