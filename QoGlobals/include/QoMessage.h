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

/// The part of a path after its last '/', or the whole path when it has none.
char* QoShortenPath(char* path);
const char* QoShortenPath(const char* path);

QO_API_END

#endif
