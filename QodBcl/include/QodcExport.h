#ifndef QODC_EXPORT_H
#define QODC_EXPORT_H

/// What the constraint-row builders exports. The library is built with hidden visibility: every
/// public header of this layer puts its declarations between QODC_API_BEGIN and QODC_API_END,
/// so that what the installed headers declare is exported and every other symbol stays inside
/// the library. QODC_API exports a single declaration made outside the public headers;
/// QODC_INTERNAL keeps a class that a public header only names (an implementation record)
/// inside the library.

#define QODC_API_BEGIN _Pragma("GCC visibility push(default)")
#define QODC_API_END _Pragma("GCC visibility pop")
#define QODC_API __attribute__((visibility("default")))
#define QODC_INTERNAL __attribute__((visibility("hidden")))

#endif
