#include "Bk/BkMessage.h"
#include "QoMemoryAPI.h"

#include <stdio.h>
#include <string.h>

namespace Bk {

void BkInfo(int level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    QoInfoHandler(level, format, arguments);
    va_end(arguments);
}

void BkWarning(int level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    QoWarningHandler(level, format, arguments);
    va_end(arguments);
}

void BkFatalError(int level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    QoFatalErrorHandler(level, format, arguments);
    va_end(arguments);
}

void BkAssertImplementation(const char* file, unsigned int line, bool errorCondition, const char* format, ...)
{
    if (errorCondition) {
        return;
    }
    const char* base = QoShortenPath(file);
    // The caller's format is copied into the new format unchanged, so its
    // conversions still take the caller's arguments.
    const size_t size = strlen(base) + strlen(format) + 17;
    char* text = static_cast<char*>(QoMemoryAPI.create(size));
    if (text) {
        snprintf(text, size, "%s:% 4d: %s", base, static_cast<int>(line), format);
    }
    // Without memory for the prefixed text the failure is still reported, with the caller's format alone.
    va_list arguments;
    va_start(arguments, format);
    QoFatalErrorHandler(0, text ? text : format, arguments);
    va_end(arguments);
    QoMemoryAPI.destroy(text);
}

BkHandler BkSetInfoHandler(BkHandler handler) { return QoSetInfoHandler(handler); }
BkHandler BkSetWarningHandler(BkHandler handler) { return QoSetWarningHandler(handler); }
BkHandler BkSetFatalErrorHandler(BkHandler handler) { return QoSetFatalErrorHandler(handler); }

namespace {
int exchangeLevel(int& slot, int value)
{
    const int previous = slot;
    slot = value;
    return previous;
}
} // namespace

int getBkInfoLevel() { return QoInfoLevel; }
int setBkInfoLevel(int aLevel) { return exchangeLevel(QoInfoLevel, aLevel); }
int getBkWarningLevel() { return QoWarningLevel; }
int setBkWarningLevel(int aLevel) { return exchangeLevel(QoWarningLevel, aLevel); }
int getBkFatalErrorLevel() { return QoFatalErrorLevel; }
int setBkFatalErrorLevel(int aLevel) { return exchangeLevel(QoFatalErrorLevel, aLevel); }

} // namespace Bk
