#ifndef BK_ICD_PRODUCER_PART_H
#define BK_ICD_PRODUCER_PART_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkStepperBase.h"
#include "Bk/BkUniverseObserver.h"
#include "Bk/ICD/BkConsumerPart.h"
#include "Bk/ICD/BkMappingPartID.h"

#include <set>

namespace Bk {
namespace ICD {

/// A frame stepper that reports the parts of one universe to registered consumers: a part's
/// arrival and departure as they happen, and after every step (in the frame's post-update
/// phase) the state of every part, in the universe's part order. Parts are numbered by the
/// mapping, which the producer borrows and which must outlive it; consumers are borrowed too.
/// Each notification walks a copy of the consumer set, so a consumer may register or unregister
/// consumers from inside a call. Once the universe is destroyed the producer sends nothing.
/// The host adds the producer to the frame (BkFrame::addStepper), which then owns it.
class BkProducerPart : public BkStepperBase, private BkUniverseObserver {
public:
    /// Priority 5. Observes universe with its content replayed, so the parts already in it get
    /// their numbers now, in part order (no consumer is told yet).
    BkProducerPart(BkUniverse* universe, BkMappingPartID* mappingPartId);
    /// While the universe lives, stops observing it with the content replayed: every consumer
    /// still registered is told that every part was removed.
    ~BkProducerPart() override;

    const char* getClassName() const override { return "BkProducerPart"; }

    /// Adds or removes a consumer; one registered twice is told once.
    virtual void registerConsumer(BkConsumerPart* consumer);
    virtual void unRegisterConsumer(BkConsumerPart* consumer);

    /// Tells every consumer that part arrived or left, under its number.
    void onPartAdded(BkPart* part) override;
    void onPartRemoved(BkPart* part) override;
    /// Forgets the universe.
    void onUniverseAboutToBeDestroyed() override;

protected:
    void preUpdateImpl() override {}
    void detectCollisionsImpl(BkReal) override {}
    void advanceKinematicsImpl(BkReal) override {}
    void solveDynamicsImpl(BkReal) override {}
    void revertDynamicsImpl() override {}
    void advanceDynamicsImpl(BkReal) override {}
    /// Sends every consumer the state of every part.
    void postUpdateImpl() override;

private:
    typedef std::set<BkConsumerPart*> ConsumerSet;

    ConsumerSet mConsumers;          ///< by identity, borrowed
    BkMappingPartID* mMappingPartId; ///< borrowed
    BkUniverse* mUniverse;           ///< the universe watched; null once destroyed
};

} // namespace ICD
} // namespace Bk

BK_API_END

#endif
