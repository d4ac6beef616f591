// Scene 10: a sphere shot at 60 m/s, a metre per step, at a static one. Continuous
// collision cuts the step at the impact: it never passes into the target and rebounds at
// e*v. Without it, the sphere is inside the target after step 2. Exits with status 1 when
// a check fails.
#include "Scene10ContinuousCollision.h"

int main() { return Scene::finish(Scene::continuousCollisionReport()); }
