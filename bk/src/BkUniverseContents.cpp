// The universe's contents: the six kinds of objects it holds, the hooks through which parts
// and collision geometries put their bodies and models into the world and the space, the
// iterators over the world's enabled bodies and constraints, and the observers.

#include "Bk/BkAssembly.h"
#include "Bk/BkAttachment.h"
#include "Bk/BkBridge.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkConstraint.h"
#include "Bk/BkDynamicsExtension.h"
#include "Bk/BkMessage.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"

#include "Bk/BkDynamicsContact.h"
#include "Bk/BkUniverseObserver.h"
#include "BkUniverseScratch.h"
#include "QodBaseConstraint.h"
#include "QodBody.h"
#include "QodWorld.h"
#include "QocSpace.h"

namespace Bk {

// --- observers ---------------------------------------------------------------------------

template <typename Notify> void BkUniverse::notifyObservers(Notify notify)
{
    // On a copy: an observer may register or unregister observers while it is told.
    ScratchCopy<ObserverContainer> copy(mObservers, mObserversScratch, mObserversScratchInUse);
    // Observers registered during this round are not in the copy, so they hear of later events
    // only.
    for (BkUniverseObserver* observer : copy.get())
        notify(observer);
}

// A null observer, or one registered here already, is ignored, and no content is replayed to it a
// second time. With fakeAddContent the newcomer is told of the present content as if it were being
// added now.
void BkUniverse::registerObserver(BkUniverseObserver* observer, bool fakeAddContent)
{
    if (!observer)
        return;
    // An observer follows one universe: the one it followed before stops calling it, since
    // its destructor unregisters it from the last one only.
    if (observer->mObservedUniverse && observer->mObservedUniverse != this)
        observer->mObservedUniverse->unregisterObserver(observer, false);
    // The old universe has to be left before mObservedUniverse is set below, because
    // unregisterObserver() clears that field.
    if (!mObservers.insert(observer).second)
        return;
    observer->mObservedUniverse = this;
    if (fakeAddContent)
        replayContent(observer, true);
}

void BkUniverse::unregisterObserver(BkUniverseObserver* observer, bool fakeRemoveContent)
{
    // Erasing doubles as the membership test: an observer that is not registered here keeps its
    // mObservedUniverse, which may point to another universe.
    if (!observer || !mObservers.erase(observer))
        return;
    observer->mObservedUniverse = nullptr;
    if (fakeRemoveContent)
        replayContent(observer, false);
}

// Calls just this one observer, kind by kind, in the same order for adding and for removing. The
// universe itself does not change. Unlike notifyObservers(), this walks the live lists, so the
// callbacks must not add or remove content.
void BkUniverse::replayContent(BkUniverseObserver* observer, bool added)
{
    for (BkAssembly* a : mAssemblies)
        added ? observer->onAssemblyAdded(a) : observer->onAssemblyRemoved(a);
    for (BkPart* p : mParts)
        added ? observer->onPartAdded(p) : observer->onPartRemoved(p);
    for (BkCollisionGeometry* g : mCollisionGeometries)
        added ? observer->onCollisionGeometryAdded(g) : observer->onCollisionGeometryRemoved(g);
    for (BkAttachment* a : mAttachments)
        added ? observer->onAttachmentAdded(a) : observer->onAttachmentRemoved(a);
    for (BkConstraint* c : mConstraints)
        added ? observer->onConstraintAdded(c) : observer->onConstraintRemoved(c);
    for (BkDynamicsExtension* e : mExtensions)
        added ? observer->onExtensionAdded(e) : observer->onExtensionRemoved(e);
}

// --- the six kinds -----------------------------------------------------------------------

template <typename T>
bool BkUniverse::addContent(SortedVector<T*>& list, T* object, T* (BkUniverse::*removeFromOther)(T*),
                            void (BkUniverseObserver::*added)(T*))
{
    // Inserting first settles duplicates: an object that is here already returns false without any
    // notification.
    if (!object || !list.insert(object).second)
        return false;
    // An object belongs to one universe at a time. Leaving the other one tells that one's
    // observers and sets the object's universe to null, so it must happen before
    // setUniverse(this), or the new owner would be wiped out.
    if (BkUniverse* other = object->getUniverse())
        (other->*removeFromOther)(object);
    object->setUniverse(this);
    // Observers are told last, when the object is in the list and getUniverse() already names this
    // universe.
    notifyObservers([object, added](BkUniverseObserver* o) { (o->*added)(object); });
    return true;
}

template <typename T>
T* BkUniverse::removeContent(SortedVector<T*>& list, T* object, void (BkUniverseObserver::*removed)(T*))
{
    // Returns null, with no notification, for an object that this list does not hold. Otherwise
    // the object comes back alive and the caller decides what becomes of it; destroyContent()
    // builds on that.
    if (!object || !list.erase(object))
        return nullptr;
    object->setUniverse(nullptr);
    // By now the object is out of the list and has no universe, so an observer that needs to know
    // where it came from cannot ask the object.
    notifyObservers([object, removed](BkUniverseObserver* o) { (o->*removed)(object); });
    return object;
}

template <typename T> bool BkUniverse::destroyContent(T* (BkUniverse::*remove)(T*), T* object)
{
    // A non-null object that belongs elsewhere comes back from the removal as null, which differs
    // from the argument, so it is not deleted. Observers hear of the removal while the object
    // still exists in full.
    if ((this->*remove)(object) != object)
        return false;
    delete object;
    return true;
}

// Walking the list itself would break as the destructors shrink it. The copy is only right for
// kinds where deleting one element does not delete another; destroyFirstUntilEmpty() serves the
// kinds where it can.
template <typename T> void BkUniverse::destroyCopyOf(const SortedVector<T*>& list)
{
    // Each destructor takes its object out of the universe.
    const SortedVector<T*> copy(list);
    for (T* object : copy)
        delete object;
}

// Ends only because each deleted object leaves the list through its destructor; a kind whose
// destructor did not do so would loop here on a dangling pointer.
template <typename T> void BkUniverse::destroyFirstUntilEmpty(const SortedVector<T*>& list)
{
    // A destruction may take other elements with it, so the list is read afresh each time.
    while (!list.empty())
        delete *list.begin();
}

bool BkUniverse::addCollisionGeometry(BkCollisionGeometry* geometry)
{
    return addContent(mCollisionGeometries, geometry, &BkUniverse::removeCollisionGeometry,
                      &BkUniverseObserver::onCollisionGeometryAdded);
}

BkCollisionGeometry* BkUniverse::removeCollisionGeometry(BkCollisionGeometry* geometry)
{
    return removeContent(mCollisionGeometries, geometry, &BkUniverseObserver::onCollisionGeometryRemoved);
}

bool BkUniverse::destroyCollisionGeometry(BkCollisionGeometry* geometry)
{
    return destroyContent(&BkUniverse::removeCollisionGeometry, geometry);
}

void BkUniverse::destroyCollisionGeometries() { destroyCopyOf(mCollisionGeometries); }

bool BkUniverse::addPart(BkPart* part)
{
    return addContent(mParts, part, &BkUniverse::removePart, &BkUniverseObserver::onPartAdded);
}

BkPart* BkUniverse::removePart(BkPart* part) { return removeContent(mParts, part, &BkUniverseObserver::onPartRemoved); }

bool BkUniverse::destroyPart(BkPart* part) { return destroyContent(&BkUniverse::removePart, part); }

void BkUniverse::destroyParts() { destroyCopyOf(mParts); }

bool BkUniverse::addConstraint(BkConstraint* constraint)
{
    return addContent(mConstraints, constraint, &BkUniverse::removeConstraint, &BkUniverseObserver::onConstraintAdded);
}

BkConstraint* BkUniverse::removeConstraint(BkConstraint* constraint)
{
    return removeContent(mConstraints, constraint, &BkUniverseObserver::onConstraintRemoved);
}

bool BkUniverse::destroyConstraint(BkConstraint* constraint)
{
    return destroyContent(&BkUniverse::removeConstraint, constraint);
}

void BkUniverse::destroyConstraints() { destroyCopyOf(mConstraints); }

bool BkUniverse::addAssembly(BkAssembly* assembly)
{
    return addContent(mAssemblies, assembly, &BkUniverse::removeAssembly, &BkUniverseObserver::onAssemblyAdded);
}

BkAssembly* BkUniverse::removeAssembly(BkAssembly* assembly)
{
    return removeContent(mAssemblies, assembly, &BkUniverseObserver::onAssemblyRemoved);
}

bool BkUniverse::destroyAssembly(BkAssembly* assembly) { return destroyContent(&BkUniverse::removeAssembly, assembly); }

void BkUniverse::destroyAssemblies() { destroyFirstUntilEmpty(mAssemblies); }

bool BkUniverse::addAttachment(BkAttachment* attachment)
{
    return addContent(mAttachments, attachment, &BkUniverse::removeAttachment, &BkUniverseObserver::onAttachmentAdded);
}

BkAttachment* BkUniverse::removeAttachment(BkAttachment* attachment)
{
    return removeContent(mAttachments, attachment, &BkUniverseObserver::onAttachmentRemoved);
}

bool BkUniverse::destroyAttachment(BkAttachment* attachment)
{
    return destroyContent(&BkUniverse::removeAttachment, attachment);
}

void BkUniverse::destroyAttachments() { destroyCopyOf(mAttachments); }

bool BkUniverse::addExtension(BkDynamicsExtension* extension)
{
    return addContent(mExtensions, extension, &BkUniverse::removeExtension, &BkUniverseObserver::onExtensionAdded);
}

BkDynamicsExtension* BkUniverse::removeExtension(BkDynamicsExtension* extension)
{
    return removeContent(mExtensions, extension, &BkUniverseObserver::onExtensionRemoved);
}

bool BkUniverse::destroyExtension(BkDynamicsExtension* extension)
{
    return destroyContent(&BkUniverse::removeExtension, extension);
}

void BkUniverse::destroyExtensions() { destroyFirstUntilEmpty(mExtensions); }

// --- hooks of parts and collision geometries ---------------------------------------------

void BkUniverse::warnIfStepping(const char* operation) const
{
    if (mStepping)
        BkWarning(0, "BkUniverse %s: cannot be called while stepping (check intersect subscribers).\n", operation);
}

void BkUniverse::insertQodBody(QodBody* body)
{
    warnIfStepping("insert part");
    if (body)
        QodWorldInsertBody(mWorld, body);
}

namespace {

// The first enabled contact on the body's constraint list, or null.
QodBaseConstraint* firstEnabledContact(const QodBody* body)
{
    for (QoCListNode* node = body->constraintList; node; node = node->next) {
        // The list holds constraints of other types too, and nodes without a constraint are passed
        // over. Only contacts that are still enabled count, which is what lets the loop in
        // removeQodBody() come to an end.
        QodBaseConstraint* record = node->constraint;
        if (record && QodConstraintGetTypeId(record) == QodcCONTACT && QodConstraintIsEnabled(record))
            return record;
    }
    return nullptr;
}

} // namespace

// Disables the body's contacts before the body leaves the world, so that none stays enabled on a
// body that is no longer there. Constraints of other types are not touched here.
void BkUniverse::removeQodBody(QodBody* body)
{
    warnIfStepping("remove part");
    if (!body)
        return;
    // Disabling a contact unlinks its nodes from the list, so the walk starts afresh each time.
    while (QodBaseConstraint* contact = firstEnabledContact(body))
        QodConstraintDisable(contact);
    QodWorldRemoveBody(body);
}

// The result tells whether the space took the model; a null model gives false.
bool BkUniverse::insertQocModel(QocModel* model)
{
    warnIfStepping("insert collision geometry");
    return model && QocSpaceInsertModel(mSpace, model) != 0;
}

bool BkUniverse::removeQocModel(QocModel* model)
{
    warnIfStepping("remove collision geometry");
    const bool removed = model && QocSpaceRemoveModel(model) != 0;
    // The removed model's pairs end now rather than at the next step.
    if (removed)
        mBridge->updateTransitions();
    return removed;
}

// Goes through all the parts, whatever their control and whether awake or asleep, unlike the
// dynamic part iterator.
void BkUniverse::updateCollisionGeometryTransforms()
{
    for (BkPart* part : mParts)
        part->updateTransform();
}

// --- dynamic parts -----------------------------------------------------------------------

BkUniverse::DynamicPartIterator BkUniverse::dynamicPartBegin() const
{
    // The head of the world's enabled list is the start, so sleeping bodies are not visited. An
    // empty list gives the end iterator.
    QodBody* first = mWorld->enabledBodyHead;
    return first ? DynamicPartIterator(first->mPart) : DynamicPartIterator();
}

BkUniverse::DynamicPartIterator::DynamicPartIterator(BkPart* part) : mBody(nullptr), mNextBody(nullptr)
{
    if (!part || !part->getUniverse() || !part->getQodBody())
        return;
    mBody = part->getQodBody();
    // The next body is remembered along with the current one, so that next() has somewhere to go
    // on from if the caller disables the current body between two steps.
    mNextBody = mBody->enabledNext;
    if (mBody->rootParent != mBody) {
        do {
            next();
        } while (mBody && !standsForItself());
    }
}

// A body is visited in its own right when it is the root of its hierarchy, or when its part is
// effectively dynamic although the body has a parent. Other attached bodies are passed over.
bool BkUniverse::DynamicPartIterator::standsForItself() const
{
    return mBody->rootParent == mBody ||
           (mBody->mPart && mBody->mPart->getEffectiveControl() == BkPart::kControlDynamic);
}

BkPart* BkUniverse::DynamicPartIterator::operator*() const { return mBody ? mBody->mPart : nullptr; }

BkUniverse::DynamicPartIterator& BkUniverse::DynamicPartIterator::operator++()
{
    // Attached bodies that do not stand for themselves are skipped in the same call, so one
    // increment may move several places along the enabled list.
    do {
        next();
    } while (mBody && !standsForItself());
    return *this;
}

BkUniverse::DynamicPartIterator BkUniverse::DynamicPartIterator::operator++(int)
{
    DynamicPartIterator was(*this);
    ++*this;
    return was;
}

// Moves one place along the enabled list without judging the body it reaches; the callers do the
// filtering. Whenever it leaves mBody null, mNextBody is null too, so a finished walk stays
// finished.
void BkUniverse::DynamicPartIterator::next()
{
    // Decided by the remembered successor: a body enabled behind the last one after the iterator
    // arrived there is not visited.
    if (!mNextBody) {
        mBody = nullptr;
        return;
    }
    // The current body's own link is preferred, as it is the most recent. With A, B, C enabled and
    // the iterator on A, disabling A makes it go on from the remembered B. Disabling both A and B
    // leaves no way back into the list, and the visit ends with a warning.
    if (QodBodyIsEnabled(mBody)) {
        mBody = mBody->enabledNext;
    } else if (QodBodyIsEnabled(mNextBody)) {
        mBody = mNextBody;
    } else {
        mBody = nullptr;
        mNextBody = nullptr;
        BkWarning(0, "BkUniverse::DynamicPartIterator: part should not be disabled or removed from the universe "
                     "while iterating them. Visit is aborted\n");
        return;
    }
    mNextBody = mBody ? mBody->enabledNext : nullptr;
}

// --- enabled constraints -----------------------------------------------------------------

namespace {

bool isContact(const QodBaseConstraint* record) { return QodConstraintGetTypeId(record) == QodcCONTACT; }

} // namespace

BkUniverse::EnabledConstraintsIterator BkUniverse::enabledConstraintsBegin() const
{
    QodBaseConstraint* record = QodConstraintGetFirst(mWorld);
    // Contacts share the world's list with the other constraints, and the iterator's constructor
    // does not filter them, so leading contacts have to be skipped here.
    while (record && isContact(record))
        record = QodConstraintGetNext(record);
    return record ? EnabledConstraintsIterator(record->head.mConstraint) : EnabledConstraintsIterator();
}

BkUniverse::EnabledConstraintsIterator::EnabledConstraintsIterator(BkConstraint* constraint)
    : mConstraint(nullptr), mNextConstraint(nullptr)
{
    // A constraint that is disabled, or in no universe, has no place in the enabled list and gives
    // an end iterator. The record is checked as well, since it has an enabled state of its own.
    if (!constraint || !constraint->getUniverse() || !constraint->isEnabled())
        return;
    QodBaseConstraint* record = constraint->getQoConstraint();
    if (!record || !QodConstraintIsEnabled(record))
        return;
    mConstraint = record;
    mNextConstraint = record->head.enabledNext;
}

BkConstraint* BkUniverse::EnabledConstraintsIterator::operator*() const
{
    return mConstraint ? mConstraint->head.mConstraint : nullptr;
}

BkUniverse::EnabledConstraintsIterator& BkUniverse::EnabledConstraintsIterator::operator++()
{
    // The last constraint has no successor, so the walk ends without looking at the current
    // record, which the caller may have disabled.
    if (!mNextConstraint) {
        mConstraint = nullptr;
        return *this;
    }
    do {
        // The remembered successor comes first here, the current record's link second. With A, B,
        // C and the iterator on A, disabling A leads to B, and disabling B leads through A's link
        // to C. Disabling both aborts. The null test matters from the second round on: when the
        // list ends in a contact, the successor is null and the contact's own link ends the walk.
        if (mNextConstraint && QodConstraintIsEnabled(mNextConstraint)) {
            mConstraint = mNextConstraint;
        } else if (QodConstraintIsEnabled(mConstraint)) {
            mConstraint = mConstraint->head.enabledNext;
        } else {
            mConstraint = nullptr;
            mNextConstraint = nullptr;
            BkWarning(0, "BkUniverse::EnabledConstraintsIterator: constraint should not be disabled or removed from "
                         "the universe while iterating them. Visit is aborted\n");
            return *this;
        }
        mNextConstraint = mConstraint ? mConstraint->head.enabledNext : nullptr;
    } while (mConstraint && isContact(mConstraint));
    return *this;
}

BkUniverse::EnabledConstraintsIterator BkUniverse::EnabledConstraintsIterator::operator++(int)
{
    EnabledConstraintsIterator was(*this);
    ++*this;
    return was;
}

// --- dynamics contacts -------------------------------------------------------------------

namespace {

// Returns the record itself if it is a contact, otherwise the next contact after it, or null at
// the end. Starting the walk and advancing it both rely on this.
QodBaseConstraint* firstContactFrom(QodBaseConstraint* record)
{
    while (record && !isContact(record))
        record = QodConstraintGetNext(record);
    return record;
}

} // namespace

BkUniverse::DynamicsContactIterator BkUniverse::dynamicsContactBegin() const
{
    return DynamicsContactIterator(firstContactFrom(QodConstraintGetFirst(mWorld)));
}

// The iterator keeps the raw record and turns it into a contact object only when dereferenced; at
// the end it yields null.
BkDynamicsContact* BkUniverse::DynamicsContactIterator::operator*() const
{
    return m_pContact ? BkDynamicsContact::fromRecord(m_pContact) : nullptr;
}

BkUniverse::DynamicsContactIterator& BkUniverse::DynamicsContactIterator::operator++()
{
    // No successor is remembered, unlike in the two iterators above: the next record is read from
    // the current one. The current contact must therefore still be enabled when the iterator
    // advances, so step on before disabling it. Advancing at the end does nothing.
    if (m_pContact)
        m_pContact = firstContactFrom(QodConstraintGetNext(m_pContact));
    return *this;
}

BkUniverse::DynamicsContactIterator BkUniverse::DynamicsContactIterator::operator++(int)
{
    DynamicsContactIterator was(*this);
    ++*this;
    return was;
}

} // namespace Bk
