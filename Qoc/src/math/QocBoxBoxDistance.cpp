// The box-box distance: one face of each box, chosen by a separating-axis test on the face
// normals, and the exact distance of those two face rectangles.

#include <math.h>

#include "math/QocPairDistance.h"
#include "math/RectRectDist.h"

namespace {

inline int NextMod3(int i) { return i == 2 ? 0 : i + 1; }

// The axis of largest separation (the earliest on ties) and that separation; half[i] is the
// other box's half width along axis i, t the other box's centre.
inline int boxBoxNearestFace(const lsVec3& r, const lsVec3& half, const lsVec3& t, lsReal& sep)
{
    int f = 0;
    sep = fabs(t[0]) - (r[0] + half[0]);
    for (int i = 1; i < 3; ++i) {
        const lsReal s = fabs(t[i]) - (r[i] + half[i]);
        if (s > sep) {
            sep = s;
            f = i;
        }
    }
    return f;
}

void faceRect(const lsVec3& r, int f, lsReal side, lsRect& out)
{
    const int k1 = NextMod3(f), k2 = NextMod3(k1);
    lsVec3 b, e0(0.0, 0.0, 0.0), e1(0.0, 0.0, 0.0);
    b[f] = side * r[f];
    b[k1] = -r[k1];
    b[k2] = -r[k2];
    e0[k2] = 2.0 * r[k2];
    e1[k1] = 2.0 * r[k1];
    out.setData(b, e0, e1);
}

} // namespace

lsReal boxBoxDist(const lsVec3& rA, const lsVec3& rB, const lsTransform& tab, lsVec3& outPosA, lsVec3& outPosB)
{
    const lsVec3 t = tab.t();
    outPosA.set(0.0, 0.0, 0.0);
    outPosB = t;
    lsVec3 sB, sA, tB;
    for (int i = 0; i < 3; ++i) {
        sB[i] = 0.0;
        sA[i] = 0.0;
        for (int j = 0; j < 3; ++j) {
            sB[i] += fabs(tab.m[j][i]) * rB[j];
            sA[i] += fabs(tab.m[i][j]) * rA[j];
        }
        tB[i] = -tab.axis(i).dot(t);
    }
    lsReal sepA, sepB;
    const int fA = boxBoxNearestFace(rA, sB, t, sepA);
    if (sepA <= 0.0)
        return 0.0;
    const int fB = boxBoxNearestFace(rB, sA, tB, sepB);
    if (sepB <= 0.0)
        return 0.0;

    lsRect faceA, localB, faceB;
    faceRect(rA, fA, t[fA] > 0.0 ? 1.0 : -1.0, faceA);
    faceRect(rB, fB, tB[fB] > 0.0 ? 1.0 : -1.0, localB);
    faceB.setData(tab.transform(localB.b), tab.transformWithoutTranslate(localB.e0),
                  tab.transformWithoutTranslate(localB.e1));
    RectRectDist search(&faceA, &faceB);
    // Crossing faces accept no candidate: the centres stay as the points, distance 0.
    if (!search.process())
        return 0.0;
    return search.getMinDist(&outPosA, &outPosB);
}
