#ifndef LS_TRANSFORM_H
#define LS_TRANSFORM_H

/// A rigid transform of four rows of four lsReal laid out exactly as a QoMatrix4: rows 0
/// to 2 are the frame's axes, row 3 its origin, both in the reference frame; a point p maps
/// to p[0]·row 0 + p[1]·row 1 + p[2]·row 2 + row 3. A QoMatrix4 can be read as one in place
/// (lsTransformFrom). The composition helpers are named by their order of application and
/// accept this as one of their operands.
///
/// Pair tests place model 2 in model 1's frame with
/// `rel.thisIsFirstThenInverseSecond(tm2, tm1)`: rows are model 2's axes in model 1's
/// coordinates, row 3 its origin there.

#include "QoTypes.h"
#include "math/lsReal.h"
#include "math/lsVec3.h"

struct lsTransform {
    lsReal m[4][4];

    lsVec3 axis(int i) const { return lsVec3(m[i][0], m[i][1], m[i][2]); }
    lsVec3 t() const { return axis(3); }
    void setAxis(int i, const lsVec3& a)
    {
        m[i][0] = a[0];
        m[i][1] = a[1];
        m[i][2] = a[2];
    }
    void setTranslation(const lsVec3& t) { setAxis(3, t); }
    lsReal& elem(int i, int j) { return m[i][j]; }
    lsReal elem(int i, int j) const { return m[i][j]; }

    void setIdentity()
    {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                m[i][j] = i == j ? 1.0 : 0.0;
    }

    /// The point p of this frame in the reference frame.
    lsVec3 transform(const lsVec3& p) const { return transformWithoutTranslate(p) + t(); }
    void transform(const lsVec3& p, lsVec3* q) const { *q = transform(p); }
    /// The direction d of this frame in the reference frame.
    lsVec3 transformWithoutTranslate(const lsVec3& d) const
    {
        return lsVec3(d[0] * m[0][0] + d[1] * m[1][0] + d[2] * m[2][0],
                      d[0] * m[0][1] + d[1] * m[1][1] + d[2] * m[2][1],
                      d[0] * m[0][2] + d[1] * m[1][2] + d[2] * m[2][2]);
    }
    void transformWithoutTranslate(const lsVec3& d, lsVec3* q) const { *q = transformWithoutTranslate(d); }
    /// The point p of the reference frame in this frame: q_i = (p − row 3) · row i.
    lsVec3 inverseTransform(const lsVec3& p) const { return inverseTransformWithoutTranslate(p - t()); }
    void inverseTransform(const lsVec3& p, lsVec3* q) const { *q = inverseTransform(p); }
    /// The direction d of the reference frame in this frame: q_i = d · row i.
    lsVec3 inverseTransformWithoutTranslate(const lsVec3& d) const
    {
        return lsVec3(d[0] * m[0][0] + d[1] * m[0][1] + d[2] * m[0][2],
                      d[0] * m[1][0] + d[1] * m[1][1] + d[2] * m[1][2],
                      d[0] * m[2][0] + d[1] * m[2][1] + d[2] * m[2][2]);
    }
    void inverseTransformWithoutTranslate(const lsVec3& d, lsVec3* q) const
    {
        *q = inverseTransformWithoutTranslate(d);
    }

    /// this = A, then B: rows A.row i · R_B, origin B.transform(A's origin).
    void thisIsFirstThenSecond(const lsTransform& A, const lsTransform& B)
    {
        lsTransform r;
        for (int i = 0; i < 3; ++i)
            r.setAxis(i, B.transformWithoutTranslate(A.axis(i)));
        r.setTranslation(B.transform(A.t()));
        r.resetFourthColumn();
        *this = r;
    }
    /// this = the inverse of A, then B.
    void thisIsInverseFirstThenSecond(const lsTransform& A, const lsTransform& B)
    {
        lsTransform inv;
        inv.thisIsInverseThat(A);
        thisIsFirstThenSecond(inv, B);
    }
    /// this = A, then the inverse of B: rows and origin of A expressed in B's frame.
    void thisIsFirstThenInverseSecond(const lsTransform& A, const lsTransform& B)
    {
        lsTransform r;
        for (int i = 0; i < 3; ++i)
            r.setAxis(i, B.inverseTransformWithoutTranslate(A.axis(i)));
        r.setTranslation(B.inverseTransform(A.t()));
        r.resetFourthColumn();
        *this = r;
    }
    /// this = the inverse of B: rotation transposed, origin −t·Rᵀ.
    void thisIsInverseThat(const lsTransform& B)
    {
        lsTransform r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i][j] = B.m[j][i];
        r.setTranslation(-B.inverseTransformWithoutTranslate(B.t()));
        r.resetFourthColumn();
        *this = r;
    }
    /// this = this, then the inverse of B.
    void thisIsThisThenInverseThat(const lsTransform& B) { thisIsFirstThenInverseSecond(*this, B); }

    /// Fourth column (0, 0, 0, 1).
    void resetFourthColumn()
    {
        m[0][3] = m[1][3] = m[2][3] = 0.0;
        m[3][3] = 1.0;
    }
};

/// A QoMatrix4 read as an lsTransform in place (the two share their layout).
inline const lsTransform& lsTransformFrom(const QoMatrix4 tm) { return *reinterpret_cast<const lsTransform*>(tm); }
inline lsTransform& lsTransformFrom(QoMatrix4 tm) { return *reinterpret_cast<lsTransform*>(tm); }

#endif
