// Scene 12: the stack of ten saved at step 120, run on for a second and put back. The
// restore brings back every transform exactly and the contacts of the same pairs, and the
// replay stays within a millimetre of the first run. Exits with status 1 when a check fails.
#include "Scene12SavedState.h"

int main() { return Scene::finish(Scene::savedStateReport()); }
