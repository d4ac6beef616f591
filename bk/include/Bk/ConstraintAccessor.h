#ifndef BK_CONSTRAINT_ACCESSOR_H
#define BK_CONSTRAINT_ACCESSOR_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkStdString.h"

namespace Bk {

class BkConstraint;

/// The common interface of a constraint's named items (part slots, equations, coordinates):
/// each knows its constraint and its index there, and keeps nothing else of its own.
class ConstraintAccessor {
public:
    virtual ~ConstraintAccessor() {}
    /// The constraint and the index of the item in it.
    virtual BkConstraint* getConstraint() const = 0;
    virtual int getIndex() const = 0;

    /// text followed by suffix; a null text counts as empty.
    static BkStdString appendString(const char* text, const char* suffix);
    /// The name of a constraint's slot: "<constraint name>_attachment_<slot>".
    static BkStdString mangleAttachmentName(const char* constraintName, int slot);
};

} // namespace Bk

BK_API_END

#endif
