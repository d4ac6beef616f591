#include "Bk/BkPartMergeData.h"

namespace Bk {

void BkPartMergeData::addRigidLink(BkConstraint*) {}

void BkPartMergeData::removeRigidLink(BkConstraint*) {}

} // namespace Bk
