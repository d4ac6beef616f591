// Feeds each input to the plug-in system's readers of outside text: its first four bytes are
// a plug-in's version word and the rest that plug-in's build information (BuildInfo::parse and
// BkPluginFuncInterface::isValid); the whole input is also split as a BRAKAN_PLUGIN_PATH value.
// Seeds are in fuzz/plugin_corpus; run as: BkPluginFuzz <work corpus> fuzz/plugin_corpus

#include "BkPluginSystem/BkPluginFuncInterface.h"
#include "BkPluginSystem/BuildInfo.h"
#include "FuzzCheckedEntry.h"
#include "PluginSystem/PluginPaths.h"

#include <string.h>

#include <string>

namespace {

int sWord = 0;
std::string sBuildText;

int word() { return sWord; }
const char* buildText() { return sBuildText.c_str(); }
bool info(BkPluginSystem::BkPluginInfo&) { return true; }
bool init(BkPluginSystem::BkPluginManager&, int, char**, std::string*) { return true; }
bool uninit(BkPluginSystem::BkPluginManager&, std::string*) { return true; }

// The pieces hold neither separators nor quotes, none is empty, and together they are the
// value without them.
bool splitsExactly(const std::string& value)
{
    std::string kept;
    for (const char c : value) {
        if (c != ':' && c != '"') {
            kept += c;
        }
    }
    std::string joined;
    for (const std::string& entry : BkPluginSystem::Internal::splitPluginPath(value)) {
        if (entry.empty() || entry.find_first_of(":\"") != std::string::npos) {
            return false;
        }
        joined += entry;
    }
    return joined == kept;
}

// What validation must answer for the word and the text the plug-in hands over (up to its
// first NUL, as a C string).
bool validatesAsStated()
{
    BkPluginSystem::BkPluginFuncInterface funcs(&word, &info, &init, &uninit, &buildText);
    std::string reason;
    const bool valid = funcs.isValid(&reason);
    if (valid != reason.empty()) {
        return false;
    }
    if (sWord < 0x01000000 || sWord > 0x01010000) {
        return !valid;
    }
    if (sWord <= 0x0100FFFF) {
        return valid;
    }
    const std::string text(sBuildText.c_str());
    const BkPluginSystem::BuildInfo parsed = BkPluginSystem::BuildInfo::parse(text);
    const bool accepted =
        !text.empty() && (parsed.compilerName != "MSVC" || (parsed.release == 1 && parsed.compilerVersion == 40603));
    return valid == accepted;
}

} // namespace

bool fuzzCheck(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (!splitsExactly(input)) {
        return false;
    }
    sWord = 0;
    if (size >= sizeof sWord) {
        memcpy(&sWord, data, sizeof sWord);
    }
    sBuildText = size >= sizeof sWord ? input.substr(sizeof sWord) : input;
    const BkPluginSystem::BuildInfo parsed = BkPluginSystem::BuildInfo::parse(sBuildText);
    if (parsed.compilerName.size() > 79 || parsed.compilerName.find('\n') != std::string::npos) {
        return false;
    }
    return validatesAsStated();
}
