/*
 * Stores contact parameters, some as single values and some per friction axis. The setters store
 * the value and then call updateValue, so that call sees the finished state; several of them first
 * refuse a bad value through bkValueNotNegative. Copying and reset write the fields directly and
 * make no such call, which leaves any notification to the caller. A new parameter must be added to
 * copyParameters, reset, operator== and dump together, since each of them lists the fields by
 * hand.
 */
#include "Bk/BkMaterialBase.h"

#include "Bk/DumpFileHelper.h"
#include "BkValueChecks.h"

#include <string.h>

namespace Bk {

// The qualified call names this class's own reset; a derived override could not run here anyway,
// as the derived part does not exist yet.
BkMaterialBase::BkMaterialBase() : BkBase(), mUserData(nullptr) { BkMaterialBase::reset(); }

// Takes the name but not the user data; assignment does the reverse.
BkMaterialBase::BkMaterialBase(const BkMaterialBase& other) : BkBase(), mUserData(nullptr)
{
    setName(other.getName());
    copyParameters(other);
}

BkMaterialBase::~BkMaterialBase() {}

BkMaterialBase& BkMaterialBase::operator=(const BkMaterialBase& other)
{
    if (this != &other) {
        mUserData = other.mUserData;
        copyParameters(other);
    }
    return *this;
}

void BkMaterialBase::copyParameters(const BkMaterialBase& other)
{
    options = other.options;
    restitution = other.restitution;
    velThreshold = other.velThreshold;
    compliance = other.compliance;
    damping = other.damping;
    max_adhesive_force = other.max_adhesive_force;
    for (int a = 0; a < kFrictionAxisCount; ++a) {
        model[a] = other.model[a];
        boxMaxForce[a] = other.boxMaxForce[a];
        slip[a] = other.slip[a];
        slide[a] = other.slide[a];
        sbCoefficient[a] = other.sbCoefficient[a];
        staticFrictionScale[a] = other.staticFrictionScale[a];
    }
}

void BkMaterialBase::reset()
{
    options = 0;
    restitution = 0;
    velThreshold = 0.001;
    compliance = 0;
    damping = 0;
    max_adhesive_force = 0;
    for (int a = 0; a < kFrictionAxisCount; ++a) {
        model[a] = kFrictionModelNone;
        boxMaxForce[a] = 0;
        slip[a] = 0;
        slide[a] = 0;
        sbCoefficient[a] = 0;
        staticFrictionScale[a] = 1.0;
    }
}

void BkMaterialBase::setRestitution(QoReal value)
{
    // A refused value leaves the old one in force and triggers no update.
    if (!bkValueNotNegative("BkMaterialBase::setRestitution", value))
        return;
    restitution = value;
    updateValue();
}

void BkMaterialBase::setRestitutionThreshold(QoReal value)
{
    if (!bkValueNotNegative("BkMaterialBase::setRestitutionThreshold", value))
        return;
    velThreshold = value;
    updateValue();
}

void BkMaterialBase::setAdhesiveForce(QoReal value)
{
    if (!bkValueNotNegative("BkMaterialBase::setAdhesiveForce", value))
        return;
    max_adhesive_force = value;
    updateValue();
}

// The option follows the two values: compliance 0 with damping 5 sets it, and putting damping back
// to 0 clears it. It must run after the new value is stored and before updateValue.
void BkMaterialBase::updateCompliantOption()
{
    if (compliance != 0 || damping != 0) {
        options |= kContactOptionCompliant;
    } else {
        options &= ~kContactOptionCompliant;
    }
}

void BkMaterialBase::setCompliance(QoReal value)
{
    if (!bkValueNotNegative("BkMaterialBase::setCompliance", value))
        return;
    compliance = value;
    updateCompliantOption();
    updateValue();
}

void BkMaterialBase::setDamping(QoReal value)
{
    if (!bkValueNotNegative("BkMaterialBase::setDamping", value))
        return;
    damping = value;
    updateCompliantOption();
    updateValue();
}

// kFrictionAxisLinear selects both linear axes; any other value is used directly as the array
// index, so it must be below kFrictionAxisCount. Both linear entries are written before the single
// updateValue call.
template <typename T> void BkMaterialBase::setOnAxis(T* field, FrictionAxis axis, T value)
{
    if (axis == kFrictionAxisLinear) {
        field[kFrictionAxisLinearPrimary] = value;
        field[kFrictionAxisLinearSecondary] = value;
    } else {
        field[axis] = value;
    }
    updateValue();
}

void BkMaterialBase::setFrictionModel(FrictionAxis axis, FrictionModel inModel)
{
    // T is given explicitly because the array holds int32_t while the argument is an enumerator,
    // and deduction from both would conflict.
    setOnAxis<int32_t>(model, axis, inModel);
}

void BkMaterialBase::setBoxFrictionForce(FrictionAxis axis, QoReal maxForce)
{
    if (bkValueNotNegative("BkMaterialBase::setBoxFrictionForce", maxForce))
        setOnAxis(boxMaxForce, axis, maxForce);
}

void BkMaterialBase::setFrictionCoefficient(FrictionAxis axis, QoReal coeff)
{
    if (bkValueNotNegative("BkMaterialBase::setFrictionCoefficient", coeff))
        setOnAxis(sbCoefficient, axis, coeff);
}

// There is no sign check here, nor for slide and the static friction scale: the value is stored as
// given.
void BkMaterialBase::setSlip(FrictionAxis axis, QoReal inSlip) { setOnAxis(slip, axis, inSlip); }

void BkMaterialBase::setSlide(FrictionAxis axis, QoReal inSlide) { setOnAxis(slide, axis, inSlide); }

void BkMaterialBase::setStaticFrictionScale(FrictionAxis axis, QoReal scale)
{
    setOnAxis(staticFrictionScale, axis, scale);
}

// Compares values exactly, and the name too, so a material assigned from another can still differ
// from it. User data is left out.
bool operator==(const BkMaterialBase& iLeft, const BkMaterialBase& iRight)
{
    if (strcmp(iLeft.getName(), iRight.getName()) != 0 || iLeft.restitution != iRight.restitution ||
        iLeft.velThreshold != iRight.velThreshold || iLeft.compliance != iRight.compliance ||
        iLeft.damping != iRight.damping || iLeft.max_adhesive_force != iRight.max_adhesive_force ||
        iLeft.options != iRight.options) {
        return false;
    }
    for (int a = 0; a < BkMaterialBase::kFrictionAxisCount; ++a) {
        if (iLeft.model[a] != iRight.model[a] || iLeft.boxMaxForce[a] != iRight.boxMaxForce[a] ||
            iLeft.slip[a] != iRight.slip[a] || iLeft.slide[a] != iRight.slide[a] ||
            iLeft.sbCoefficient[a] != iRight.sbCoefficient[a] ||
            iLeft.staticFrictionScale[a] != iRight.staticFrictionScale[a]) {
            return false;
        }
    }
    return true;
}

namespace {

// The order must follow the axis numbering, since dump indexes this with its loop counter.
const char* const kAxisLabels[BkMaterialBase::kFrictionAxisCount] = {
    "Axis kFrictionAxisLinearPrimary: ", "Axis kFrictionAxisLinearSecondary: ", "Axis kFrictionAxisAngularNormal: ",
    "Axis kFrictionAxisAngularPrimary: ", "Axis kFrictionAxisAngularSecondary: "};

// The model line of each dumped model, and whether its limit is the box force
// (written with the label of the model) or the coefficient.
struct ModelDump {
    const char* title;
    // Used as the format of fprintf with one floating-point argument, so it must hold exactly one
    // such conversion.
    const char* limitFormat;
    bool usesBoxForce;
};

// The row number is the model's value: model 1 prints row 1, so the order must match the
// FrictionModel enumerators from kFrictionModelBox on.
const ModelDump kModelDumps[] = {
    {"Friction Model Box\n", "   max force            %16.6g\n", true},
    {"Friction Model Scaled Box\n", "   coefficient           %16.6g\n", false},
    {"Friction Model Box proportional Low\n", "   max accel            %16.6g\n", true},
    {"Friction Model Box proportional High\n", "   max accel            %16.6g\n", true},
    {"Friction Model Scaled Box Fast\n", "   coefficient           %16.6g\n", false},
};

} // namespace

void BkMaterialBase::dump(const char* inFileName) const
{
    DumpFileHelper helper(inFileName);
    FILE* f = helper.getFilePtr();
    if (!f) {
        return;
    }
    for (int a = 0; a < kFrictionAxisCount; ++a) {
        // Models outside this range have no row in kModelDumps; their axis is left out, and the
        // check keeps the index below in range.
        if (model[a] < kFrictionModelBox || model[a] > kFrictionModelScaledBoxFast) {
            continue;
        }
        const ModelDump& m = kModelDumps[model[a]];
        fputs(kAxisLabels[a], f);
        fputs(m.title, f);
        fprintf(f, m.limitFormat, m.usesBoxForce ? boxMaxForce[a] : sbCoefficient[a]);
        fprintf(f, "   slip                   %16.6g\n", slip[a]);
        fprintf(f, "   slide                  %16.6g\n", slide[a]);
        fprintf(f, "   static friction scale  %16.6g\n", staticFrictionScale[a]);
    }
    fprintf(f, "restitution               %16.6g\n", restitution);
    fprintf(f, "velThreshold              %16.6g\n", velThreshold);
    fprintf(f, "compliance                %16.6g\n", compliance);
    fprintf(f, "damping                   %16.6g\n", damping);
    fprintf(f, "max_adhesive_force        %16.6g\n", max_adhesive_force);
    fprintf(f, "options                   %16d\n", options);
}

} // namespace Bk
