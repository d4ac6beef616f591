#ifndef BK_DYNAMICS_RESPONSE_INPUT_H
#define BK_DYNAMICS_RESPONSE_INPUT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkBase.h"
#include "Bk/BkClassID.h"

namespace Bk {

/// The base of the inputs that accompany an intersect event beside its result. The bridge
/// passes a BkDynamicsContactInput (class id 276); a subscriber holding this base tests the
/// class id before it walks the contacts.
class BkDynamicsResponseInput {
public:
    /// The class's id list holds only its own id: both answer whether id is that one.
    virtual bool isOfClassType(int id) const { return isOfExactClassType(id); }
    virtual bool isOfExactClassType(int id) const { return id == kBkDynamicsResponseInput_ID; }
    virtual ~BkDynamicsResponseInput() {}

    static int getStaticClassType() { return kBkDynamicsResponseInput_ID; }
    /// The single id 318.
    static const IDVector& getIDVector();

protected:
    BkDynamicsResponseInput() {}
    BkDynamicsResponseInput(const BkDynamicsResponseInput&) = default;
    BkDynamicsResponseInput& operator=(const BkDynamicsResponseInput&) = default;
};

} // namespace Bk

BK_API_END

#endif
