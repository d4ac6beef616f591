#ifndef TESTS_QOC_PRIMITIVE_TEST_SUPPORT_H
#define TESTS_QOC_PRIMITIVE_TEST_SUPPORT_H

// Seeded rigid transforms, their application to points and directions, and a model record
// that places a geometry without the framework's pool.

#include "QoTypes.h"
#include "QocModel.h"

#include <math.h>
#include <random>
#include <string.h>

namespace primtest {

inline void identity(QoMatrix4 tm)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            tm[i][j] = i == j ? 1.0 : 0.0;
}

/// Rotation of angle a about the unit axis (x, y, z), as rows (the rotated local axes), and a
/// translation.
inline void rotation(QoMatrix4 tm, double x, double y, double z, double a, double tx = 0, double ty = 0, double tz = 0)
{
    const double c = cos(a), s = sin(a), k = 1.0 - c;
    // Column form of Rodrigues' matrix; rows of tm are its columns (the images of the axes).
    const double M[3][3] = {{c + x * x * k, x * y * k - z * s, x * z * k + y * s},
                            {y * x * k + z * s, c + y * y * k, y * z * k - x * s},
                            {z * x * k - y * s, z * y * k + x * s, c + z * z * k}};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            tm[i][j] = M[j][i];
        tm[i][3] = 0.0;
    }
    tm[3][0] = tx;
    tm[3][1] = ty;
    tm[3][2] = tz;
    tm[3][3] = 1.0;
}

/// A uniformly random rotation and a translation within ±spread.
inline void randomTransform(std::mt19937& rng, QoMatrix4 tm, double spread = 3.0)
{
    std::normal_distribution<double> n(0.0, 1.0);
    std::uniform_real_distribution<double> u(-spread, spread);
    double q[4];
    double len = 0.0;
    for (double& v : q) {
        v = n(rng);
        len += v * v;
    }
    len = sqrt(len);
    const double axisLen = sqrt(q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    const double angle = 2.0 * atan2(axisLen, q[0]);
    rotation(tm, q[1] / axisLen, q[2] / axisLen, q[3] / axisLen, angle, u(rng), u(rng), u(rng));
    (void)len;
}

/// The world point of local p under tm.
inline void apply(const QoMatrix4 tm, const double p[3], double out[3])
{
    for (int j = 0; j < 3; ++j)
        out[j] = p[0] * tm[0][j] + p[1] * tm[1][j] + p[2] * tm[2][j] + tm[3][j];
}
/// The world direction of local d under tm.
inline void rotate(const QoMatrix4 tm, const double d[3], double out[3])
{
    for (int j = 0; j < 3; ++j)
        out[j] = d[0] * tm[0][j] + d[1] * tm[1][j] + d[2] * tm[2][j];
}

/// A model record placing g by tm (a null tm for a plane at the origin).
inline QocModel model(QocGeometryID g, QoMatrix4 tm)
{
    QocModel m;
    memset(&m, 0, sizeof m);
    m.mGeometry = g;
    m.mGlobalTM = tm;
    return m;
}

inline double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

} // namespace primtest

#endif
