#ifndef BK_EULER_ANGLES_H
#define BK_EULER_ANGLES_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkVector3.h"

namespace Bk {

/// Three rotation angles and the convention they are read in: 24 axis sequences (12 with
/// three different axes, 12 with the first axis repeated last), each about static (fixed)
/// or rotating (moving) axes, each counter-clockwise or clockwise; 48 orders in all. The
/// conversions follow Shoemake's packed order code, extended by one bit that negates the
/// angles, and write the rotation block of a row-vector transform.
///
/// The order code packs: bit 0 the frame (0 static, 1 rotating), bit 1 repetition (1 when
/// the first axis comes back as the third), bit 2 parity (1 odd), bits 3 and 4 the first
/// ("inner") axis (0 x, 1 y, 2 z), bit 5 the sense (0 counter-clockwise, 1 clockwise).
class BkEulerAngles {
public:
    /// The 48 orders, named by the axis sequence, sense and frame.
    enum BkEulerAnglesOrder : int {
        kEulerOrder_XYZ_CounterClockwise_Static = 0,
        kEulerOrder_ZYX_CounterClockwise_Rotating = 1,
        kEulerOrder_XYX_CounterClockwise_Static = 2,
        kEulerOrder_XYX_CounterClockwise_Rotating = 3,
        kEulerOrder_XZY_CounterClockwise_Static = 4,
        kEulerOrder_YZX_CounterClockwise_Rotating = 5,
        kEulerOrder_XZX_CounterClockwise_Static = 6,
        kEulerOrder_XZX_CounterClockwise_Rotating = 7,
        kEulerOrder_YZX_CounterClockwise_Static = 8,
        kEulerOrder_XZY_CounterClockwise_Rotating = 9,
        kEulerOrder_YZY_CounterClockwise_Static = 10,
        kEulerOrder_YZY_CounterClockwise_Rotating = 11,
        kEulerOrder_YXZ_CounterClockwise_Static = 12,
        kEulerOrder_ZXY_CounterClockwise_Rotating = 13,
        kEulerOrder_YXY_CounterClockwise_Static = 14,
        kEulerOrder_YXY_CounterClockwise_Rotating = 15,
        kEulerOrder_ZXY_CounterClockwise_Static = 16,
        kEulerOrder_YXZ_CounterClockwise_Rotating = 17,
        kEulerOrder_ZXZ_CounterClockwise_Static = 18,
        kEulerOrder_ZXZ_CounterClockwise_Rotating = 19,
        kEulerOrder_ZYX_CounterClockwise_Static = 20,
        kEulerOrder_XYZ_CounterClockwise_Rotating = 21,
        kEulerOrder_ZYZ_CounterClockwise_Static = 22,
        kEulerOrder_ZYZ_CounterClockwise_Rotating = 23,
        kEulerOrder_XYZ_Clockwise_Static = 32,
        kEulerOrder_ZYX_Clockwise_Rotating = 33,
        kEulerOrder_XYX_Clockwise_Static = 34,
        kEulerOrder_XYX_Clockwise_Rotating = 35,
        kEulerOrder_XZY_Clockwise_Static = 36,
        kEulerOrder_YZX_Clockwise_Rotating = 37,
        kEulerOrder_XZX_Clockwise_Static = 38,
        kEulerOrder_XZX_Clockwise_Rotating = 39,
        kEulerOrder_YZX_Clockwise_Static = 40,
        kEulerOrder_XZY_Clockwise_Rotating = 41,
        kEulerOrder_YZY_Clockwise_Static = 42,
        kEulerOrder_YZY_Clockwise_Rotating = 43,
        kEulerOrder_YXZ_Clockwise_Static = 44,
        kEulerOrder_ZXY_Clockwise_Rotating = 45,
        kEulerOrder_YXY_Clockwise_Static = 46,
        kEulerOrder_YXY_Clockwise_Rotating = 47,
        kEulerOrder_ZXY_Clockwise_Static = 48,
        kEulerOrder_YXZ_Clockwise_Rotating = 49,
        kEulerOrder_ZXZ_Clockwise_Static = 50,
        kEulerOrder_ZXZ_Clockwise_Rotating = 51,
        kEulerOrder_ZYX_Clockwise_Static = 52,
        kEulerOrder_XYZ_Clockwise_Rotating = 53,
        kEulerOrder_ZYZ_Clockwise_Static = 54,
        kEulerOrder_ZYZ_Clockwise_Rotating = 55,
        kEulerOrderXYZStaticTransposed = 32,
    };

    /// The same codes 0 to 23 under names that carry the opposite frame word. Either
    /// enumeration is accepted by the conversions; equal values select the same conversion.
    enum eEulerOrder : int {
        kXYZ_CounterClockwise_Rotating = 0,
        kZYX_CounterClockwise_Static = 1,
        kXYX_CounterClockwise_Rotating = 2,
        kXYX_CounterClockwise_Static = 3,
        kXZY_CounterClockwise_Rotating = 4,
        kYZX_CounterClockwise_Static = 5,
        kXZX_CounterClockwise_Rotating = 6,
        kXZX_CounterClockwise_Static = 7,
        kYZX_CounterClockwise_Rotating = 8,
        kXZY_CounterClockwise_Static = 9,
        kYZY_CounterClockwise_Rotating = 10,
        kYZY_CounterClockwise_Static = 11,
        kYXZ_CounterClockwise_Rotating = 12,
        kZXY_CounterClockwise_Static = 13,
        kYXY_CounterClockwise_Rotating = 14,
        kYXY_CounterClockwise_Static = 15,
        kZXY_CounterClockwise_Rotating = 16,
        kYXZ_CounterClockwise_Static = 17,
        kZXZ_CounterClockwise_Rotating = 18,
        kZXZ_CounterClockwise_Static = 19,
        kZYX_CounterClockwise_Rotating = 20,
        kXYZ_CounterClockwise_Static = 21,
        kZYZ_CounterClockwise_Rotating = 22,
        kZYZ_CounterClockwise_Static = 23,
    };

    /// The order the object layer passes when a caller gives none (0, never changed by the library).
    static eEulerOrder defaultEulerOrder;

    double x;      ///< first angle (radians)
    double y;      ///< second angle
    double z;      ///< third angle
    eEulerOrder w; ///< the order code; a value of either enumeration

    /// Zero angles in the default order.
    BkEulerAngles() : x(0.0), y(0.0), z(0.0), w(defaultEulerOrder) {}
    BkEulerAngles(double a, double b, double c, eEulerOrder order) : x(a), y(b), z(c), w(order) {}
    BkEulerAngles(double a, double b, double c, BkEulerAnglesOrder order)
        : x(a), y(b), z(c), w(static_cast<eEulerOrder>(order))
    {}

    /// Writes the nine entries of the rotation block of m for the held angles and order;
    /// the fourth row and column are not written.
    void toBkMatrix44(double (*m)[4]) const;
    /// Sets the three angles from the rotation block of m and stores the order.
    void fromBkMatrix44(const double (*m)[4], eEulerOrder order);
    void fromBkMatrix44(const double (*m)[4], BkEulerAnglesOrder order)
    {
        fromBkMatrix44(m, static_cast<eEulerOrder>(order));
    }

    /// The angles that, in order `to`, describe the rotation that `angles` describe in order
    /// `from`; the angles unchanged when the orders are equal.
    static BkVector3 getEulerAngles(const BkVector3& angles, eEulerOrder from, eEulerOrder to);
    static BkVector3 getEulerAngles(const BkVector3& angles, BkEulerAnglesOrder from, BkEulerAnglesOrder to)
    {
        return getEulerAngles(angles, static_cast<eEulerOrder>(from), static_cast<eEulerOrder>(to));
    }
};

} // namespace Bk

BK_API_END

#endif
