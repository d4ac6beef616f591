#ifndef BK_BASE_H
#define BK_BASE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkClassID.h"
#include "Bk/BkMemoryObject.h"
#include "Bk/BkStdString.h"
#include "Bk/BkSubscriberCollection.h"

#include <stddef.h>

namespace Bk {

struct BkThreadMutex;

/// A list of run-time class ids.
typedef BkArray<int> IDVector;

/// The root class of the object layer. Every object gets a creation index from a
/// global counter, a name (generated on demand when none was given), lists of
/// subscribers that hear of its destruction, a run-time class id, and a report to
/// the current frame when it is made and destroyed, so that the frame can keep a
/// list of live objects.
///
/// Run-time class ids: a derived class overrides isOfExactClassType to compare
/// with its own id and isOfClassType to search its getIDVector(), a static list
/// made on first use holding its own id followed by its parent's list (see
/// makeIDVector). A class that keeps BkBase's two operations answers only to
/// kBkBase_ID.
///
/// Objects are made and destroyed on one thread (the host's). The subscriber
/// lists are guarded by a recursive per-object lock.
class BkBase : public BkMemoryObject {
public:
    enum Event { kEventDestroy = 0, kEventCreate = 1, EVENT_NUM = 2 };

    /// Hears events of the objects it subscribed to.
    class Subscriber {
    public:
        virtual ~Subscriber() {}
        virtual void notify(int event, BkBase* object) = 0;
    };

    /// Takes the next creation index; when a current frame exists, reports itself
    /// to it and then tells the constructor subscriber (which sees a plain BkBase,
    /// as the derived parts are not made yet).
    BkBase();

    /// Whether the object is of the class with id inType or derives from it, and whether it is of exactly that class.
    virtual bool isOfClassType(int inType) const;
    virtual bool isOfExactClassType(int inType) const;
    /// Notifies the destroy subscribers (the event list first, then the
    /// every-event list), then reports the removal to the current frame.
    virtual ~BkBase();
    /// The class's name as text.
    virtual const char* getClassName() const = 0;
    /// Names the object (setNameBase); derived classes may add to it.
    virtual void setName(const char* name);

    BkBase(const BkBase&) = delete;
    BkBase& operator=(const BkBase&) = delete;

    static int getStaticClassType() { return kBkBase_ID; }
    static const IDVector& getIDVector();

    /// The name; an unnamed object is first named "default_<class name>_<creation index>".
    const char* getName() const;
    /// A null name clears the name; otherwise restricted characters become '_'.
    void setNameBase(const char* iName);
    /// Names the object base + "_" + name + "_" + i, cutting base to 197 characters,
    /// the text before the last '_' to 248 and the whole to 255. An i of the largest
    /// size_t value stands for the creation index.
    void setCombinedName(const char* base, const char* name, size_t i);

    unsigned int getCreationIndex() const { return mCreationIndex; }
    /// Restarts the creation indexes of later objects from 0.
    static void resetBkBaseCounter();

    /// The subscriber told of every object's creation (while a frame exists); null by default.
    static void setConstructorSubscriber(Subscriber* subscriber) { sConstructorSubscriber = subscriber; }
    static Subscriber* getConstructorSubscriber() { return sConstructorSubscriber; }

    /// Appends to the every-event list, or to the list of one event. Duplicates are
    /// kept: a subscriber added twice hears twice.
    void addSubscriber(Subscriber* subscriber);
    void addSubscriber(Event event, Subscriber* subscriber);
    /// Removes the first occurrence from that event's list.
    void removeSubscriber(Event event, Subscriber* subscriber);
    /// Removes the first occurrence from the every-event list and from each event's list.
    void removeSubscriber(Subscriber* subscriber);
    bool isSubscribed(Event event, Subscriber* subscriber) const;
    /// Whether it is in the every-event list or in any event's list.
    bool isSubscribed(Subscriber* subscriber) const;

    /// The class-id list of a class: its own id, then its parent's list (none for a root).
    static IDVector makeIDVector(int ownID, const IDVector* parent);
    /// Whether id is in the list.
    static bool containsClassID(const IDVector& ids, int id);

private:
    typedef BkSubscriberCollection<Event, Subscriber, EVENT_NUM> SubscriberCollection;

    void notifyDestroy(SubscriberCollection::List* list);
    /// The subscriber lock, made on first need.
    BkThreadMutex* subscriberMutex() const;

    SubscriberCollection mSubscriberList;
    const unsigned int mCreationIndex;
    mutable BkStdString mName;
    mutable BkThreadMutex* mSubscriberMutex; ///< made by the first subscriber operation

    static unsigned int s_defaultBkBaseCounter;
    static Subscriber* sConstructorSubscriber;
};

} // namespace Bk

/// The run-time class-id operations of a derived class: its id, and an id list made on first
/// use from its own id followed by the list of ParentForIDs.
#define BK_DERIVED_CLASS_ID(ownID, ParentForIDs)                                                                       \
    static int getStaticClassType() { return ownID; }                                                                  \
    static const ::Bk::IDVector& getIDVector()                                                                         \
    {                                                                                                                  \
        static const ::Bk::IDVector ids = ::Bk::BkBase::makeIDVector(ownID, &ParentForIDs::getIDVector());             \
        return ids;                                                                                                    \
    }                                                                                                                  \
    bool isOfClassType(int id) const override { return ::Bk::BkBase::containsClassID(getIDVector(), id); }             \
    bool isOfExactClassType(int id) const override { return id == ownID; }

BK_API_END

#endif
