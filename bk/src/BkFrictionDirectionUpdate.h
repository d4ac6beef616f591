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
#include "QodContact.h"

#include <math.h>

namespace Bk {
namespace FrictionDirectionUpdate {

// 0.01 in single precision: |sin| of 0.1 for a unit axis.
const double kMinimumSquare = 0.009999999776482582;

// The contact's primary direction becomes d made unit, when d is long enough.
inline void setWhenLongEnough(const BkVector3& d, BkDynamicsContact* contact)
{
    const double l2 = d.lengthSqr();
    if (l2 > kMinimumSquare) {
        const BkVector3 unit = d * (1 / sqrt(l2));
        contact->setDirection(unit.v);
    }
}

// The contact's normal, read from its record in place: copying it out through the view's
// getter and loading it back stalls the update on every contact.
inline BkVector3 normalOf(const BkDynamicsContact* contact)
{
    const double* n = reinterpret_cast<const QodContact*>(contact->getRecord())->bclContact.normal;
    return BkVector3(n[0], n[1], n[2]);
}

inline void perpendicular(const BkVector3& axis, BkDynamicsContact* contact)
{
    setWhenLongEnough(normalOf(contact).cross(axis), contact);
}

inline void parallel(const BkVector3& axis, BkDynamicsContact* contact)
{
    const BkVector3 n = normalOf(contact);
    setWhenLongEnough(axis - n * axis.dot(n), contact);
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
inline BkVector3 worldAxis(const BkPart* part, const BkVector3& relative)
{
    return part->getTransform().rotate(relative);
}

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
