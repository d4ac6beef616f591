/*
 * Holds an enum value whose C++ type may be known only by its text until a reflection accessor is
 * installed. Readers and setters first call _validate, which resolves the type text and settles
 * number and text against each other; until that succeeds the object keeps what it was given. Once
 * typed, assignment accepts only the same type or an untyped value.
 */
#include "Bk/BkEnum.h"

#include "Bk/BkMessage.h"

namespace Bk {

BkEnum::ReflectionAccessor* BkEnum::sReflectionAccessor = nullptr;

namespace {

std::string toStd(const BkStdString& s) { return std::string(s.data(), s.size()); }

void assignFrom(BkStdString& out, const std::string& s) { out.assign(s.data(), s.size()); }

// The name of a type as the platform records it; some records start with '*'.
const char* typeName(const std::type_info* type)
{
    const char* name = type->name();
    return name[0] == '*' ? name + 1 : name;
}

} // namespace

BkEnum::BkEnum(const std::string& typeString, const std::string& valueString) : mValue(0), mType(nullptr)
{
    assignFrom(mTypeString, typeString);
    assignFrom(mValueString, valueString);
}

void BkEnum::_validate() const
{
    // A resolved type ends the work early; a failed lookup leaves mType null, so the next access
    // tries again.
    if (!sReflectionAccessor || mType) {
        return;
    }
    const std::type_info* type = sReflectionAccessor->getType(toStd(mTypeString));
    if (!type) {
        return;
    }
    mType = type;
    const int fromText = sReflectionAccessor->getValue(type, toStd(mValueString));
    // Here -1 means the text is unknown and the number wins, rewriting the text; otherwise the
    // text wins. An object built from text starts at 0, so text that maps to 3 makes the value 3.
    if (fromText == -1) {
        assignFrom(mValueString, sReflectionAccessor->getValueString(type, mValue));
    } else if (fromText != mValue) {
        mValue = fromText;
    }
}

int BkEnum::getValue() const
{
    _validate();
    return mValue;
}

const std::type_info* BkEnum::getType() const
{
    _validate();
    return mType;
}

const BkStdString& BkEnum::toString() const
{
    _validate();
    if (mType && mValueString.empty() && sReflectionAccessor) {
        assignFrom(mValueString, sReflectionAccessor->getValueString(mType, mValue));
    }
    return mValueString;
}

const BkStdString& BkEnum::getTypeString() const
{
    _validate();
    if (mType && mTypeString.empty() && sReflectionAccessor) {
        assignFrom(mTypeString, sReflectionAccessor->getTypeId(mType));
    }
    return mTypeString;
}

bool BkEnum::fromString(const std::string& s)
{
    _validate();
    if (!mType || !sReflectionAccessor) {
        return false;
    }
    const int v = sReflectionAccessor->getValue(mType, s);
    if (v == -1) {
        BkWarning(0, "BkEnum::fromString: Not found value %s for enumeration %s\n.", s.c_str(), typeName(mType));
        return false;
    }
    mValue = v;
    assignFrom(mValueString, s);
    return true;
}

bool BkEnum::setValue(int v)
{
    _validate();
    if (!mType || !sReflectionAccessor) {
        mValue = v;
        // Without this the old text could override the new number once the type is resolved.
        mValueString.clear();
        return true;
    }
    const std::string text = sReflectionAccessor->getValueString(mType, v);
    if (text.empty()) {
        BkWarning(0, "BkEnum::setValue: %d is not a valid enum value for %s\n.", v, typeName(mType));
        return true;
    }
    assignFrom(mValueString, text);
    mValue = v;
    return true;
}

BkEnum& BkEnum::operator=(const BkEnum& other)
{
    if (this == &other) {
        return *this;
    }
    _validate();
    other._validate();
    if (mType && !other.mType) {
        // An untyped value is read as a value of this enum's own type: its text
        // is validated again against that type. When the type cannot be found
        // again from its text, this enum keeps the type it had.
        const std::type_info* ownType = mType;
        mValue = other.mValue;
        mValueString = other.mValueString;
        // Must run before mType is cleared: it derives a missing type text from mType, and the
        // lookup below has nothing else to go by.
        getTypeString();
        mType = nullptr;
        _validate();
        if (!mType) {
            mType = ownType;
        }
        return *this;
    }
    // Compares the type_info objects by value, since one type may have more than one such object.
    if (mType && other.mType && *mType != *other.mType) {
        BkWarning(0, "BkEnum::operator=(): Cannot assign a BkEnum of different type.");
        return *this;
    }
    // An untyped target takes over the type and its text, even when the source is untyped too.
    if (!mType) {
        mType = other.mType;
        mTypeString = other.mTypeString;
    }
    mValue = other.mValue;
    mValueString = other.mValueString;
    return *this;
}

} // namespace Bk
