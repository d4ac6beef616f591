/*
 * Prints part events to standard output, naming the part by its numeric id. An update takes five
 * lines: the id, then position, orientation, linear velocity and angular velocity. Components are
 * written with %f, so they show six decimals: 0.5 appears as 0.500000.
 */
#include "Bk/ICD/BkConsumerPartPrinter.h"

#include <stdio.h>

namespace Bk {
namespace ICD {

void BkConsumerPartPrinter::partAdded(unsigned int id) { printf("Part %u added.\n", id); }

void BkConsumerPartPrinter::partRemoved(unsigned int id) { printf("Part %u removed.\n", id); }

void BkConsumerPartPrinter::partUpdated(unsigned int id, const BkVector3& position, const BkVector3& orientation,
                                        const BkVector3& linearVelocity, const BkVector3& angularVelocity)
{
    printf("Part %u updated.\n", id);
    printf("Position X:%f Y:%f Z:%f\n", position[0], position[1], position[2]);
    printf("Orientation X:%f Y:%f Z:%f\n", orientation[0], orientation[1], orientation[2]);
    printf("linearVelocity X:%f Y:%f Z:%f\n", linearVelocity[0], linearVelocity[1], linearVelocity[2]);
    printf("angularVelocity X:%f Y:%f Z:%f\n", angularVelocity[0], angularVelocity[1], angularVelocity[2]);
}

} // namespace ICD
} // namespace Bk
