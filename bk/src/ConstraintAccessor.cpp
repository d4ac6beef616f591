/*
 * Joins C strings into attachment names, reading a null text or suffix as empty; constraint name
 * "hinge" with slot 1 gives "hinge_attachment_1", and a null name gives "_attachment_1".
 */
#include "Bk/ConstraintAccessor.h"

#include <stdio.h>

namespace Bk {

BkStdString ConstraintAccessor::appendString(const char* text, const char* suffix)
{
    BkStdString s(text ? text : "");
    if (suffix) {
        s += suffix;
    }
    return s;
}

BkStdString ConstraintAccessor::mangleAttachmentName(const char* constraintName, int slot)
{
    char number[16];
    snprintf(number, sizeof number, "%d", slot);
    return appendString(appendString(constraintName, "_attachment_").c_str(), number);
}

} // namespace Bk
