#ifndef QO_EXPORT_H
#define QO_EXPORT_H

/// What the base library exports. The library is built with hidden visibility: every public
/// header of this layer puts its declarations between QO_API_BEGIN and QO_API_END, so that what
/// the installed headers declare is exported and every other symbol stays inside the library.
/// QO_API exports a single declaration made outside the public headers;
/// QO_INTERNAL keeps a class that a public header only names (an implementation record)
/// inside the library.

#define QO_API_BEGIN _Pragma("GCC visibility push(default)")
#define QO_API_END _Pragma("GCC visibility pop")
#define QO_API __attribute__((visibility("default")))
#define QO_INTERNAL __attribute__((visibility("hidden")))

#endif
