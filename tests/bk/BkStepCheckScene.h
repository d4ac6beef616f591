#ifndef BK_TEST_STEP_CHECK_SCENE_H
#define BK_TEST_STEP_CHECK_SCENE_H

// The scenes of the step-check and partition-filter tests: the frame's universe with
// automatic sleep off (a sleeping part leaves the partitions), a static ground part,
// unit boxes of 1 kg, the hinge pendulum, contacts placed between a part and the ground
// by hand (the records the bridge makes), and a check that hands what it is shown to
// the test.

#include "Bk/BkContactMaterial.h"
#include "Bk/BkDynamicsContact.h"
#include "Bk/BkFrameStepperOption.h"
#include "Bk/BkPartitionFilter.h"
#include "BkHingeScene.h"
#include "QodBaseConstraint.h"
#include "QodContact.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

typedef Bk::BkFrameStepperOption Options;
typedef Options::CheckSubscriber::CheckSubscriberCB CheckCB;

// A host check whose slice slots call the test's functions.
struct SliceProbe : Options::CheckSubscriber {
    std::function<void(Bk::BkPartitionFilter&)> pre, post;
    bool subPreUpdateForceCheck(Bk::BkPartitionFilter* f) override { return pre ? pre(*f) : void(), true; }
    bool subPostUpdateForceCheck(Bk::BkPartitionFilter* f) override { return post ? post(*f) : void(), true; }
};

// A host callback that records the failures it hears and gives one answer.
struct RecordingCB : CheckCB {
    explicit RecordingCB(ReturnTypeEnum a = kReturnTypeEnumAccept) : answer(a) {}
    ReturnTypeEnum notifyCheckFailure(Bk::BkPart* part, const char* text) override
    {
        parts.push_back(part);
        texts.push_back(text);
        return answer;
    }
    ReturnTypeEnum notifyCheckFailure(Bk::BkConstraint*, const char*) override { return answer; }
    ReturnTypeEnum answer;
    std::vector<Bk::BkPart*> parts;
    std::vector<std::string> texts;
};

class StepCheckScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        Bk::BkFrame::release();
        frame = Bk::BkFrame::instance();
        universe = &frame->getUniverse();
        universe->setAutoSleep(false);
        g = -universe->getGravity()[2];
        h = frame->getTimeStep();
        ground = new Bk::BkPart();
        ground->setControl(Bk::BkPart::kControlStatic);
        universe->addPart(ground);
        options().setStepperMode(Options::kModeCheck);
    }
    void TearDown() override
    {
        for (QodBaseConstraint* c : contacts)
            QodContactDestroy(c);
        contacts.clear();
        // The options own every installed check: switching the library's off and
        // deleting the host's leaves them as a new frame finds them.
        Options& o = options();
        for (Options::CheckSubscriber* c : o.getCheckSubscriberArray())
            c->setCheckSubscriberCB(nullptr);
        for (void (Options::*off)(bool) :
             {&Options::setSettle, &Options::setPartitionStatistics, &Options::setCheckFastMoving,
              &Options::setCheckContactPenetration, &Options::setCheckAcceleration, &Options::setCheckForceFrictionless,
              &Options::setCheckForceKinematicPart})
            (o.*off)(false);
        for (Options::CheckSubscriber* c : o.getCheckSubscriberArray())
            delete c;
        o.getCheckSubscriberArray().clear();
        o.setVerbose(false);
        o.resetStepperMode();
        Bk::BkFrame::release();
    }
    static Options& options() { return Options::sBkFrameStepperOption; }

    // A host check installed in the options, which own it.
    template <typename Check> Check* install(Check* check)
    {
        options().getCheckSubscriberArray().push_back(check);
        return check;
    }

    // A unit box of mass kg, its centre at (x, y, z).
    Bk::BkPart* box(double mass, double x, double y, double z, Bk::BkUniverse* in = nullptr)
    {
        Bk::BkPart* p = new Bk::BkPart(mass);
        p->addCollisionGeometry(new Bk::BkCollisionGeometry(new Bk::BkBox(1, 1, 1)));
        p->setMass(mass);
        p->setPosition(x, y, z);
        (in ? in : universe)->addPart(p);
        return p;
    }

    // A contact of part a against b (null: the static world) at p with the normal pointing
    // towards a, made in a's world with a's and b's bodies as its original pair.
    Bk::BkDynamicsContact* contact(Bk::BkPart* a, Bk::BkPart* b, const Bk::BkVector3& p, double depth,
                                   const Bk::BkVector3& n = Bk::BkVector3(0, 0, 1))
    {
        QodBaseConstraint* c = QodContactCreate(a->getUniverse()->getQodWorld());
        QodBody* b1 = b ? b->getQodBody() : nullptr;
        QodContactSetBodies(c, a->getQodBody(), b1);
        QodcContact& row = reinterpret_cast<QodContact*>(c)->bclContact;
        row.originalBodies[0] = a->getQodBody();
        row.originalBodies[1] = b1;
        if (!contacts.empty())
            QodContactInsertAfter(contacts.back(), c);
        contacts.push_back(c);
        Bk::BkDynamicsContact* dc = Bk::BkDynamicsContact::fromRecord(c);
        dc->setPosition(p.v);
        dc->setNormal(n.v);
        dc->setPenetration(depth);
        QodConstraintEnable(c);
        return dc;
    }

    // The four bottom corners of a box resting on the ground, half-width w.
    std::vector<Bk::BkDynamicsContact*> restOnGround(Bk::BkPart* b, double w = 0.5)
    {
        const Bk::BkVector3 c = b->getPosition();
        std::vector<Bk::BkDynamicsContact*> made;
        for (double sx : {-w, w})
            for (double sy : {-w, w})
                made.push_back(contact(b, ground, Bk::BkVector3(c[0] + sx, c[1] + sy, 0), 0));
        return made;
    }

    // The constraint-core pendulum: a 1 kg bar hanging at rest from the ground at pivot.
    Bk::BkHinge* pendulum(const Bk::BkVector3& pivot)
    {
        bar =
            BkHingeScene::newBar(*universe, pivot - Bk::BkVector3(0, 0, BkHingeScene::kArm), Bk::BkVector3(0, 1, 0), 0);
        Bk::BkHinge* hinge = new Bk::BkHinge(ground, bar, pivot.v, Bk::BkVector3(0, 1, 0).v);
        universe->addConstraint(hinge);
        return hinge;
    }

    Bk::BkFrame* frame = nullptr;
    Bk::BkUniverse* universe = nullptr;
    Bk::BkPart* ground = nullptr;
    Bk::BkPart* bar = nullptr;
    double g = 0, h = 0;
    std::vector<QodBaseConstraint*> contacts;
};

#endif
