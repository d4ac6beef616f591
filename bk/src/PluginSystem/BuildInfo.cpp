#include "BkPluginSystem/BuildInfo.h"

#include "Bk/BkMessage.h"

#include <stdlib.h>

#include <exception>

namespace BkPluginSystem {

namespace {

// The longest line part that is read; a longer line ends the reading.
const size_t kLineLength = 79;

// Reads the next line of text from position into line (without its '\n'); false when the
// line is longer than kLineLength, in which case line holds its first kLineLength characters.
bool readLine(const std::string& text, size_t& position, std::string& line)
{
    line.clear();
    while (position < text.size() && text[position] != '\n') {
        if (line.size() == kLineLength) {
            return false;
        }
        line += text[position++];
    }
    if (position < text.size()) {
        ++position; // the '\n'
    }
    return true;
}

// The value of a "label:value" line: after the first ':', or the whole line.
std::string valueOf(const std::string& line)
{
    const size_t colon = line.find(':');
    return colon == std::string::npos ? line : line.substr(colon + 1);
}

int toInt(const std::string& value) { return static_cast<int>(strtol(value.c_str(), nullptr, 10)); }

} // namespace

BuildInfo BuildInfo::parse(const std::string& buildInfo)
{
    BuildInfo result;
    if (buildInfo.empty()) {
        return result;
    }
    try {
        std::string values[4];
        size_t position = 0;
        std::string line;
        for (std::string& value : values) {
            const bool whole = readLine(buildInfo, position, line);
            value = valueOf(line);
            if (!whole) {
                break;
            }
        }
        result.platform = toInt(values[0]);
        result.compilerName = values[1];
        result.compilerVersion = toInt(values[2]);
        result.release = toInt(values[3]);
    } catch (const std::exception&) {
        Bk::BkWarning(0, "An error occurred when parsing the build info");
        return BuildInfo();
    }
    return result;
}

} // namespace BkPluginSystem
