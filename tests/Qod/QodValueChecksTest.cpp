// The dynamics library's setters against values that make garbage: NaN, ±inf, negative and
// zero. A refused value is named in a warning with its function and leaves the stored value
// as it was; an allowed value is taken.

#include "QodTestSupport.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Pairs each setter with a getter and compares what is read before and after the call. One table
// drives the scalar checks: its two flags and the tried value give the expected outcome. Inertia
// tensors and world steps have tests of their own, since they are judged by a whole matrix or by a
// body's motion. World and body last through a test, so a value taken in one round is the starting
// value of the next.
struct Entry {
    const char* function;
    bool negativeAllowed, zeroAllowed;
    std::function<void(double)> set;
    std::function<double()> get;
};

TEST(QodValueChecks, SettersRefuseWhatTheirQuantityCannotBe)
{
    TestWorld tw;
    QodBody* b = makeBody(tw.w, 1, 2, 3);
    // Scratch space shared by the getters below, which return one component by value, so a later
    // read cannot change an earlier result.
    QoReal v[3];
    const std::vector<Entry> entries = {
        {"QodBodySetTransform", true, true,
         [&](double x) {
             // The last row is the translation, so x lands in the z coordinate and comes back as
             // v[2].
             QoVector4 m[4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, x, 1}};
             QodBodySetTransform(b, m);
         },
         [&] {
             QodBodyGetPosition(b, v);
             return v[2];
         }},
        {"QodBodySetPosition", true, true, [&](double x) { QodBodySetPosition(b, 1, x, 3); },
         [&] {
             QodBodyGetPosition(b, v);
             return v[1];
         }},
        {"QodBodySetLinearVelocity", true, true, [&](double x) { QodBodySetLinearVelocity(b, x, 0, 0); },
         [&] {
             QodBodyGetLinearVelocity(b, v);
             return v[0];
         }},
        {"QodBodySetAngularVelocity", true, true, [&](double x) { QodBodySetAngularVelocity(b, 0, 0, x); },
         [&] {
             QodBodyGetAngularVelocity(b, v);
             return v[2];
         }},
        {"QodBodySetMass", false, false, [&](double x) { QodBodySetMass(b, x); }, [&] { return QodBodyGetMass(b); }},
        {"QodBodySetLinearVelocityDamping", false, true, [&](double x) { QodBodySetLinearVelocityDamping(b, x); },
         [&] { return QodBodyGetLinearVelocityDamping(b); }},
        {"QodBodySetAngularVelocityDamping", false, true, [&](double x) { QodBodySetAngularVelocityDamping(b, x); },
         [&] { return QodBodyGetAngularVelocityDamping(b); }},
        {"QodBodySetQuaternion", true, true, [&](double x) { QodBodySetQuaternion(b, 1, x, 0, 0); },
         [&] {
             QoReal q[4];
             QodBodyGetQuaternion(b, q);
             // The ratio q[1] / q[0] gives x back whatever the quaternion's scale; rounding to
             // nine decimals removes the division's error, so -1 compares exactly.
             return round(1e9 * q[1] / q[0]) / 1e9;
         }},
        {"QodWorldSetTimeStep", false, false, [&](double x) { QodWorldSetTimeStep(tw.w, x); },
         [&] { return QodWorldGetTimeStep(tw.w); }},
    };
    for (const Entry& e : entries) {
        for (double x : {double(NAN), double(INFINITY), -double(INFINITY), -1.0, 0.0}) {
            const double before = e.get();
            // A new capture for each value, made just before the set, keeps the count to this
            // call's warnings.
            MessageCapture messages;
            e.set(x);
            // NaN fails both comparisons, so only isfinite catches it. For a damping (negative
            // refused, zero allowed) -1 is refused and 0 taken; for the mass both are refused.
            const bool refused = !isfinite(x) || (x < 0 && !e.negativeAllowed) || (x == 0 && !e.zeroAllowed);
            char shown[32];
            snprintf(shown, sizeof shown, "%g", x);
            if (refused) {
                EXPECT_EQ(e.get(), before) << e.function << " " << shown;
                // An assertion that ends the test, because the next line reads the first warning.
                ASSERT_EQ(messages.warnings.size(), 1u) << e.function << " " << shown;
                const std::string& text = messages.warnings[0].text;
                EXPECT_EQ(text.find(e.function), 0u) << text;
                // The trailing space ends the number: "value -1 " does not match a text with
                // "value -10 ".
                EXPECT_NE(text.find(std::string("value ") + shown + " "), std::string::npos) << text;
            } else {
                EXPECT_EQ(e.get(), x) << e.function << " " << shown;
                EXPECT_TRUE(messages.warnings.empty()) << e.function << " " << shown;
            }
        }
    }
}

// A tensor with an axis of negative moment, an entry that is not finite or an asymmetry is
// refused; a singular tensor (a body that does not turn) and a sound one are taken.
TEST(QodValueChecks, InertiaTensors)
{
    TestWorld tw;
    QodBody* b = makeBody(tw.w, 0, 0, 0);
    // Unequal moments and an off-diagonal term make a partial overwrite by a refused tensor
    // visible.
    const QoVector3 sound[3] = {{2, 0.5, 0}, {0.5, 3, 0}, {0, 0, 4}};
    QodBodySetInertiaTensor(b, sound);
    // The indefinite case has a positive diagonal, yet its moment about (1, -1, 0) is 1 - 2 = -1,
    // so looking at the diagonal alone would miss it.
    const struct {
        const char* name;
        QoVector3 I[3];
        bool taken;
    } cases[] = {
        {"negative axis", {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, false},
        {"indefinite", {{1, 2, 0}, {2, 1, 0}, {0, 0, 1}}, false},
        {"NaN", {{1, 0, 0}, {0, NAN, 0}, {0, 0, 1}}, false},
        {"infinite", {{INFINITY, 0, 0}, {0, 1, 0}, {0, 0, 1}}, false},
        {"asymmetric", {{1, 0.5, 0}, {0, 1, 0}, {0, 0, 1}}, false},
        {"singular", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, true},
        {"unit", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, true},
    };
    for (const auto& c : cases) {
        QoVector3 before[3], after[3];
        QodBodyGetInertiaTensor(b, before);
        MessageCapture messages;
        QodBodySetInertiaTensor(b, c.I);
        QodBodyGetInertiaTensor(b, after);
        // A refused tensor must leave all nine entries as read before the call; a stored NaN would
        // fail as well, as it equals nothing.
        const QoVector3* expected = c.taken ? c.I : before;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_EQ(after[i][j], expected[i][j]) << c.name << " " << i << j;
        EXPECT_EQ(messages.warnings.size(), c.taken ? 0u : 1u) << c.name;
        // The count check above does not stop the test, so an empty list must be ruled out before
        // indexing.
        if (!c.taken && !messages.warnings.empty()) {
            EXPECT_EQ(messages.warnings[0].text.find("QodBodySetInertiaTensor"), 0u);
        }
    }
}

// A step that is not a finite time above 0 moves nothing and says so.
TEST(QodValueChecks, StepsOfNoTime)
{
    TestWorld tw;
    QodWorldSetGravity(tw.w, 0, 0, -9.81);
    QodBody* b = makeBody(tw.w, 0, 0, 1);
    // The velocity along x and gravity along z give a step something to change: with h = -1,
    // gravity alone would make v[2] 9.81.
    QodBodySetLinearVelocity(b, 1, 0, 0);
    QodBodyEnable(b);
    for (double h : {double(NAN), double(INFINITY), -1.0, 0.0}) {
        MessageCapture messages;
        QodWorldStep(tw.w, h);
        QoReal p[3], v[3];
        QodBodyGetPosition(b, p);
        QodBodyGetLinearVelocity(b, v);
        EXPECT_EQ(p[0], 0.0) << h;
        EXPECT_EQ(p[2], 1.0) << h;
        EXPECT_EQ(v[0], 1.0) << h;
        EXPECT_EQ(v[2], 0.0) << h;
        ASSERT_EQ(messages.warnings.size(), 1u) << h;
        EXPECT_EQ(messages.warnings[0].text.find("QodWorldStep"), 0u);
    }
}

} // namespace
