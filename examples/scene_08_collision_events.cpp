// Scene 8: a ball bouncing under a subscriber of the first, active and disjoint events,
// each call checked against the pair it reports, and a box falling through a sensor,
// whose one event carries no contact and leaves the fall as it was. Exits with status 1
// when a check fails.
#include "Scene08CollisionEvents.h"

int main() { return Scene::finish(Scene::collisionEventsReport()); }
