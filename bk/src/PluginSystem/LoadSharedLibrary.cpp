#include "BkPluginSystem/LoadSharedLibrary.h"

#include "BkPluginSystem/PluginLoader.h"

#include "Bk/BkMessage.h"

#include <dlfcn.h>
#include <stdio.h>

namespace BkPluginSystem {

LoadSharedLibrary::LoadSharedLibrary(const std::string& path) : mDLLModule(nullptr)
{
    // A bare name goes to the dynamic loader's own search (its library paths, never the
    // working directory); checking a file of that name here would look somewhere else.
    std::string reason;
    FILE* file = nullptr;
    if (path.find('/') == std::string::npos || (file = fopen(path.c_str(), "r")) != nullptr) {
        if (file) {
            fclose(file);
        }
        mDLLModule = dlopen(path.c_str(), RTLD_NOW);
        if (!mDLLModule) {
            const char* text = dlgetError();
            reason = text ? text : "";
        }
    } else {
        reason = "File could not be found";
    }
    if (!mDLLModule) {
        Bk::BkWarning(0, "BkPluginManager : %s: (%s)\n", reason.c_str(), path.c_str());
    }
}

LoadSharedLibrary::~LoadSharedLibrary()
{
    if (mDLLModule) {
        dlclose(mDLLModule);
    }
}

} // namespace BkPluginSystem
