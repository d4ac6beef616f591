/*
 * Manages the lifetime of dynamics extensions. A factory registers itself under its name, creates
 * extensions and tracks them; an extension being destroyed withdraws from its container, universe
 * and factory. A state remembers the extension that created it and can be restored only to that
 * one.
 */
#include "Bk/BkDynamicsExtension.h"

#include "Bk/BkUniverse.h"

namespace Bk {

// --- extension

BkDynamicsExtension::~BkDynamicsExtension()
{
    if (mContainer)
        mContainer->removeExtension(this);
    if (mUniverse)
        mUniverse->removeExtension(this);
    if (mFactory)
        mFactory->onExtensionDestroyed(this);
}

BkDynamicsExtensionState* BkDynamicsExtension::createState() const
{
    BkDynamicsExtensionState* state = createStateImpl();
    if (state)
        state->mInstance = const_cast<BkDynamicsExtension*>(this);
    return state;
}

bool BkDynamicsExtension::restoreState(BkDynamicsExtensionState* state)
{
    if (!state || state->mInstance.get() != this)
        return false;
    restoreStateImpl(state);
    return true;
}

void BkDynamicsExtension::setUniverse(BkUniverse* universe)
{
    if (universe == mUniverse)
        return;
    // The member changes before the hook runs, so the hook finds the new universe in place and
    // gets the old one as an argument.
    BkUniverse* old = mUniverse;
    mUniverse = universe;
    onUniverseChanged(old, universe);
}

void BkDynamicsExtension::setContainer(BkDynamicsExtensionContainer* container)
{
    if (container == mContainer)
        return;
    BkDynamicsExtensionContainer* old = mContainer;
    mContainer = container;
    onContainerChanged(old, container);
}

// --- state

void BkDynamicsExtensionState::restore()
{
    if (BkDynamicsExtension* extension = mInstance.get())
        extension->restoreState(this);
}

// --- factory

BkDynamicsExtensionFactory::BkDynamicsExtensionFactory(const std::string& name) : mName(name)
{
    // Calling instance() here completes the registry before a static factory finishes
    // construction, so the registry is destroyed after that factory and is still there to
    // unregister from.
    BkDynamicsExtensionRegistry::instance().registerFactory(this);
}

BkDynamicsExtensionFactory::~BkDynamicsExtensionFactory()
{
    BkDynamicsExtensionRegistry::instance().unregisterFactory(this);
    destroyAll();
}

BkDynamicsExtension* BkDynamicsExtensionFactory::createExtension()
{
    BkDynamicsExtension* extension = createExtensionImpl();
    if (!extension)
        return nullptr;
    mExtensions.insert(extension);
    extension->mFactory = this;
    return extension;
}

void BkDynamicsExtensionFactory::onExtensionDestroyed(BkDynamicsExtension* extension) { mExtensions.erase(extension); }

void BkDynamicsExtensionFactory::destroyAll()
{
    // Each deleted extension calls back into onExtensionDestroyed, which erases from mExtensions;
    // looping over a copy keeps the iteration valid.
    ExtensionContainer copy(mExtensions);
    mExtensions.clear();
    for (BkDynamicsExtension* extension : copy)
        delete extension;
}

// --- registry

BkDynamicsExtensionRegistry& BkDynamicsExtensionRegistry::instance()
{
    static BkDynamicsExtensionRegistry registry;
    return registry;
}

void BkDynamicsExtensionRegistry::registerFactory(BkDynamicsExtensionFactory* factory)
{
    if (factory)
        mFactories.insert(factory);
}

void BkDynamicsExtensionRegistry::unregisterFactory(BkDynamicsExtensionFactory* factory)
{
    if (factory)
        mFactories.erase(factory);
}

BkDynamicsExtensionFactory* BkDynamicsExtensionRegistry::getFactory(const std::string& name) const
{
    // Registration does not check names; among factories with the same name the first in container
    // order is returned.
    for (BkDynamicsExtensionFactory* factory : mFactories)
        if (factory->getName() == name)
            return factory;
    return nullptr;
}

} // namespace Bk
