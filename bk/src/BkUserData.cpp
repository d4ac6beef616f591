/*
 * Holds one named value whose kind is chosen at run time and converts it on request. The type tag
 * decides which storage field is current: booleans and integers are both read from mValueInteger,
 * the pointer kinds share mValuePointer, and the other kinds have a field of their own.
 * Constructors that take a value first make an empty one and then call the setter for its kind.
 * The conversions switch on the tag, leave the object unchanged, and give a neutral result such as
 * 0 or empty text when the kind has no conversion.
 */
#include "Bk/BkUserData.h"

#include <limits.h>
#include <math.h>

namespace Bk {

BkUserData::BkUserData() : mType(None), mValueInteger(0), mValueReal(0.0), mValuePointer(nullptr) {}

// The constructors that take a value delegate here, so the tag is None and the scalar fields are
// cleared before a setter runs.
BkUserData::BkUserData(const BkStdString& name)
    : mName(name), mType(None), mValueInteger(0), mValueReal(0.0), mValuePointer(nullptr)
{}

BkUserData::BkUserData(const BkStdString& name, bool value) : BkUserData(name) { setValueBoolean(value); }
BkUserData::BkUserData(const BkStdString& name, const BkStdString& value) : BkUserData(name) { setValueString(value); }
BkUserData::BkUserData(const BkStdString& name, const char* value) : BkUserData(name)
{
    // A null pointer is taken as empty text, so no string is built from null.
    setValueString(value ? value : "");
}
BkUserData::BkUserData(const BkStdString& name, int value) : BkUserData(name) { setValueInteger(value); }
BkUserData::BkUserData(const BkStdString& name, double value) : BkUserData(name) { setValueReal(value); }
BkUserData::BkUserData(const BkStdString& name, const BkVector3& value) : BkUserData(name) { setValueBkVector3(value); }
BkUserData::BkUserData(const BkStdString& name, const BkTransform& value) : BkUserData(name)
{
    setValueBkTransform(value);
}
BkUserData::BkUserData(const BkStdString& name, const BkQuaternion& value) : BkUserData(name)
{
    setValueBkQuaternion(value);
}
BkUserData::BkUserData(const BkStdString& name, void* value) : BkUserData(name) { setPointerVoid(value); }
BkUserData::BkUserData(const BkStdString& name, BkAssembly* value) : BkUserData(name) { setPointerBkAssembly(value); }
BkUserData::BkUserData(const BkStdString& name, BkPart* value) : BkUserData(name) { setPointerBkPart(value); }
BkUserData::BkUserData(const BkStdString& name, BkCollisionGeometry* value) : BkUserData(name)
{
    setPointerBkCollisionGeometry(value);
}
BkUserData::BkUserData(const BkStdString& name, BkConstraint* value) : BkUserData(name)
{
    setPointerBkConstraint(value);
}
BkUserData::BkUserData(const BkStdString& name, BkAttachment* value) : BkUserData(name)
{
    setPointerBkAttachment(value);
}
BkUserData::BkUserData(const BkStdString& name, BkAttachmentPoint* value) : BkUserData(name)
{
    setPointerBkAttachmentPoint(value);
}
BkUserData::BkUserData(const BkStdString& name, BkBase* value) : BkUserData(name) { setPointerBkBase(value); }

// Puts every storage field back to its unset state but keeps mName, the key by which a container
// finds the entry.
void BkUserData::clearValue()
{
    mType = None;
    mValueString.clear();
    mValueInteger = 0;
    mValueReal = 0.0;
    mValuePointer = nullptr;
    mValueBkVector3 = BkVector3();
    mValueBkTransform = BkTransform::kIdentity;
    mValueBkQuaternion = BkQuaternion();
}

namespace {

// Formatted stream input from the start of the text: leading blanks skipped,
// the longest numeric prefix read, the rest ignored; no number leaves 0.
template <class T> T readNumber(const BkStdString& text)
{
    T value = 0;
    BkStdIStringStream in(text);
    in >> value;
    // A failed extraction can leave a limit value behind rather than 0, so the result is replaced:
    // "99999999999" read as a 32-bit int gives 0, while "12abc" gives 12.
    return in.fail() ? T(0) : value;
}

// Gives null for a kind that is not a pointer; isPointerKind relies on that, so a new pointer kind
// must be listed here to be treated as one.
const char* pointerLabel(BkUserData::Type kind)
{
    switch (kind) {
    case BkUserData::PointerVoid: return "(void *)";
    case BkUserData::PointerBkAssembly: return "(BkAssembly *)";
    case BkUserData::PointerBkPart: return "(BkPart *)";
    case BkUserData::PointerBkCollisionGeometry: return "(BkCollisionGeometry *)";
    case BkUserData::PointerBkConstraint: return "(BkConstraint *)";
    case BkUserData::PointerBkAttachment: return "(BkAttachment *)";
    case BkUserData::PointerBkAttachmentPoint: return "(BkAttachmentPoint *)";
    case BkUserData::PointerBkBase: return "(BkBase *)";
    default: return nullptr;
    }
}

bool isPointerKind(BkUserData::Type kind) { return pointerLabel(kind) != nullptr; }

// Truncation toward zero; a NaN gives 0 and values beyond the int range saturate.
int truncateToInt(double value)
{
    // Must come first: a NaN fails both range tests below and would reach the cast, which is
    // undefined for it.
    if (isnan(value)) {
        return 0;
    }
    if (value >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (value <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    // Values that arrive here lie strictly inside the int range, so the cast is defined; -2.7
    // becomes -2.
    return static_cast<int>(value);
}

} // namespace

bool BkUserData::asBoolean() const
{
    switch (mType) {
    case ValueBoolean: return mValueInteger != 0;
    // Read as a wide integer, so "99999999999" counts as true although a 32-bit asInteger gives 0
    // for it.
    case ValueString: return readNumber<long long>(mValueString) != 0;
    case ValueInteger: return mValueInteger != 0;
    case ValueReal: return mValueReal != 0.0;
    // A pointer is true when it is not null; unset, vector, transform and quaternion values are
    // false.
    default: return isPointerKind(mType) && mValuePointer != nullptr;
    }
}

int BkUserData::asInteger() const
{
    switch (mType) {
    case ValueBoolean: return mValueInteger != 0 ? 1 : 0;
    case ValueString: return readNumber<int>(mValueString);
    case ValueInteger: return mValueInteger;
    case ValueReal: return truncateToInt(mValueReal);
    default: return 0;
    }
}

double BkUserData::asDouble() const
{
    switch (mType) {
    case ValueBoolean: return mValueInteger != 0 ? 1.0 : 0.0;
    case ValueString: return readNumber<double>(mValueString);
    case ValueInteger: return static_cast<double>(mValueInteger);
    case ValueReal: return mValueReal;
    default: return 0.0;
    }
}

BkStdString BkUserData::asString() const
{
    BkStdOStringStream out;
    switch (mType) {
    case None: return BkStdString();
    case ValueBoolean: return mValueInteger != 0 ? "true" : "false";
    case ValueString: return mValueString;
    case ValueInteger: out << mValueInteger; break;
    // The default stream precision of six significant digits applies: 3.14159265 becomes
    // "3.14159".
    case ValueReal: out << mValueReal; break;
    case ValueBkVector3:
        // Seventeen significant digits are enough to read a double back unchanged.
        out.precision(17);
        out << "BkVector3(" << mValueBkVector3[0] << " " << mValueBkVector3[1] << " " << mValueBkVector3[2] << ")";
        break;
    case ValueBkTransform: out << "BkTransform(" << mValueBkTransform << ")"; break;
    case ValueBkQuaternion: return "BkQuaternion(...)";
    default: out << pointerLabel(mType) << mValuePointer; break;
    }
    return out.str();
}

std::ostream& operator<<(std::ostream& stream, const BkTransform& t)
{
    // The old precision is kept and put back at the end, so the caller's later output is not
    // affected.
    const std::streamsize previous = stream.precision(15);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            // The blank goes before each element but the first, so the 16 numbers have none
            // trailing.
            if (row != 0 || column != 0) {
                stream << ' ';
            }
            stream << t(row, column);
        }
    }
    stream.precision(previous);
    return stream;
}

} // namespace Bk
