#include "LCPMatrix.h"

QoReal LCPMatrix::setElement(int, int, QoReal)
{
    return 0;
}

int LCPMatrixInverseStride(int n)
{
    int stride = (n + 11) / 12 * 12;
    if (stride % 16 != 0) {
        stride = (stride + 15) / 16 * 16;
    }
    return stride;
}

size_t LCPMatrixInverseBytes(int ild)
{
    size_t bytes = (size_t)ild * (size_t)ild * sizeof(QoReal);
    return (bytes + 63) / 64 * 64 + 64;
}

// Column-wise LDL^T: column j of L needs the finished columns left of it, and
// D[j+1] is completed as soon as column j is, so the next column can divide by it.
void LCPMatrixFactorDense(QoReal* m, int k)
{
    if (k < 2) {
        return;
    }
    for (int j = 0; j < k - 1; ++j) {
        const QoReal* rowj = m + j * k;
        for (int i = j + 1; i < k; ++i) {
            QoReal* rowi = m + i * k;
            QoReal s = rowi[j];
            for (int a = 0; a < j; ++a) {
                s -= rowj[a] * rowi[a] * m[a * k + a];
            }
            rowi[j] = s / rowj[j];
        }
        QoReal* next = m + (j + 1) * k;
        QoReal d = next[j + 1];
        for (int a = 0; a <= j; ++a) {
            d -= next[a] * next[a] * m[a * k + a];
        }
        next[j + 1] = d;
    }
}

void LCPMatrixSolveDense(const QoReal* m, QoReal* q, int k, QoReal* y)
{
    for (int i = 0; i < k; ++i) {
        const QoReal* rowi = m + i * k;
        QoReal s = q[i];
        for (int a = 0; a < i; ++a) {
            s -= rowi[a] * y[a];
        }
        y[i] = s;
    }
    for (int i = 0; i < k; ++i) {
        y[i] /= m[i * k + i];
    }
    for (int i = k - 1; i >= 0; --i) {
        QoReal s = y[i];
        for (int a = i + 1; a < k; ++a) {
            s -= m[a * k + i] * q[a];
        }
        q[i] = s;
    }
}
