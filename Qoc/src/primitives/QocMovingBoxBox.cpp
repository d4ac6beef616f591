#include "QocMovingBoxBox.h"

#include <math.h>
#include <stdio.h>

// Two edges whose directions' cosine c satisfies 1 − c² below this (about 1e-5 rad apart)
// count as parallel: their cross product is rounding noise and gives no axis.
static const QoReal kParallelEdges = 1e-10;

namespace {

/// The interval's latest entry time over the axes seen so far, kept in *T.
struct Sweep {
    QoReal dt;
    QoReal* T;

    // One axis with projected radius R and centre offsets s0 (start) and s1 (end) on it:
    // false when it separates the boxes over the whole interval.
    bool axis(QoReal R, QoReal s0, QoReal s1)
    {
        QoReal t;
        if (s0 > R) {
            if (s1 > R)
                return false;
            t = dt * (R - s0) / (s1 - s0);
        } else if (s0 < -R) {
            if (s1 < -R)
                return false;
            t = dt * (-R - s0) / (s1 - s0);
        } else {
            return true;
        }
        if (t > *T)
            *T = t;
        return true;
    }
};

} // namespace

int MovingBoxBoxIntersect(const QoReal ExtBox0[3], const QoMatrix4 tm0, const QoReal V0[3], const QoReal ExtBox1[3],
                          const QoMatrix4 tm1, const QoReal V1[3], QoReal dt, QoReal* T, QoReal*)
{
    const QoReal* a = ExtBox0;
    const QoReal* b = ExtBox1;
    *T = 0.0;

    // c_ij = Ai · Bj, and the centre offsets at the start and the end projected on the A axes.
    QoReal c[3][3], ac[3][3], d0[3], d1[3];
    QoReal D0[3], D1[3];
    for (int k = 0; k < 3; ++k) {
        D0[k] = tm1[3][k] - tm0[3][k];
        D1[k] = D0[k] + (V1[k] - V0[k]) * dt;
    }
    for (int i = 0; i < 3; ++i) {
        d0[i] = tm0[i][0] * D0[0] + tm0[i][1] * D0[1] + tm0[i][2] * D0[2];
        d1[i] = tm0[i][0] * D1[0] + tm0[i][1] * D1[1] + tm0[i][2] * D1[2];
        for (int j = 0; j < 3; ++j) {
            c[i][j] = tm0[i][0] * tm1[j][0] + tm0[i][1] * tm1[j][1] + tm0[i][2] * tm1[j][2];
            ac[i][j] = fabs(c[i][j]);
        }
    }

    Sweep sweep{dt, T};
    // Face axes of box 0, then of box 1 (whose offsets are Σ_i c_ij·d_i).
    for (int i = 0; i < 3; ++i)
        if (!sweep.axis(a[i] + ac[i][0] * b[0] + ac[i][1] * b[1] + ac[i][2] * b[2], d0[i], d1[i]))
            return 0;
    for (int j = 0; j < 3; ++j) {
        const QoReal R = ac[0][j] * a[0] + ac[1][j] * a[1] + ac[2][j] * a[2] + b[j];
        const QoReal s0 = c[0][j] * d0[0] + c[1][j] * d0[1] + c[2][j] * d0[2];
        const QoReal s1 = c[0][j] * d1[0] + c[1][j] * d1[1] + c[2][j] * d1[2];
        if (!sweep.axis(R, s0, s1))
            return 0;
    }
    // Edge axes Ai × Bj, unnormalised, in box 0's frame: with (i, i1, i2) and (j, j1, j2)
    // cyclic, R = a_i1·|c_i2j| + a_i2·|c_i1j| + b_j1·|c_ij2| + b_j2·|c_ij1| and the offset
    // d_i2·c_i1j − d_i1·c_i2j.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            if (1.0 - c[i][j] * c[i][j] < kParallelEdges)
                continue;
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const QoReal R = a[i1] * ac[i2][j] + a[i2] * ac[i1][j] + b[j1] * ac[i][j2] + b[j2] * ac[i][j1];
            const QoReal s0 = d0[i2] * c[i1][j] - d0[i1] * c[i2][j];
            const QoReal s1 = d1[i2] * c[i1][j] - d1[i1] * c[i2][j];
            if (!sweep.axis(R, s0, s1))
                return 0;
        }
    }
    return 1;
}

void printV3(const char* label, const QoReal vector[3])
{
    printf("%s: %f %f %f \n", label, vector[0], vector[1], vector[2]);
}
