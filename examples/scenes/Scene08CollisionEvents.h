#ifndef BRAKAN_SCENE08_COLLISION_EVENTS_H
#define BRAKAN_SCENE08_COLLISION_EVENTS_H

// A ball of restitution 0.8 bouncing on the ground under an intersect subscriber of the
// first, active and disjoint events, and a box falling through a sensor sphere.

#include <vector>

#include "SceneCommon.h"

namespace Scene {

/// What the bouncing ball's subscriber saw.
struct CollisionEventsRun {
    std::vector<int> events;   ///< the event types in the order they came (BkUniverse::eIntersectEventType)
    int bounces = 0;           ///< first events
    bool bracketed = false;    ///< every bounce is one first, any actives, one disjoint, the last maybe open
    int intersectCalls = 0;    ///< notifyIntersect calls
    int faultyCalls = 0;       ///< notifyIntersect calls failing a check on the pair, its contacts or its input
    int callsAfterRemoval = 0; ///< calls in the 60 steps after the subscriber was removed

    // The sensor's part of the scene.
    int sensorFirstEvents = 0;    ///< first events of the sensor with the falling box
    int sensorContactCount = -1;  ///< the largest contact count of those events
    bool fallUnchanged = false;   ///< z(t) of the box bit-identical to its fall without the sensor
    double boxHeightAtSensor = 0; ///< the box's z at its first sensor event
};

/// Both parts of the scene, each in a fresh frame.
CollisionEventsRun runCollisionEvents();

/// The events against their expected order and contents.
Report collisionEventsReport();

} // namespace Scene

#endif
