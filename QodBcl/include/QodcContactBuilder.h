#ifndef QODC_CONTACT_BUILDER_H
#define QODC_CONTACT_BUILDER_H
/// Row builder of the contact kind. Each takes the partition's row store,
/// the kind's row record and the step's row parameters and returns the rows it added.

struct QodsConstraints;
struct QodcConstraintParameters;

int QodcAddContact(QodsConstraints* clist, void* constraint, const QodcConstraintParameters* params);

#endif
