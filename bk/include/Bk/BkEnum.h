#ifndef BK_ENUM_H
#define BK_ENUM_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkStdString.h"

#include <string>
#include <type_traits>
#include <typeinfo>

namespace Bk {

/// An enumeration value that also knows its enumeration type and can convert
/// itself to and from text. The conversions come from the host: it installs one
/// ReflectionAccessor that knows the enumerations of its reflection system.
/// Without one a BkEnum is a plain integer. An enum made from a type text and a
/// value text before the accessor is installed is resolved at its first use
/// afterwards. The accessor pointer is process-wide and unlocked.
class BkEnum {
public:
    /// The host's view of its enumeration types.
    class ReflectionAccessor {
    public:
        virtual ~ReflectionAccessor() {}
        virtual bool isEnum(const std::type_info* type) = 0;
        /// The type's identifier text.
        virtual std::string getTypeId(const std::type_info* type) = 0;
        /// The type of that identifier, or null.
        virtual const std::type_info* getType(const std::string& typeId) = 0;
        /// The enumerator's text; empty when value is not an enumerator.
        virtual std::string getValueString(const std::type_info* type, int value) = 0;
        /// The enumerator's value, or -1 when text names none.
        virtual int getValue(const std::type_info* type, const std::string& text) = 0;
    };

    BkEnum() : mValue(0), mType(nullptr) {}
    /// A value of a C++ enumeration type.
    template <class E, class = typename std::enable_if<std::is_enum<E>::value>::type>
    BkEnum(E value) : mValue(static_cast<int>(value)), mType(&typeid(E))
    {}
    /// A value given by texts, resolved once an accessor knows the type.
    BkEnum(const std::string& typeString, const std::string& valueString);
    BkEnum& operator=(const BkEnum& other);
    BkEnum(const BkEnum&) = default;

    static void setReflectionAccessor(ReflectionAccessor* accessor) { sReflectionAccessor = accessor; }
    static ReflectionAccessor* getReflectionAccessor() { return sReflectionAccessor; }

    /// Resolves the type from its text when an accessor can, then reconciles the
    /// value with the value text (the text wins when it names an enumerator).
    void _validate() const;

    int getValue() const;
    operator int() const { return getValue(); }
    const std::type_info* getType() const;
    /// The value's text; empty when it cannot be known.
    const BkStdString& toString() const;
    /// The type's identifier text.
    const BkStdString& getTypeString() const;
    /// Takes the value that s names; false (with a warning when the type is
    /// known) when it names none.
    bool fromString(const std::string& s);
    /// Takes v; with a known type, a v that is no enumerator warns and changes
    /// nothing. Returns true.
    bool setValue(int v);

private:
    mutable int mValue;
    mutable const std::type_info* mType;
    mutable BkStdString mValueString;
    mutable BkStdString mTypeString;

    static ReflectionAccessor* sReflectionAccessor;
};

} // namespace Bk

BK_API_END

#endif
