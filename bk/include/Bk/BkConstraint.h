#ifndef BK_CONSTRAINT_H
#define BK_CONSTRAINT_H

#include "Bk/BkBaseUserData.h"

namespace Bk {

/// The object-layer constraint that owns one dynamics constraint record. This form carries
/// what the dynamics record reaches through its owner: its name, printed by the record's
/// warnings.
class BkConstraint : public BkBaseUserData {
public:
    BkConstraint();
    ~BkConstraint() override;
};

} // namespace Bk

#endif
