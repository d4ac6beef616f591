#include <gtest/gtest.h>

#include "AllocCount.h"
#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkCollisionRule.h"
#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"

#include <vector>

// After the first step, applying the rules allocates nothing: a step without change, a
// changed part rule, a rule against everything and a dirty geometry all work in the scratch
// lists the universe reserved, and adding and removing a rule reuse the rule lists.
TEST(BkCollisionRulesAlloc, RuleChangesAndStepsAllocateNothing)
{
    Bk::BkFrame::release();
    Bk::BkFrame::instance();
    Bk::BkUniverse u(400, 400, nullptr);
    std::vector<Bk::BkPart*> parts;
    for (int i = 0; i < 100; ++i) {
        Bk::BkPart* p = new Bk::BkPart(1.0);
        for (int k = 0; k < 2; ++k)
            p->addCollisionGeometry(new Bk::BkCollisionGeometry(new Bk::BkBox(1, 1, 1)));
        p->setPosition(3.0 * i, 0, 0);
        u.addPart(p);
        parts.push_back(p);
    }
    for (int r = 0; r < 20; ++r)
        u.addCollisionRule(Bk::BkCollisionRule(parts[r], parts[99 - r], false, Bk::BkCollisionRule::PriorityPart));
    u.stepCollisionRules();
    const Bk::BkCollisionRule partRule(parts[40], parts[41], false, Bk::BkCollisionRule::PriorityPart);
    const Bk::BkCollisionRule everything(parts[42], true, Bk::BkCollisionRule::PriorityScene);
    sAllocations = 0;
    sCounting = true;
    for (int i = 0; i < 3; ++i) {
        u.stepCollisionRules();
        for (const Bk::BkCollisionRule* rule : {&partRule, &everything}) {
            const Bk::BkCollisionRule::Identifier id = u.addCollisionRule(*rule);
            u.stepCollisionRules();
            u.removeCollisionRule(id);
            u.stepCollisionRules();
        }
        (*parts[0]->getCollisionGeometries().begin())->setDirtyFlag();
        u.stepCollisionRules();
    }
    sCounting = false;
    EXPECT_EQ(sAllocations.load(), 0);
    EXPECT_EQ(u.getCollisionRules().size(), 20u);
}
