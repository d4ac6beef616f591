#ifndef QOD_EXPORT_H
#define QOD_EXPORT_H

/// What the dynamics library exports. The library is built with hidden visibility: every public
/// header of this layer puts its declarations between QOD_API_BEGIN and QOD_API_END, so that
/// what the installed headers declare is exported and every other symbol stays inside the
/// library. QOD_API exports a single declaration made outside the public headers;
/// QOD_INTERNAL keeps a class that a public header only names (an implementation record)
/// inside the library.

#define QOD_API_BEGIN _Pragma("GCC visibility push(default)")
#define QOD_API_END _Pragma("GCC visibility pop")
#define QOD_API __attribute__((visibility("default")))
#define QOD_INTERNAL __attribute__((visibility("hidden")))

#endif
