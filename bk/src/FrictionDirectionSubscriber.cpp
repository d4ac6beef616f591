/*
 * Defines the destructor, whose body does no work of its own.
 */
#include "Bk/FrictionDirectionSubscriber.h"

namespace Bk {

FrictionDirectionSubscriber::~FrictionDirectionSubscriber() {}

} // namespace Bk
