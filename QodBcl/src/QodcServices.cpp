/*
 * Wraps the arguments in a stack-built ConstraintInternal, runs the owner's update on it and
 * returns its row count.
 */
#include "QodcServices.h"

#include "Bk/BkGenericConstraint.h"

int QodcRunGenericConstraint(Bk::BkGenericConstraint* owner, QodBaseConstraint* record, QodcBuilderFrame* frame,
                             int maxRowCount)
{
    Bk::BkGenericConstraint::ConstraintInternal ci(owner, record, frame, maxRowCount);
    owner->update(&ci);
    return ci.mRowAdded;
}
