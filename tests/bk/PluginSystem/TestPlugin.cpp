// The test plug-in, built several times with compile definitions (tests/CMakeLists.txt):
//   TEST_PLUGIN_NAME            the name GetPluginInfo reports
//   TEST_PLUGIN_DEPENDENCY      a dependency's name, at version 1.0.0
//   TEST_PLUGIN_ABORT_ON_LOAD   a constructor that ends the process when the library is opened
//   TEST_PLUGIN_UNINIT_ALIAS    UninitialisePlugin in place of UninitializePlugin
//   TEST_PLUGIN_NO_INIT         no InitializePlugin
//   TEST_PLUGIN_INIT_THROWS_STD, TEST_PLUGIN_INIT_THROWS_INT, TEST_PLUGIN_INFO_THROWS
//   TEST_PLUGIN_STEPPER         registers a stepper factory and a step counter while initialised
//   TEST_PLUGIN_HELPER          calls the helper library it is linked with
// Its entry points tell what they do as infos at level 0, with the name the manager gives it.

#include "BkPluginSystem/BkPluginFuncInterface.h"
#include "BkPluginSystem/BkPluginInfo.h"
#include "BkPluginSystem/BkPluginManager.h"

#include "Bk/BkMessage.h"

#include <stdexcept>
#include <stdlib.h>
#include <string>

#ifdef TEST_PLUGIN_STEPPER
#include "BkPluginSystem/BkPluginStepper.h"
#include "BkPluginSystem/BkPluginStepperFactory.h"
#include "BkPluginSystem/BkPluginStepperFactoryRegistry.h"
#include "BkPluginSystem/IStepper.h"
#include "TestPluginShared.h"
#endif

#ifdef TEST_PLUGIN_HELPER
extern "C" int brakanTestPluginHelperValue();
#endif

using BkPluginSystem::BkPluginManager;

namespace {

#ifdef TEST_PLUGIN_ABORT_ON_LOAD
__attribute__((constructor)) void abortOnLoad() { abort(); }
#endif

#ifdef TEST_PLUGIN_STEPPER
int gSteps = 0;

class CountingStepper : public BkPluginSystem::IStepper {
public:
    void preUpdate() override { ++gSteps; }
};

class CountingFactory : public BkPluginSystem::BkPluginStepperFactory {
public:
    CountingFactory() : BkPluginSystem::BkPluginStepperFactory("counting") {}
    BkPluginSystem::BkPluginStepper* create() override
    {
        return new BkPluginSystem::BkPluginStepper(new CountingStepper());
    }
};

class Counter : public TestPluginCounter {
public:
    int steps() const override { return gSteps; }
};

CountingFactory* gFactory = nullptr;
Counter gCounter;
#endif

void tell(BkPluginManager& manager, const char* what)
{
    Bk::BkInfo(0, "test plugin %s: %s\n",
               manager.getCurrentBKP().empty() ? TEST_PLUGIN_NAME : manager.getCurrentBKP().c_str(), what);
}

bool uninitialize(BkPluginManager& manager)
{
    tell(manager, "uninitialize");
#ifdef TEST_PLUGIN_STEPPER
    manager.removeObject(&gCounter);
    delete gFactory; // leaves the registry and takes its steppers out of the frame
    gFactory = nullptr;
#endif
    return true;
}

} // namespace

extern "C" {

int GetBkPluginSystemVersion() { return 0x01000000; }

bool GetPluginInfo(BkPluginSystem::BkPluginInfo& info)
{
#ifdef TEST_PLUGIN_INFO_THROWS
    throw std::runtime_error("no description");
#endif
    info.setName(TEST_PLUGIN_NAME);
    info.setVersion(Bk::BkVersion(2, 0, 0));
    info.setCompatibilityVersion(Bk::BkVersion(1, 0, 0));
#ifdef TEST_PLUGIN_DEPENDENCY
    info.addDependency(BkPluginSystem::BkDependency(TEST_PLUGIN_DEPENDENCY, "1.0.0"));
#endif
    return true;
}

#ifndef TEST_PLUGIN_NO_INIT
bool InitializePlugin(BkPluginManager& manager, int, char**, std::string*)
{
    tell(manager, "initialize");
#ifdef TEST_PLUGIN_INIT_THROWS_STD
    throw std::runtime_error("x");
#endif
#ifdef TEST_PLUGIN_INIT_THROWS_INT
    throw 1;
#endif
#ifdef TEST_PLUGIN_HELPER
    if (brakanTestPluginHelperValue() != 42) {
        return false;
    }
#endif
#ifdef TEST_PLUGIN_STEPPER
    gFactory = new CountingFactory();
    BkPluginSystem::BkPluginStepperFactoryRegistry::instance().registerFactory(gFactory);
    manager.addObject(&gCounter);
#endif
    return true;
}
#endif

#ifdef TEST_PLUGIN_UNINIT_ALIAS
bool UninitialisePlugin(BkPluginManager& manager, std::string*) { return uninitialize(manager); }
#else
bool UninitializePlugin(BkPluginManager& manager, std::string*) { return uninitialize(manager); }
#endif

} // extern "C"
