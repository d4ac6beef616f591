#ifndef TESTS_BK_PLUGIN_SYSTEM_PLUGIN_TEST_SUPPORT_H
#define TESTS_BK_PLUGIN_SYSTEM_PLUGIN_TEST_SUPPORT_H

// What the plug-in system's tests share: the test plug-ins built beside the test program,
// private directories to copy them into, a listener that records what the manager tells,
// static plug-ins described by a table, and a fixture that leaves the process-wide manager
// as it found it.

#include "BkPluginSystem/BkPluginFuncInterface.h"
#include "BkPluginSystem/BkPluginInfo.h"
#include "BkPluginSystem/BkPluginManager.h"
#include "BkPluginSystem/BkPluginManagerListener.h"

#include "MessageCapture.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace plugintest {

/// The file of a test plug-in as the build made it.
inline std::string built(const std::string& fileName) { return std::string(BRAKAN_TEST_PLUGIN_DIR) + "/" + fileName; }

/// Copies a file, giving the copy the mode; false when it cannot be done.
inline bool copyFile(const std::string& from, const std::string& to, mode_t mode = 0700)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    if (!in || !out) {
        return false;
    }
    out << in.rdbuf();
    out.close();
    return out && chmod(to.c_str(), mode) == 0;
}

/// Whether the dynamic loader holds the library open now (without opening it).
inline bool isOpen(const std::string& path)
{
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle) {
        dlclose(handle);
    }
    return handle != nullptr;
}

/// A private directory (mode 0700) with copies of test plug-ins in it.
class PluginDirectory {
public:
    PluginDirectory() { chmod(mScratch.path().c_str(), 0700); }
    const std::string& path() const { return mScratch.path(); }
    std::string file(const std::string& name) const { return path() + "/" + name; }
    /// Copies the built plug-in builtName under name (which may hold subdirectories made here).
    std::string add(const std::string& builtName, const std::string& name)
    {
        const size_t slash = name.rfind('/');
        if (slash != std::string::npos) {
            mkdir(file(name.substr(0, slash)).c_str(), 0700);
        }
        EXPECT_TRUE(copyFile(built(builtName), file(name))) << name;
        return file(name);
    }

private:
    ScratchDirectory mScratch;
};

/// Sets an environment variable (or unsets it with null) and restores it afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : mName(name)
    {
        const char* old = getenv(name);
        mHad = old != nullptr;
        mOld = old ? old : "";
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { mHad ? setenv(mName.c_str(), mOld.c_str(), 1) : unsetenv(mName.c_str()); }

private:
    std::string mName;
    std::string mOld;
    bool mHad;
};

/// Changes the working directory and returns to the previous one afterwards.
class ScopedWorkingDirectory {
public:
    explicit ScopedWorkingDirectory(const std::string& path)
    {
        char buffer[4096];
        mOld = getcwd(buffer, sizeof buffer) ? buffer : "/";
        EXPECT_EQ(chdir(path.c_str()), 0) << path;
    }
    ~ScopedWorkingDirectory() { EXPECT_EQ(chdir(mOld.c_str()), 0); }

private:
    std::string mOld;
};

/// Records every notification as a line of text and vetoes on request.
class RecordingListener : public BkPluginSystem::BkPluginManagerListener {
public:
    void onPluginError(const std::string& path, const BkPluginSystem::BkPluginInfo* info,
                       const std::string& error) override
    {
        errors.push_back(error);
        errorPaths.push_back(path);
        errorInfos.push_back(info);
    }
    bool onAboutToInitialize(const BkPluginSystem::BkPluginInfo& info) override
    {
        log += "about to initialize " + info.getName() + ";";
        return !vetoInitialize;
    }
    bool onAboutToUninitialize(const BkPluginSystem::BkPluginInfo& info) override
    {
        log += "about to uninitialize " + info.getName() + ";";
        return info.getName() != vetoUninitialize;
    }
    void onObjectAdded(BkPluginSystem::BkPluginObject*) override { log += "added;"; }
    void onRemoveObject(BkPluginSystem::BkPluginObject*) override { log += "removing;"; }
    void onPluginsChanged() override { ++changes; }

    std::vector<std::string> errors;
    std::vector<std::string> errorPaths;
    std::vector<const BkPluginSystem::BkPluginInfo*> errorInfos;
    std::string log;
    int changes = 0;
    bool vetoInitialize = false;
    std::string vetoUninitialize;
};

/// A static plug-in described by data: its name (also its key), versions, dependencies and
/// whether its initialisation and uninitialisation succeed. Its entry points log to sLog.
struct StaticSpec {
    std::string name;
    Bk::BkVersion version{1, 0, 0};
    Bk::BkVersion compatibility{1, 0, 0};
    std::vector<BkPluginSystem::BkDependency> dependencies;
    bool initializes = true;
    bool uninitializes = true;
    bool nameless = false; ///< GetPluginInfo leaves the name empty
};

/// A row of the table.
inline StaticSpec spec(const char* name, Bk::BkVersion version = Bk::BkVersion(1, 0, 0),
                       Bk::BkVersion compatibility = Bk::BkVersion(1, 0, 0),
                       std::vector<BkPluginSystem::BkDependency> dependencies = {})
{
    StaticSpec s;
    s.name = name;
    s.version = version;
    s.compatibility = compatibility;
    s.dependencies = dependencies;
    return s;
}

inline std::vector<StaticSpec>& specs()
{
    static std::vector<StaticSpec> table(8);
    return table;
}
inline std::string& staticLog()
{
    static std::string log;
    return log;
}

template <int I> bool specInfo(BkPluginSystem::BkPluginInfo& info)
{
    const StaticSpec& spec = specs()[I];
    info.setName(spec.nameless ? std::string() : spec.name);
    info.setVersion(spec.version);
    info.setCompatibilityVersion(spec.compatibility);
    for (const BkPluginSystem::BkDependency& d : spec.dependencies) {
        info.addDependency(d);
    }
    return true;
}
template <int I> bool specInit(BkPluginSystem::BkPluginManager&, int, char**, std::string*)
{
    staticLog() += "init " + specs()[I].name + ";";
    return specs()[I].initializes;
}
template <int I> bool specUninit(BkPluginSystem::BkPluginManager&, std::string*)
{
    staticLog() += "uninit " + specs()[I].name + ";";
    return specs()[I].uninitializes;
}
inline int versionWord() { return 0x01000000; }

/// The entry points of static plug-in I of the table.
template <int I> BkPluginSystem::BkPluginFuncInterface& specInterface()
{
    static BkPluginSystem::BkPluginFuncInterface funcs(&versionWord, &specInfo<I>, &specInit<I>, &specUninit<I>,
                                                       nullptr);
    return funcs;
}

/// The entry points of the first count table rows.
inline BkPluginSystem::BkPluginFuncInterface* specInterfaceAt(int i)
{
    BkPluginSystem::BkPluginFuncInterface* all[] = {&specInterface<0>(), &specInterface<1>(), &specInterface<2>(),
                                                    &specInterface<3>(), &specInterface<4>(), &specInterface<5>(),
                                                    &specInterface<6>(), &specInterface<7>()};
    return all[i];
}

/// Registers the given rows of the table as static plug-ins and unregisters them afterwards.
class StaticPlugins {
public:
    explicit StaticPlugins(const std::vector<StaticSpec>& rows)
    {
        staticLog().clear();
        for (size_t i = 0; i < rows.size(); ++i) {
            specs()[i] = rows[i];
            BkPluginSystem::BkPluginManager::RegisterStaticPlugin(rows[i].name, specInterfaceAt(static_cast<int>(i)));
        }
        mCount = rows.size();
    }
    ~StaticPlugins()
    {
        for (size_t i = 0; i < mCount; ++i) {
            BkPluginSystem::BkPluginManager::UnregisterStaticPlugin(specs()[i].name,
                                                                    specInterfaceAt(static_cast<int>(i)));
        }
    }

private:
    size_t mCount;
};

/// A fixture with the process's manager, searching only where a test says (the environment's
/// search path unset), its messages captured; it unloads every plug-in afterwards.
class PluginManagerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = BkPluginSystem::BkPluginManager::instance();
        manager->resetPluginSearchDirs();
        capture.clear();
    }
    void TearDown() override
    {
        BkPluginSystem::BkPluginManager::reset();
        manager->resetPluginSearchDirs();
    }
    /// Loads one name with empty filters and no arguments.
    void load(const std::string& name) { manager->load(name, "", "", 0, nullptr); }
    /// The names of the initialised plug-ins, in the manager's order, joined with ' '.
    std::string pluginNames() const
    {
        std::string names;
        for (BkPluginSystem::BkPluginInfo* p : manager->getPlugins()) {
            names += (names.empty() ? "" : " ") + p->getName();
        }
        return names;
    }
    /// The texts of the warnings recorded so far, joined.
    std::string warnings() const
    {
        std::string all;
        for (const MessageCapture::Message& m : capture.warnings) {
            all += m.text;
        }
        return all;
    }

    ScopedEnv noSearchPath{"BRAKAN_PLUGIN_PATH", nullptr};
    BkPluginSystem::BkPluginManager* manager = nullptr;
    MessageCapture capture;
};

} // namespace plugintest

#endif
