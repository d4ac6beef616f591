/*
 * Delivers one intersect event over and over to two Reader subscribers and counts the allocations.
 * No collision takes place: the test fills an intersect record and creates the contact records by
 * hand, and the deliver lambda wraps them in stack objects and passes them to the handler's
 * subscriber list. One uncounted delivery precedes the hundred measured ones.
 */
#include <gtest/gtest.h>

#include <string.h>

#include "AllocCount.h"
#include "Bk/BkContactMaterial.h"
#include "Bk/BkDynamicsContact.h"
#include "Bk/BkDynamicsContactInput.h"
#include "Bk/BkFrame.h"
#include "Bk/BkIntersectResult.h"
#include "Bk/BkPart.h"
#include "Bk/BkSubscriberListResponseHandler.h"
#include "Bk/BkUniverse.h"
#include "QocContact.h"
#include "QodBaseConstraint.h"
#include "QodContact.h"

namespace {

// Reads what an intersect subscriber typically reads: the contacts of the result and the
// dynamics contacts of the input.
struct Reader : Bk::BkUniverse::IntersectSubscriber {
    void notifyDisjoint(Bk::BkUniverse::eIntersectEventType, Bk::BkIntersectResult*) override {}
    void notifyIntersect(Bk::BkUniverse::eIntersectEventType, Bk::BkIntersectResult* result,
                         Bk::BkDynamicsResponseInput* input) override
    {
        for (auto it = result->collisionContactBegin(); it != result->collisionContactEnd(); ++it) {
            Bk::BkReal p[3];
            (*it).getPosition(p, 1);
            // The sum is never checked; it only gives the values read a use.
            sum += p[0] + (*it).getPenetration();
        }
        // The input arrives as its base type, so its class is tested before the static_cast below;
        // an input of another class ends the read here.
        if (!input->isOfClassType(Bk::BkDynamicsContactInput::getStaticClassType()))
            return;
        auto* contacts = static_cast<Bk::BkDynamicsContactInput*>(input);
        for (auto it = contacts->dynamicsContactBegin(); it != contacts->dynamicsContactEnd(); ++it) {
            sum += (*it)->getSlidingVelocity()[0];
            (*it)->getContactProperties();
        }
    }
    double sum = 0;
};

} // namespace

// Events reach subscribers through stack values over the records: a steady delivery, its
// contact views and iterators, and refilling a contact from the same material allocate nothing.
TEST(BkIntersectEventAlloc, SteadyDeliveryAllocatesNothing)
{
    Bk::BkFrame::release();
    Bk::BkUniverse& universe = Bk::BkFrame::instance()->getUniverse();
    Bk::BkPart* part = new Bk::BkPart(1.0);
    universe.addPart(part);
    QodBaseConstraint* records[2];
    // The loop variable is a reference to the pointer, so the created records are stored in the
    // array itself.
    for (QodBaseConstraint*& c : records) {
        c = QodContactCreate(universe.getQodWorld());
        QodContactSetBodies(c, part->getQodBody(), nullptr);
    }
    QodContactInsertAfter(records[0], records[1]);
    Bk::BkContactMaterial material;
    material.setName("steady");

    QocContact contacts[4];
    // Zeroing gives Reader defined values in the fields that the test leaves unset.
    memset(contacts, 0, sizeof contacts);
    QocIntersectResult record;
    memset(&record, 0, sizeof record);
    record.contacts = contacts;
    record.contactMaxCount = 4;
    record.contactCount = 4;

    Reader a, b;
    Bk::BkSubscriberListResponseHandler handler;
    // Both readers register for the same pair of zeros and the same event, so a single list lookup
    // in deliver serves them both.
    handler.addIntersectSubscriber(0, 0, Bk::BkUniverse::kEventActive, &a, 0);
    handler.addIntersectSubscriber(0, 0, Bk::BkUniverse::kEventActive, &b, 0);
    auto deliver = [&] {
        // Refilling the first record belongs to the measured work, so every delivery covers the
        // copy from the material as well as the notification.
        QodContactSetParams(records[0], &material);
        Bk::BkIntersectResult result(&record);
        Bk::BkDynamicsContactInput input(records[0]);
        if (Bk::BkSubscriberListResponse* list = handler.getIntersectSubscriberList(0, 0, Bk::BkUniverse::kEventActive))
            list->notifyIntersect(Bk::BkUniverse::kEventActive, &result, &input);
    };
    deliver(); // the first delivery makes the name copy and the contact-properties views

    sAllocations = 0;
    sCounting = true;
    for (int i = 0; i < 100; ++i)
        deliver();
    sCounting = false;
    EXPECT_EQ(sAllocations.load(), 0);

    // These records were made directly in the universe's world, so the test destroys them itself,
    // before the release.
    for (QodBaseConstraint* c : records)
        QodContactDestroy(c);
    Bk::BkFrame::release();
}
