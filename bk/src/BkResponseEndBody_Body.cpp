#include "Bk/BkResponses.h"
#include "QocModelPair.h"
#include "QodBaseConstraint.h"
#include "QodContact.h"

namespace Bk {

void BkResponseEndBody_Body::operator()(BkBridge*, QocModelPair* pair, void*, void*, const BkResponsePair*) const
{
    QodContactID c = static_cast<QodContactID>(pair->responseData);
    while (c != QodContactInvalidID) {
        const QodContactID next = QodContactGetNext(c);
        if (QodConstraintIsEnabled(c)) {
            // The pair's end may take away what holds a sleeping body (the other geometry
            // stopped colliding, was removed or changed its shape): its bodies wake, also
            // when neither moves, and find their new supports in the next step.
            QodConstraintEnableBodies(c);
            QodConstraintDisable(c);
        }
        QodContactDestroy(c);
        c = next;
    }
    pair->responseData = QodContactInvalidID;
}

} // namespace Bk
