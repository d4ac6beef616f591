// Scene 11: two unit boxes merged into one rigid compound of 2 kg, which falls onto the
// ground and lands flat, then taken apart to rest as two boxes with their own contacts.
// Exits with status 1 when a check fails.
#include "Scene11MergedCompound.h"

int main() { return Scene::finish(Scene::mergedCompoundReport()); }
