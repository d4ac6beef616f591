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
            QodConstraintEnableBodiesIfMoving(c);
            QodConstraintDisable(c);
        }
        QodContactDestroy(c);
        c = next;
    }
    pair->responseData = QodContactInvalidID;
}

} // namespace Bk
