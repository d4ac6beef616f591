/*
 * Gives three in-class initialised constants storage, so references to them link.
 */
#include "Bk/BkCoord3D.h"

namespace Bk {

const int BkCoord3D::m_maxAbsValueForUniqueCodes;
const int BkCoord3D::m_numBitsPerAxis;
const int BkCoord3D::m_numBitsPerAxisTimesTwo;

} // namespace Bk
