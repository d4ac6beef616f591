#ifndef BK_DYNAMICS_EXTENSION_H
#define BK_DYNAMICS_EXTENSION_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkBaseUserData.h"
#include "Bk/BkPointer.h"
#include "Bk/BkTransform.h"
#include "Bk/SortedVector.h"

#include <string>
#include <typeinfo>

namespace Bk {

class BkUniverse;
class BkDynamicsExtension;
class BkDynamicsExtensionFactory;

/// A saved state of an extension; extension classes derive their own states from it.
class BkDynamicsExtensionState {
public:
    BkDynamicsExtensionState() {}
    virtual ~BkDynamicsExtensionState() {}

    /// Restores the state on its extension; nothing once that extension is gone.
    void restore();

    /// The extension the state was taken from; null once it is destroyed.
    BkPointer<BkDynamicsExtension> mInstance;

private:
    BkDynamicsExtensionState(const BkDynamicsExtensionState&);
    BkDynamicsExtensionState& operator=(const BkDynamicsExtensionState&);
};

/// Something that holds extensions (the assembly is one).
class BkDynamicsExtensionContainer {
public:
    typedef SortedVector<BkDynamicsExtension*> ExtensionContainer;

    virtual ~BkDynamicsExtensionContainer() {}
    virtual const ExtensionContainer& getExtensions() const = 0;
    virtual bool addExtension(BkDynamicsExtension* extension) = 0;
    virtual BkDynamicsExtension* removeExtension(BkDynamicsExtension* extension) = 0;
    virtual bool destroyExtension(BkDynamicsExtension* extension) = 0;
    virtual void destroyExtensions() = 0;
};

/// A host object stepped with a universe: the universe calls its hooks before the step,
/// before collision detection, during the step and after it, moves it with a transform and
/// saves its state with its own. An extension belongs to at most one universe and to at most
/// one container. Named factories register in a process-wide registry, so an extension can be
/// made from its factory's name.
class BkDynamicsExtension : public BkBaseUserData {
public:
    BkDynamicsExtension() : mFactory(nullptr), mUniverse(nullptr), mContainer(nullptr) {}
    /// Leaves its container, then its universe, then its factory's list.
    ~BkDynamicsExtension() override;

    const char* getClassName() const override { return "BkDynamicsExtension"; }

    /// Before collision detection, with the universe not stepping.
    virtual void preStep() {}
    /// After the collision rules, before the broad phase.
    virtual void preCollision() {}
    /// After contact generation and the update subscribers, while the universe steps.
    virtual void step() {}
    /// After integration, with the universe not stepping.
    virtual void postStep() {}
    /// Moves the extension's content by tm.
    virtual void transform(const BkTransform& tm) { (void)tm; }
    /// A new state of the extension's class; a plain state by default.
    virtual BkDynamicsExtensionState* createStateImpl() const { return new BkDynamicsExtensionState(); }
    /// Brings back a state taken from this extension.
    virtual void restoreStateImpl(BkDynamicsExtensionState* state) { (void)state; }
    /// Called after the universe changed, with the old and the new one.
    virtual void onUniverseChanged(BkUniverse* oldUniverse, BkUniverse* newUniverse)
    {
        (void)oldUniverse;
        (void)newUniverse;
    }
    /// Called after the container changed, with the old and the new one.
    virtual void onContainerChanged(BkDynamicsExtensionContainer* oldContainer,
                                    BkDynamicsExtensionContainer* newContainer)
    {
        (void)oldContainer;
        (void)newContainer;
    }

    /// The factory that made the extension, and the universe and container it is in; null for none.
    BkDynamicsExtensionFactory* getFactory() const { return mFactory; }
    BkUniverse* getUniverse() const { return mUniverse; }
    BkDynamicsExtensionContainer* getContainer() const { return mContainer; }

    /// A new state pointing at this extension; the caller owns it.
    BkDynamicsExtensionState* createState() const;
    /// False for a null state or one taken from another extension.
    bool restoreState(BkDynamicsExtensionState* state);

    /// Called by the universe when it takes or releases the extension: nothing when unchanged,
    /// otherwise the field changes, then onUniverseChanged.
    void setUniverse(BkUniverse* universe);
    /// Called by the container likewise, with onContainerChanged.
    void setContainer(BkDynamicsExtensionContainer* container);

private:
    friend class BkDynamicsExtensionFactory;

    BkDynamicsExtensionFactory* mFactory;     ///< the factory that made it, or null
    BkUniverse* mUniverse;                    ///< the universe that holds the extension, or null
    BkDynamicsExtensionContainer* mContainer; ///< the container that holds it, or null
};

/// Makes extensions of one class under a name; registers itself in the registry.
class BkDynamicsExtensionFactory {
public:
    typedef SortedVector<BkDynamicsExtension*> ExtensionContainer;

    explicit BkDynamicsExtensionFactory(const std::string& name);
    /// Unregisters, then deletes the extensions it made that still live.
    virtual ~BkDynamicsExtensionFactory();

    virtual const std::type_info& getExtensionRTTI() const = 0;

    const std::string& getName() const { return mName; }
    const ExtensionContainer& getExtensions() const { return mExtensions; }

    /// A new extension recorded as made here (null when the class makes none); the caller owns it.
    BkDynamicsExtension* createExtension();
    /// Forgets a destroyed extension.
    void onExtensionDestroyed(BkDynamicsExtension* extension);
    /// Deletes every extension this factory made that still lives.
    void destroyAll();

protected:
    virtual BkDynamicsExtension* createExtensionImpl() = 0;

private:
    BkDynamicsExtensionFactory(const BkDynamicsExtensionFactory&);
    BkDynamicsExtensionFactory& operator=(const BkDynamicsExtensionFactory&);

    std::string mName;
    ExtensionContainer mExtensions; ///< by address
};

/// The factory of the extension class T, made with its default constructor.
template <class T> class BkDynamicsExtensionFactoryImpl : public BkDynamicsExtensionFactory {
public:
    explicit BkDynamicsExtensionFactoryImpl(const std::string& name) : BkDynamicsExtensionFactory(name) {}
    const std::type_info& getExtensionRTTI() const override { return typeid(T); }

protected:
    BkDynamicsExtension* createExtensionImpl() override { return new T(); }
};

/// The process-wide list of extension factories.
class BkDynamicsExtensionRegistry {
public:
    typedef SortedVector<BkDynamicsExtensionFactory*> FactoryContainer;

    /// The one registry, made on first use (also from static factories at load time).
    static BkDynamicsExtensionRegistry& instance();

    /// Null is ignored; a registered factory is not added twice.
    void registerFactory(BkDynamicsExtensionFactory* factory);
    void unregisterFactory(BkDynamicsExtensionFactory* factory);
    /// The first factory in address order with exactly this name, or null.
    BkDynamicsExtensionFactory* getFactory(const std::string& name) const;
    const FactoryContainer& getFactories() const { return mFactories; }

private:
    FactoryContainer mFactories; ///< by address
};

} // namespace Bk

BK_API_END

#endif
