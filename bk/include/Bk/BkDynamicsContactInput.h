#ifndef BK_DYNAMICS_CONTACT_INPUT_H
#define BK_DYNAMICS_CONTACT_INPUT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkClassID.h"

struct QodBaseConstraint;

namespace Bk {

/// The dynamics contacts of one geometry pair, as handed to the pair responses and to a
/// part's friction-direction subscriber: it holds the first contact record of the pair.
class BkDynamicsContactInput {
public:
    explicit BkDynamicsContactInput(QodBaseConstraint* first) : mContactFirst(first) {}

    static int getStaticClassType() { return kBkDynamicsContactInput_ID; }
    const char* getClassName() const { return "BkDynamicsContactInput"; }

    /// The pair's first contact record, or null.
    QodBaseConstraint* getFirstContactRecord() const { return mContactFirst; }

private:
    QodBaseConstraint* mContactFirst;
};

} // namespace Bk

BK_API_END

#endif
