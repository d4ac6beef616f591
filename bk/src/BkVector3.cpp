/*
 * Prints a vector as one text line, with %g's six significant digits.
 */
#include "Bk/BkVector3.h"

namespace Bk {

void BkVector3::print(FILE* file) const { fprintf(file, "(%g, %g, %g)\n", v[0], v[1], v[2]); }

} // namespace Bk
