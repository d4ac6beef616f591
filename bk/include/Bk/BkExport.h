#ifndef BK_EXPORT_H
#define BK_EXPORT_H

/// What the object layer exports. The library is built with hidden visibility: every public
/// header of this layer puts its declarations between BK_API_BEGIN and BK_API_END, so that what
/// the installed headers declare is exported and every other symbol stays inside the library.
/// BK_API exports a single declaration made outside the public headers;
/// BK_INTERNAL keeps a class that a public header only names (an implementation record)
/// inside the library.

#define BK_API_BEGIN _Pragma("GCC visibility push(default)")
#define BK_API_END _Pragma("GCC visibility pop")
#define BK_API __attribute__((visibility("default")))
#define BK_INTERNAL __attribute__((visibility("hidden")))

#endif
