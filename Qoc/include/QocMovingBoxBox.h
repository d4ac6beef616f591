#ifndef QOC_MOVING_BOX_BOX_H
#define QOC_MOVING_BOX_BOX_H

/// Whether two oriented boxes moving with constant linear velocities, without rotation, come
/// into contact within an interval, and when: the separating-axis test over the fifteen axes
/// of two boxes (three face axes of each and the nine cross products), each over the whole
/// interval. The safe-time functions that stand their geometries in for boxes call it per
/// sub-step, with the rotation frozen in each.

#include "QoTypes.h"

/// Boxes of half extents ExtBox0 and ExtBox1 at transforms tm0 and tm1 (QoMatrix4: axes in
/// rows 0 to 2, centre in row 3), moving with V0 and V1 over dt. Returns 1 when no axis keeps
/// them apart over the whole interval, with T the latest entry time over the axes (0 when they
/// already overlap); 0 when one does. An edge axis whose two edges are parallel within about
/// 1e-5 rad is left out (the face axes decide), so that rounding noise never separates boxes
/// that touch. P is not written. Reads only its arguments; allocates nothing.
int MovingBoxBoxIntersect(const QoReal ExtBox0[3], const QoMatrix4 tm0, const QoReal V0[3], const QoReal ExtBox1[3],
                          const QoMatrix4 tm1, const QoReal V1[3], QoReal dt, QoReal* T, QoReal* P);

/// Prints "label: x y z \n" on standard output (a diagnostic aid).
void printV3(const char* label, const QoReal vector[3]);

#endif
