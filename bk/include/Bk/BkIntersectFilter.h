#ifndef BK_INTERSECT_FILTER_H
#define BK_INTERSECT_FILTER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// A veto on the pair tests of one collision geometry. A geometry may carry a filter (its
/// collision model references it, it is not owned by either); before every test of a pair
/// of that geometry the bridge asks it, and false skips the test of that pair for the step.
/// Both questions answer true by default, so a host overrides only the ones it needs.

namespace Bk {

class BkCollisionGeometry;
class BkParticleSystem;

class BkIntersectFilter {
public:
    virtual ~BkIntersectFilter() {}
    /// Whether the two geometries may be tested against each other.
    virtual bool isPairEnabled(BkCollisionGeometry*, BkCollisionGeometry*) { return true; }
    /// Whether the particle system may be tested against the geometry.
    virtual bool isPairEnabled(BkParticleSystem*, BkCollisionGeometry*) { return true; }
};

} // namespace Bk

BK_API_END

#endif
