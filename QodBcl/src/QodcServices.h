#ifndef QODC_SERVICES_H
#define QODC_SERVICES_H

// What the row builders ask of the object layer above them: a host constraint's own rows.
// QodcServices.cpp alone includes the object layer's class headers.

namespace Bk {
class BkGenericConstraint;
}
struct QodBaseConstraint;
struct QodcBuilderFrame;

/// Lets the host constraint write its rows into the builder frame, at most maxRowCount;
/// the number of rows it added.
int QodcRunGenericConstraint(Bk::BkGenericConstraint* owner, QodBaseConstraint* record, QodcBuilderFrame* frame,
                             int maxRowCount);

#endif
