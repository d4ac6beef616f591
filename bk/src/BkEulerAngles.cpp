#include "Bk/BkEulerAngles.h"

#include "Bk/BkTransform.h"

#include <math.h>

namespace Bk {

BkEulerAngles::eEulerOrder BkEulerAngles::defaultEulerOrder = static_cast<BkEulerAngles::eEulerOrder>(0);

namespace {

// Sixteen times the single-precision epsilon: below this the middle angle is at the lock.
const double kGimbalThreshold = 1.9073486328125e-6;

// The fields of a packed order code and the axis indices they select.
struct DecodedOrder {
    bool rotating;
    bool repeated;
    bool odd;
    bool clockwise;
    int i, j, k;

    explicit DecodedOrder(int code)
    {
        static const int safeAxis[4] = {0, 1, 2, 0};
        static const int nextAxis[4] = {1, 2, 0, 1};
        rotating = (code & 1) != 0;
        repeated = (code & 2) != 0;
        odd = (code & 4) != 0;
        clockwise = (code & 32) != 0;
        const int parity = odd ? 1 : 0;
        i = safeAxis[(code >> 3) & 3];
        j = nextAxis[i + parity];
        k = nextAxis[i + 1 - parity];
    }
};

inline void negate(double& a, double& b, double& c)
{
    a = -a;
    b = -b;
    c = -c;
}

inline void exchange(double& a, double& c)
{
    const double t = a;
    a = c;
    c = t;
}

} // namespace

void BkEulerAngles::toBkMatrix44(double (*m)[4]) const
{
    const DecodedOrder o(w);
    double a = x, b = y, c = z;
    // Rotating axes are static axes taken in the reverse order.
    if (o.rotating) {
        exchange(a, c);
    }
    // The matrix below turns clockwise in the row-vector convention; counter-clockwise angles
    // turn the other way, and an odd axis sequence flips the handedness once more.
    if (!o.clockwise) {
        negate(a, b, c);
    }
    if (o.odd) {
        negate(a, b, c);
    }
    const double ci = cos(a), si = sin(a);
    const double cj = cos(b), sj = sin(b);
    const double ch = cos(c), sh = sin(c);
    const double cc = ci * ch, cs = ci * sh, sc = si * ch, ss = si * sh;
    const int i = o.i, j = o.j, k = o.k;
    if (o.repeated) {
        m[i][i] = cj;
        m[i][j] = sj * si;
        m[i][k] = sj * ci;
        m[j][i] = sj * sh;
        m[j][j] = -cj * ss + cc;
        m[j][k] = -cj * cs - sc;
        m[k][i] = -sj * ch;
        m[k][j] = cj * sc + cs;
        m[k][k] = cj * cc - ss;
    } else {
        m[i][i] = cj * ch;
        m[i][j] = sj * sc - cs;
        m[i][k] = sj * cc + ss;
        m[j][i] = cj * sh;
        m[j][j] = sj * ss + cc;
        m[j][k] = sj * cs - sc;
        m[k][i] = -sj;
        m[k][j] = cj * si;
        m[k][k] = cj * ci;
    }
}

void BkEulerAngles::fromBkMatrix44(const double (*m)[4], eEulerOrder order)
{
    const DecodedOrder o(order);
    const int i = o.i, j = o.j, k = o.k;
    double a, b, c;
    if (o.repeated) {
        const double sy = sqrt(m[i][j] * m[i][j] + m[i][k] * m[i][k]);
        b = atan2(sy, m[i][i]);
        if (sy > kGimbalThreshold) {
            a = atan2(m[i][j], m[i][k]);
            c = atan2(m[j][i], -m[k][i]);
        } else {
            // At the lock the first angle carries the whole remaining turn.
            a = atan2(-m[j][k], m[j][j]);
            c = 0.0;
        }
    } else {
        const double cy = sqrt(m[i][i] * m[i][i] + m[j][i] * m[j][i]);
        b = atan2(-m[k][i], cy);
        if (cy > kGimbalThreshold) {
            a = atan2(m[k][j], m[k][k]);
            c = atan2(m[j][i], m[i][i]);
        } else {
            a = atan2(-m[j][k], m[j][j]);
            c = 0.0;
        }
    }
    if (o.odd) {
        negate(a, b, c);
    }
    if (!o.clockwise) {
        negate(a, b, c);
    }
    if (o.rotating) {
        exchange(a, c);
    }
    x = a;
    y = b;
    z = c;
    w = order;
}

BkVector3 BkEulerAngles::getEulerAngles(const BkVector3& angles, eEulerOrder from, eEulerOrder to)
{
    if (from == to) {
        return angles;
    }
    const BkTransform tm(BkVector3(), BkEulerAngles(angles[0], angles[1], angles[2], from));
    BkEulerAngles result;
    result.fromBkMatrix44(tm.m, to);
    return BkVector3(result.x, result.y, result.z);
}

} // namespace Bk
