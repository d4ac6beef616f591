#ifndef QO_MESSAGE_H
#define QO_MESSAGE_H

#include "QoExport.h"
QO_API_BEGIN

/// Messages of four kinds (info, warning, debug, fatal error). Each kind has a
/// threshold, a replaceable handler that receives the level, format and arguments,
/// and a replaceable show function that receives finished text. A message shows
/// when its level is at or below the threshold; the threshold test is the handler's.

#include <stdarg.h>

typedef void (*QoHandler)(int level, const char* format, va_list arguments);
typedef void (*QoShow)(int level, const char* text);

extern int QoInfoLevel;       ///< info threshold, 127 at start
extern int QoWarningLevel;    ///< warning threshold, 127 at start
extern int QoDebugLevel;      ///< debug threshold, 127 at start
extern int QoFatalErrorLevel; ///< fatal-error threshold, 127 at start

extern QoHandler QoInfoHandler;
extern QoHandler QoWarningHandler;
extern QoHandler QoDebugHandler;
extern QoHandler QoFatalErrorHandler;

extern QoShow QoInfoShow;
extern QoShow QoWarningShow;
extern QoShow QoDebugShow;
extern QoShow QoFatalErrorShow;

/// Issue a message through the kind's current handler.
void QoInfo(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void QoWarning(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void QoDebug(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
/// Writes the line "BkFatalError" to standard output, then calls the fatal handler;
/// returns only when a replacement handler returns.
void QoFatalError(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

/// The default handlers: prefix "BkInfo{%d}: " (and so on), then the text, in two shows.
void QoHandlerInfo(int level, const char* format, va_list arguments);
void QoHandlerWarning(int level, const char* format, va_list arguments);
void QoHandlerDebug(int level, const char* format, va_list arguments);
/// Prints to standard output and the show function, then ends the process with status 1.
void QoHandlerFatalError(int level, const char* format, va_list arguments);

/// Each setter stores the new function and returns the previous one.
QoHandler QoSetInfoHandler(QoHandler handler);
QoHandler QoSetWarningHandler(QoHandler handler);
QoHandler QoSetDebugHandler(QoHandler handler);
QoHandler QoSetFatalErrorHandler(QoHandler handler);
QoShow QoSetInfoShow(QoShow show);
QoShow QoSetWarningShow(QoShow show);
QoShow QoSetDebugShow(QoShow show);
QoShow QoSetFatalErrorShow(QoShow show);

/// Write text to standard error / standard output without a line end; the level is ignored.
void QoShowStderr(int level, const char* text);
void QoShowStdout(int level, const char* text);

/// When condition is false, hands the fatal handler at level 0 the format
/// "<file base name>:<line right-aligned in 4>: <format>" with the remaining arguments.
void QoAssertImplementation(const char* file, unsigned int line, bool condition, const char* format, ...);
/// The same report, for a condition already found false, with the caller's arguments.
void QoAssertFailedV(const char* file, unsigned int line, const char* format, va_list arguments);

/// A check of what an unchecked function requires (a live record, an index in range, a row
/// count within the room), made only in builds with BRAKAN_DEBUG_CHECKS defined (Debug and the
/// sanitizer builds): a failure reports through the fatal handler with the file and line. In
/// other builds the condition is not evaluated.
#ifdef BRAKAN_DEBUG_CHECKS
#define QoDebugAssert(condition, ...) QoAssertImplementation(__FILE__, __LINE__, (condition), __VA_ARGS__)
#else
#define QoDebugAssert(condition, ...) ((void)sizeof((condition) ? 1 : 0))
#endif

/// The part of a path after its last '/', or the whole path when it has none.
char* QoShortenPath(char* path);
const char* QoShortenPath(const char* path);

QO_API_END

#endif
