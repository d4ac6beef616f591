#ifndef QOD_USER_CONSTRAINT_H
#define QOD_USER_CONSTRAINT_H
/// Records of the user kind (rows written by the application) and the generic kind
/// (rows written by an object-layer constraint).

#include "QodKindRecord.h"
#include "QodcLimit.h"

namespace Bk {
class BkGenericConstraint;
}

enum QodParameterTypeEnum {
    kConstraintLinear1 = 0,
    kConstraintRot1 = 1,
    kConstraintRot2 = 2,
    kConstraintDistance = 3,
    kConstraintScrew = 4,
    kConstraintMixed = 5,
    kConstraintFree = 6
};
enum QodConstraintTypeEnum { kConstrained = 0, kLocked = 1, kMotorized = 2, kSpring = 3, kLimitExceeded = 4 };

struct QodcUserConstraint {
    QodcConstraintHeader head;
    QodcLimit limit[6];                       ///< the six coordinate limits
    int iNumConstraints;                      ///< coordinates described
    QoVector3 velBody1, angBody1;             ///< velocity slots of the first body
    QoVector3 velBody2, angBody2;             ///< velocity slots of the second body
    QodParameterTypeEnum enumParameterType[6]; ///< kind of each coordinate
    QodConstraintTypeEnum constraintState[6]; ///< state of each coordinate
    int iBodyIndex[6];                        ///< body slot of each coordinate
    int iAxis1Index[6];                       ///< first axis of each coordinate
    int iAxis2Index[6];                       ///< second axis of each coordinate
    void* userConstraint;                     ///< the application's data, not owned
};
struct QodcGenericConstraint {
    QodcConstraintHeader head;
    Bk::BkGenericConstraint* bkGenericConstraint; ///< the owning object, not owned
};

QOD_KIND_RECORD(QodUserConstraint, bclUser, QodcUserConstraint);
QOD_KIND_RECORD(QodGenericConstraint, bclGenericConstraint, QodcGenericConstraint);

#endif
