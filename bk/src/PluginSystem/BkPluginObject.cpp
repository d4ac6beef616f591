/*
 * Defines the plug-in object's destructor out of line, with an empty body.
 */
#include "BkPluginSystem/BkPluginObject.h"

namespace BkPluginSystem {

BkPluginObject::~BkPluginObject() {}

} // namespace BkPluginSystem
