#include "QocJacobi.h"

#include <math.h>

// The rotation (c, s) of the symmetric Schur decomposition that zeroes a[p][q] in
// Jᵀ·a·J, with J holding c at (p, p) and (q, q), s at (p, q) and −s at (q, p). The
// smaller root of t² + 2τt − 1 = 0 keeps the turn at most 45 degrees, so the entries
// already made small stay small.
static void sym_schur2(const double a[3][3], int p, int q, double* s, double* c)
{
    if (a[p][q] == 0.0) {
        *c = 1.0;
        *s = 0.0;
        return;
    }
    const double tau = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
    const double t = tau > 0.0 ? 1.0 / (tau + sqrt(1.0 + tau * tau)) : -1.0 / (sqrt(1.0 + tau * tau) - tau);
    *c = 1.0 / sqrt(1.0 + t * t);
    *s = t * *c;
}

// m ← m·J on columns i and j.
static void jacobi_update_cols(double m[3][3], int i, int j, double c, double s)
{
    for (int row = 0; row < 3; ++row) {
        const double mi = m[row][i];
        m[row][i] = c * mi - s * m[row][j];
        m[row][j] = s * mi + c * m[row][j];
    }
}

// m ← Jᵀ·m on rows i and j.
static void jacobi_update_rows(double m[3][3], int i, int j, double c, double s)
{
    for (int col = 0; col < 3; ++col) {
        const double mi = m[i][col];
        m[i][col] = c * mi - s * m[j][col];
        m[j][col] = s * mi + c * m[j][col];
    }
}

int jacobi3x3(double a[3][3], double v[3][3], int maxSweeps)
{
    static const int kPairs[3][2] = {{1, 0}, {2, 0}, {2, 1}};
    int sweeps = 0;
    double off;
    do {
        for (const int* pq : kPairs) {
            double s, c;
            sym_schur2(a, pq[0], pq[1], &s, &c);
            jacobi_update_cols(v, pq[0], pq[1], c, s);
            jacobi_update_cols(a, pq[0], pq[1], c, s);
            jacobi_update_rows(a, pq[0], pq[1], c, s);
        }
        ++sweeps;
        off = sqrt(a[1][0] * a[1][0] + a[2][0] * a[2][0] + a[2][1] * a[2][1]);
        // Written as "not small enough" so that a NaN norm ends the loop.
    } while (off > 0.001 && sweeps < maxSweeps);
    return sweeps;
}
