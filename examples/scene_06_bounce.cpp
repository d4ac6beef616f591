// A ball of 1 kg and radius 0.5 m dropped from 1 m onto the ground, stepped at 1 ms. With
// restitution e = 0.5 it should rebound with e times its landing speed, to e^2 times the
// height it fell; with restitution 0 it should not rise again. The program prints each
// apex beside its expected value and exits with status 1 when one does not hold.
#include "Scene06Bounce.h"

int main() { return Scene::finish(Scene::bounce()); }
