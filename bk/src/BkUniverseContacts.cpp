// The universe's contacts and collision settings: user dynamics contacts, the regeneration
// of contacts outside a step, contact buffers and merging, the response and request tables,
// pair queries and the collision switches, forwarded to the bridge and the space.

#include "Bk/BkBridge.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkCollisionGeometryPair.h"
#include "Bk/BkDynamicsContact.h"
#include "Bk/BkDynamicsContactInput.h"
#include "Bk/BkIntersectSubscriberLogging.h"
#include "Bk/BkMaterialTable.h"
#include "Bk/BkMessage.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"
#include "QocModelPair.h"
#include "QocSpace.h"

namespace Bk {

namespace {

// The part must be registered in this very universe, be under dynamic control by its own
// getControl() and not be frozen. A null part gives false, so callers can pass optional parts
// without testing them first.
bool isDynamicHere(const BkPart* p, const BkUniverse* u)
{
    return p && p->getUniverse() == u && p->getControl() == BkPart::kControlDynamic && !p->isFrozen();
}

// Shared lookup of the pair queries below. It gives null before asking the space when either
// geometry is missing, has collision switched off or has no model, so callers must be ready for a
// null pair.
QocModelPair* spacePairOf(const BkCollisionGeometry* cg1, const BkCollisionGeometry* cg2)
{
    if (!cg1 || !cg2 || !cg1->isCollisionEnabled() || !cg2->isCollisionEnabled() || !cg1->getQocModel() ||
        !cg2->getQocModel())
        return nullptr;
    return QocSpaceGetModelPair(cg1->getQocModel(), cg2->getQocModel());
}

} // namespace

// --- user dynamics contacts ------------------------------------------------------------------

BkDynamicsContact* BkUniverse::createUserDynamicsContact(BkPart* p0, BkPart* p1, BkContactMaterial* cp,
                                                         BkReal* position, BkReal* normal, BkReal penetrationDepth)
{
    // One of the two parts may be null, which stands for a contact with only one part; both null
    // is a caller's error.
    BkAssert(p0 || p1, "BkUniverse::createUserDynamicsContact: at least one input parts must be added\n");
    // One dynamic part of this universe is enough. The other may be null, frozen or under another
    // control, and is not checked further. When neither qualifies, the caller gets a warning and a
    // null contact, so the result has to be tested.
    if (!isDynamicHere(p0, this) && !isDynamicHere(p1, this)) {
        BkWarning(0, "BkUniverse::createUserDynamicsContact: need at least one dynamic, non-frozen part for the "
                     "contact to be valid.\n");
        return nullptr;
    }
    // Without a material from the caller, the contact takes what the table returns for a pair of
    // null materials, so the bridge is handed the table's answer rather than the caller's null.
    if (!cp)
        cp = mMaterialTable->getContactMaterial(nullptr, nullptr);
    BkDynamicsContact* c = mBridge->createUserDynamicsContact(p0, p1, cp, position, normal, penetrationDepth);
    BkAssert(c != nullptr, "BkUniverse::createUserDynamicsContact : contact could not be created\n");
    return c;
}

// The contact goes back to the bridge, which also created it. It must not be null, and the pointer
// must not be used afterwards.
void BkUniverse::deleteUserDynamicsContact(BkDynamicsContact* contact)
{
    BkAssert(contact != nullptr, "BkUniverse::deleteUserDynamicsContact: need a valid contact.\n");
    mBridge->deleteUserDynamicsContact(contact);
}

void BkUniverse::deleteAllUserDynamicsContacts() { mBridge->deleteAllUserDynamicsContacts(); }

// Hands out a reference, not a copy. A caller who deletes contacts while going through them should
// copy the array first.
const BkArray<BkDynamicsContact*>& BkUniverse::getUserDynamicsContacts() const
{
    return mBridge->getUserDynamicsContacts();
}

// --- regeneration ------------------------------------------------------------------------------

void BkUniverse::resetContacts(bool intersectSubscriberEnabled)
{
    // Every part of the universe is looked at, sleeping ones included: the walk over dynamic
    // parts sees only the awake bodies, and a sleeper's contacts would stay stale.
    BkArray<BkPart*> woken;
    woken.reserve(100);
    for (BkPart* p : mParts) {
        // Only sleeping parts are woken and remembered. Parts that were awake already stay out of
        // the list, so the loop near the end does not put them to sleep.
        if (p->getControl() == BkPart::kControlDynamic && !p->isFrozen() && !p->isDynamicsAwake()) {
            woken.push_back(p);
            p->wakeDynamics(true);
        }
    }
    // This has to come before updateContacts(), so that the contacts are computed from a space
    // that is up to date.
    if (mSpace)
        QocSpacePathUpdateAll(mSpace, 0);
    // The callbacks stay off across both bridge calls, since the transitions as well as the
    // contact update belong to the silent regeneration. An early return added between here and the
    // matching call would leave them off.
    if (!intersectSubscriberEnabled)
        mBridge->setCallBackEnabled(false);
    mBridge->updateContacts(0);
    mBridge->updateTransitions();
    if (!intersectSubscriberEnabled)
        mBridge->setCallBackEnabled(true);
    // Exactly the parts woken above go back to sleep, and only now that their contacts have been
    // rebuilt; doing it earlier would defeat the wake-up.
    for (BkPart* p : woken)
        p->wakeDynamics(false);
    // The update subscribers are reset in every case, whatever the flag for the intersect
    // subscribers says.
    for (size_t i = 0; i < mUpdateSubscriberList.size(); ++i)
        mUpdateSubscriberList[i]->reset();
}

// --- buffers and merging ---------------------------------------------------------------------

void BkUniverse::setContactBufferSize(unsigned int contactCount, unsigned int bufferCount)
{
    // Both numbers must be positive and no step may be running. Otherwise the call warns and
    // leaves the buffers as they were; a count of 0 is refused rather than read as a default.
    if (mStepping || contactCount == 0 || bufferCount == 0) {
        BkWarning(0, "BkUniverse::setContactBufferSize: this should not be called during an update step with "
                     "positive values.\n");
        return;
    }
    mBridge->setContactBufferSize(contactCount, bufferCount);
}

void BkUniverse::getContactBufferSize(unsigned int& contactCount, unsigned int& bufferCount) const
{
    contactCount = mBridge->getContactBufferSize();
    bufferCount = mBridge->getContactBufferCount();
}

// Switching merging on first regenerates the contacts with callbacks off, while the bridge still
// has its previous setting. Switching it off only passes the flag on. The regeneration also runs
// when merging was on already, so repeated calls are not free.
void BkUniverse::setPartPairContactMergingEnabled(bool on)
{
    if (on)
        resetContacts(false);
    mBridge->setBatchPartPairContact(on);
}

bool BkUniverse::getPartPairContactMergingEnabled() const { return mBridge->getBatchPartPairContact(); }

// --- response pairs ----------------------------------------------------------------------------

void BkUniverse::setResponsePairMaxIndex(int maxIndex)
{
    // A negative index is dropped without a warning. The cast would otherwise turn -1 into
    // 4294967295 with a 32-bit unsigned int, and the bridge would be asked for a table of that
    // size.
    if (maxIndex >= 0)
        mBridge->setResponseMaxIndex(static_cast<unsigned int>(maxIndex));
}

int BkUniverse::getResponsePairMaxIndex() const { return static_cast<int>(mBridge->getResponseMaxIndex()); }

// The pair is returned by reference, so changes made through it need no setResponsePair() call
// afterwards.
BkResponsePair& BkUniverse::getResponsePair(ResponseType id1, ResponseType id2)
{
    return mBridge->getResponse(static_cast<unsigned int>(id1), static_cast<unsigned int>(id2));
}

const BkResponsePair& BkUniverse::getResponsePair(ResponseType id1, ResponseType id2) const
{
    // In a const method mBridge is a const pointer to a bridge that is itself not const, so the
    // cast is needed to pick the const getResponse().
    return static_cast<const BkBridge*>(mBridge)->getResponse(static_cast<unsigned int>(id1),
                                                              static_cast<unsigned int>(id2));
}

void BkUniverse::setResponsePair(ResponseType id1, ResponseType id2, const BkResponsePair& pair)
{
    mBridge->setResponse(static_cast<unsigned int>(id1), static_cast<unsigned int>(id2), pair);
}

bool BkUniverse::haveSameResponseFunction(ResponseType id1, ResponseType id2) const
{
    return mBridge->haveSameResponseFunction(static_cast<unsigned int>(id1), static_cast<unsigned int>(id2));
}

BkUniverse::ResponseType BkUniverse::getNewResponseIDFromTemplateID(ResponseType templateID)
{
    return static_cast<ResponseType>(mBridge->getNewResponseIDFromTemplateID(static_cast<unsigned int>(templateID)));
}

// --- part-with-part requests -------------------------------------------------------------------

BkCollisionPairRequest& BkUniverse::getPartPartCollisionPairRequest(int id0, int id1)
{
    // The table grows on demand, and the larger id decides. With a maximum index of 3, asking for
    // (2, 5) raises it to 5 before the lookup, while (2, 3) leaves the table alone. Even a call
    // meant only to read can therefore enlarge it.
    const int larger = id0 > id1 ? id0 : id1;
    if (larger > getPartPartCollisionRequestMaxIndex())
        setPartPartCollisionRequestMaxIndex(larger);
    return mBridge->getPartPartResponseRequest(static_cast<unsigned int>(id0), static_cast<unsigned int>(id1));
}

int BkUniverse::getNewPartPartCollisionRequestID(int templateID)
{
    // The new id is one past the present maximum, and the new row is filled from the template's.
    // With a maximum of 3 and template 1, n is 4: (0, 4) takes the request of (0, 1), (1, 4) that
    // of (1, 1), and so on up to (4, 4), which takes (4, 1).
    const int n = getPartPartCollisionRequestMaxIndex() + 1;
    // The table must have grown before the loop, which reads and writes entries with index n.
    const bool grown = mBridge->setPartPartResponseRequestMaxIndex(static_cast<unsigned int>(n));
    BkAssert(grown, "BkUniverse::getNewPartPartCollisionRequestID: internal error occurred while resizing collision "
                    "request table.\n");
    for (int i = 0; i <= n; ++i) {
        // The last copy, (n, n) from (n, templateID), reads what i = templateID wrote.
        const BkCollisionPairRequest copy =
            mBridge->getPartPartResponseRequest(static_cast<unsigned int>(i), static_cast<unsigned int>(templateID));
        mBridge->setPartPartResponseRequest(static_cast<unsigned int>(i), static_cast<unsigned int>(n), copy);
    }
    return n;
}

// The sensor requests belong to the sensor response pairs, whose start responses read them;
// the part-with-part request table is keyed by request ids, not response ids.
BkCollisionPairRequest& BkUniverse::getSensorPartCollisionPairRequest()
{
    return mBridge->getResponse(static_cast<unsigned int>(kResponseSensor), static_cast<unsigned int>(kResponsePart))
        .mRequest;
}

BkCollisionPairRequest& BkUniverse::getSensorSensorCollisionPairRequest()
{
    return mBridge->getResponse(static_cast<unsigned int>(kResponseSensor), static_cast<unsigned int>(kResponseSensor))
        .mRequest;
}

// --- pair queries ----------------------------------------------------------------------------

BkDynamicsContactInput BkUniverse::getDynamicsContactInputOnPair(BkCollisionGeometry* cg1,
                                                                 BkCollisionGeometry* cg2) const
{
    // Two geometries without a pair in the space still give an input object, built on a null
    // constraint, so the caller has to examine the object rather than expect a null.
    QocModelPair* pair = spacePairOf(cg1, cg2);
    return BkDynamicsContactInput(pair ? static_cast<QodBaseConstraint*>(pair->responseData) : nullptr);
}

BkCollisionGeometryPair* BkUniverse::getCollisionGeometryPair(BkCollisionGeometry* cg1, BkCollisionGeometry* cg2) const
{
    return BkCollisionGeometryPair::fromModelPair(spacePairOf(cg1, cg2));
}

// --- switches --------------------------------------------------------------------------------

void BkUniverse::setCollisionMultithreaded(bool on)
{
    // A shortcut that sets both switches to the same value. They remain independent and can be set
    // and read one by one below.
    setCollisionIntersectMultithreaded(on);
    setCollisionBroadPhaseMultithreaded(on);
}

void BkUniverse::setCollisionIntersectMultithreaded(bool on) { mBridge->setMultithreaded(on); }
bool BkUniverse::getCollisionIntersectMultithreaded() const { return mBridge->getMultithreaded(); }
void BkUniverse::setCollisionBroadPhaseMultithreaded(bool on) { mBridge->setBroadPhaseMultithreaded(on); }
bool BkUniverse::getCollisionBroadPhaseMultithreaded() const { return mBridge->getBroadPhaseMultithreaded(); }
void BkUniverse::setAcceptNonDynamicPairCollision(bool on) { mBridge->setAcceptNonDynamicPairCollision(on); }
bool BkUniverse::getAcceptNonDynamicPairCollision() const { return mBridge->getAcceptNonDynamicPairCollision(); }

bool BkUniverse::setLoggingCollision(bool iEnable)
{
    // False means that logging is not available and nothing was changed. True means that the
    // request was carried out, so switching logging off returns true as well.
    if (!isLoggingCollisionValid())
        return false;
    mIntersectLogging->enable(iEnable);
    return true;
}

} // namespace Bk
