/*
 * Checks that an intrusive reference count governs when a shared object dies, driving it both
 * through smart pointers and by direct ref and unref calls. Destruction is seen from outside, by a
 * counter in the test or by a subscriber, since the object itself is gone by then. The last test
 * swaps the allocator entry of a global function table, so it has to put the old entry back before
 * anything can end the test.
 */
#include "Bk/BkBaseUserData.h"
#include "Bk/BkRefCount.h"
#include "Bk/BkSmartPtr.h"
#include "MessageCapture.h"

#include "QoMemoryAPI.h"

#include <gtest/gtest.h>

using namespace Bk;

namespace {

// The counter belongs to the test and is written by the destructor, so it must outlive the object.
class Shared : public BkRefCount {
public:
    explicit Shared(int* deletions) : mDeletions(deletions) {}
    ~Shared() override { ++*mDeletions; }

private:
    int* mDeletions;
};

class DeletionListener : public BkRefCount::Subscriber {
public:
    int heard = 0;
    void notifyDeleted() override { ++heard; }
};

} // namespace

TEST(BkRefCount, LastSmartPointerDeletesTheTarget)
{
    int deletions = 0;
    {
        BkSmartPtr<Shared> a(new Shared(&deletions));
        EXPECT_EQ(a->referenceCount(), 1);
        {
            BkSmartPtr<Shared> b(a);
            BkSmartPtr<Shared> c;
            c = b;
            EXPECT_EQ(a->referenceCount(), 3);
            c = c; // self-assignment keeps the reference
            EXPECT_EQ(a->referenceCount(), 3);
        }
        // Leaving the inner scope dropped b and c, taking the count from 3 back to 1.
        EXPECT_EQ(a->referenceCount(), 1);
        EXPECT_EQ(deletions, 0);
    }
    EXPECT_EQ(deletions, 1);
}

TEST(BkRefCount, DeletingAReferencedObjectWarnsTwice)
{
    struct Case {
        int count;
        size_t warnings;
    } cases[] = {{2, 2}, {0, 0}, {1073741823, 0}};
    for (const Case& c : cases) {
        int deletions = 0;
        MessageCapture capture;
        Shared* object = new Shared(&deletions);
        // The count is built by real ref() calls, so the third case loops 1073741823 times.
        for (int i = 0; i < c.count; ++i) {
            object->ref();
        }
        delete object;
        // Stops the test on a mismatch, because the lines below index warnings 0 and 1.
        ASSERT_EQ(capture.warnings.size(), c.warnings) << c.count;
        if (c.warnings) {
            EXPECT_EQ(capture.warnings[0].text, "BkRefCount: deleting still referenced object (refcount = 2)\n");
            EXPECT_EQ(capture.warnings[1].text, "BkRefCount: memory corruption is possible.\n");
            EXPECT_EQ(capture.warnings[0].level, 0);
        }
        EXPECT_EQ(deletions, 1);
    }
}

TEST(BkRefCount, SubscribersHearTheDeletionInOrder)
{
    int deletions = 0;
    DeletionListener kept;
    DeletionListener removed;
    Shared* object = new Shared(&deletions);
    object->addBkRefCountSubscriber(&kept);
    object->addBkRefCountSubscriber(&removed);
    object->removeBkRefCountSubscriber(&removed);
    object->ref();
    // The count goes 1 to 0 here and the object deletes itself; the pointer must not be used
    // afterwards.
    object->unref();
    EXPECT_EQ(kept.heard, 1);
    EXPECT_EQ(removed.heard, 0);
    EXPECT_EQ(deletions, 1);
}

TEST(BkRefCount, UnrefNoDeleteKeepsTheObjectAndClassIdsAreItsOwn)
{
    int deletions = 0;
    Shared object(&deletions);
    object.ref();
    // The object lives on the stack, so a plain unref() reaching 0 would delete memory that never
    // came from new.
    object.unref_nodelete();
    EXPECT_EQ(object.referenceCount(), 0);
    EXPECT_TRUE(object.isOfClassType(kBkRefCount_ID));
    EXPECT_FALSE(object.isOfClassType(kBkBase_ID));
    EXPECT_EQ(BkRefCount::getIDVector().size(), 1u);
}

namespace {

// A shared object that is also a named object, as shapes and materials are.
class SharedObject : public BkBaseUserData, public BkRefCount {
public:
    const char* getClassName() const override { return "SharedObject"; }
};

int sCreates = 0;
void* countingCreate(size_t bytes)
{
    ++sCreates;
    return MallocCreate(bytes);
}

} // namespace

TEST(BkRefCount, ObjectsOfBothRootsComeFromTheMemoryTable)
{
    QoMemoryFuncPtrCreate previous = QoMemoryAPI.create;
    QoMemoryAPI.create = countingCreate;
    sCreates = 0;
    SharedObject* object = new SharedObject();
    const int afterNew = sCreates;
    // Restored before the first ASSERT, which returns from the test and would otherwise leave the
    // counting function installed for later tests.
    QoMemoryAPI.create = previous;
    ASSERT_NE(object, nullptr);
    EXPECT_GE(afterNew, 1);
    BkSmartPtr<SharedObject> holder(object);
    // The cast selects which base answers, as both bases supply isOfClassType.
    EXPECT_TRUE(static_cast<BkBase*>(object)->isOfClassType(kBkBase_ID));
    EXPECT_TRUE(static_cast<BkRefCount*>(object)->isOfClassType(kBkRefCount_ID));
}
