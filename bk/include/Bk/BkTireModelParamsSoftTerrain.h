#ifndef BK_TIRE_MODEL_PARAMS_SOFT_TERRAIN_H
#define BK_TIRE_MODEL_PARAMS_SOFT_TERRAIN_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkLateralForceParams.h"
#include "Bk/BkPressureSinkageParams.h"
#include "Bk/BkShearingParams.h"
#include "Bk/BkTireModelParams.h"
#include "QoTypes.h"

namespace Bk {

/// The parameters of a tire on soft terrain: one pressure-sinkage object, an external
/// and an internal shearing object, three lug values and the lateral-force record.
/// The set exclusively owns its three objects: an object handed to a setter is never
/// kept, only copied. A slot may be empty (null) after a root object without kind was
/// set; it reads back as null and is filled again by the next setter.
class BkTireModelParamsSoftTerrain : public BkTireModelParams {
public:
    /// A Bekker pressure-sinkage object, two exponential shearing objects, all with their defaults.
    BkTireModelParamsSoftTerrain();
    /// Clones each held object (an empty slot stays empty) and copies the other values.
    BkTireModelParamsSoftTerrain(const BkTireModelParamsSoftTerrain& other);
    /// Replaces the held objects by clones of other's and copies the other values.
    BkTireModelParamsSoftTerrain& operator=(const BkTireModelParamsSoftTerrain& other);
    /// Deletes the three held objects.
    ~BkTireModelParamsSoftTerrain() override;

    BK_PARAMS_DERIVED_CLASS_ID(kBkTireModelParamsSoftTerrain_ID, BkTireModelParams)
    BkTireModelParams* clone() const override { return new BkTireModelParamsSoftTerrain(*this); }

    /// Held objects equal (same exact class and fields, or both empty), then the lug
    /// values and the lateral force.
    bool operator==(const BkTireModelParamsSoftTerrain& other) const;

    /// Copies p into the held object when both are of the same kind (the held object keeps
    /// its address); otherwise holds a clone of p instead.
    void setPressureSinkageParams(const BkPressureSinkageParams& p);
    BkPressureSinkageParams* getPressureSinkageParams() const { return mPressureSinkage; }
    void setExternalShearingParams(const BkShearingParams& p) { _setShearingParams(p, mShearingExternal); }
    void setInternalShearingParams(const BkShearingParams& p) { _setShearingParams(p, mShearingInternal); }
    BkShearingParams* getExternalShearingParams() const { return mShearingExternal; }
    BkShearingParams* getInternalShearingParams() const { return mShearingInternal; }

    /// The lug height (0 by default), the lug-carcass width and area ratios (1 by default) and the lateral force
    /// parameters, stored as given.
    void setLugHeight(QoReal v) { mLugHeight = v; }
    QoReal getLugHeight() const { return mLugHeight; }
    void setLugCarcassWidthRatio(QoReal v) { mLugCarcassWidthRatio = v; }
    QoReal getLugCarcassWidthRatio() const { return mLugCarcassWidthRatio; }
    void setLugCarcassAreaRatio(QoReal v) { mLugCarcassAreaRatio = v; }
    QoReal getLugCarcassAreaRatio() const { return mLugCarcassAreaRatio; }
    void setLateralForce(const BkLateralForceParams& p) { mLateralForce = p; }
    const BkLateralForceParams& getLateralForce() const { return mLateralForce; }
    BkLateralForceParams& getLateralForce() { return mLateralForce; }

protected:
    /// Copies p into the slot's object when it is of p's kind; otherwise the slot gets a
    /// new object of p's kind (a clone of p for a class of no known kind).
    void _setShearingParams(const BkShearingParams& p, BkShearingParams*& slot);

    BkPressureSinkageParams* mPressureSinkage; ///< owned
    BkShearingParams* mShearingExternal;       ///< owned
    BkShearingParams* mShearingInternal;       ///< owned
    QoReal mLugHeight;
    QoReal mLugCarcassWidthRatio;
    QoReal mLugCarcassAreaRatio;
    BkLateralForceParams mLateralForce;

private:
    void copyFrom(const BkTireModelParamsSoftTerrain& other);
    void release();
};

} // namespace Bk

BK_API_END

#endif
