/*
 * Checks the engine's intersect events in two separate worlds. In the first, an EventLog
 * subscribed to three event kinds follows a bouncing ball, and bracketed tests the recorded order.
 * In the second, sensorFall drops a box through a sensor with a log attached, then again without
 * sensor or log, and the two height series are compared. runCollisionEvents gathers both parts
 * into one CollisionEventsRun, which collisionEventsReport judges.
 */
#include "Scene08CollisionEvents.h"

#include <math.h>

#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkContactMaterial.h"
#include "Bk/BkDynamicsContact.h"
#include "Bk/BkDynamicsContactInput.h"
#include "Bk/BkIntersectResult.h"
#include "Bk/BkSphere.h"

using namespace Bk;

namespace Scene {

namespace {

// Logs every event and checks each intersect call against the pair it should report: the
// two parts, touching, with contacts whose normals are vertical.
class EventLog : public BkUniverse::IntersectSubscriber {
public:
    // The order of the parts matters for the height alone: heightAtFirst is read from b, so the
    // moving part goes second. The log keeps bare pointers and must not be called after the parts
    // are gone.
    EventLog(BkPart* a, BkPart* b, bool wantsContacts) : mA(a), mB(b), mWantsContacts(wantsContacts) {}

    // Only the event type is kept here. A disjoint event therefore adds to events but not to
    // calls, and its pair is not checked.
    void notifyDisjoint(BkUniverse::eIntersectEventType type, BkIntersectResult*) override { events.push_back(type); }
    void notifyIntersect(BkUniverse::eIntersectEventType type, BkIntersectResult* result,
                         BkDynamicsResponseInput* response) override
    {
        events.push_back(type);
        ++calls;
        // Keeps the largest count seen. The starting -1 sets "no call came" apart from "calls came
        // with 0 contacts", which is what the sensor should give.
        contactCount = result->getContactCount() > contactCount ? result->getContactCount() : contactCount;
        if (!sound(result, response))
            ++faulty;
        // NaN marks the height as not yet taken, so later first events leave it alone.
        if (type == BkUniverse::kEventFirst && isnan(heightAtFirst))
            heightAtFirst = mB->getPosition()[2];
    }

    std::vector<int> events;
    int calls = 0;
    int faulty = 0;
    int contactCount = -1;
    double heightAtFirst = NAN;

private:
    bool sound(BkIntersectResult* result, BkDynamicsResponseInput* response) const
    {
        BkPart *p = nullptr, *q = nullptr;
        result->getEntityPair(&p, &q);
        // The engine may name the two parts in either order, so both are accepted.
        if (!((p == mA && q == mB) || (p == mB && q == mA)) || !result->isPairTouching())
            return false;
        // A sensor's log stops here, since its events are expected to carry no contacts to
        // inspect.
        if (!mWantsContacts)
            return true;
        // The class type is tested before the static_cast below, which would otherwise be applied
        // to a response of another kind.
        if (result->getContactCount() < 1 || !response || !response->isOfClassType(kBkDynamicsContactInput_ID))
            return false;
        const BkDynamicsContactInput* input = static_cast<const BkDynamicsContactInput*>(response);
        int vertical = 0;
        for (auto it = input->dynamicsContactBegin(); it != input->dynamicsContactEnd(); ++it) {
            double n[3];
            (*it)->getNormal(n);
            // The normal's sign depends on which part comes first, so (0, 0, 1) and (0, 0, -1)
            // both count as vertical.
            if (fabs(n[0]) <= 1e-9 && fabs(n[1]) <= 1e-9 && fabs(fabs(n[2]) - 1) <= 1e-9)
                ++vertical;
            else
                return false;
        }
        // An input that lists no contacts at all fails here, even if the result reported some.
        return vertical > 0;
    }

    BkPart* mA;
    BkPart* mB;
    bool mWantsContacts;
};

// The default contact material's restitution e, threshold 0.1.
void restitution(Bk::BkUniverse* u, double e)
{
    // World's constructor sets this same material's restitution to 0, so the call has to follow
    // it.
    Bk::BkContactMaterial* cm = u->getContactMaterial(nullptr, nullptr);
    cm->setRestitution(e);
    cm->setRestitutionThreshold(0.1);
}

// True when the events read (first, active*, disjoint)* (first, active*)?.
bool bracketed(const std::vector<int>& events)
{
    // True while a contact has begun and not ended. First, active, disjoint, first passes with the
    // last one left open; first, first fails, and so does a leading active or disjoint. An empty
    // list passes, so the bounce count has to be checked separately.
    bool open = false;
    for (int e : events) {
        if (e == BkUniverse::kEventFirst) {
            if (open)
                return false;
            open = true;
        } else if (e == BkUniverse::kEventActive || e == BkUniverse::kEventDisjoint) {
            if (!open)
                return false;
            open = e == BkUniverse::kEventActive;
        } else {
            return false;
        }
    }
    return true;
}

// The box's heights over 180 steps of its fall from z = 5, through the sensor when a log is
// asked for.
std::vector<double> sensorFall(EventLog** log)
{
    // This World is destroyed on return, but the EventLog handed out through log lives on and
    // belongs to the caller.
    World world;
    Bk::BkUniverse* u = world.universe;
    ground(u);
    Bk::BkPart* box = body(u, 1, new Bk::BkBox(0.2, 0.2, 0.2), Bk::BkVector3(0, 0, 5));
    if (log) {
        // Made without a shape, so that the geometry added below can be given the sensor response
        // ID before it is attached.
        Bk::BkPart* sensor = staticPart(u, nullptr, Bk::BkVector3(0, 0, 3));
        Bk::BkCollisionGeometry* cg = new Bk::BkCollisionGeometry(new Bk::BkSphere(0.5));
        cg->setResponseID(Bk::BkUniverse::kResponseSensor);
        sensor->addCollisionGeometry(cg);
        *log = new EventLog(sensor, box, false);
        // Subscribed to first events alone, so the log's calls equal the number of times the box
        // entered the sensor.
        u->addIntersectSubscriber(Bk::BkUniverse::kResponseSensor, Bk::BkUniverse::kResponsePart,
                                  Bk::BkUniverse::kEventFirst, *log, 0);
    }
    std::vector<double> z;
    for (int i = 0; i < 180; ++i) {
        world.steps(1);
        z.push_back(box->getPosition()[2]);
    }
    // The log outlives this World, so it is unsubscribed while the universe still exists.
    if (log)
        u->removeIntersectSubscriber(Bk::BkUniverse::kResponseSensor, Bk::BkUniverse::kResponsePart,
                                     Bk::BkUniverse::kEventFirst, *log);
    return z;
}

} // namespace

CollisionEventsRun runCollisionEvents()
{
    CollisionEventsRun run;
    {
        // The inner block ends this World before sensorFall makes its own. World's constructor
        // releases the current frame, so two of them must not overlap.
        World world;
        Bk::BkUniverse* u = world.universe;
        Bk::BkPart* floor = ground(u);
        restitution(u, 0.8);
        // The ball's bottom starts 0.5 m above the ground. An ideal bounce keeps 0.8 * 0.8 = 0.64
        // of the height, about 0.32 m after the first, which leaves room for several bounces in
        // 180 steps.
        Bk::BkPart* ball = body(u, 1, new Bk::BkSphere(0.2), Bk::BkVector3(0, 0, 0.7));
        EventLog log(floor, ball, true);
        const Bk::BkUniverse::eIntersectEventType kinds[3] = {Bk::BkUniverse::kEventFirst, Bk::BkUniverse::kEventActive,
                                                              Bk::BkUniverse::kEventDisjoint};
        for (Bk::BkUniverse::eIntersectEventType e : kinds)
            u->addIntersectSubscriber(Bk::BkUniverse::kResponsePart, Bk::BkUniverse::kResponsePart, e, &log, 0);
        world.steps(180);
        for (Bk::BkUniverse::eIntersectEventType e : kinds)
            u->removeIntersectSubscriber(Bk::BkUniverse::kResponsePart, Bk::BkUniverse::kResponsePart, e, &log);
        run.events = log.events;
        for (int e : log.events)
            run.bounces += e == Bk::BkUniverse::kEventFirst;
        run.bracketed = bracketed(log.events);
        run.intersectCalls = log.calls;
        run.faultyCalls = log.faulty;
        // The size of events is compared rather than calls, because it also grows on disjoint
        // events.
        const size_t before = log.events.size();
        world.steps(60);
        run.callsAfterRemoval = static_cast<int>(log.events.size() - before);
    }
    EventLog* log = nullptr;
    const std::vector<double> through = sensorFall(&log);
    run.sensorFirstEvents = log->calls;
    // Added to the ball's count, so a bad sensor event fails the same check in the report.
    run.faultyCalls += log->faulty;
    run.sensorContactCount = log->contactCount;
    run.boxHeightAtSensor = log->heightAtFirst;
    delete log;
    // Compares the 180 heights with ==, without tolerance, so it relies on two equal runs giving
    // equal results.
    run.fallUnchanged = through == sensorFall(nullptr);
    return run;
}

Report collisionEventsReport()
{
    const CollisionEventsRun run = runCollisionEvents();
    Report report("Scene 8: collision events");
    report.above("bounces (first events) in 180 steps", run.bounces, 1);
    report.holds("each bounce: one first, any actives, one disjoint, in order", run.bracketed);
    report.holds("every call: the ball and the ground, touching, contacts of normal +-(0, 0, 1)", run.faultyCalls == 0);
    report.holds("no call after the subscriber was removed", run.callsAfterRemoval == 0);
    report.within("first events of the sensor with the falling box", run.sensorFirstEvents, 1, 0);
    report.within("contacts of the sensor's event", run.sensorContactCount, 0, 0);
    // If the sensor never fired the height is still NaN, and the comparison fails as it should.
    report.below("box height at the sensor's event, m (sensor top 3.5 + half box 0.1)", run.boxHeightAtSensor, 3.6);
    report.holds("the fall through the sensor is bit-identical to the fall without it", run.fallUnchanged);
    return report;
}

} // namespace Scene
