#ifndef BK_ICD_CONSUMER_PART_H
#define BK_ICD_CONSUMER_PART_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkVector3.h"

namespace Bk {
namespace ICD {

/// Receives the parts of one universe by number from a BkProducerPart: a part's arrival and
/// departure, and after every step its position, orientation (Euler angles in the default
/// order) and world velocities. Consumers are never deleted through this interface.
class BkConsumerPart {
public:
    virtual void partAdded(unsigned int id) = 0;
    virtual void partRemoved(unsigned int id) = 0;
    virtual void partUpdated(unsigned int id, const BkVector3& position, const BkVector3& orientation,
                             const BkVector3& linearVelocity, const BkVector3& angularVelocity) = 0;

protected:
    ~BkConsumerPart() {}
};

} // namespace ICD
} // namespace Bk

BK_API_END

#endif
