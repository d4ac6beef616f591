#ifndef QOD_KIND_RECORD_H
#define QOD_KIND_RECORD_H

#include "QodExport.h"
QOD_API_BEGIN

/// Every kind's record is the dynamics header followed by the kind's row-side record,
/// which itself begins with the row header; this macro writes the outer record.

#include "QodBaseConstraint.h"

#define QOD_KIND_RECORD(Record, member, RowRecord)                                                                     \
    struct Record {                                                                                                    \
        QodConstraintHeader head;                                                                                      \
        RowRecord member;                                                                                              \
    }

QOD_API_END

#endif
