// A slender box of 1 kg, 1 m long, hung by its top end from a hinge and let go 0.1 rad
// from the vertical, swinging for ten seconds. Its period should be the physical
// pendulum's 2*pi*sqrt(I/(m*g*d)), the hinge should hold its end in place, the hinge's
// coordinate should follow the box's angle, and the swings should keep their amplitude.
// The program prints each measure beside its expected value and exits with status 1 when
// one does not hold.
#include "Scene03HingePendulum.h"

int main() { return Scene::finish(Scene::hingePendulum()); }
