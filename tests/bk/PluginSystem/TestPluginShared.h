#ifndef TESTS_BK_PLUGIN_SYSTEM_TEST_PLUGIN_SHARED_H
#define TESTS_BK_PLUGIN_SYSTEM_TEST_PLUGIN_SHARED_H

// What the test plug-ins and the tests share: the object through which the stepper plug-in
// reports how often its stepper ran.

#include "BkPluginSystem/BkPluginObject.h"

class TestPluginCounter : public BkPluginSystem::BkPluginObject {
public:
    /// How many frame steps reached the plug-in's stepper.
    virtual int steps() const = 0;
};

#endif
