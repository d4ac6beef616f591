#ifndef BK_VECTOR6_H
#define BK_VECTOR6_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkVector3.h"
#include "QoTypes.h"

#include <type_traits>

namespace Bk {

/// Six reals, a force and a torque together (a wrench): the first three are the force
/// part, the last three the torque part. A plain value like BkVector3.
class BkVector6 {
public:
    QoReal v[6]; ///< force x, y, z, then torque x, y, z

    /// All six zero.
    BkVector6() : v{0.0, 0.0, 0.0, 0.0, 0.0, 0.0} {}
    BkVector6(const BkVector3& force, const BkVector3& torque)
        : v{force[0], force[1], force[2], torque[0], torque[1], torque[2]}
    {}
    explicit BkVector6(const QoReal* a) : v{a[0], a[1], a[2], a[3], a[4], a[5]} {}

    QoReal operator[](int i) const { return v[i]; }
    QoReal& operator[](int i) { return v[i]; }

    /// The first three reals (the force).
    BkVector3 getVector0() const { return BkVector3(v[0], v[1], v[2]); }
    /// The last three reals (the torque).
    BkVector3 getVector1() const { return BkVector3(v[3], v[4], v[5]); }
};

static_assert(sizeof(BkVector6) == 6 * sizeof(QoReal), "BkVector6 must be laid out as six reals");
static_assert(std::is_trivially_copyable<BkVector6>::value, "BkVector6 must stay copyable as raw memory");

} // namespace Bk

BK_API_END

#endif
