/*
 * Dense vector kernels in which element i of an operand sits at i times its stride from the
 * pointer passed in, so a negative stride walks backwards from that pointer, and a count of zero
 * or less touches no element.
 */
#include "qoreal_vector.h"

#include <math.h>

void qoreal_copy(int n, const QoReal* x, int incx, QoReal* y, int incy)
{
    for (int i = 0; i < n; ++i) {
        // The index is widened before the multiplication: i = 50000 with a stride of 50000 gives
        // 2500000000, beyond a 32-bit int.
        y[(ptrdiff_t)i * incy] = x[(ptrdiff_t)i * incx];
    }
}

QoReal qoreal_nrm2(int n, const QoReal* x, int incx)
{
    QoReal s = 0;
    for (int i = 0; i < n; ++i) {
        const QoReal v = x[(ptrdiff_t)i * incx];
        s += v * v;
    }
    return sqrt(s);
}

void qoreal_scal(int n, QoReal alpha, QoReal* x, int incx)
{
    // A zero factor clears the vector, also where it held infinities or NaNs.
    if (alpha == 0) {
        for (int i = 0; i < n; ++i) {
            x[(ptrdiff_t)i * incx] = 0;
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        x[(ptrdiff_t)i * incx] *= alpha;
    }
}

void qoreal_axpy(int n, QoReal alpha, const QoReal* x, int incx, QoReal* y, int incy)
{
    if (alpha == 1) {
        for (int i = 0; i < n; ++i) {
            y[(ptrdiff_t)i * incy] += x[(ptrdiff_t)i * incx];
        }
        return;
    }
    // A zero alpha has no shortcut here, so an infinity or NaN in x still reaches y as NaN.
    for (int i = 0; i < n; ++i) {
        y[(ptrdiff_t)i * incy] += alpha * x[(ptrdiff_t)i * incx];
    }
}

void qoreal_axpy_m1_1_1(int n, const QoReal* x, QoReal* y)
{
    for (int i = 0; i < n; ++i) {
        y[i] -= x[i];
    }
}

// Elementwise z = alpha * x * y + beta * z: alpha 2, x 3, y 4, beta 0.5 and z 10 give 24 + 5 = 29.
void qoreal_had(int n, QoReal alpha, const QoReal* x, int incx, const QoReal* y, int incy, QoReal beta, QoReal* z,
                int incz)
{
    for (int i = 0; i < n; ++i) {
        QoReal p = x[(ptrdiff_t)i * incx] * y[(ptrdiff_t)i * incy];
        if (alpha != 1) {
            p *= alpha;
        }
        QoReal& zi = z[(ptrdiff_t)i * incz];
        // With beta zero the old z is never read, so it may hold NaNs or be unset.
        if (beta == 0) {
            zi = p;
        } else if (beta == 1) {
            zi += p;
        } else {
            zi = p + beta * zi;
        }
    }
}
