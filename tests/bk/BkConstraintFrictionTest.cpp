/*
 * Checks two promises of a friction record to the code around it. The record holds a pointer to a
 * flag of its owner and raises it when it becomes proportional, or is enabled while proportional,
 * but does not lower it. Reset goes through the virtual setters, so a subclass sees every change
 * they make.
 */
#include <gtest/gtest.h>

#include <string>

#include "Bk/BkConstraintFriction.h"

namespace {

TEST(BkConstraintFriction, ProportionalRecordsRaiseTheOwnerFlag)
{
    bool flag = false;
    Bk::BkConstraintFriction f;
    f.setConstraintProportionalFlag(&flag);
    f.setEnabled(true); // not proportional: nothing to tell
    EXPECT_FALSE(flag);
    f.setEnabled(false);
    f.setProportional(true); // a disabled record made proportional raises it as well
    EXPECT_TRUE(flag);
    // Lowered by hand, since the record leaves it raised; otherwise the next check would pass
    // without setEnabled doing anything.
    flag = false;
    f.setEnabled(true);
    EXPECT_TRUE(flag);
    f.setEnabled(false); // disabling or clearing leaves the flag to the next unpacking
    f.setProportional(false);
    EXPECT_TRUE(flag);
    Bk::BkConstraintFriction loose;
    loose.setProportional(true); // no owner: nothing to raise
    EXPECT_TRUE(loose.getProportional());
}

// A subclass sees every setting reset makes, in order.
class RecordingFriction : public Bk::BkConstraintFriction {
public:
    // One letter for each setter call, in order. Each override adds its letter and then forwards
    // to the base class, so values are still stored.
    std::string log;
    void setEnabled(bool e) override
    {
        log += "e";
        BkConstraintFriction::setEnabled(e);
    }
    void setPartReferenceIndex(int i) override
    {
        log += "p";
        BkConstraintFriction::setPartReferenceIndex(i);
    }
    void setCoefficient(Bk::BkReal c) override
    {
        log += "c";
        BkConstraintFriction::setCoefficient(c);
    }
    void setLoss(Bk::BkReal l) override
    {
        log += "l";
        BkConstraintFriction::setLoss(l);
    }
    void setMaxForce(Bk::BkReal m) override
    {
        log += "m";
        BkConstraintFriction::setMaxForce(m);
    }
    void setProportional(bool p) override
    {
        log += "r";
        BkConstraintFriction::setProportional(p);
    }
    void setStaticFrictionScale(Bk::BkReal s) override
    {
        log += "s";
        BkConstraintFriction::setStaticFrictionScale(s);
    }
};

TEST(BkConstraintFriction, ResetGoesThroughTheVirtualSetters)
{
    RecordingFriction f;
    f.setMaxForce(3);
    f.setStaticFrictionScale(0.5);
    f.setLastStepRow(4);
    // Drops the letters logged by the preparing calls above, so that only those from reset remain.
    f.log.clear();
    f.reset();
    EXPECT_EQ(f.log, "epclmrs");
    EXPECT_EQ(f.getMaxForce(), 0.0);
    EXPECT_EQ(f.getStaticFrictionScale(), 1.0);
    // The last step row is cleared too, though it has no letter in the log.
    EXPECT_EQ(f.getLastStepRow(), 0);
    Bk::BkConstraintFriction copy(f);
    EXPECT_EQ(copy.getStaticFrictionScale(), 1.0);
}

} // namespace
