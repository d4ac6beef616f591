// A box chassis of 10 kg on four cylinder wheels of radius 0.3 m, each hinged to it and
// driven at one turn a second by a motor of at most 50 N m, on a ground of friction 1.
// After three seconds the cart should run straight at the wheels' rim speed omega*r,
// upright, its chassis never touching the ground. Rules keep the chassis and the wheels,
// which overlap at the hinges, from colliding; without them their contacts show from the
// first step. The program prints each measure beside its expected value and exits with
// status 1 when one does not hold.
#include "Scene05PoweredCart.h"

int main() { return Scene::finish(Scene::poweredCart()); }
