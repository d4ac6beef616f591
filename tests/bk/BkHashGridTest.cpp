#include "Bk/BkCoord3D.h"
#include "Bk/BkHashGrid.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using Bk::BkCoord3D;

namespace {

typedef Bk::BkHashGrid<BkCoord3D, int, int> Map;

// Every key of the map in traversal order, with its cell.
std::vector<std::pair<BkCoord3D, int>> traverse(const Map& map)
{
    std::vector<std::pair<BkCoord3D, int>> out;
    for (Map::CellIterator it = map.beginCells(); it != map.endCells(); ++it) {
        out.push_back({it.key(), it.cell()});
    }
    return out;
}

} // namespace

// Keys 1024 apart share a code and so one chain; each removal, at the head, in the middle
// or at the tail, must leave the rest of the chain reachable.
TEST(BkHashGrid, ChainOfOneCodeSurvivesEveryRemovalOrder)
{
    const BkCoord3D keys[] = {{0, 0, 0}, {1024, 0, 0}, {-1024, 0, 0}, {0, 2048, -1024}};
    const int orders[][4] = {{0, 1, 2, 3}, {3, 2, 1, 0}, {1, 3, 0, 2}, {2, 0, 3, 1}};
    for (const auto& order : orders) {
        Map map;
        for (int i = 0; i < 4; ++i) {
            map.setCell(keys[i], i + 10);
        }
        // The newest key heads the chain, so traversal of one code runs newest first.
        const std::vector<std::pair<BkCoord3D, int>> all = traverse(map);
        ASSERT_EQ(all.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(all[i].second, 13 - i);
        }
        std::set<int> left = {0, 1, 2, 3};
        for (int erased : order) {
            EXPECT_TRUE(map.eraseCell(keys[erased]));
            EXPECT_FALSE(map.eraseCell(keys[erased]));
            left.erase(erased);
            for (int i = 0; i < 4; ++i) {
                int cell = -1;
                EXPECT_EQ(map.findCell(keys[i], cell), left.count(i) == 1) << i;
                if (left.count(i)) {
                    EXPECT_EQ(cell, i + 10);
                }
            }
            EXPECT_EQ(traverse(map).size(), left.size());
        }
        EXPECT_TRUE(map.empty());
    }
}

TEST(BkHashGrid, SetReplacesAndIteratorEraseGivesTheNextPosition)
{
    Map map;
    map.setCell(BkCoord3D(1, 2, 3), 1);
    map.setCell(BkCoord3D(1, 2, 3), 2);
    map[BkCoord3D(1025, 2, 3)] = 3;
    EXPECT_EQ(map[BkCoord3D(1, 2, 3)], 2);
    map.setCell(BkCoord3D(7, 7, 7), 4);
    ASSERT_EQ(traverse(map).size(), 3u);

    int visited = 0;
    for (Map::CellIterator it = map.beginCells(); it != map.endCells(); ++visited) {
        it = map.eraseCell(it);
    }
    EXPECT_EQ(visited, 3);
    EXPECT_TRUE(map.empty());
    EXPECT_TRUE(map.findCell(BkCoord3D(7, 7, 7)) == map.endCells());

    map.setCell(BkCoord3D(0, 0, 0), 5);
    map.clear();
    EXPECT_TRUE(map.empty());
    EXPECT_TRUE(map.beginCells() == map.endCells());
}

// Each entry's back link is the address of the link that points to it: the head link's
// entry has none, every other entry the m_pNext of the one before.
TEST(BkLinkedListAdapter, BackLinksFollowEveryPush)
{
    typedef Bk::BkLinkedListAdapter<int, int> Adapter;
    typedef Adapter::Element Element;
    Element* head = nullptr;
    Element* a = new Element(1, 10);
    Adapter::pushBack(head, a);
    EXPECT_EQ(head, a);
    EXPECT_TRUE(Adapter::isIsolated(a));
    Element* b = new Element(2, 20);
    Adapter::pushFront(head, b);
    Element* c = new Element(3, 30);
    Adapter::pushBack(head, c);
    // b, a, c
    const Element* order[] = {b, a, c};
    const Element* e = head;
    for (int i = 0; i < 3; ++i, e = e->m_pNext) {
        EXPECT_EQ(e, order[i]);
        EXPECT_EQ(Adapter::isFirst(e), i == 0);
        EXPECT_EQ(Adapter::isLast(e), i == 2);
        EXPECT_FALSE(Adapter::isIsolated(e));
    }
    EXPECT_EQ(b->m_pToMe, nullptr);
    EXPECT_EQ(a->m_pToMe, &b->m_pNext);
    EXPECT_EQ(c->m_pToMe, &a->m_pNext);
    Adapter::deleteList(head); // LeakSanitizer sees all three freed
    EXPECT_EQ(head, nullptr);
}
