// A unit box of 1 kg resting on the ground plane for ten seconds. It should touch the
// ground at its four bottom corners from the first step, barely sink in, stay where it
// was put without turning, and fall asleep. The program prints each measure beside its
// bound and exits with status 1 when one does not hold.
#include "Scene01BoxAtRest.h"

int main() { return Scene::finish(Scene::boxAtRest()); }
