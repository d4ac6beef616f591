/*
 * Gives access to contact settings through a BkContactMaterial that is either created and owned
 * here or supplied by the caller, with mOwnProxy telling the destructor which. Assignment copies
 * values between the two materials and never exchanges the pointers. The friction type is not
 * stored: it is written to, and read back from, the friction models of the primary and secondary
 * axes.
 */
#include "Bk/BkContactProperties.h"

#include "Bk/BkMessage.h"

namespace Bk {

BkContactProperties::BkContactProperties() : mProxyContact(new BkContactMaterial()), mOwnProxy(true)
{
    if (!mProxyContact) {
        BkFatalError(0, "BkContactProperties : out of memory\n");
    }
}

// Wraps the caller's material without taking ownership, so changes made here land directly in it
// and it must outlive this object.
BkContactProperties::BkContactProperties(BkContactMaterial* inVal) : mProxyContact(inVal), mOwnProxy(false) {}

BkContactProperties::~BkContactProperties()
{
    if (mOwnProxy) {
        delete mProxyContact;
    }
}

BkContactProperties& BkContactProperties::operator=(const BkContactProperties& other)
{
    // Each side keeps its own material and ownership flag, so nothing is deleted twice.
    if (this != &other && mProxyContact && other.mProxyContact) {
        *mProxyContact = *other.mProxyContact;
    }
    return *this;
}

void BkContactProperties::setFrictionType(FrictionType type)
{
    BkContactMaterial& m = *mProxyContact;
    const BkMaterialBase::FrictionModel none = BkMaterialBase::kFrictionModelNone;
    const BkMaterialBase::FrictionModel box = BkMaterialBase::kFrictionModelBox;
    switch (type) {
    case kFrictionTypeNone:
        m.setFrictionModel(kPrimary, none);
        m.setFrictionModel(kSecondary, none);
        break;
    case kFrictionTypeOneDirection:
        // One direction means the primary axis. A model already chosen there is kept, and box is
        // filled in only where there was none.
        m.setFrictionModel(kSecondary, none);
        if (m.getFrictionModel(kPrimary) == none) {
            m.setFrictionModel(kPrimary, box);
        }
        break;
    case kFrictionTypeTwoDirection:
        if (m.getFrictionModel(kPrimary) == none) {
            m.setFrictionModel(kPrimary, box);
        }
        if (m.getFrictionModel(kSecondary) == none) {
            m.setFrictionModel(kSecondary, box);
        }
        break;
    default: break;
    }
    // The angular axes are cleared for whatever type is passed, including a value the switch does
    // not know.
    m.setFrictionModel(BkMaterialBase::kFrictionAxisAngularNormal, none);
    m.setFrictionModel(BkMaterialBase::kFrictionAxisAngularPrimary, none);
    m.setFrictionModel(BkMaterialBase::kFrictionAxisAngularSecondary, none);
}

BkContactProperties::FrictionType BkContactProperties::getFrictionType() const
{
    const bool primary = mProxyContact->getFrictionModel(kPrimary) != BkMaterialBase::kFrictionModelNone;
    const bool secondary = mProxyContact->getFrictionModel(kSecondary) != BkMaterialBase::kFrictionModelNone;
    if (primary && secondary) {
        return kFrictionTypeTwoDirection;
    }
    // Friction along the secondary axis alone still counts as one direction, but setting that type
    // again would move it to the primary axis, hence the warning.
    if (secondary) {
        BkWarning(0, "BkContactProperties::getFrictionType: The one direction is along the secondary axis\n");
        return kFrictionTypeOneDirection;
    }
    return primary ? kFrictionTypeOneDirection : kFrictionTypeNone;
}

} // namespace Bk
