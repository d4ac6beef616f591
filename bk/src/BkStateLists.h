#ifndef BK_STATE_LISTS_H
#define BK_STATE_LISTS_H

// The walks shared by the states that collect the states of many objects (assemblies and
// universes): taking one state per object, restoring those whose object still qualifies, and
// deleting them.

#include <vector>

namespace Bk {

/// Appends the createState() of every non-null object.
template <typename Container, typename State>
void bkCollectStates(const Container& objects, std::vector<State*>& states)
{
    states.reserve(states.size() + objects.size());
    for (auto* object : objects)
        if (object)
            states.push_back(object->createState());
}

/// Restores each state whose object still lives and passes the filter.
template <typename State, typename Filter> void bkRestoreStates(const std::vector<State*>& states, Filter filter)
{
    for (State* s : states)
        if (s && s->mInstance.get() && filter(*s->mInstance))
            s->restore();
}

/// Deletes every state and empties the list.
template <typename State> void bkDeleteStates(std::vector<State*>& states)
{
    for (State* s : states)
        delete s;
    states.clear();
}

} // namespace Bk

#endif
