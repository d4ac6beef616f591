// Ten unit boxes of 1 kg stacked 1 mm apart on the ground, stepped for ten seconds. The
// stack should settle and stand straight: each box over the origin, 1 m above the one
// below, without turning or sinking in, and a ray cast down from above should hit the top
// box at height 10 m. The program prints each measure beside its bound and exits with
// status 1 when one does not hold.
#include "Scene02StackOfTen.h"

int main() { return Scene::finish(Scene::stackOfTen()); }
