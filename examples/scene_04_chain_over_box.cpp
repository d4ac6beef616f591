// Six links of 0.5 kg joined end to end by ball-and-socket joints, the first held by a
// static anchor, let go level above a static box. The chain falls, drapes over the box
// and, its joints' angular friction taking out the swing, comes to rest. The joints should
// hold, nothing should sink into the box or the ground, and at the end the links should
// lie still with one or more on the box's top. The program prints each measure beside its
// bound and exits with status 1 when one does not hold.
#include "Scene04ChainOverBox.h"

int main() { return Scene::finish(Scene::chainOverBox()); }
