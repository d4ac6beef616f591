#include "math/CxMassProp.h"

lsReal trace(const QoReal m[3][3]) { return m[0][0] + m[1][1] + m[2][2]; }

void BasisTrans(lsVec3 d, QoMatrix3& Result)
{
    const lsReal n2 = d.square_norm();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            Result[i][j] = (i == j ? n2 : 0.0) - d[i] * d[j];
}

CxMassProp TetraMassProp(const lsVec3& x, const lsVec3& y, const lsVec3& z)
{
    CxMassProp r;
    r.vol = x.dot(y.cross(z)) / 6.0;
    r.com = (x + y + z) * 0.25;
    // Second moments per unit volume about the centre: (3/80)·Σ p_i·p_j over the three
    // vertices less (1/80)·Σ p_i·q_j over the ordered pairs of distinct vertices.
    const lsVec3* p[3] = {&x, &y, &z};
    QoMatrix3 S;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            lsReal same = 0.0, cross = 0.0;
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) {
                    const lsReal t = (*p[a])[i] * (*p[b])[j];
                    if (a == b)
                        same += t;
                    else
                        cross += t;
                }
            S[i][j] = 0.0375 * same - 0.0125 * cross;
        }
    const lsReal tr = trace(S);
    QoMatrix3 shift;
    BasisTrans(r.com, shift);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.MM[i][j] = (i == j ? tr : 0.0) - S[i][j] + shift[i][j];
    return r;
}

void buildInertiaTensor(CxMassProp* dataTetra, int numTetra, CxMassProp& Result)
{
    Result.vol = 0.0;
    Result.com.setZero();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            Result.MM[i][j] = 0.0;
    for (int k = 0; k < numTetra; ++k) {
        const CxMassProp& t = dataTetra[k];
        Result.vol += t.vol;
        Result.com += t.com * t.vol;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                Result.MM[i][j] += t.vol * t.MM[i][j];
    }
    // The centre is divided by the volume whenever the inertia is: a small solid (a 2 cm
    // cube in metres has 8e-6) must not have its inertia moved to an unscaled centre.
    if (Result.vol > 0.0) {
        Result.com /= Result.vol;
        QoMatrix3 shift;
        BasisTrans(Result.com, shift);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                Result.MM[i][j] = (Result.MM[i][j] - Result.vol * shift[i][j]) / Result.vol;
    }
}

lsReal triArea(lsVec3** v) { return 0.5 * ((*v[1] - *v[0]).cross(*v[2] - *v[1])).norm(); }

lsReal triArea(QoReal* V0, QoReal* V1, QoReal* V2)
{
    const lsVec3 a(V0), b(V1), c(V2);
    return 0.5 * ((b - a).cross(c - b)).norm();
}
