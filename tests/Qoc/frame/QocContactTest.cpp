// The contact record's operations and the reduction's degeneracy settings.

#include "MessageCapture.h"
#include "QocContact.h"
#include "QocModelPair.h"
#include "QocRequest.h"
#include "math/lsVec3.h"

#include <gtest/gtest.h>

#include <math.h>

namespace {

// Base contact for the tests below: depth 0.25 along +z at z = 3. These values are exact in
// binary, so the moved heights 2.75 and 3.25 can be compared with EXPECT_EQ.
QocContact contactOnSurface(int surfaceIndex)
{
    QocContact c;
    QocContactInit(&c);
    c.position[0] = 1.0;
    c.position[1] = 2.0;
    c.position[2] = 3.0;
    c.normal[2] = 1.0;
    c.separation = -0.25;
    c.surfaceIndex = (QoI16)surfaceIndex;
    return c;
}

// Restores the process-wide thresholds a test changes.
struct SavedThresholds {
    // The globals are copied at construction, so the object must exist before the first threshold
    // change. The destructor puts them back on every way out of the test, keeping the defaults
    // test independent of order.
    QoReal distance2 = gDegeneracyMinDistance2, cosine = gDegeneracyMinCosAngle,
           epsilon = gQocContactSimplifyGroupEpsilon;
    ~SavedThresholds()
    {
        gDegeneracyMinDistance2 = distance2;
        gDegeneracyMinCosAngle = cosine;
        gQocContactSimplifyGroupEpsilon = epsilon;
    }
};

TEST(QocContact, ThresholdsStartAsSinglePrecisionConstants)
{
    // The defaults are float literals widened to double. 1e-4f and 1e-4 differ as doubles, so an
    // exact comparison needs the cast.
    EXPECT_EQ(gDegeneracyMinDistance2, static_cast<double>(1e-4f));
    EXPECT_EQ(gQocContactSimplifyGroupEpsilon, static_cast<double>(1e-4f));
    EXPECT_EQ(gDegeneracyMinCosAngle, static_cast<double>(0.99f));
    EXPECT_EQ(gQocContactSimplifyDeepestFirst, 1);
}

TEST(QocContact, DegeneracyThresholdDecidesWhatMerges)
{
    SavedThresholds saved;
    QoReal d = 0.0, c = 0.0;
    QocSetContactDegeneracyThreshold(0.001, 0.99);
    // The setter takes a distance but stores its square, 0.001² = 1e-6, in both globals; the
    // getter gives the distance back. The cosine is stored as passed.
    EXPECT_DOUBLE_EQ(gDegeneracyMinDistance2, 1e-6);
    EXPECT_DOUBLE_EQ(gQocContactSimplifyGroupEpsilon, 1e-6);
    QocGetContactDegeneracyThreshold(&d, &c);
    EXPECT_DOUBLE_EQ(d, 0.001);
    EXPECT_EQ(c, 0.99);

    // Two contacts 0.005 apart in the contact plane, normals 1 degree apart.
    const QoReal angle = M_PI / 180.0;
    struct Case {
        QoReal minDistance;
        // The squared gap is 0.005² = 2.5e-5: below 0.01² = 1e-4 the two merge, above 0.001² =
        // 1e-6 both stay. cos 1° is about 0.9998, over 0.99 in both rows, so distance alone
        // decides.
        int kept;
    } cases[] = {{0.01, 1}, {0.001, 2}};
    for (const Case& k : cases) {
        QocSetContactDegeneracyThreshold(k.minDistance, 0.99);
        QocRequest request;
        QocRequestInit(&request);
        QocModelPair pair;
        QocModelPairReset(&pair, nullptr, nullptr);
        pair.request = &request;
        QocContact out[4];
        QocIntersectResult result = {};
        result.pair = &pair;
        result.contacts = out;
        result.contactMaxCount = 4;
        QocContact in[2] = {contactOnSurface(-1), contactOnSurface(-1)};
        in[1].position[0] += 0.005;
        in[1].normal[0] = sin(angle);
        in[1].normal[2] = cos(angle);
        QoReal n[3] = {0, 0, 1};
        EXPECT_EQ(QocContactSimplify(n, in, 2, &result), k.kept) << k.minDistance;
    }
}

TEST(QocContact, SwitchSurfaceIndex)
{
    struct Case {
        // Only 0 and 1 exchange; the other values tried all become -1.
        int in, out;
    } cases[] = {{0, 1}, {1, 0}, {-1, -1}, {2, -1}, {-7, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(QocSwitchSurfaceIndex(c.in), c.out) << c.in;
}

TEST(QocContact, PositionOnEitherSurface)
{
    // The normal points from model 2 to model 1: model 1's surface lies the separation along it
    // from model 2's.
    struct Case {
        int stored, asked;
        // Index 0 is model 1's surface. From 1 to 0 the separation is added along the normal, 3 -
        // 0.25 = 2.75; from 0 to 1 it is subtracted, giving 3.25. An unplaced contact (-1) keeps
        // its point.
        QoReal z;
    } cases[] = {{-1, 0, 3.0}, {0, 0, 3.0}, {1, 1, 3.0}, {1, 0, 2.75}, {0, 1, 3.25}};
    for (const Case& k : cases) {
        const QocContact c = contactOnSurface(k.stored);
        lsVec3 p;
        EXPECT_EQ(QocContactGetPosition(&c, k.asked, p)[2], k.z) << k.stored << " " << k.asked;
        EXPECT_EQ(p[0], 1.0);
    }
    MessageCapture messages;
    // An index out of range is reported, yet the output is still filled with the stored point.
    const QocContact odd = contactOnSurface(5);
    lsVec3 p;
    QocContactGetPosition(&odd, 0, p);
    EXPECT_EQ(p[2], 3.0);
    EXPECT_NE(messages.text().find("QocContactGetPosition: surfaceIndex between -1 -1 not set\n"), std::string::npos);
}

TEST(QocContact, InvertExchangesTheModelsRoles)
{
    QocModel a = {}, b = {};
    QocContact c = contactOnSurface(0);
    c.model1 = &a;
    c.model2 = &b;
    c.indexElement1 = 4;
    c.indexElement2 = 9;
    // One byte per model: inversion swaps the two bytes along with the models and element indices.
    c.dims = 0x0302;
    QocContactInvert(&c);
    // The point moved onto the old model 2's surface, which is the new model 1's.
    EXPECT_EQ(c.position[2], 3.25);
    EXPECT_EQ(c.surfaceIndex, 0);
    EXPECT_EQ(c.normal[2], -1.0);
    EXPECT_EQ(c.model1, &b);
    EXPECT_EQ(c.model2, &a);
    EXPECT_EQ(c.indexElement1, 9);
    EXPECT_EQ(c.indexElement2, 4);
    EXPECT_EQ(c.dims, 0x0203);

    // From surface index 1 the point stays and the index becomes 0, and stays so.
    QocContact d = contactOnSurface(1);
    QocContactInvert(&d);
    EXPECT_EQ(d.surfaceIndex, 0);
    EXPECT_EQ(d.position[2], 3.0);
    // The normal is now -z and the index 0, so this time the point moves: 3 - (-0.25)(-1) = 2.75.
    // Inverting twice therefore does not restore the original record.
    QocContactInvert(&d);
    EXPECT_EQ(d.surfaceIndex, 0);
    EXPECT_EQ(d.position[2], 2.75);
}

} // namespace
