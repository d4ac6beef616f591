#ifndef CX_LINK_LIST_H
#define CX_LINK_LIST_H

/// The intrusive ring list of the broad phase. A link that points to itself is in no list;
/// a list is a ring through its root and is empty when the root points to itself.

struct Link {
    Link* mNext; ///< next link of the ring
    Link* mPrev; ///< previous link of the ring

    Link() : mNext(this), mPrev(this) {}
    // A link's address is its identity in a ring.
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    /// True while the link is in a list.
    bool IsLinked() const { return mNext != this; }
    /// Puts this unlinked link just before x.
    void InsertBefore(Link* x)
    {
        mNext = x;
        mPrev = x->mPrev;
        x->mPrev->mNext = this;
        x->mPrev = this;
    }
    /// Puts this unlinked link just after x.
    void InsertAfter(Link* x)
    {
        mPrev = x;
        mNext = x->mNext;
        x->mNext->mPrev = this;
        x->mNext = this;
    }
    /// Unlinks and leaves the link pointing to itself; harmless for an unlinked link.
    void Remove()
    {
        mNext->mPrev = mPrev;
        mPrev->mNext = mNext;
        mNext = mPrev = this;
    }
    void RemoveAndInsertBefore(Link* x)
    {
        Remove();
        InsertBefore(x);
    }
    void RemoveAndInsertAfter(Link* x)
    {
        Remove();
        InsertAfter(x);
    }
};

struct LinkList {
    Link mRoot; ///< the ring's root; not an element

    bool IsEmpty() const { return mRoot.mNext == &mRoot; }
    /// The first element, or null.
    Link* Head() { return IsEmpty() ? nullptr : mRoot.mNext; }
    /// The last element, or null.
    Link* Tail() { return IsEmpty() ? nullptr : mRoot.mPrev; }
    /// The root, which a walk reaches after the last element.
    Link* End() { return &mRoot; }
    void InsertHead(Link* x) { x->InsertAfter(&mRoot); }
    void InsertTail(Link* x) { x->InsertBefore(&mRoot); }
    void RemoveAndInsertHead(Link* x) { x->RemoveAndInsertAfter(&mRoot); }
    void RemoveAndInsertTail(Link* x) { x->RemoveAndInsertBefore(&mRoot); }
    /// Splices every element of ring in after the root, keeping their order; ring is left empty.
    void InsertRingHead(LinkList& ring)
    {
        if (ring.IsEmpty())
            return;
        Link* first = ring.mRoot.mNext;
        Link* last = ring.mRoot.mPrev;
        last->mNext = mRoot.mNext;
        mRoot.mNext->mPrev = last;
        mRoot.mNext = first;
        first->mPrev = &mRoot;
        ring.mRoot.mNext = ring.mRoot.mPrev = &ring.mRoot;
    }
    /// Moves the root to just before x (an element), so that x becomes the head; the cyclic
    /// order of the elements is unchanged.
    void UNSAFE_RotateTo(Link* x) { mRoot.RemoveAndInsertBefore(x); }
};

#endif
