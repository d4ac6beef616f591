#ifndef TESTS_QOC_PAIR_TEST_SUPPORT_H
#define TESTS_QOC_PAIR_TEST_SUPPORT_H

// A pair of two placed geometries with their own transforms and velocities, a result with
// room for 16 contacts, and a fixture that starts the collision layer through the primitive
// registrars, as the layer's start does.

#include "QocFramework.h"
#include "QocInteractions.h"
#include "QocPrimitives.h"
#include "Qoc/primitives/PrimitiveTestSupport.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <vector>

namespace pairtest {

class PairFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QocDefaultInit();
        QocPrimitivesRegisterTypes();
        QocPrimitivesRegisterInteractions();
        QocHolesPrimitivesRegisterInteractions();
        QocCapsulePrimitiveRegisterInteraction();
    }
};

/// Two models placing g1 and g2 by tm1 and tm2 (null tm2 for a plane without a transform),
/// with their velocities, a request and a result with room for 16 contacts.
struct Pair {
    QoMatrix4 tm1, tm2;
    QoReal v1[3] = {0, 0, 0}, w1[3] = {0, 0, 0}, v2[3] = {0, 0, 0}, w2[3] = {0, 0, 0};
    QocModel m1, m2;
    QocModelPair p;
    QocRequest request;
    QocContact contacts[16];
    QocIntersectResult result;
    QocGeometryID g1, g2;

    Pair(QocGeometryID a, QocGeometryID b, bool planeWithoutTransform = false) : g1(a), g2(b)
    {
        primtest::identity(tm1);
        primtest::identity(tm2);
        m1 = primtest::model(a, tm1);
        m2 = primtest::model(b, planeWithoutTransform ? nullptr : tm2);
        m1.linearVelocity = v1;
        m1.angularVelocity = w1;
        m2.linearVelocity = v2;
        m2.angularVelocity = w2;
        QocModelPairReset(&p, &m1, &m2);
        QocRequestInit(&request);
        p.request = &request;
        memset(&result, 0, sizeof result);
        result.pair = &p;
        result.contacts = contacts;
        result.contactMaxCount = 16;
    }
    ~Pair()
    {
        QocGeometryDestroy(g1);
        QocGeometryDestroy(g2);
    }
    Pair(const Pair&) = delete;
    Pair& operator=(const Pair&) = delete;

    /// Both models' contact tolerance.
    void tolerance(QoReal each)
    {
        m1.mPadding = each;
        m2.mPadding = each;
    }
    /// Runs the intersect function fn on the pair as placed.
    int run(int (*fn)(QocModelPair*, QocIntersectResult*))
    {
        result.contactCount = -1;
        result.groupCount = -1;
        return fn(&p, &result);
    }
};

/// A scratch triangle list with room for `room` triangles, as a bridge hands the list pair tests
/// through the intersect result; freed with it.
struct ScratchList {
    QocTriangleList* list;
    std::vector<QocUserTriangle> buffer;

    explicit ScratchList(int room) : list((QocTriangleList*)QocTriangleListCreate(0, 0, 0, nullptr)), buffer(room)
    {
        QocTriangleListSetList(&list->m_g, buffer.data(), 0, room);
    }
    ~ScratchList() { QocGeometryDestroy(&list->m_g); }
    ScratchList(const ScratchList&) = delete;
    ScratchList& operator=(const ScratchList&) = delete;
};

/// Room for `room` contacts, the rest of the buffer marked so that a write past the room shows.
inline void guardPastRoom(Pair& pr, int room)
{
    pr.result.contactMaxCount = room;
    memset(pr.contacts + room, 0xab, sizeof(QocContact) * (16 - room));
}
/// Whether the count stays within the room and the marked contacts past it are untouched.
inline bool roomKept(const Pair& pr, int room)
{
    if (pr.result.contactCount > room)
        return false;
    const unsigned char* bytes = (const unsigned char*)(pr.contacts + room);
    for (size_t j = 0; j < sizeof(QocContact) * (16 - room); ++j)
        if (bytes[j] != 0xab)
            return false;
    return true;
}
/// Whether every contact written has a finite position, normal and separation.
inline bool contactsFinite(const Pair& pr)
{
    for (int i = 0; i < pr.result.contactCount; ++i) {
        const QocContact& c = pr.contacts[i];
        for (int j = 0; j < 3; ++j)
            if (!isfinite(c.position[j]) || !isfinite(c.normal[j]))
                return false;
        if (!isfinite(c.separation))
            return false;
    }
    return true;
}

/// Each component of v within tol of (x, y, z).
inline void expectVec(const double* v, double x, double y, double z, double tol = 1e-12)
{
    EXPECT_NEAR(v[0], x, tol);
    EXPECT_NEAR(v[1], y, tol);
    EXPECT_NEAR(v[2], z, tol);
}

/// Translation only.
inline void place(QoMatrix4 tm, double x, double y, double z)
{
    primtest::identity(tm);
    tm[3][0] = x;
    tm[3][1] = y;
    tm[3][2] = z;
}

/// Applies the rigid transform w after tm: tm ← tm then w.
inline void compose(QoMatrix4 tm, const QoMatrix4 w)
{
    QoMatrix4 out;
    primtest::identity(out);
    for (int i = 0; i < 3; ++i)
        primtest::rotate(w, tm[i], out[i]);
    primtest::apply(w, tm[3], out[3]);
    memcpy(tm, out, sizeof out);
}

} // namespace pairtest

#endif
