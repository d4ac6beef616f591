#ifndef BK_COLLISION_RULE_SCENE_H
#define BK_COLLISION_RULE_SCENE_H

// Geometries on parts in assemblies of one mechanism, outside any universe, for the rules'
// tests of what they apply to:
//   mechanism M holds assembly A1 with parts P1 (geometries g1a, g1b) and P2 (g2);
//   assembly A2 (no mechanism) holds P3 (g3); P4 (g4) belongs to no assembly.

#include "Bk/BkAssembly.h"
#include "Bk/BkAssemblyContainer.h"
#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkPart.h"

struct RuleScene {
    RuleScene()
    {
        a1 = new Bk::BkAssembly();
        a2 = new Bk::BkAssembly();
        m.addAssembly(a1);
        p1 = part(a1, &g1a);
        g1b = new Bk::BkCollisionGeometry(new Bk::BkBox(1, 1, 1));
        p1->addCollisionGeometry(g1b);
        p2 = part(a1, &g2);
        p3 = part(a2, &g3);
        p4 = part(nullptr, &g4);
    }
    ~RuleScene()
    {
        delete p4;
        delete a2;
        delete a1;
    }
    Bk::BkPart* part(Bk::BkAssembly* a, Bk::BkCollisionGeometry** g)
    {
        Bk::BkPart* p = new Bk::BkPart(1.0);
        *g = new Bk::BkCollisionGeometry(new Bk::BkBox(1, 1, 1));
        p->addCollisionGeometry(*g);
        if (a)
            a->addPart(p);
        return p;
    }

    Bk::BkAssemblyContainer m;
    Bk::BkAssembly *a1, *a2;
    Bk::BkPart *p1, *p2, *p3, *p4;
    Bk::BkCollisionGeometry *g1a, *g1b, *g2, *g3, *g4;
};

#endif
