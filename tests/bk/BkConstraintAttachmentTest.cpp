/*
 * Checks how an attachment record keeps a frame and turns it into a world transform for each
 * record type. The fixture's part is both turned and moved, so a result that wrongly ignores or
 * uses the part differs from the expected one. The table test builds its expectation separately,
 * from the stored frame and a reference chosen by type. The other tests cover the empty state,
 * copying and the straightening of skewed axes.
 */
#include "Bk/BkConstraintAttachment.h"
#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"

#include <gtest/gtest.h>

#include <math.h>

using namespace Bk;

namespace {

typedef BkConstraintAttachment Attachment;

void expectNear(const BkTransform& a, const BkTransform& b, double tolerance, const char* what)
{
    // Rows 0 to 2 are the rotation and row 3 is the translation. A tolerance of 0 demands equal
    // elements.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(a(r, c), b(r, c), tolerance) << what << " at (" << r << ", " << c << ")";
}

// A world frame: turned 30 degrees about (1, 1, 0) and moved to (0.5, -2, 4).
BkTransform worldFrame()
{
    BkTransform tm;
    tm.rotateSelf(BkVector3(1, 1, 0) / sqrt(2.0), M_PI / 6);
    tm.setTranslation(0.5, -2, 4);
    return tm;
}

class BkConstraintAttachmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BkFrame::release();
        BkTransform tm;
        tm.rotateSelf(BkVector3(0, 0, 1), M_PI / 2);
        tm.setTranslation(1, 2, 3);
        part = new BkPart();
        part->setTransform(tm);
    }
    void TearDown() override
    {
        // The part was never added to a universe, so the fixture has to delete it itself.
        delete part;
        BkFrame::release();
    }
    BkPart* part = nullptr;
};

} // namespace

TEST_F(BkConstraintAttachmentTest, NewAndResetRecordsAreEmpty)
{
    Attachment a(Attachment::kAttachmentAbsolute);
    EXPECT_TRUE(a.isEmpty());
    EXPECT_FALSE(a.isValid());
    EXPECT_EQ(a.getType(), Attachment::kAttachmentAbsolute);
    EXPECT_EQ(a.getPart(), nullptr);

    a.setPart(part);
    a.setAxis(BkVector3(0, 0, 1), BkVector3(1, 0, 0));
    a.setPosition(BkVector3(1, 2, 3));
    EXPECT_TRUE(a.isValid());
    Attachment copy(a);
    EXPECT_EQ(copy.getPart(), part);
    EXPECT_EQ(copy.getType(), Attachment::kAttachmentAbsolute);
    EXPECT_EQ(copy.getPosition(), BkVector3(1, 2, 3));
    Attachment assigned;
    assigned = a;
    // Self-assignment must leave the fields intact.
    assigned = assigned;
    EXPECT_EQ(assigned.getSecondaryAxis(), BkVector3(1, 0, 0));

    // Reset does not go back to the constructor's argument: the type changes from absolute to
    // relative-to-part. The part pointer is dropped, but the part itself stays alive for TearDown
    // to delete.
    a.reset();
    EXPECT_TRUE(a.isEmpty());
    EXPECT_EQ(a.getPart(), nullptr);
    EXPECT_EQ(a.getType(), Attachment::kAttachmentRelativePart);
    EXPECT_EQ(a.getPosition(), BkVector3());
}

// One table over the record types: what getTransform answers for a stored frame, and what
// setTransform followed by getTransform gives back.
TEST_F(BkConstraintAttachmentTest, TransformsFollowTheType)
{
    struct Case {
        Attachment::AttachmentType type;
        bool withPart;
        bool empty;
    } cases[] = {
        {Attachment::kAttachmentAbsolute, true, false},       {Attachment::kAttachmentAbsolute, false, false},
        {Attachment::kAttachmentRelativePart, true, false},   {Attachment::kAttachmentSlave, true, false},
        {Attachment::kAttachmentRelativePart, false, false},  {Attachment::kAttachmentRelativePartCOM, true, false},
        {Attachment::kAttachmentRelativePart, true, true},    {Attachment::kAttachmentAbsolute, true, true},
        {Attachment::kAttachmentRelativePartCOM, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "type " << k.type << (k.withPart ? " with part" : " alone")
                                        << (k.empty ? " empty" : ""));
        Attachment a(k.type);
        if (k.withPart)
            a.setPart(part);
        BkTransform out;
        // An empty record answers the default transform exactly, even when its part is turned and
        // moved.
        if (k.empty) {
            expectNear(a.getTransform(out), BkTransform(), 0, "empty record");
            continue;
        }
        // A stored frame that is not orthonormal: getTransform keeps it as stored.
        const BkVector3 p(0, 2, 0), s(1, 0, 1), pos(0.25, -1, 2);
        a.setAxis(p, s);
        a.setPosition(pos);
        BkTransform stored;
        // The third row is the plain cross product, (0, 2, 0) x (1, 0, 1) = (2, 0, -2), so nothing
        // is scaled to unit length.
        stored.setRotation(p, s, p.cross(s));
        stored.setTranslation(pos);
        BkTransform reference;
        // An absolute record ignores its part, and a record without a part has the default
        // reference. The slave type uses the part's frame as the relative type does; the COM type
        // keeps the part's rotation but takes its origin from the centre of mass.
        if (k.withPart && k.type != Attachment::kAttachmentAbsolute) {
            reference = part->getTransform();
            if (k.type == Attachment::kAttachmentRelativePartCOM) {
                BkReal com[3];
                part->getCOMPosition(com);
                reference.setTranslation(com[0], com[1], com[2]);
            }
        }
        BkTransform expected = stored;
        expected.postCompound(reference);
        expectNear(a.getTransform(out), expected, 1e-12, "stored frame");
        BkTransform relative;
        a.getRelativeTransform(relative);
        expectNear(relative, stored, 0, "relative transform");

        // A world frame stored and read back.
        const BkTransform world = worldFrame();
        // Overwrites the skewed frame in the same record. setTransform has to take the reference
        // out, because getTransform puts it back in.
        a.setTransform(world);
        expectNear(a.getTransform(out), world, 1e-12, "round trip");
    }
}

// The primary axis (0, 0, 3) is only scaled, to (0, 0, 1). The secondary (1, 0, 1) loses its share
// along the primary, (0, 0, 1), and becomes (1, 0, 0). The position is stored unchanged.
TEST_F(BkConstraintAttachmentTest, RelativeFramesAreMadeOrthonormalAroundThePrimaryAxis)
{
    Attachment a;
    BkTransform tm;
    tm.setRotation(BkVector3(0, 0, 3), BkVector3(1, 0, 1), BkVector3(0, 1, 0));
    tm.setTranslation(1, 1, 1);
    a.setRelativeTransform(tm);
    const BkVector3 p = a.getPrimaryAxis(), s = a.getSecondaryAxis();
    EXPECT_NEAR(p.length(), 1, 1e-15);
    EXPECT_NEAR(p[2], 1, 1e-15) << "the primary direction is kept";
    EXPECT_NEAR(s.length(), 1, 1e-15);
    EXPECT_NEAR(p.dot(s), 0, 1e-15);
    EXPECT_NEAR(s[0], 1, 1e-15) << "the secondary axis stays in the plane of the given two";
    EXPECT_EQ(a.getPosition(), BkVector3(1, 1, 1));
}
