#ifndef BK_INTERSECT_H
#define BK_INTERSECT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// On-demand intersection: queries run outside the step's own collision detection, whose
/// touching pairs are reported one by one to a query subscriber.

#include <stdint.h>

namespace Bk {

class BkCollisionGeometry;
class BkCollisionPairRequest;
class BkIntersectResult;
class BkPart;

namespace BkIntersect {

/// The receiver of an on-demand query. For each candidate geometry paired with the queried
/// one the query asks collisionFilter; for each candidate that touches it calls notify,
/// with mResult holding the pair's result.
class IntersectSubscriber {
public:
    /// The answer of collisionFilter.
    enum IntersectAction : int32_t {
        kIntersectionTest = 0,      ///< test the pair if the collision rules let it collide
        kForceIntersectionTest = 1, ///< test the pair whatever the collision rules say
        kNoIntersectionTest = 2,    ///< skip the pair
        kStop = 3                   ///< end the query
    };

    IntersectSubscriber() : mResult(nullptr), mTestCg(nullptr) {}

    /// Asked once for each candidate geometry; the default tests it under the rules.
    virtual IntersectAction collisionFilter(BkCollisionGeometry* cg)
    {
        (void)cg;
        return kIntersectionTest;
    }
    /// Called for each candidate that touches the queried geometry; false ends the query.
    virtual bool notify(BkCollisionGeometry* cg) = 0;

    BkIntersectResult* mResult;   ///< the result of the pair reported, valid during notify
    BkCollisionGeometry* mTestCg; ///< the collision geometry queried

protected:
    // Not virtual: a subscriber is never deleted through this base.
    ~IntersectSubscriber() {}
};

/// All touching pairs of the part's collision geometries, in the part's order, reported to
/// sub (which may be null: the first touch ends the query). With updateCollisionSpace the
/// bridge first brings its pairs up to date with the broad phase; from a subscriber during a
/// step that update is skipped with a warning, the pairs being the step's own. True when a
/// geometry touched something. A null part is a fatal report; a part in no universe a
/// warning and false.
bool intersect(BkPart* sensor, IntersectSubscriber* sub, bool updateCollisionSpace);
/// The same for one collision geometry of a part in a universe.
bool intersect(BkCollisionGeometry* cg, IntersectSubscriber* sub, bool updateCollisionSpace);
/// Tests one pair directly into outResult with the pair's default request. Geometries whose
/// bounding boxes do not overlap leave outResult as it was: reset it beforehand to read it.
void intersectPair(const BkCollisionGeometry* p1, const BkCollisionGeometry* p2, BkIntersectResult* outResult);
/// The same with the low-level request that req holds.
void intersectPair(const BkCollisionGeometry* p1, const BkCollisionGeometry* p2, BkCollisionPairRequest* req,
                   BkIntersectResult* outResult);

} // namespace BkIntersect

} // namespace Bk

BK_API_END

#endif
