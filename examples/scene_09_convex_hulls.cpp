// Scene 9: convex hulls of a cube's corners, grown by 1 cm, resting stacked on the ground
// and on a static box without drifting or turning, and the same scene four times over on
// 4 threads, bit-identical to the serial run. Exits with status 1 when a check fails.
#include "Scene09ConvexHulls.h"

int main() { return Scene::finish(Scene::convexHullsReport()); }
