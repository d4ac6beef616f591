/*
 * Fills single constraint rows: scalars are overwritten while Jacobian parts are summed, so
 * several coordinates can share one row that starts from zero. Only rowsFit looks at capacity, so
 * it must precede any write.
 */
#include "QodcCouplingRows.h"

#include "QoMessage.h"
#include "QoVectorKernel.h"
#include "QodBaseConstraint.h"
#include "QodVectorOps.h"
#include "QodcJointBuilders.h"

namespace QodcCoupling {

// The capacity is capped at 16, so 17 rows never fit.
bool rowsFit(const QodcConstraintHeader* head, int n) { return QodcConstraintRowCapacity(head) >= n; }

void setRow(QodsInputRowFactors* f, int row, QoReal phi, QoReal v0, QoReal lower, QoReal upper, int flags)
{
    f->phi[row] = phi;
    f->v0[row] = v0;
    f->lower[row] = lower;
    f->upper[row] = upper;
    // QodcEndConstraint later raises this zero to at least the class minimum.
    f->xepsilon[row] = 0.0;
    f->xgamma[row] = 0.0;
    f->flags[row] = flags;
}

void addAxis(QoReal* jacobianRow, int velocityIndex, const QoReal* axis, QoReal scale)
{
    QoReal* columns = jacobianRow + (isAngular(velocityIndex) ? 3 : 0);
    for (int k = 0; k < 3; ++k) {
        columns[k] += scale * axis[k];
    }
}

void addCoordinate(QoReal* jacobianRow, int velocityIndex, const QoReal* axis, const QoReal* arm, QoReal scale)
{
    addAxis(jacobianRow, velocityIndex, axis, scale);
    if (!isAngular(velocityIndex)) {
        QoReal t[3];
        // With arm (0,2,0) and axis (1,0,0) this is (0,0,-2): unit spin about z moves the point at
        // -2 along x.
        QoCross3(t, arm, axis);
        for (int k = 0; k < 3; ++k) {
            jacobianRow[3 + k] += scale * t[k];
        }
    }
}

QoReal correctionRate(QoReal error, QoReal time, const char* builder, const char* field)
{
    // The negated test also catches a NaN time.
    if (!(time > 0.0)) {
        QoWarning(0, "%s: %s is not positive; the position error is not corrected.\n", builder, field);
        return 0.0;
    }
    return error / time;
}

// Without the null test, two empty slots would count as one body.
bool sameBody(const QodcConstraintHeader* head, int i, int j) { return head->r[i] && head->r[i] == head->r[j]; }

void leverArm(const QodcConstraintHeader* head, int i, const QoReal* point, QoReal* arm)
{
    const QoVector4* tm = head->r[i];
    for (int k = 0; k < 3; ++k) {
        arm[k] = tm ? point[k] - tm[3][k] : point[k];
    }
}

} // namespace QodcCoupling
