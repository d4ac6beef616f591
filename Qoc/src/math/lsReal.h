#ifndef LS_REAL_H
#define LS_REAL_H

#include "QocExport.h"
QOC_API_BEGIN

/// The collision mathematics' real number, a double like QoReal.
typedef double lsReal;

QOC_API_END

#endif
