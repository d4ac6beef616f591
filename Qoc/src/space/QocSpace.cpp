#include "QocSpace.h"

// No model can be in a space before the broad phase exists, so there is nothing to park.
void QocSpaceParkModel(QocModelID, QoBool) {}
