/*
 * Watches a universe and reports its parts to the registered consumers, naming a part by the id
 * that the mapping gives it. Additions and removals are passed on as they happen, and
 * postUpdateImpl sends the state of the universe's parts. Consumers, universe and mapping are raw
 * pointers that are not deleted here.
 */
#include "Bk/ICD/BkProducerPart.h"

#include "Bk/BkEulerAngles.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"

namespace Bk {
namespace ICD {

BkProducerPart::BkProducerPart(BkUniverse* universe, BkMappingPartID* mappingPartId)
    : BkStepperBase(5), mMappingPartId(mappingPartId), mUniverse(universe)
{
    if (mUniverse) {
        mUniverse->registerObserver(this, true);
    }
}

BkProducerPart::~BkProducerPart()
{
    // Null once the universe has announced its destruction, so a universe that has gone is not
    // called.
    if (mUniverse) {
        mUniverse->unregisterObserver(this, true);
    }
    mConsumers.clear();
}

void BkProducerPart::registerConsumer(BkConsumerPart* consumer) { mConsumers.insert(consumer); }

void BkProducerPart::unRegisterConsumer(BkConsumerPart* consumer) { mConsumers.erase(consumer); }

void BkProducerPart::onPartAdded(BkPart* part)
{
    const unsigned int id = mMappingPartId->map(part);
    // A copy, so that a consumer may register or unregister consumers during its call without
    // upsetting the loop; the change counts from the next event.
    const ConsumerSet consumers = mConsumers;
    for (BkConsumerPart* consumer : consumers) {
        consumer->partAdded(id);
    }
}

void BkProducerPart::onPartRemoved(BkPart* part)
{
    const unsigned int id = mMappingPartId->map(part);
    const ConsumerSet consumers = mConsumers;
    for (BkConsumerPart* consumer : consumers) {
        consumer->partRemoved(id);
    }
}

void BkProducerPart::onUniverseAboutToBeDestroyed() { mUniverse = nullptr; }

void BkProducerPart::postUpdateImpl()
{
    if (!mUniverse) {
        return;
    }
    const ConsumerSet consumers = mConsumers;
    const BkEulerAngles::BkEulerAnglesOrder order =
        static_cast<BkEulerAngles::BkEulerAnglesOrder>(BkEulerAngles::defaultEulerOrder);
    for (BkPart* part : mUniverse->getParts()) {
        // The same mapping serves all three events, which lets consumers match an update to an
        // earlier addition.
        const unsigned int id = mMappingPartId->map(part);
        BkVector3 orientation;
        part->getOrientationEulerAngles(&orientation[0], order);
        const BkVector3 position = part->getPosition();
        const BkVector3 linearVelocity = part->getLinearVelocity();
        const BkVector3 angularVelocity = part->getAngularVelocity();
        for (BkConsumerPart* consumer : consumers) {
            consumer->partUpdated(id, position, orientation, linearVelocity, angularVelocity);
        }
    }
}

} // namespace ICD
} // namespace Bk
