#ifndef BENCH_BK_CHAIN_UNIVERSE_H
#define BENCH_BK_CHAIN_UNIVERSE_H

// The frame's universe holding a comparison scene's bodies as parts, its joints made by the
// caller; the frame steps at the scene's step and the parts never sleep.

#include "Bk/BkConstraint.h"
#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkQuaternion.h"
#include "Bk/BkTransform.h"
#include "Bk/BkUniverse.h"
#include "peers/CompareScene.h"

#include <functional>
#include <vector>

/// makeJoint(part, other or null, world anchor) gives the joint of one scene joint.
inline void
buildChainUniverse(const compare::Scene& scene,
                   const std::function<Bk::BkConstraint*(Bk::BkPart*, Bk::BkPart*, const double*)>& makeJoint)
{
    Bk::BkFrame::release();
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    frame->setTimeStep(scene.timeStep);
    Bk::BkUniverse& universe = frame->getUniverse();
    universe.setGravity(scene.gravity[0], scene.gravity[1], scene.gravity[2]);
    universe.setAutoSleep(false);
    std::vector<Bk::BkPart*> parts;
    for (const compare::SceneBody& s : scene.bodies) {
        Bk::BkPart* part = new Bk::BkPart(s.mass);
        const double inertia[3][3] = {{s.inertia[0], 0, 0}, {0, s.inertia[1], 0}, {0, 0, s.inertia[2]}};
        part->setMassAndInertia(s.mass, inertia);
        Bk::BkTransform tm;
        Bk::BkQuaternion(s.quaternion).toTransform(tm);
        tm.setTranslation(Bk::BkVector3(s.position));
        part->setTransform(tm);
        universe.addPart(part);
        parts.push_back(part);
    }
    for (const compare::SceneJoint& j : scene.joints) {
        Bk::BkPart* other = j.body1 >= 0 ? parts[j.body1] : nullptr;
        universe.addConstraint(makeJoint(parts[j.body2], other, j.worldAnchor));
    }
}

#endif
