#ifndef BK_USER_DATA_H
#define BK_USER_DATA_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkQuaternion.h"
#include "Bk/BkReal.h"
#include "Bk/BkStdString.h"
#include "Bk/BkTransform.h"
#include "Bk/BkVector3.h"

#include <stdint.h>
#include <ostream>

namespace Bk {

class BkAssembly;
class BkAttachment;
class BkAttachmentPoint;
class BkBase;
class BkCollisionGeometry;
class BkConstraint;
class BkPart;

/// One named value that a host or a library component attaches to an object: a
/// boolean, a string, an integer, a real, a vector, a transform, a quaternion or a
/// pointer of one of eight kinds. Entries compare and sort by name only. The
/// library stores, copies and converts the value but never interprets it; a
/// stored pointer is borrowed, never owned or observed.
///
/// All value fields exist side by side; only the one the kind names is
/// meaningful. A setter changes the kind and its own field; a getter returns its
/// field only for its own kind and the kind's empty value otherwise.
class BkUserData {
public:
    enum Type : int32_t {
        None = 0,
        ValueBoolean = 1,
        ValueString = 2,
        ValueInteger = 3,
        ValueReal = 4,
        ValueBkVector3 = 5,
        ValueBkTransform = 6,
        ValueBkQuaternion = 7,
        PointerVoid = 8,
        PointerBkAssembly = 9,
        PointerBkPart = 10,
        PointerBkCollisionGeometry = 11,
        PointerBkConstraint = 12,
        PointerBkAttachment = 13,
        PointerBkAttachmentPoint = 14,
        PointerBkBase = 15
    };

    /// Empty name, kind None.
    BkUserData();
    explicit BkUserData(const BkStdString& name);
    /// One constructor per kind; the kind follows from the declared argument type.
    BkUserData(const BkStdString& name, bool value);
    BkUserData(const BkStdString& name, const BkStdString& value);
    BkUserData(const BkStdString& name, const char* value);
    BkUserData(const BkStdString& name, int value);
    BkUserData(const BkStdString& name, double value);
    BkUserData(const BkStdString& name, const BkVector3& value);
    BkUserData(const BkStdString& name, const BkTransform& value);
    BkUserData(const BkStdString& name, const BkQuaternion& value);
    BkUserData(const BkStdString& name, void* value);
    BkUserData(const BkStdString& name, BkAssembly* value);
    BkUserData(const BkStdString& name, BkPart* value);
    BkUserData(const BkStdString& name, BkCollisionGeometry* value);
    BkUserData(const BkStdString& name, BkConstraint* value);
    BkUserData(const BkStdString& name, BkAttachment* value);
    BkUserData(const BkStdString& name, BkAttachmentPoint* value);
    BkUserData(const BkStdString& name, BkBase* value);

    /// Equal names (kinds and values are not compared).
    bool operator==(const BkUserData& other) const { return mName == other.mName; }
    /// Names as byte strings: unsigned bytes, then the shorter first.
    bool operator<(const BkUserData& other) const { return mName.compare(other.mName) < 0; }

    /// The name, and the kind of the value held (None for no value).
    const BkStdString& getName() const { return mName; }
    void setName(const BkStdString& name) { mName = name; }
    Type getType() const { return mType; }
    bool hasValue() const { return mType != None; }
    /// Kind None and every value field empty; the name stays.
    void clearValue();

    /// The value when it is of the getter's kind; otherwise false, an empty string, 0, the zero vector, the identity
    /// transform or the identity quaternion.
    bool getValueBoolean() const { return mType == ValueBoolean ? mValueInteger != 0 : false; }
    BkStdString getValueString() const { return mType == ValueString ? mValueString : BkStdString(); }
    int getValueInteger() const { return mType == ValueInteger ? mValueInteger : 0; }
    double getValueReal() const { return mType == ValueReal ? mValueReal : 0.0; }
    BkVector3 getValueBkVector3() const { return mType == ValueBkVector3 ? mValueBkVector3 : BkVector3(); }
    BkTransform getValueBkTransform() const
    {
        return mType == ValueBkTransform ? mValueBkTransform : BkTransform::kIdentity;
    }
    BkQuaternion getValueBkQuaternion() const
    {
        return mType == ValueBkQuaternion ? mValueBkQuaternion : BkQuaternion();
    }
    /// The pointer when it is of the getter's kind, otherwise null.
    void* getPointerVoid() const { return pointerOf(PointerVoid); }
    BkAssembly* getPointerBkAssembly() const { return static_cast<BkAssembly*>(pointerOf(PointerBkAssembly)); }
    BkPart* getPointerBkPart() const { return static_cast<BkPart*>(pointerOf(PointerBkPart)); }
    BkCollisionGeometry* getPointerBkCollisionGeometry() const
    {
        return static_cast<BkCollisionGeometry*>(pointerOf(PointerBkCollisionGeometry));
    }
    BkConstraint* getPointerBkConstraint() const { return static_cast<BkConstraint*>(pointerOf(PointerBkConstraint)); }
    BkAttachment* getPointerBkAttachment() const { return static_cast<BkAttachment*>(pointerOf(PointerBkAttachment)); }
    BkAttachmentPoint* getPointerBkAttachmentPoint() const
    {
        return static_cast<BkAttachmentPoint*>(pointerOf(PointerBkAttachmentPoint));
    }
    BkBase* getPointerBkBase() const { return static_cast<BkBase*>(pointerOf(PointerBkBase)); }

    /// Each setter stores the value and makes its kind the one held.
    void setValueBoolean(bool value)
    {
        mType = ValueBoolean;
        mValueInteger = value ? 1 : 0;
    }
    void setValueString(const BkStdString& value)
    {
        mType = ValueString;
        mValueString = value;
    }
    void setValueInteger(int value)
    {
        mType = ValueInteger;
        mValueInteger = value;
    }
    void setValueReal(double value)
    {
        mType = ValueReal;
        mValueReal = value;
    }
    void setValueBkVector3(const BkVector3& value)
    {
        mType = ValueBkVector3;
        mValueBkVector3 = value;
    }
    void setValueBkTransform(const BkTransform& value)
    {
        mType = ValueBkTransform;
        mValueBkTransform = value;
    }
    void setValueBkQuaternion(const BkQuaternion& value)
    {
        mType = ValueBkQuaternion;
        mValueBkQuaternion = value;
    }
    /// Each setter stores the pointer, not owned, and makes its kind the one held.
    void setPointerVoid(void* value) { setPointer(PointerVoid, value); }
    void setPointerBkAssembly(BkAssembly* value) { setPointer(PointerBkAssembly, value); }
    void setPointerBkPart(BkPart* value) { setPointer(PointerBkPart, value); }
    void setPointerBkCollisionGeometry(BkCollisionGeometry* value) { setPointer(PointerBkCollisionGeometry, value); }
    void setPointerBkConstraint(BkConstraint* value) { setPointer(PointerBkConstraint, value); }
    void setPointerBkAttachment(BkAttachment* value) { setPointer(PointerBkAttachment, value); }
    void setPointerBkAttachmentPoint(BkAttachmentPoint* value) { setPointer(PointerBkAttachmentPoint, value); }
    void setPointerBkBase(BkBase* value) { setPointer(PointerBkBase, value); }

    /// The getter of the result type: bool, BkStdString, int, float, double,
    /// BkQuaternion, BkVector3, BkTransform or void*.
    template <class T> T getValue() const;

    /// The value read as a boolean, an integer, a real or a text, whatever its kind.
    bool asBoolean() const;
    int asInteger() const;
    double asDouble() const;
    BkStdString asString() const;

private:
    void* pointerOf(Type kind) const { return mType == kind ? mValuePointer : nullptr; }
    void setPointer(Type kind, void* value)
    {
        mType = kind;
        mValuePointer = value;
    }

    BkStdString mName;
    Type mType;
    BkStdString mValueString;
    int32_t mValueInteger;
    double mValueReal;
    void* mValuePointer;
    BkVector3 mValueBkVector3;
    BkTransform mValueBkTransform;
    BkQuaternion mValueBkQuaternion;
};

template <> inline bool BkUserData::getValue<bool>() const { return getValueBoolean(); }
template <> inline BkStdString BkUserData::getValue<BkStdString>() const { return getValueString(); }
template <> inline int BkUserData::getValue<int>() const { return getValueInteger(); }
template <> inline float BkUserData::getValue<float>() const { return static_cast<float>(getValueReal()); }
template <> inline double BkUserData::getValue<double>() const { return getValueReal(); }
template <> inline BkQuaternion BkUserData::getValue<BkQuaternion>() const { return getValueBkQuaternion(); }
template <> inline BkVector3 BkUserData::getValue<BkVector3>() const { return getValueBkVector3(); }
template <> inline BkTransform BkUserData::getValue<BkTransform>() const { return getValueBkTransform(); }
template <> inline void* BkUserData::getValue<void*>() const { return getPointerVoid(); }

/// The sixteen elements of t in row order (the translation last), each in general
/// notation with 15 significant digits, separated by single blanks; the stream
/// keeps its previous precision.
std::ostream& operator<<(std::ostream& stream, const BkTransform& t);

} // namespace Bk

BK_API_END

#endif
