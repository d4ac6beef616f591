/*
 * Turns printf-style calls into va_list calls on the Qo message handlers. Handlers and levels are
 * kept on the Qo side, not here, so a change made through these functions also shows to code that
 * uses the Qo globals directly.
 */
#include "Bk/BkMessage.h"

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
    // True means the asserted condition holds, despite the parameter's name; only false reports a
    // failure.
    if (errorCondition) {
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    QoAssertFailedV(file, line, format, arguments);
    va_end(arguments);
}

BkHandler BkSetInfoHandler(BkHandler handler) { return QoSetInfoHandler(handler); }
BkHandler BkSetWarningHandler(BkHandler handler) { return QoSetWarningHandler(handler); }
BkHandler BkSetFatalErrorHandler(BkHandler handler) { return QoSetFatalErrorHandler(handler); }

namespace {
// Returns the old value so that a caller can restore it later: with slot at 1 and value 3, slot
// becomes 3 and 1 is returned.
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
