#ifndef QOD_TEST_SUPPORT_H
#define QOD_TEST_SUPPORT_H

// Shared fixtures of the dynamics tests: a world, bodies placed by pose, and constraint
// records set up the way a kind's create function would set them.

#include <float.h>
#include <math.h>

#include <vector>

#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkPart.h"
#include "QodBaseConstraint.h"
#include "QodBody.h"
#include "QodUserConstraint.h"
#include "QodWorld.h"
#include "QodcJointBuilders.h"
#include "QodcLimit.h"

// A world destroyed with the test.
struct TestWorld {
    QodWorld* w = QodWorldCreate(16, 16);
    ~TestWorld() { QodWorldDestroy(w); }
};

// A body of the world at a position, rotated by an angle about the z axis.
inline QodBody* makeBody(QodWorld* w, double x, double y, double z, double angleZ = 0.0)
{
    QodBody* b = QodBodyCreate(w);
    QodBodySetQuaternion(b, cos(angleZ / 2), 0, 0, sin(angleZ / 2));
    QodBodySetPosition(b, x, y, z);
    return b;
}

// A record of the given kind with its limits, as the kind's create and reset leave it.
inline QodBaseConstraint* makeRecord(QodWorld* w, int tag, int maxRows, std::vector<QodLimitTypeEnum> limitTypes = {},
                                     int coord = 0, int bodyRef = 1)
{
    QodBaseConstraint* c = BaseConstraintCreate(w);
    c->bclH.tag = tag;
    c->bclH.max_rows = maxRows;
    c->head.iNumLimits = (int)limitTypes.size();
    c->head.bclFunction = tag == QodcHINGE ? QodcAddHinge : nullptr;
    BaseConstraintReset(c);
    for (int i = 0; i < c->head.iNumLimits; ++i) {
        QodcLimit* l = QodConstraintGetIndexedLimit(c, i);
        QodLimitReset(l);
        l->type = limitTypes[(size_t)i];
        l->coord = l->type == kQodLimitTypeDistance ? -1 : coord;
        l->bodyRef = bodyRef;
    }
    return c;
}

// A constraint between a and b that writes no rows, enabled: it joins the bodies in one
// island and nothing else. A weak one is forced weak.
inline QodBaseConstraint* linkWithoutRows(QodWorld* w, QodBody* a, QodBody* b, bool weak = false)
{
    QodUserConstraint* u = QodUserConstraintCreate(w);
    QodBaseConstraint* c = (QodBaseConstraint*)u;
    QodConstraintSetBodies(c, a, b);
    QodUserConstraintSetFunction(u, [](QodsConstraints*, void*, const QodcConstraintParameters*) { return 0; });
    u->bclUser.head.max_rows = 1;
    if (weak)
        QodConstraintSetWeak(c, kQodConstraintForceWeak);
    QodConstraintEnable(c);
    return c;
}

// A collision geometry that counts the static states it is given.
class CountingGeometry : public Bk::BkCollisionGeometry {
public:
    void setStatic(bool isStatic) override
    {
        calls.push_back(isStatic);
        Bk::BkCollisionGeometry::setStatic(isStatic);
    }
    std::vector<bool> calls;
};

// A part whose geometries the test sets directly.
class TestPart : public Bk::BkPart {
public:
    // The geometries belong to the test, not to the part.
    ~TestPart() { mCollisionGeometries.clear(); }
    void add(Bk::BkCollisionGeometry* g) { mCollisionGeometries.insert(g); }
};

// Whether every element of a list is reached through the pointer its back link names.
template <typename T, typename Next, typename Tome>
bool listLinksConsistent(T* head, T* const* headAddress, Next next, Tome tome)
{
    T* const* expected = headAddress;
    for (T* e = head; e; e = next(e)) {
        if (tome(e) != expected)
            return false;
        expected = &next(e);
    }
    return true;
}

#endif
