#ifndef BK_ICD_CONSUMER_PART_PRINTER_H
#define BK_ICD_CONSUMER_PART_PRINTER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/ICD/BkConsumerPart.h"

namespace Bk {
namespace ICD {

/// A consumer that writes every notification to standard output.
class BkConsumerPartPrinter : public BkConsumerPart {
public:
    BkConsumerPartPrinter() {}

    /// "Part <id> added."
    void partAdded(unsigned int id) override;
    /// "Part <id> removed."
    void partRemoved(unsigned int id) override;
    /// "Part <id> updated." and one line for each of the four vectors.
    void partUpdated(unsigned int id, const BkVector3& position, const BkVector3& orientation,
                     const BkVector3& linearVelocity, const BkVector3& angularVelocity) override;
};

} // namespace ICD
} // namespace Bk

BK_API_END

#endif
