#ifndef BK_UNIVERSE_OBSERVER_H
#define BK_UNIVERSE_OBSERVER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// A receiver of a universe's content additions and removals, of a restored state and of the
/// universe's coming destruction. The host derives from it and overrides what it follows;
/// every handler does nothing by default. The universe does not own its observers; an
/// observer deleted while registered unregisters itself (the removal replay it asks for then
/// reaches only these empty handlers, the derived part being gone).

namespace Bk {

class BkAssembly;
class BkAttachment;
class BkCollisionGeometry;
class BkConstraint;
class BkDynamicsExtension;
class BkPart;
class BkUniverse;

class BkUniverseObserver {
public:
    BkUniverseObserver() : mObservedUniverse(nullptr) {}
    virtual ~BkUniverseObserver();
    BkUniverseObserver(const BkUniverseObserver&) = delete;
    BkUniverseObserver& operator=(const BkUniverseObserver&) = delete;

    virtual void onUniverseAboutToBeDestroyed() {}
    virtual void onStateRestored() {}
    virtual void onCollisionGeometryAdded(BkCollisionGeometry*) {}
    virtual void onCollisionGeometryRemoved(BkCollisionGeometry*) {}
    virtual void onPartAdded(BkPart*) {}
    virtual void onPartRemoved(BkPart*) {}
    virtual void onConstraintAdded(BkConstraint*) {}
    virtual void onConstraintRemoved(BkConstraint*) {}
    virtual void onAssemblyAdded(BkAssembly*) {}
    virtual void onAssemblyRemoved(BkAssembly*) {}
    virtual void onAttachmentAdded(BkAttachment*) {}
    virtual void onAttachmentRemoved(BkAttachment*) {}
    virtual void onExtensionAdded(BkDynamicsExtension*) {}
    virtual void onExtensionRemoved(BkDynamicsExtension*) {}

    /// The universe the observer is registered with, or null.
    BkUniverse* getObservedUniverse() const { return mObservedUniverse; }

private:
    friend class BkUniverse;
    BkUniverse* mObservedUniverse; ///< the universe it is registered with, or null
};

} // namespace Bk

BK_API_END

#endif
