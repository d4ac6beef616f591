#ifndef LS_REAL_H
#define LS_REAL_H

/// The collision mathematics' real number, a double like QoReal.
typedef double lsReal;

#endif
