#ifndef BK_FRICTION_DIRECTION_UPDATE_H
#define BK_FRICTION_DIRECTION_UPDATE_H

// The two direction updates of the friction-direction subscribers: from a world axis, the
// primary friction direction of a contact perpendicular to the axis in the contact plane,
// or along the axis's projection on that plane. A contact whose normal lies within about
// 5.7 degrees of a unit axis keeps its direction.

#include "Bk/BkDynamicsContact.h"
#include "Bk/BkDynamicsContactInput.h"
#include "Bk/BkPart.h"
#include "Bk/BkVector3.h"

namespace Bk {
namespace FrictionDirectionUpdate {

// 0.01 in single precision: |sin| of 0.1 for a unit axis.
const double kMinimumSquare = 0.009999999776482582;

inline void perpendicular(const BkVector3& axis, BkDynamicsContact* contact)
{
    BkVector3 n;
    contact->getNormal(n.v);
    BkVector3 d = n.cross(axis);
    if (d.lengthSqr() > kMinimumSquare) {
        d.normalize();
        contact->setDirection(d.v);
    }
}

inline void parallel(const BkVector3& axis, BkDynamicsContact* contact)
{
    BkVector3 n;
    contact->getNormal(n.v);
    BkVector3 d = axis - n * axis.dot(n);
    if (d.lengthSqr() > kMinimumSquare) {
        d.normalize();
        contact->setDirection(d.v);
    }
}

// Either update on one contact.
inline void update(bool perpendicularToAxis, const BkVector3& axis, BkDynamicsContact* contact)
{
    if (perpendicularToAxis) {
        perpendicular(axis, contact);
    } else {
        parallel(axis, contact);
    }
}

// Either update on every contact of the input, in its order.
inline void update(bool perpendicularToAxis, const BkVector3& axis, BkDynamicsContactInput* contacts)
{
    for (BkDynamicsContactInput::DynamicsContactIterator it = contacts->dynamicsContactBegin();
         it != contacts->dynamicsContactEnd(); ++it) {
        update(perpendicularToAxis, axis, *it);
    }
}

// A direction of the part's frame carried into the world by the part's rotation.
inline BkVector3 worldAxis(const BkPart* part, const BkVector3& relative) { return part->getTransform().rotate(relative); }

// A unit axis of index 0, 1 or 2; the zero vector for another index.
inline BkVector3 unitAxis(int index)
{
    BkVector3 a(0, 0, 0);
    if (index >= 0 && index <= 2) {
        a[index] = 1;
    }
    return a;
}

// The reference direction as stored: made unit unless it is zero.
inline BkVector3 reference(const BkVector3& v)
{
    BkVector3 r = v;
    if (r.lengthSqr() > 0) {
        r.normalize();
    }
    return r;
}

} // namespace FrictionDirectionUpdate
} // namespace Bk

#endif
