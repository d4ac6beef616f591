/*
 * Checks how a universe takes in, lists, hands over and destroys its six kinds of content, and how
 * observers, the Qod world and the iterators keep up with that. A set of typed tests runs the same
 * sequences for each kind through member function pointers, while plain fixtures cover destruction
 * order, the body and constraint hooks, and walks over enabled bodies and constraints. Test
 * objects and observers write to two global logs keyed by object address, which the fixtures clear
 * before each test. Expected results are built with the same text helper as the logs, so whole
 * sequences can be compared.
 */
#include "Bk/BkAssembly.h"
#include "Bk/BkAttachment.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkConstraint.h"
#include "Bk/BkDynamicsExtension.h"
#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"
#include "Bk/BkUniverseObserver.h"
#include "MessageCapture.h"
#include "QodBaseConstraint.h"
#include "QodBody.h"
#include "QodContact.h"
#include "QodJoints.h"
#include "QodWorld.h"
#include "QocFramework.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace Bk;

namespace {

// Every deletion of a counted object, by address.
std::map<const void*, int> gDeletions;
// Every event of the observers and the counted objects' destructors, in order.
std::vector<std::string> gEvents;

// How a pointer prints, null included, depends on the standard library. That does no harm, because
// expected and recorded strings both come from here.
std::string name(const char* what, const void* object)
{
    std::ostringstream s;
    s << what << ":" << object;
    return s.str();
}

template <typename Base> class Counted : public Base {
public:
    ~Counted() override
    {
        // A missing entry starts at 0, so one deletion gives 1 and a double one 2. An object
        // created at a freed address would share the old count, so tests create their counted
        // objects before they delete the first one.
        ++gDeletions[this];
        // This body runs before the destructor of Base, so the deletion is logged before anything
        // the base class does while it is being destroyed.
        gEvents.push_back(name("delete", this));
    }
};

// A constraint over a hinge record of the shared pool.
class TestConstraint : public BkConstraint {
public:
    // The base constructor has to be given a record, which the default construction used by
    // Counted cannot supply. That is why this class logs its deletion itself.
    TestConstraint() : BkConstraint(QodHingeCreateInPool(getConstraintPool()), 2) {}
    ~TestConstraint() override
    {
        ++gDeletions[this];
        gEvents.push_back(name("delete", this));
    }
    const char* getClassName() const override { return "TestConstraint"; }
};

// Writes every notification twice: to its own list, for tests about one observer, and to the
// global log, where it can be ordered against other observers and deletions. The tag at the front
// tells the observers apart.
class Recorder : public BkUniverseObserver {
public:
    explicit Recorder(const char* tag) : mTag(tag) {}
    void onUniverseAboutToBeDestroyed() override { note("about", nullptr); }
    void onCollisionGeometryAdded(BkCollisionGeometry* o) override { note("+geometry", o); }
    void onCollisionGeometryRemoved(BkCollisionGeometry* o) override { note("-geometry", o); }
    void onPartAdded(BkPart* o) override { note("+part", o); }
    void onPartRemoved(BkPart* o) override { note("-part", o); }
    void onConstraintAdded(BkConstraint* o) override { note("+constraint", o); }
    void onConstraintRemoved(BkConstraint* o) override { note("-constraint", o); }
    void onAssemblyAdded(BkAssembly* o) override { note("+assembly", o); }
    void onAssemblyRemoved(BkAssembly* o) override { note("-assembly", o); }
    void onAttachmentAdded(BkAttachment* o) override { note("+attachment", o); }
    void onAttachmentRemoved(BkAttachment* o) override { note("-attachment", o); }
    void onExtensionAdded(BkDynamicsExtension* o) override { note("+extension", o); }
    void onExtensionRemoved(BkDynamicsExtension* o) override { note("-extension", o); }

    // Tests may clear this list to look only at what follows. The global log is not affected.
    std::vector<std::string> seen;

private:
    void note(const char* what, const void* o)
    {
        // A tag "A" and an added part give "A+part:" followed by the address. The test fixture's
        // helpers build the same form, so the two have to change together.
        const std::string e = std::string(mTag) + name(what, o);
        seen.push_back(e);
        gEvents.push_back(e);
    }
    // Only the pointer is kept, so the text must live as long as the recorder. The tests pass
    // string literals.
    const char* mTag;
};

// One kind of content: how to make one and the universe's five operations on it.
template <typename O, typename B, const char* Tag, bool (BkUniverse::*Add)(B*), B* (BkUniverse::*Remove)(B*),
          bool (BkUniverse::*Destroy)(B*), void (BkUniverse::*DestroyAll)(),
          const SortedVector<B*>& (BkUniverse::*List)() const>
struct Kind {
    // O is the class the tests create, B the base class the universe stores and returns. They
    // differ so that deletions can be logged without the universe knowing.
    typedef O Object;
    static constexpr const char* tag = Tag;
    static bool add(BkUniverse& u, B* o) { return (u.*Add)(o); }
    static B* remove(BkUniverse& u, B* o) { return (u.*Remove)(o); }
    static bool destroy(BkUniverse& u, B* o) { return (u.*Destroy)(o); }
    static void destroyAll(BkUniverse& u) { (u.*DestroyAll)(); }
    static size_t count(const BkUniverse& u) { return (u.*List)().size(); }
};

// These are named arrays because a string literal cannot be a template argument. The words must
// match those in the recorder's notes, since the expected events are built from them.
constexpr char kGeometry[] = "geometry";
constexpr char kPart[] = "part";
constexpr char kConstraint[] = "constraint";
constexpr char kAssembly[] = "assembly";
constexpr char kAttachment[] = "attachment";
constexpr char kExtension[] = "extension";

// The operations must come in the order add, remove, destroy, destroy all, list. Add and destroy
// have the same signature, so swapping them would still compile and only show up as failing tests.
typedef Kind<Counted<BkCollisionGeometry>, BkCollisionGeometry, kGeometry, &BkUniverse::addCollisionGeometry,
             &BkUniverse::removeCollisionGeometry, &BkUniverse::destroyCollisionGeometry,
             &BkUniverse::destroyCollisionGeometries, &BkUniverse::getCollisionGeometries>
    GeometryKind;
typedef Kind<Counted<BkPart>, BkPart, kPart, &BkUniverse::addPart, &BkUniverse::removePart, &BkUniverse::destroyPart,
             &BkUniverse::destroyParts, &BkUniverse::getParts>
    PartKind;
typedef Kind<TestConstraint, BkConstraint, kConstraint, &BkUniverse::addConstraint, &BkUniverse::removeConstraint,
             &BkUniverse::destroyConstraint, &BkUniverse::destroyConstraints, &BkUniverse::getConstraints>
    ConstraintKind;
typedef Kind<Counted<BkAssembly>, BkAssembly, kAssembly, &BkUniverse::addAssembly, &BkUniverse::removeAssembly,
             &BkUniverse::destroyAssembly, &BkUniverse::destroyAssemblies, &BkUniverse::getAssemblies>
    AssemblyKind;
typedef Kind<Counted<BkAttachment>, BkAttachment, kAttachment, &BkUniverse::addAttachment,
             &BkUniverse::removeAttachment, &BkUniverse::destroyAttachment, &BkUniverse::destroyAttachments,
             &BkUniverse::getAttachments>
    AttachmentKind;
typedef Kind<Counted<BkDynamicsExtension>, BkDynamicsExtension, kExtension, &BkUniverse::addExtension,
             &BkUniverse::removeExtension, &BkUniverse::destroyExtension, &BkUniverse::destroyExtensions,
             &BkUniverse::getExtensions>
    ExtensionKind;

template <typename K> class BkUniverseContents : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The frame is released before and after each test, so that no test starts with the frame
        // of an earlier one or leaves its own behind.
        BkFrame::release();
        gDeletions.clear();
        gEvents.clear();
    }
    void TearDown() override { BkFrame::release(); }

    static std::string added(const char* observer, const void* o)
    {
        // For a part and observer "A" this gives "A" + "+part" + ":" + address, exactly what the
        // recorder notes when the universe reports the addition.
        return std::string(observer) + name((std::string("+") + K::tag).c_str(), o);
    }
    static std::string removed(const char* observer, const void* o)
    {
        return std::string(observer) + name((std::string("-") + K::tag).c_str(), o);
    }
};

typedef ::testing::Types<GeometryKind, PartKind, ConstraintKind, AssemblyKind, AttachmentKind, ExtensionKind> Kinds;
TYPED_TEST_SUITE(BkUniverseContents, Kinds);

} // namespace

// Runs once per kind. Duplicates, nulls and a second removal must all be turned down through the
// return value and without any event.
TYPED_TEST(BkUniverseContents, AddingTwiceAddsOnce)
{
    typedef TypeParam K;
    BkUniverse u(10, 10, nullptr);
    Recorder a("A");
    // False means that contents already present are not replayed to the observer. The universe is
    // empty here, so every event seen comes from the calls below.
    u.registerObserver(&a, false);
    typename K::Object* o = new typename K::Object();
    EXPECT_TRUE(K::add(u, o));
    EXPECT_FALSE(K::add(u, o));
    EXPECT_FALSE(K::add(u, nullptr));
    EXPECT_EQ(K::count(u), 1u);
    EXPECT_EQ(o->getUniverse(), &u);
    // The base class depends on the template parameter, so its helpers are only found through
    // this->.
    EXPECT_EQ(a.seen, std::vector<std::string>{this->added("A", o)});

    EXPECT_EQ(K::remove(u, nullptr), nullptr);
    EXPECT_EQ(K::remove(u, o), o);
    EXPECT_EQ(K::remove(u, o), nullptr);
    EXPECT_EQ(o->getUniverse(), nullptr);
    EXPECT_EQ(K::count(u), 0u);
    EXPECT_EQ(a.seen.back(), this->removed("A", o));
    // One addition and one removal are all that was heard, which shows that the four calls that
    // were turned down stayed silent.
    EXPECT_EQ(a.seen.size(), 2u);
    // Removing hands the object back to the caller, so the universe will not delete it any more
    // and the test must.
    delete o;
    u.unregisterObserver(&a, false);
}

TYPED_TEST(BkUniverseContents, MovingToAnotherUniverseRemovesItFromTheFirst)
{
    typedef TypeParam K;
    BkUniverse* ua = new BkUniverse(10, 10, nullptr);
    BkUniverse* ub = new BkUniverse(10, 10, nullptr);
    Recorder a("A"), b("B");
    ua->registerObserver(&a, false);
    ub->registerObserver(&b, false);
    typename K::Object* o = new typename K::Object();
    ASSERT_TRUE(K::add(*ua, o));
    // The first addition is dropped from the list, so that what remains is only the effect of the
    // move.
    a.seen.clear();
    // The object is not removed by hand first. Adding it to the second universe takes it out of
    // the first, and each observer hears only its own side of that.
    EXPECT_TRUE(K::add(*ub, o));
    EXPECT_EQ(o->getUniverse(), ub);
    EXPECT_EQ(a.seen, std::vector<std::string>{this->removed("A", o)});
    EXPECT_EQ(b.seen, std::vector<std::string>{this->added("B", o)});
    EXPECT_EQ(K::count(*ua), 0u);
    EXPECT_EQ(K::count(*ub), 1u);

    // Destroying an object of another universe refuses and leaves it alive.
    EXPECT_FALSE(K::destroy(*ua, o));
    // The refused destroy must not have run the destructor. The lookup itself creates an entry of
    // 0, which the real deletion later raises to 1.
    EXPECT_EQ(gDeletions[o], 0);
    EXPECT_EQ(o->getUniverse(), ub);

    EXPECT_TRUE(K::destroy(*ua, nullptr)) << "destroying null does nothing and succeeds";
    EXPECT_TRUE(K::destroy(*ub, o));
    EXPECT_EQ(gDeletions[o], 1);
    EXPECT_EQ(K::count(*ub), 0u);
    // The recorders are still registered at this point. They live until the end of the scope, so
    // each universe can still notify its observer while it is being destroyed.
    delete ua;
    delete ub;
}

TYPED_TEST(BkUniverseContents, DestroyAllDeletesEachOnceAndTheObjectLeavesByItself)
{
    typedef TypeParam K;
    BkUniverse u(10, 10, nullptr);
    std::vector<typename K::Object*> objects;
    for (int i = 0; i < 4; ++i) {
        objects.push_back(new typename K::Object());
        ASSERT_TRUE(K::add(u, objects.back()));
    }
    // A deleted object takes itself out of its universe.
    delete objects[0];
    // The direct delete leaves 3 of the 4 objects listed. Had the freed one stayed in the list,
    // destroying all would delete it a second time.
    EXPECT_EQ(K::count(u), 3u);
    K::destroyAll(u);
    EXPECT_EQ(K::count(u), 0u);
    // The pointers are stale by now and serve only as keys. The object deleted by hand is included
    // and must also stand at 1.
    for (auto* o : objects)
        EXPECT_EQ(gDeletions[o], 1);
}

namespace {

// An assembly that takes another assembly of the universe with it, as an assembly takes its
// sub-assemblies; the other one, deleted first, lets it go.
class OwningAssembly;
class OwnedAssembly : public Counted<BkAssembly> {
public:
    OwningAssembly* owner = nullptr;
    // The body is defined further down, because it writes to a member of the owner, whose class is
    // not complete yet at this point.
    ~OwnedAssembly() override;
};
class OwningAssembly : public Counted<BkAssembly> {
public:
    OwnedAssembly* other = nullptr;
    // The pointer is null if the other assembly went first, and deleting null does nothing.
    ~OwningAssembly() override { delete other; }
};
OwnedAssembly::~OwnedAssembly()
{
    // When the owner itself is doing the deleting, this write goes into an object whose destructor
    // body is still running, so its members still exist.
    if (owner)
        owner->other = nullptr;
}

class BkUniverseContentsMisc : public ::testing::Test {
protected:
    void SetUp() override
    {
        BkFrame::release();
        gDeletions.clear();
        gEvents.clear();
    }
    void TearDown() override { BkFrame::release(); }
};

} // namespace

// Deleting one assembly may take a second one out of the list. A loop working on a copy of the
// list or on a kept position would run into an already deleted object.
TEST_F(BkUniverseContentsMisc, DestroyAssembliesRereadsTheListAfterEachDeletion)
{
    BkUniverse u(10, 10, nullptr);
    std::vector<BkAssembly*> all;
    for (int i = 0; i < 3; ++i) {
        OwningAssembly* owner = new OwningAssembly();
        owner->other = new OwnedAssembly();
        owner->other->owner = owner;
        all.push_back(owner);
        all.push_back(owner->other);
    }
    // The six assemblies form three pairs. Which half of a pair is reached first depends on the
    // list's order, so the links between them must work either way round.
    for (BkAssembly* a : all)
        ASSERT_TRUE(u.addAssembly(a));
    u.destroyAssemblies();
    EXPECT_TRUE(u.getAssemblies().empty());
    for (BkAssembly* a : all)
        EXPECT_EQ(gDeletions[a], 1);
}

TEST_F(BkUniverseContentsMisc, ListsAreInAddressOrder)
{
    BkUniverse u(10, 10, nullptr);
    for (int i = 0; i < 5; ++i)
        u.addPart(new BkPart());
    const BkUniverse::PartContainer& parts = u.getParts();
    // std::less gives a total order over pointers, which the built-in < does not promise for
    // unrelated objects.
    EXPECT_TRUE(std::is_sorted(parts.begin(), parts.end(), std::less<BkPart*>()));
}

TEST_F(BkUniverseContentsMisc, ObserverRegistrationAndReplay)
{
    BkUniverse u(10, 10, nullptr);
    BkAssembly* assembly = new BkAssembly();
    BkPart* part = new BkPart();
    // The part goes in before the assembly, so a replay in order of addition would come out the
    // other way round from the one expected below.
    u.addPart(part);
    u.addAssembly(assembly);
    Recorder r("R");
    u.registerObserver(&r, true);
    // The second registration must neither register the observer again nor repeat the replay.
    u.registerObserver(&r, true);
    EXPECT_EQ(r.getObservedUniverse(), &u);
    const std::vector<std::string> replay = {"R" + name("+assembly", assembly), "R" + name("+part", part)};
    EXPECT_EQ(r.seen, replay) << "registered once, replayed once, assemblies first";
    r.seen.clear();
    // With true the observer is told of the removal of each object as if the universe were
    // emptied, although the contents stay where they are. The order is again assemblies first, not
    // reversed.
    u.unregisterObserver(&r, true);
    EXPECT_EQ(r.getObservedUniverse(), nullptr);
    const std::vector<std::string> removal = {"R" + name("-assembly", assembly), "R" + name("-part", part)};
    EXPECT_EQ(r.seen, removal);
    u.unregisterObserver(&r, true);
    u.registerObserver(nullptr, true);
    u.unregisterObserver(nullptr, true);
    // The list was cleared before the first unregistration, so its two removals are all there may
    // be. The repeated and null calls add nothing.
    EXPECT_EQ(r.seen.size(), 2u);

    {
        Recorder gone("G");
        u.registerObserver(&gone, false);
    }                                    // unregisters itself
    u.addAttachment(new BkAttachment()); // would call the deleted observer otherwise
}

// Destruction: every observer is told before any content goes, then the removals of the
// contents are replayed to it; every content object is deleted once, the collision-layer
// reference released last.
TEST_F(BkUniverseContentsMisc, DestructionOrder)
{
    // The last check of this test only means something if no collision layer was running before
    // the universe was created.
    ASSERT_EQ(gQocFramework, nullptr);
    BkUniverse* u = new BkUniverse(10, 10, nullptr);
    auto* extension = new Counted<BkDynamicsExtension>();
    auto* attachment = new Counted<BkAttachment>();
    auto* assembly = new Counted<BkAssembly>();
    auto* constraint = new TestConstraint();
    auto* part = new Counted<BkPart>();
    auto* geometry = new Counted<BkCollisionGeometry>();
    u->addExtension(extension);
    u->addAttachment(attachment);
    u->addAssembly(assembly);
    u->addConstraint(constraint);
    u->addPart(part);
    u->addCollisionGeometry(geometry);
    Recorder r1("1"), r2("2");
    u->registerObserver(&r1, false);
    u->registerObserver(&r2, false);
    // Observers are told in address order, not in order of registration. Where the two locals lie
    // is up to the compiler, so the expected order is worked out at run time.
    Recorder* first = &r1 < &r2 ? &r1 : &r2;
    Recorder* second = first == &r1 ? &r2 : &r1;
    const char* tags[] = {first == &r1 ? "1" : "2", first == &r1 ? "2" : "1"};

    delete u;

    std::vector<std::string> expected;
    // Each observer gets its complete sequence before the next one hears anything. That makes 7
    // events for each of the two, followed by 6 deletions: 20 entries in all.
    for (const char* t : tags) {
        const std::string tag(t);
        expected.push_back(tag + name("about", nullptr));
        expected.push_back(tag + name("-assembly", assembly));
        expected.push_back(tag + name("-part", part));
        expected.push_back(tag + name("-geometry", geometry));
        expected.push_back(tag + name("-attachment", attachment));
        expected.push_back(tag + name("-constraint", constraint));
        expected.push_back(tag + name("-extension", extension));
    }
    // The contents in the destructor's order: extensions, attachments, assemblies,
    // constraints, parts, collision geometries.
    for (const void* o : {(const void*)extension, (const void*)attachment, (const void*)assembly,
                          (const void*)constraint, (const void*)part, (const void*)geometry})
        expected.push_back(name("delete", o));
    // The whole log is compared, so an extra event fails as well as a missing one. In particular,
    // deleting the contents must not notify the observers again.
    EXPECT_EQ(gEvents, expected);
    EXPECT_EQ(first->getObservedUniverse(), nullptr);
    EXPECT_EQ(second->getObservedUniverse(), nullptr);
    for (const auto& d : gDeletions)
        EXPECT_EQ(d.second, 1) << d.first;
    EXPECT_EQ(gQocFramework, nullptr);
}

TEST_F(BkUniverseContentsMisc, TheCollisionLayerOutlivesTheContents)
{
    // With no geometry only the universe's reference holds the layer: a part deleted by the
    // universe still finds it running.
    class LayerWatch : public BkPart {
    public:
        bool* running;
        // This body runs before the destructor of BkPart, so it samples the layer at the moment
        // the universe deletes the part.
        ~LayerWatch() override { *running = gQocFramework != nullptr; }
    };
    bool running = false;
    BkUniverse* u = new BkUniverse(10, 10, nullptr);
    LayerWatch* p = new LayerWatch();
    // The pointer has no initial value and the destructor writes through it, so it must be set
    // before the part can be deleted.
    p->running = &running;
    u->addPart(p);
    delete u;
    EXPECT_TRUE(running);
    EXPECT_EQ(gQocFramework, nullptr);
}

// --- the body and model hooks ------------------------------------------------------------

TEST_F(BkUniverseContentsMisc, PartsBodiesEnterAndLeaveTheWorld)
{
    BkUniverse a(10, 10, nullptr);
    BkUniverse b(10, 10, nullptr);
    BkPart* p = new BkPart();
    // The body exists from the part's construction, before any universe is involved. Adding and
    // removing only changes the world it is linked to.
    QodBody* body = p->getQodBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->mPart, p);
    EXPECT_EQ(p->getRootQodBody(), body);
    EXPECT_EQ(p->getCollisionRulePriority(), BkCollisionRule::PriorityPart);
    a.addPart(p);
    EXPECT_EQ(body->world, a.getQodWorld());
    b.addPart(p);
    EXPECT_EQ(body->world, b.getQodWorld());
    // The part was never removed from a by hand. Moving it to b must also unlink its body from the
    // first world, or it would be counted in both.
    EXPECT_EQ(QodWorldGetTotalBodies(a.getQodWorld()), 0);
    EXPECT_EQ(QodWorldGetTotalBodies(b.getQodWorld()), 1);
    b.removePart(p);
    EXPECT_EQ(body->world, nullptr);
    delete p;
}

TEST_F(BkUniverseContentsMisc, RemovingABodyDisablesItsEnabledContacts)
{
    BkUniverse u(10, 10, nullptr);
    BkPart* p = new BkPart();
    BkPart* q = new BkPart();
    u.addPart(p);
    u.addPart(q);
    QodWorld* w = u.getQodWorld();
    // These contacts are made directly in the world rather than by collision, so the test controls
    // exactly which ones are enabled when the body leaves.
    QodContactID contacts[2] = {QodContactCreate(w), QodContactCreate(w)};
    for (QodContactID c : contacts) {
        // The bodies are set before enabling, so that both contacts are tied to the body that is
        // about to be removed.
        QodContactSetBodies(c, p->getQodBody(), q->getQodBody());
        QodConstraintEnable((QodBaseConstraint*)c);
        ASSERT_TRUE(QodConstraintIsEnabled((QodBaseConstraint*)c));
    }
    // Taking the body out has to disable its contacts first. An enabled contact left behind would
    // still refer to a body that is no longer in the world.
    u.removeQodBody(p->getQodBody());
    for (QodContactID c : contacts)
        EXPECT_FALSE(QodConstraintIsEnabled((QodBaseConstraint*)c));
    EXPECT_EQ(p->getQodBody()->world, nullptr);
    u.removeQodBody(nullptr); // nothing
    u.insertQodBody(p->getQodBody());
    EXPECT_EQ(p->getQodBody()->world, w);
}

TEST_F(BkUniverseContentsMisc, AConstraintEntersTheWorldButWaitsForItsParts)
{
    BkUniverse u(10, 10, nullptr);
    TestConstraint* c = new TestConstraint();
    // Two states are kept apart: what the host asked for, true from the start, and whether the
    // constraint really takes part, which stays false until it has what it needs.
    EXPECT_TRUE(c->isEnabled());
    EXPECT_FALSE(c->isEnabledInternal());
    u.addConstraint(c);
    // The record is linked to the world as soon as the constraint is added, even though it is not
    // enabled there.
    EXPECT_EQ(c->getQoConstraint()->head.world, u.getQodWorld());
    EXPECT_FALSE(c->isEnabledInternal()) << "no part yet";
    EXPECT_FALSE(QodConstraintIsEnabled(c->getQoConstraint()));
    u.removeConstraint(c);
    EXPECT_EQ(c->getQoConstraint()->head.world, nullptr);
    delete c;
}

TEST_F(BkUniverseContentsMisc, ADirtyGeometryWithoutRulesIsCleanAgainAtOnce)
{
    BkUniverse u(10, 10, nullptr);
    BkCollisionGeometry* g = new BkCollisionGeometry();
    g->setDirtyFlag();
    // Outside a universe nobody handles the flag, so it stays set until there is one.
    EXPECT_TRUE(g->mDirtyFlag) << "no universe to tell";
    u.addCollisionGeometry(g);
    g->setDirtyFlag();
    // Inside a universe, setting the flag is dealt with during the call itself. With no rule to
    // apply again, nothing is left pending and the flag is cleared.
    EXPECT_FALSE(g->mDirtyFlag) << "no rule of the universe concerns it";
}

// --- iterators ---------------------------------------------------------------------------

namespace {

class BkUniverseIterators : public BkUniverseContentsMisc {
protected:
    // n parts of the universe whose bodies the test enables, in the world's enabled order.
    std::vector<BkPart*> enabledParts(BkUniverse& u, int n)
    {
        // This list is in order of creation and is deliberately not what is returned. The walk
        // follows the world's own list, which need not have the same order.
        std::vector<BkPart*> parts;
        for (int i = 0; i < n; ++i) {
            BkPart* p = new BkPart();
            u.addPart(p);
            QodBodyEnable(p->getQodBody());
            parts.push_back(p);
        }
        std::vector<BkPart*> order;
        // The list is read straight from the world's links and not through the iterator, so it is
        // an independent reference for the iterator tests.
        for (QodBody* b = u.getQodWorld()->enabledBodyHead; b; b = b->enabledNext)
            order.push_back(b->mPart);
        return order;
    }
};

} // namespace

TEST_F(BkUniverseIterators, NoEnabledBodyGivesAnEmptyWalk)
{
    BkUniverse u(10, 10, nullptr);
    EXPECT_TRUE(u.dynamicPartBegin() == u.dynamicPartEnd());
    BkPart* animated = new BkPart();
    u.addPart(animated);
    // Its first pre-step would make the body kinematic and disable it; do that here.
    QodBodyDisable(animated->getQodBody()); // in the world, not enabled
    EXPECT_TRUE(u.dynamicPartBegin() == u.dynamicPartEnd());
    // The end position can be dereferenced and gives null.
    EXPECT_EQ(*u.dynamicPartEnd(), nullptr);
    // An iterator can also be started from a given part. Null and a part without a universe both
    // give the end position instead of a walk.
    EXPECT_TRUE(BkUniverse::DynamicPartIterator(nullptr) == u.dynamicPartEnd());
    BkPart outside;
    EXPECT_TRUE(BkUniverse::DynamicPartIterator(&outside) == u.dynamicPartEnd()) << "a part in no universe";
}

TEST_F(BkUniverseIterators, FollowsTheEnabledListAndSurvivesDisabling)
{
    // The numbers index the world's enabled order of four bodies. Disabling 0 during its visit
    // still leads on to 1, and disabling 2 merely skips it. With 0 and 1 both disabled the walk
    // cannot go on: it stops after 0 with a warning, although 2 and 3 are still enabled.
    struct Case {
        const char* what;
        std::vector<int> disableAtFirst; // indexes of the order disabled when the walk is at the first
        std::vector<int> expected;       // indexes of the order the walk yields
        bool warns;
    } cases[] = {
        {"plain walk", {}, {0, 1, 2, 3}, false},
        {"the current body", {0}, {0, 1, 2, 3}, false},
        {"a later body", {2}, {0, 1, 3}, false},
        {"the current and the next", {0, 1}, {0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case keeps the warning count from carrying over to the next one.
        MessageCapture messages;
        BkUniverse u(10, 10, nullptr);
        std::vector<BkPart*> order = enabledParts(u, 4);
        ASSERT_EQ(order.size(), 4u);
        std::vector<BkPart*> seen;
        BkUniverse::DynamicPartIterator it = u.dynamicPartBegin();
        for (; it != u.dynamicPartEnd(); ++it) {
            // The list is empty only during the first visit, so the disabling happens once, while
            // the iterator stands on the first body.
            if (seen.empty()) {
                for (int k : c.disableAtFirst)
                    QodBodyDisable(order[k]->getQodBody());
            }
            // The iterator is read after its body may have been disabled. It must still give that
            // part, which is why 0 is in every expected list.
            seen.push_back(*it);
        }
        std::vector<BkPart*> expected;
        for (int k : c.expected)
            expected.push_back(order[k]);
        EXPECT_EQ(seen, expected);
        if (c.warns) {
            ASSERT_EQ(messages.warnings.size(), 1u);
            EXPECT_EQ(messages.warnings[0].text,
                      "BkUniverse::DynamicPartIterator: part should not be disabled or removed from the universe "
                      "while iterating them. Visit is aborted\n");
        } else {
            EXPECT_TRUE(messages.warnings.empty());
        }
    }
}

TEST_F(BkUniverseIterators, PostIncrementReturnsThePreviousPosition)
{
    BkUniverse u(10, 10, nullptr);
    std::vector<BkPart*> order = enabledParts(u, 2);
    BkUniverse::DynamicPartIterator it = u.dynamicPartBegin();
    BkUniverse::DynamicPartIterator was = it++;
    EXPECT_EQ(*was, order[0]);
    EXPECT_EQ(*it, order[1]);
}

namespace {

// n enabled hinge records over a's and b's bodies, each owned by a constraint of the
// universe, in the world's enabled order.
std::vector<BkConstraint*> enabledConstraints(BkUniverse& u, BkPart* a, BkPart* b, int n)
{
    // The loop adds n constraints, but the function returns the whole enabled list, with earlier
    // constraints and contacts in it. The result is therefore only used where the universe holds
    // nothing else.
    for (int i = 0; i < n; ++i) {
        TestConstraint* c = new TestConstraint();
        u.addConstraint(c);
        // Both bodies are set before enabling, because a constraint without parts is not enabled
        // in the world.
        QodConstraintSetBody(c->getQoConstraint(), 0, a->getQodBody());
        QodConstraintSetBody(c->getQoConstraint(), 1, b->getQodBody());
        QodConstraintEnable(c->getQoConstraint());
    }
    std::vector<BkConstraint*> order;
    for (QodBaseConstraint* r = QodConstraintGetFirst(u.getQodWorld()); r; r = QodConstraintGetNext(r))
        order.push_back(r->head.mConstraint);
    return order;
}

QodContactID enabledContact(BkUniverse& u, BkPart* a, BkPart* b)
{
    // The contact is created directly in the world and no constraint object of the universe is
    // made for it, so a walk over constraints has nothing to yield here.
    QodContactID c = QodContactCreate(u.getQodWorld());
    QodContactSetBodies(c, a->getQodBody(), b->getQodBody());
    QodConstraintEnable((QodBaseConstraint*)c);
    return c;
}

} // namespace

TEST_F(BkUniverseIterators, EnabledConstraintsSkipContacts)
{
    BkUniverse u(10, 10, nullptr);
    std::vector<BkPart*> parts = enabledParts(u, 2);
    enabledContact(u, parts[0], parts[1]);
    enabledContact(u, parts[0], parts[1]);
    // Begin itself has to skip contacts. Otherwise it would stand on the first contact and differ
    // from end.
    EXPECT_TRUE(u.enabledConstraintsBegin() == u.enabledConstraintsEnd()) << "only contacts";

    // Contacts before, between and after the constraints are skipped.
    BkUniverse v(10, 10, nullptr);
    std::vector<BkPart*> vp = enabledParts(v, 2);
    // The five records alternate, starting and ending with a contact. The pattern reads the same
    // backwards, so it does not matter at which end the world links new records.
    enabledContact(v, vp[0], vp[1]);
    enabledConstraints(v, vp[0], vp[1], 1);
    enabledContact(v, vp[0], vp[1]);
    enabledConstraints(v, vp[0], vp[1], 1);
    enabledContact(v, vp[0], vp[1]);
    std::vector<BkConstraint*> expected;
    // The expected list comes from the world's raw records with the contacts filtered out by type,
    // independently of the iterator under test.
    for (QodBaseConstraint* r = QodConstraintGetFirst(v.getQodWorld()); r; r = QodConstraintGetNext(r)) {
        if (QodConstraintGetTypeId(r) != QodcCONTACT)
            expected.push_back(r->head.mConstraint);
    }
    // If the filter let nothing through, two empty lists would compare equal and the test would
    // prove nothing.
    ASSERT_EQ(expected.size(), 2u);
    std::vector<BkConstraint*> seen;
    for (auto it = v.enabledConstraintsBegin(); it != v.enabledConstraintsEnd(); ++it)
        seen.push_back(*it);
    EXPECT_EQ(seen, expected);
}

TEST_F(BkUniverseIterators, EnabledConstraintsSurviveDisabling)
{
    // The rules match those for the walk over bodies, here with three records. Disabling the
    // current one does not disturb the walk, while disabling 0 and 1 together ends it after 0 with
    // a warning, so 2 is never visited.
    struct Case {
        const char* what;
        std::vector<int> disableAtFirst;
        std::vector<int> expected;
        bool warns;
    } cases[] = {
        {"plain walk", {}, {0, 1, 2}, false},
        {"the current record", {0}, {0, 1, 2}, false},
        {"the current and the next", {0, 1}, {0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageCapture messages;
        BkUniverse u(10, 10, nullptr);
        std::vector<BkPart*> parts = enabledParts(u, 2);
        std::vector<BkConstraint*> order = enabledConstraints(u, parts[0], parts[1], 3);
        std::vector<BkConstraint*> seen;
        for (auto it = u.enabledConstraintsBegin(); it != u.enabledConstraintsEnd(); ++it) {
            // The records are disabled during the first visit only and before the iterator is
            // read, so the current constraint must still be returned afterwards.
            if (seen.empty()) {
                for (int k : c.disableAtFirst)
                    QodConstraintDisable(order[k]->getQoConstraint());
            }
            seen.push_back(*it);
        }
        std::vector<BkConstraint*> expected;
        for (int k : c.expected)
            expected.push_back(order[k]);
        EXPECT_EQ(seen, expected);
        if (c.warns) {
            ASSERT_EQ(messages.warnings.size(), 1u);
            EXPECT_EQ(messages.warnings[0].text,
                      "BkUniverse::EnabledConstraintsIterator: constraint should not be disabled or removed from the "
                      "universe while iterating them. Visit is aborted\n");
        } else {
            EXPECT_TRUE(messages.warnings.empty());
        }
    }
}
