#ifndef QOREAL_VECTOR_H
#define QOREAL_VECTOR_H

#include "QodsExport.h"
QODS_API_BEGIN

/// Strided vector helpers over n reals; strides are counted in values. A count of 0 or
/// less does nothing (qoreal_nrm2 then returns 0).

#include "QoTypes.h"

/// y = x.
void qoreal_copy(int n, const QoReal* x, int incx, QoReal* y, int incy);
/// Returns sqrt(sum of x^2).
QoReal qoreal_nrm2(int n, const QoReal* x, int incx);
/// x = alpha x; alpha 0 writes zeros.
void qoreal_scal(int n, QoReal alpha, QoReal* x, int incx);
/// y += alpha x.
void qoreal_axpy(int n, QoReal alpha, const QoReal* x, int incx, QoReal* y, int incy);
/// y -= x, unit strides.
void qoreal_axpy_m1_1_1(int n, const QoReal* x, QoReal* y);
/// z = alpha x.*y + beta z (element-wise product); beta 0 overwrites z without reading it.
void qoreal_had(int n, QoReal alpha, const QoReal* x, int incx, const QoReal* y, int incy, QoReal beta, QoReal* z,
                int incz);

QODS_API_END

#endif
