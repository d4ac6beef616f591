#ifndef QOC_EXPORT_H
#define QOC_EXPORT_H

/// What the collision layer exports. The library is built with hidden visibility: every public
/// header of this layer puts its declarations between QOC_API_BEGIN and QOC_API_END, so that
/// what the installed headers declare is exported and every other symbol stays inside the
/// library. QOC_API exports a single declaration made outside the public headers;
/// QOC_INTERNAL keeps a class that a public header only names (an implementation record)
/// inside the library.

#define QOC_API_BEGIN _Pragma("GCC visibility push(default)")
#define QOC_API_END _Pragma("GCC visibility pop")
#define QOC_API __attribute__((visibility("default")))
#define QOC_INTERNAL __attribute__((visibility("hidden")))

#endif
