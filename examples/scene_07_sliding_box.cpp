// Scene 7: a box pushed along the ground slows at mu*g and stops after v^2/(2*mu*g), for
// friction coefficients 0.2 and 0.5. Exits with status 1 when a measured value misses.
#include "Scene07SlidingBox.h"

int main() { return Scene::finish(Scene::slidingBoxReport()); }
