#include "Bk/BkMaterialTable.h"

#include "Bk/BkContactMaterial.h"
#include "Bk/BkMaterial.h"

#include <algorithm>

namespace Bk {

BkMaterialTable::MergeMaterialFnType BkMaterialTable::sMergeMaterialFn = &BkMaterialTable::defaultMergeMaterialFn;

namespace {

// Merge priority of each friction model, indexed by the model: None overrides every
// model, Neutral gives way to every model. All priorities differ.
const int kMaterialPriority[] = {1, 3, 5, 4, 2, 0, 6};
const int kModelCount = static_cast<int>(sizeof(kMaterialPriority) / sizeof(kMaterialPriority[0]));

// A model value outside the enumeration is a caller's error; it gets the lowest
// priority rather than a read outside the table.
int priorityOf(int model)
{
    return model >= 0 && model < kModelCount ? kMaterialPriority[model] : -1;
}

} // namespace

void BkMaterialTable::updateContactMaterial(const BkMaterial& iMaterial1, const BkMaterial& iMaterial2,
                                            BkContactMaterial* oContactMaterial)
{
    sMergeMaterialFn(iMaterial1, iMaterial2, oContactMaterial);
}

void BkMaterialTable::setMergeMaterialFn(MergeMaterialFnType iMergeFn)
{
    if (iMergeFn) {
        sMergeMaterialFn = iMergeFn;
    }
}

void BkMaterialTable::defaultMergeMaterialFn(const BkMaterial& iMaterial1, const BkMaterial& iMaterial2,
                                             BkContactMaterial* oContactMaterial)
{
    if (!oContactMaterial) {
        return;
    }
    BkContactMaterial& out = *oContactMaterial;
    const BkMaterial& compliant = iMaterial1.getCompliance() > iMaterial2.getCompliance() ? iMaterial1 : iMaterial2;
    out.setRestitution(compliant.getRestitution());
    out.setRestitutionThreshold(compliant.getRestitutionThreshold());
    out.setCompliance(compliant.getCompliance());
    out.setDamping(compliant.getDamping());

    out.setAdhesiveForce(std::max(iMaterial1.getAdhesiveForce(), iMaterial2.getAdhesiveForce()));

    const BkMaterial::IntegratedSlipDisplacement mode =
        std::max(iMaterial1.getIntegratedSlipDisplacement(), iMaterial2.getIntegratedSlipDisplacement());
    out.setIntegratedSlipDisplacement(mode == BkMaterial::kIntegratedSlipDisplacementActivated);

    for (int a = 0; a < BkMaterialBase::kFrictionAxisCount; ++a) {
        const BkMaterialBase::FrictionAxis axis = static_cast<BkMaterialBase::FrictionAxis>(a);
        const BkMaterialBase::FrictionModel model1 = iMaterial1.getFrictionModel(axis);
        const BkMaterialBase::FrictionModel model2 = iMaterial2.getFrictionModel(axis);
        if (model1 == model2) {
            out.setFrictionModel(axis, model1);
            out.setFrictionCoefficient(axis, std::min(iMaterial1.getFrictionCoefficient(axis),
                                                      iMaterial2.getFrictionCoefficient(axis)));
            out.setBoxFrictionForce(axis, std::min(iMaterial1.getBoxFrictionForce(axis),
                                                   iMaterial2.getBoxFrictionForce(axis)));
            out.setSlip(axis, std::max(iMaterial1.getSlip(axis), iMaterial2.getSlip(axis)));
            out.setStaticFrictionScale(axis, std::min(iMaterial1.getStaticFrictionScale(axis),
                                                      iMaterial2.getStaticFrictionScale(axis)));
        } else {
            const BkMaterial& winner = priorityOf(model1) > priorityOf(model2) ? iMaterial1 : iMaterial2;
            out.setFrictionModel(axis, winner.getFrictionModel(axis));
            out.setFrictionCoefficient(axis, winner.getFrictionCoefficient(axis));
            out.setBoxFrictionForce(axis, winner.getBoxFrictionForce(axis));
            out.setSlip(axis, winner.getSlip(axis));
            out.setStaticFrictionScale(axis, winner.getStaticFrictionScale(axis));
        }
        out.setSlide(axis, std::max(iMaterial1.getSlide(axis), iMaterial2.getSlide(axis)));
    }
}

} // namespace Bk
