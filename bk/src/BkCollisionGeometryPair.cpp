/*
 * Forwards each call to the QocModelPair that getModelPair() returns, so the flag and the user
 * data are looked up through that record.
 */
#include "Bk/BkCollisionGeometryPair.h"

#include "QocModel.h"
#include "QocModelPair.h"

namespace Bk {

void BkCollisionGeometryPair::getCollisionGeometryPair(BkCollisionGeometry** g1, BkCollisionGeometry** g2)
{
    // A side without a model yields null, so callers must test *g1 and *g2 separately.
    QocModelPair* p = getModelPair();
    *g1 = p->model1 ? QocModelGetCollisionGeometry(p->model1) : nullptr;
    *g2 = p->model2 ? QocModelGetCollisionGeometry(p->model2) : nullptr;
}

bool BkCollisionGeometryPair::getWasIntersecting() { return QocModelPairGetWasIntersecting(getModelPair()) != 0; }

void* BkCollisionGeometryPair::getUserData() { return QocModelPairGetUserData(getModelPair()); }

void BkCollisionGeometryPair::setUserData(void* data) { QocModelPairSetUserData(getModelPair(), data); }

} // namespace Bk
