#ifndef BK_TIRE_MODEL_PARAMS_H
#define BK_TIRE_MODEL_PARAMS_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkBase.h"
#include "Bk/BkClassID.h"

#include <stddef.h>

/// The run-time class-id operations of a derived class of the tire and terrain
/// parameter families (see BK_DERIVED_CLASS_ID).
#define BK_PARAMS_DERIVED_CLASS_ID(ownID, ParentForIDs) BK_DERIVED_CLASS_ID(ownID, ParentForIDs)

/// Object allocation of the roots of the parameter families through the memory
/// function table; a failed allocation gives null and the constructor does not run.
#define BK_PARAMS_MEMORY_OPERATORS                                                                                     \
    static void* operator new(size_t bytes) noexcept { return ::Bk::BkMemory::create(bytes); }                         \
    static void* operator new(size_t, void* place) noexcept { return place; }                                          \
    static void operator delete(void* block) { ::Bk::BkMemory::destroy(block); }                                       \
    static void operator delete(void*, void*) {}

namespace Bk {

/// The base of the tire-model parameter sets that a contact material may own. It is
/// not a BkBase: the tire and terrain parameter families keep their own run-time
/// class ids (own id first, then the parent's list). The base holds no fields and
/// its clone() gives null. The sets live in blocks of the memory function table.
class BkTireModelParams {
public:
    BkTireModelParams() {}

    /// The class's id list holds only its own id: both answer whether id is that one.
    virtual bool isOfClassType(int id) const { return isOfExactClassType(id); }
    virtual bool isOfExactClassType(int id) const { return id == kBkTireModelParams_ID; }
    virtual ~BkTireModelParams() {}
    /// A new copy owned by the caller; the base gives null.
    virtual BkTireModelParams* clone() const { return nullptr; }

    static int getStaticClassType() { return kBkTireModelParams_ID; }
    static const IDVector& getIDVector();

    BK_PARAMS_MEMORY_OPERATORS
};

} // namespace Bk

BK_API_END

#endif
