#ifndef BK_MESSAGE_H
#define BK_MESSAGE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The object layer's messages. They share the thresholds, handlers and show
/// functions of the base library's messages.

#include "QoMessage.h"

namespace Bk {

typedef QoHandler BkHandler;

/// Call the info, warning or fatal-error handler with the level, format and arguments.
void BkInfo(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void BkWarning(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void BkFatalError(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

/// When errorCondition is false, hands the fatal handler at level 0 the format
/// "<file base name>:<line right-aligned in 4>: <format>" with the remaining arguments.
void BkAssertImplementation(const char* file, unsigned int line, bool errorCondition, const char* format, ...);

/// Each setter stores the new handler and returns the previous one.
BkHandler BkSetInfoHandler(BkHandler handler);
BkHandler BkSetWarningHandler(BkHandler handler);
BkHandler BkSetFatalErrorHandler(BkHandler handler);

/// Thresholds; each setter returns the previous value.
int getBkInfoLevel();
int setBkInfoLevel(int aLevel);
int getBkWarningLevel();
int setBkWarningLevel(int aLevel);
int getBkFatalErrorLevel();
int setBkFatalErrorLevel(int aLevel);

} // namespace Bk

/// Checks a condition and reports the failure at fatal level with this file and line.
#define BkAssert(condition, ...) ::Bk::BkAssertImplementation(__FILE__, __LINE__, (condition), __VA_ARGS__)

/// The object layer's form of QoDebugAssert: on only in builds with BRAKAN_DEBUG_CHECKS.
#ifdef BRAKAN_DEBUG_CHECKS
#define BkDebugAssert(condition, ...) BkAssert(condition, __VA_ARGS__)
#else
#define BkDebugAssert(condition, ...) ((void)sizeof((condition) ? 1 : 0))
#endif

BK_API_END

#endif
