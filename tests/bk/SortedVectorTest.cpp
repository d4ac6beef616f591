/*
 * Checks that SortedVector keeps one copy of each value in ascending order through inserting,
 * searching, erasing and copying, first with ints, then with pointers.
 */
#include "Bk/SortedVector.h"

#include <gtest/gtest.h>

#include <vector>

using Bk::SortedVector;

TEST(SortedVector, KeepsUniqueElementsInOrder)
{
    SortedVector<int> v;
    for (int value : {5, 1, 4, 1, 3, 5, 2}) {
        v.insert(value);
    }
    EXPECT_EQ(std::vector<int>(v.begin(), v.end()), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(*v.lower_bound(3), 3);
    EXPECT_EQ(*v.upper_bound(3), 4);
    EXPECT_EQ(v.find(6), v.end());
    EXPECT_EQ(*v.find(4), 4);

    EXPECT_EQ(v.erase(3), 1u);
    EXPECT_EQ(v.erase(3), 0u);
    // Erasing by iterator gives the position after the removed element: taking 1 out of {1, 2, 4,
    // 5} leaves it at 2.
    EXPECT_EQ(*v.erase(v.find(1)), 2);
    EXPECT_EQ(std::vector<int>(v.begin(), v.end()), (std::vector<int>{2, 4, 5}));

    SortedVector<int> copy(v);
    v.clear();
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(copy.size(), 3u);
}

TEST(SortedVector, SamePointerTwiceIsStoredOnce)
{
    int objects[3];
    SortedVector<int*> v;
    EXPECT_TRUE(v.insert(&objects[2]).second);
    EXPECT_TRUE(v.insert(&objects[0]).second);
    const auto again = v.insert(&objects[2]);
    EXPECT_FALSE(again.second);
    EXPECT_EQ(*again.first, &objects[2]);
    EXPECT_EQ(v.size(), 2u);
    EXPECT_EQ(*v.begin(), &objects[0]); // address order
    // This address lies between the two stored ones but was never inserted, so the count is 0.
    EXPECT_EQ(v.erase(&objects[1]), 0u);
}
