#ifndef BK_HEIGHT_FIELD_H
#define BK_HEIGHT_FIELD_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The height-field shape: a regular grid of heights over a rectangle. So far it is the
/// class alone, without a record: its build and its queries come with the terrain code.

#include "Bk/BkGeometry.h"

namespace Bk {

class BkHeightField : public BkGeometry {
public:
    /// No record.
    BkHeightField() {}
    ~BkHeightField() override {}

    BK_DERIVED_CLASS_ID(kBkHeightField_ID, BkGeometry)
    const char* getClassName() const override { return "BkHeightField"; }
    /// The shape itself: it has no parameters of its own yet, so it is shared.
    BkGeometry* clone() const override;
};

} // namespace Bk

BK_API_END

#endif
