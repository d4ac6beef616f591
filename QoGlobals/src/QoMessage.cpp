#include "QoMessage.h"
#include "QoMemoryAPI.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int QoInfoLevel = 127;
int QoWarningLevel = 127;
int QoDebugLevel = 127;
int QoFatalErrorLevel = 127;

QoHandler QoInfoHandler = QoHandlerInfo;
QoHandler QoWarningHandler = QoHandlerWarning;
QoHandler QoDebugHandler = QoHandlerDebug;
QoHandler QoFatalErrorHandler = QoHandlerFatalError;

QoShow QoInfoShow = QoShowStderr;
QoShow QoWarningShow = QoShowStderr;
QoShow QoDebugShow = QoShowStderr;
QoShow QoFatalErrorShow = QoShowStderr;

namespace {

constexpr int kMessageBufferSize = 5000;

// The buffer lives on the caller's stack, so concurrent messages never share one.
void showMessage(int threshold, QoShow show, const char* prefix, int level, const char* format, va_list arguments)
{
    if (level > threshold) {
        return;
    }
    char buffer[kMessageBufferSize];
    snprintf(buffer, sizeof buffer, prefix, level);
    show(level, buffer);
    vsnprintf(buffer, sizeof buffer, format, arguments);
    show(level, buffer);
}

} // namespace

void QoHandlerInfo(int level, const char* format, va_list arguments)
{
    showMessage(QoInfoLevel, QoInfoShow, "BkInfo{%d}: ", level, format, arguments);
}

void QoHandlerWarning(int level, const char* format, va_list arguments)
{
    showMessage(QoWarningLevel, QoWarningShow, "BkWarning{%d}: ", level, format, arguments);
}

void QoHandlerDebug(int level, const char* format, va_list arguments)
{
    showMessage(QoDebugLevel, QoDebugShow, "BkDebug{%d}: ", level, format, arguments);
}

void QoHandlerFatalError(int level, const char* format, va_list arguments)
{
    if (level > QoFatalErrorLevel) {
        exit(1);
    }
    char buffer[kMessageBufferSize];
    snprintf(buffer, sizeof buffer, "BkFatalError{%d}: ", level);
    puts(buffer);
    QoFatalErrorShow(level, buffer);
    vsnprintf(buffer, sizeof buffer, format, arguments);
    puts(buffer);
    QoFatalErrorShow(level, buffer);
    fflush(stdout);
    exit(1);
}

void QoInfo(int level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    QoInfoHandler(level, format, arguments);
    va_end(arguments);
}

void QoWarning(int level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    QoWarningHandler(level, format, arguments);
    va_end(arguments);
}

void QoDebug(int level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    QoDebugHandler(level, format, arguments);
    va_end(arguments);
}

void QoFatalError(int level, const char* format, ...)
{
    puts("BkFatalError");
    va_list arguments;
    va_start(arguments, format);
    QoFatalErrorHandler(level, format, arguments);
    va_end(arguments);
}

namespace {
template <typename T> T exchange(T& slot, T value)
{
    T previous = slot;
    slot = value;
    return previous;
}
} // namespace

QoHandler QoSetInfoHandler(QoHandler handler) { return exchange(QoInfoHandler, handler); }
QoHandler QoSetWarningHandler(QoHandler handler) { return exchange(QoWarningHandler, handler); }
QoHandler QoSetDebugHandler(QoHandler handler) { return exchange(QoDebugHandler, handler); }
QoHandler QoSetFatalErrorHandler(QoHandler handler) { return exchange(QoFatalErrorHandler, handler); }
QoShow QoSetInfoShow(QoShow show) { return exchange(QoInfoShow, show); }
QoShow QoSetWarningShow(QoShow show) { return exchange(QoWarningShow, show); }
QoShow QoSetDebugShow(QoShow show) { return exchange(QoDebugShow, show); }
QoShow QoSetFatalErrorShow(QoShow show) { return exchange(QoFatalErrorShow, show); }

void QoShowStderr(int, const char* text) { fputs(text, stderr); }

void QoShowStdout(int, const char* text) { fputs(text, stdout); }

char* QoShortenPath(char* path)
{
    char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

const char* QoShortenPath(const char* path)
{
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

void QoAssertFailedV(const char* file, unsigned int line, const char* format, va_list arguments)
{
    const char* base = QoShortenPath(file);
    // The caller's format is copied into the new format unchanged, so its
    // conversions still take the caller's arguments.
    const size_t size = strlen(base) + strlen(format) + 17;
    char* text = static_cast<char*>(QoMemoryAPI.create(size));
    if (text) {
        snprintf(text, size, "%s:% 4d: %s", base, static_cast<int>(line), format);
    }
    // Without memory for the prefixed text the failure is still reported, with the caller's format alone.
    QoFatalErrorHandler(0, text ? text : format, arguments);
    QoMemoryAPI.destroy(text);
}

void QoAssertImplementation(const char* file, unsigned int line, bool condition, const char* format, ...)
{
    if (condition) {
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    QoAssertFailedV(file, line, format, arguments);
    va_end(arguments);
}
