#ifndef QODS_EXPORT_H
#define QODS_EXPORT_H

/// What the constraint solver exports. The library is built with hidden visibility: every
/// public header of this layer puts its declarations between QODS_API_BEGIN and QODS_API_END,
/// so that what the installed headers declare is exported and every other symbol stays inside
/// the library. QODS_API exports a single declaration made outside the public headers;
/// QODS_INTERNAL keeps a class that a public header only names (an implementation record)
/// inside the library.

#define QODS_API_BEGIN _Pragma("GCC visibility push(default)")
#define QODS_API_END _Pragma("GCC visibility pop")
#define QODS_API __attribute__((visibility("default")))
#define QODS_INTERNAL __attribute__((visibility("hidden")))

#endif
