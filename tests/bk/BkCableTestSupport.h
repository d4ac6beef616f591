#ifndef BK_CABLE_TEST_SUPPORT_H
#define BK_CABLE_TEST_SUPPORT_H

// A least cable for the property and pool tests: density 1, radius 0.1, segment lengths 1 and
// 2, total length 10 over 10 parts, 40 parts made; every segment parked. builtCable() is the
// same cable laid out from (0, 0, -5) along z.

#include "Bk/BkCable.h"
#include "Bk/BkCableProperties.h"
#include "Bk/BkCapsule.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkConstraint.h"
#include "Bk/BkMaterial.h"
#include "Bk/BkMaterialTable.h"
#include "Bk/BkPart.h"
#include "Bk/BkUserData.h"
#include "Bk/BkUserDataContainer.h"

#include "BkPartTestSupport.h"

#include <vector>

class CableInUniverse : public PartInUniverse {
protected:
    typedef Bk::BkCableProperties Props;

    static Bk::BkCable* builtCable(Props::CableGeometryType kind = Props::kCableGeometryCapsule, size_t initPart = 10,
                                   size_t maxPart = 40, double density = 1.0)
    {
        return new Bk::BkCable("c", density, kind, 0.1, 1.0, 2.0, 10.0, initPart, Bk::BkVector3(0, 0, -5),
                               Bk::BkVector3(0, 0, 1), maxPart, false, Bk::BkVector3(0, 1, 0));
    }
    static Bk::BkCable* makeCable(Props::CableGeometryType kind = Props::kCableGeometryCapsule, size_t initPart = 10,
                                  size_t maxPart = 40, double density = 1.0)
    {
        Bk::BkCable* cable = builtCable(kind, initPart, maxPart, density);
        // A reset without counts parks every part and constraint.
        cable->reset(nullptr, nullptr, 0);
        return cable;
    }
    // A cable added to the universe (which owns it), with its properties connected.
    Bk::BkCable* cableInUniverse(Props::CableGeometryType kind = Props::kCableGeometryCapsule)
    {
        Bk::BkCable* cable = makeCable(kind);
        universe->addAssembly(cable);
        cable->_connectUniverse(universe);
        return cable;
    }
    static std::vector<Bk::BkPart*> parts(const Bk::BkCable* cable)
    {
        return std::vector<Bk::BkPart*>(cable->getParts().begin(), cable->getParts().end());
    }
    // The cable's segment constraints: those carrying a record.
    static std::vector<Bk::BkConstraint*> segmentConstraints(const Bk::BkCable* cable)
    {
        std::vector<Bk::BkConstraint*> all;
        for (Bk::BkConstraint* c : cable->getConstraints())
            if (Props::getData(c))
                all.push_back(c);
        return all;
    }
    static Bk::BkCollisionGeometry* geometry(const Bk::BkPart* p) { return *p->getCollisionGeometries().begin(); }
    static Bk::BkCapsule* capsule(const Bk::BkPart* p)
    {
        return static_cast<Bk::BkCapsule*>(geometry(p)->getGeometry());
    }
    static bool subscribed(Bk::BkUniverse* u, Props* props, Bk::BkUniverse::eIntersectEventType type)
    {
        return u->getIntersectSubscriberPriority(Bk::BkUniverse::kResponsePart, Bk::BkUniverse::kResponsePart, type,
                                                 props->getIntersectSubscriber()) >= 0;
    }
};

#endif
