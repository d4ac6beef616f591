/*
 * Pins down the behaviour of BkArray: growth, where its storage comes from, element order after
 * edits, and what happens on a bad index. Contents are compared through a copy in a std::vector,
 * and block counts through hooks put into the global memory table for the length of one test.
 * Range errors are tested twice, since the outcome depends on the message handling: with a
 * MessageCapture the call returns and the array must stay usable, without one the process exits.
 */
#include "Bk/BkArray.h"
#include "QoMemoryAPI.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Bk::BkArray;

namespace {

template <typename T> std::vector<T> contents(const BkArray<T>& a) { return std::vector<T>(a.begin(), a.end()); }

// Counts the blocks made and freed through the memory table while it lives.
struct MemoryCount {
    // The table is copied before the hooks go in, so the destructor can put it back. The counter
    // is static because lambdas without captures can't reach a member, and it is therefore reset
    // for each new instance.
    MemoryCount() : mSaved(QoMemoryAPI)
    {
        sLive = 0;
        QoMemoryAPI.create = [](size_t bytes) {
            ++sLive;
            return MallocCreate(bytes);
        };
        // A null block was not handed out by create, so counting it would push the balance below
        // zero.
        QoMemoryAPI.destroy = [](void* block) {
            if (block)
                --sLive;
            MallocDestroy(block);
        };
    }
    ~MemoryCount() { QoMemoryAPI = mSaved; }
    static inline int sLive = 0;
    QoMemoryAPIStruct mSaved;
};

} // namespace

TEST(BkArray, GrowsByHalfPlusOneAndReservesExactly)
{
    BkArray<int> a;
    std::vector<size_t> capacities;
    for (int i = 0; i < 26; ++i) {
        a.push_back(i);
        if (capacities.empty() || capacities.back() != a.capacity()) {
            capacities.push_back(a.capacity());
        }
    }
    // A full array grows from c to c + c / 2 + 1 in whole numbers: 4 gives 4 + 2 + 1 = 7, and 7
    // gives 7 + 3 + 1 = 11. The plus one is what gets an empty array off zero.
    EXPECT_EQ(capacities, (std::vector<size_t>{1, 2, 4, 7, 11, 17, 26}));
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(a[i], i);
    }
    a.reserve(100);
    EXPECT_EQ(a.capacity(), 100u);
    // A smaller request is ignored: reserve does not shrink.
    a.reserve(10);
    EXPECT_EQ(a.capacity(), 100u);
    EXPECT_EQ(a.size(), 26u);
}

TEST(BkArray, StorageGoesThroughTheMemoryTable)
{
    MemoryCount count;
    {
        BkArray<std::string> a;
        for (int i = 0; i < 20; ++i) {
            a.push_back("element " + std::to_string(i));
        }
        // Twenty pushes pass through seven capacities, so a single live block means that each
        // growth freed the one it replaced.
        EXPECT_EQ(MemoryCount::sLive, 1);
        BkArray<std::string> b(a);
        EXPECT_EQ(MemoryCount::sLive, 2);
        EXPECT_EQ(contents(b), contents(a));
    }
    EXPECT_EQ(MemoryCount::sLive, 0);
}

TEST(BkArray, InsertAndEraseKeepOrder)
{
    BkArray<std::string> a;
    for (const char* s : {"a", "b", "c"}) {
        a.push_back(s);
    }
    EXPECT_EQ(*a.insert(a.begin() + 1, "x"), "x");
    EXPECT_EQ(contents(a), (std::vector<std::string>{"a", "x", "b", "c"}));
    a.insert(a.begin() + 2, 3, "y");
    EXPECT_EQ(contents(a), (std::vector<std::string>{"a", "x", "y", "y", "y", "b", "c"}));
    a.insert(a.end(), 2, "z");
    EXPECT_EQ(contents(a), (std::vector<std::string>{"a", "x", "y", "y", "y", "b", "c", "z", "z"}));
    EXPECT_EQ(*a.erase(a.begin() + 1), "y");
    // Erasing moves the tail down within the same block, so the returned position equals begin() +
    // 1, which now holds "b".
    EXPECT_EQ(a.erase(a.begin() + 1, a.begin() + 4), a.begin() + 1);
    EXPECT_EQ(contents(a), (std::vector<std::string>{"a", "b", "c", "z", "z"}));
    EXPECT_EQ(a.eraseAll("z"), 2u);
    EXPECT_TRUE(a.eraseOnce("b"));
    EXPECT_FALSE(a.eraseOnce("b"));
    EXPECT_TRUE(a.addUnique("d"));
    EXPECT_FALSE(a.addUnique("a"));
    // Unlike addUnique, add appends without looking for an equal element.
    a.add("a");
    EXPECT_EQ(contents(a), (std::vector<std::string>{"a", "c", "d", "a"}));
    EXPECT_EQ(std::vector<std::string>(a.rbegin(), a.rend()), (std::vector<std::string>{"a", "d", "c", "a"}));
    a.pop_back();
    EXPECT_EQ(a.back(), "d");
    EXPECT_EQ(a.front(), "a");
}

TEST(BkArray, ElementOfTheArrayCanBeInsertedIntoIt)
{
    // Growth, shifting and bulk insertion must all read the value before it moves.
    BkArray<std::string> a;
    a.push_back("first long enough to live on the heap");
    // The single slot is taken, so this push reallocates while its argument still refers to the
    // old block.
    a.push_back(a[0]);
    EXPECT_EQ(a.capacity(), 2u);
    a.push_back(a[1]);
    // Spare room makes the next two inserts shift elements in place, which moves the very element
    // their argument refers to.
    a.reserve(10);
    a.insert(a.begin(), a[2]);
    a.insert(a.begin(), 3, a[3]);
    ASSERT_EQ(a.size(), 7u);
    for (const std::string& s : a) {
        EXPECT_EQ(s, "first long enough to live on the heap");
    }
    // The value searched for is itself an element being removed; it must keep its meaning until
    // the last comparison.
    EXPECT_EQ(a.eraseAll(a[0]), 7u);
    EXPECT_TRUE(a.empty());
}

TEST(BkArray, ResizeClearSwapAndAssign)
{
    BkArray<int> a;
    a.resize(3, 7);
    EXPECT_EQ(contents(a), (std::vector<int>{7, 7, 7}));
    a.resize(1);
    EXPECT_EQ(contents(a), (std::vector<int>{7}));
    BkArray<int> b;
    b.push_back(1);
    b.push_back(2);
    a.swap(b);
    EXPECT_EQ(contents(a), (std::vector<int>{1, 2}));
    EXPECT_EQ(contents(b), (std::vector<int>{7}));
    b = a;
    EXPECT_EQ(contents(b), (std::vector<int>{1, 2}));
    // Self-assignment must not drop the elements before they are copied.
    b = b;
    EXPECT_EQ(contents(b), (std::vector<int>{1, 2}));
    const size_t capacity = a.capacity();
    a.clear();
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a.capacity(), capacity);
}

TEST(BkArray, RangeErrorIsReportedAndStaysInsideTheStorage)
{
    MessageCapture capture;
    BkArray<int> a;
    a.push_back(5);
    // The const reference selects the const overloads, which are range-checked as well.
    const BkArray<int>& constant = a;
    EXPECT_EQ(constant[0], 5);
    EXPECT_TRUE(capture.fatals.empty());

    a[1] = 9; // written to a stand-in, not past the storage
    (void)constant.at(7);
    a.pop_back();
    a.pop_back(); // popping an empty array
    (void)a.front();
    a.erase(a.begin()); // erasing from an empty array
    ASSERT_EQ(capture.fatals.size(), 5u);
    for (const MessageCapture::Message& m : capture.fatals) {
        EXPECT_EQ(m.level, 0);
        EXPECT_EQ(m.text, "BkArray::isValidIndex : range error\n");
    }
    // The size did not wrap below zero when the empty array was popped.
    EXPECT_TRUE(a.empty());
}

TEST(BkArrayDeathTest, IndexOutOfRangeEndsTheProcess)
{
    BkArray<int> a;
    a.push_back(1);
    // The statement runs in a child process, so the array here is untouched. No MessageCapture is
    // active, hence the exit with code 1.
    EXPECT_EXIT((void)a[1], testing::ExitedWithCode(1), "BkArray::isValidIndex : range error");
    EXPECT_EXIT((void)a.at(3), testing::ExitedWithCode(1), "BkArray::isValidIndex : range error");
}

TEST(BkArray, OverAlignedElementsStayAligned)
{
    struct alignas(64) Wide {
        double value;
        bool operator==(const Wide& other) const { return value == other.value; }
    };
    BkArray<Wide> a;
    for (int i = 0; i < 9; ++i) {
        a.push_back(Wide{static_cast<double>(i)});
        // The struct's size is a multiple of its alignment, so an aligned first element aligns the
        // rest. Nine pushes go through five blocks, and the bulk insert below needs a sixth.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(a.begin()) % 64, 0u);
    }
    a.insert(a.begin(), 20, Wide{-1.0});
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a.begin()) % 64, 0u);
    EXPECT_EQ(a.eraseAll(Wide{-1.0}), 20u);
    EXPECT_EQ(a[8].value, 8.0);
}
