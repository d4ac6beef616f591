/*
 * Turns friction off along the linear axis for the materials of the current dynamics contacts.
 */
#include "Bk/BkCheckForceFrictionless.h"

#include "Bk/BkContactMaterial.h"
#include "Bk/BkDynamicsContact.h"
#include "BkStepCheckWalks.h"

namespace Bk {

bool BkCheckForceFrictionless::preUpdateForceCheck()
{
    bkForEachUniverse([](BkUniverse& universe) {
        for (BkUniverse::DynamicsContactIterator it = universe.dynamicsContactBegin();
             it != universe.dynamicsContactEnd(); ++it) {
            // The setting is made on the material, so it reaches whatever else uses that material
            // and outlasts this contact.
            if (BkContactMaterial* material = (*it)->getContactMaterial()) {
                material->setFrictionModel(BkMaterialBase::kFrictionAxisLinear, BkMaterialBase::kFrictionModelNone);
            }
        }
        return true;
    });
    return true;
}

} // namespace Bk
