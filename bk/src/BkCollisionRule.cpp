#include "Bk/BkCollisionRule.h"

#include <functional>

namespace Bk {

namespace {

// The order of one level: a set pointer before an unset one, two set ones by address.
// Answers through `decided` whether this level ends the comparison.
template <typename T> bool levelLess(const T* a, const T* b, bool& decided)
{
    decided = a != nullptr || b != nullptr;
    if (!decided)
        return false;
    if (a && b)
        return std::less<const T*>()(a, b);
    return a != nullptr;
}

} // namespace

bool BkCollisionRule::Target::operator==(const Target& other) const
{
    return collisionGeometry == other.collisionGeometry && part == other.part && assembly == other.assembly &&
           mechanism == other.mechanism;
}

bool BkCollisionRule::Target::operator<(const Target& other) const
{
    bool decided = false;
    bool less = levelLess(collisionGeometry, other.collisionGeometry, decided);
    if (decided)
        return less;
    less = levelLess(part, other.part, decided);
    if (decided)
        return less;
    less = levelLess(assembly, other.assembly, decided);
    if (decided)
        return less;
    return levelLess(mechanism, other.mechanism, decided);
}

bool BkCollisionRule::operator==(const BkCollisionRule& other) const
{
    return collide == other.collide && priority == other.priority && mFirst == other.mFirst && mSecond == other.mSecond;
}

bool BkCollisionRule::operator<(const BkCollisionRule& other) const
{
    if (priority != other.priority)
        return priority > other.priority;
    if (mFirst < other.mFirst)
        return true;
    if (other.mFirst < mFirst)
        return false;
    return mSecond < other.mSecond;
}

} // namespace Bk
