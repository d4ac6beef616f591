#ifndef BK_UNIVERSE_SCRATCH_H
#define BK_UNIVERSE_SCRATCH_H

// The universe's walks on a copy of one of its lists: the objects called may add or remove
// objects of that kind while the walk goes on. The copy goes into storage the universe keeps,
// so that a steady step allocates nothing; a walk that starts while the same storage is
// already in use (an observer told of an addition made by another observer's handler) makes
// a copy of its own.

#include "Bk/BkUniverse.h"

namespace Bk {

template <typename Container> class BkUniverse::ScratchCopy {
public:
    ScratchCopy(const Container& source, Container& scratch, bool& inUse)
        : mScratch(scratch), mInUse(inUse), mOwnsScratch(!inUse)
    {
        if (mOwnsScratch) {
            mInUse = true;
            mScratch = source;
        } else {
            mLocal = source;
        }
    }
    ~ScratchCopy()
    {
        if (mOwnsScratch) {
            // Keeps the storage for the next walk.
            mScratch.clear();
            mInUse = false;
        }
    }
    ScratchCopy(const ScratchCopy&) = delete;
    ScratchCopy& operator=(const ScratchCopy&) = delete;

    const Container& get() const { return mOwnsScratch ? mScratch : mLocal; }

private:
    Container& mScratch;
    bool& mInUse;
    const bool mOwnsScratch;
    Container mLocal;
};

} // namespace Bk

#endif
