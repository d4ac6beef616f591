#ifndef QOC_JACOBI_H
#define QOC_JACOBI_H

#include "QocExport.h"
QOC_API_BEGIN

/// The cyclic Jacobi eigen-solver of symmetric 3 by 3 matrices, shared by the box fitting
/// of the mesh tree and the object layer's point statistics and mass properties. It works
/// in place and allocates nothing.

/// Diagonalises the symmetric matrix a in place by cyclic Jacobi rotations and applies the
/// same rotations to the columns of v. Each sweep rotates the pairs (1, 0), (2, 0), (2, 1)
/// in this order; the solver stops after a sweep once √(a10² + a20² + a21²) ≤ 0.001, or
/// after maxSweeps sweeps, and always makes at least one. With v the identity on entry its
/// columns end as the eigenvectors and the diagonal of a as the eigenvalues (the remaining
/// off-diagonal residue stays in a). Returns the number of sweeps made. A matrix holding
/// NaN stops after its first sweep.
int jacobi3x3(double a[3][3], double v[3][3], int maxSweeps);

QOC_API_END

#endif
