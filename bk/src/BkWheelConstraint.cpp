/*
 * Joins two parts as a wheel with a spin axis and a steering axis, and keeps the wheel table that
 * the solver record reads. Most settings are passed straight to the record, while the longitudinal
 * and roll ones go through the base class's relaxation of single equations. The table is owned
 * here as six column arrays and the record is handed pointers to them, so the arrays must outlive
 * the record's use and be handed over again when they are reallocated. Each constructor ends with
 * init, which creates the equations and coordinates and makes the first handover. Power steering
 * is a view on the lock and motor of the steering coordinate.
 */
#include "Bk/BkWheelConstraint.h"

#include "Bk/BkMessage.h"
#include "Bk/ConstraintCoordinate.h"
#include "Bk/ConstraintEquation.h"

#include "BkPowerSteering.h"
#include "QodWheels.h"

#include <float.h>
#include <math.h>

namespace Bk {

namespace {

// Matches the second dimension of the table parameters; the copy loops and the range check in
// getWheelTableData depend on it.
const int kColumns = 6;
// The equations whose relaxation stands for the longitudinal and the roll stiffness and damping.
const int kLongitudinal = BkWheelConstraint::kConstraintP2;
const int kRoll = BkWheelConstraint::kConstraintA2;

} // namespace

BkWheelConstraint::BkWheelConstraint()
    : BkConstraint(QodWheelConstraintCreateInPool(BkConstraint::getConstraintPool()), 2),
      mWheelTableCount(0), mWheelTable{}
{
    init();
}

BkWheelConstraint::BkWheelConstraint(BkPart* part1, BkPart* part2, const BkReal pos[3], const BkReal steeringAxis[3],
                                     const BkReal wheelAxis[3])
    : BkConstraint(QodWheelConstraintCreateInPool(BkConstraint::getConstraintPool()), 2),
      mWheelTableCount(0), mWheelTable{}
{
    // Both parts go in before the position, because setAttachmentPosition makes its wheel-specific
    // call only when the two parts are present.
    BkConstraint::setPart(0, part1);
    setPart(1, part2);
    setAttachmentPosition(pos);
    // The order changes here: this constructor takes the steering axis first, setAttachmentAxes
    // takes the wheel axis first.
    setAttachmentAxes(wheelAxis, steeringAxis);
    init();
}

BkWheelConstraint::BkWheelConstraint(int in_nWheelTable, const BkReal in_wheelTable[][6])
    : BkConstraint(QodWheelConstraintCreateInPool(BkConstraint::getConstraintPool()), 2),
      mWheelTableCount(0), mWheelTable{}
{
    // A refused table does not stop construction; the constraint then starts with an empty one.
    if (acceptTable("BkWheelConstraint::BkWheelConstraint", in_nWheelTable, in_wheelTable)) {
        storeTable(in_nWheelTable, in_wheelTable);
    }
    init();
}

BkWheelConstraint::~BkWheelConstraint()
{
    enable(false);
    // The record may still point at the columns until it goes back to its pool.
    if (QodBaseConstraint* record = getQoConstraint()) {
        BkReal* none[kColumns] = {};
        QodWheelConstraintSetWheelTable(record, 0, none);
    }
    // Comes after the record has been given null columns, so it holds no pointer to the arrays
    // released here.
    freeTable();
}

// Must run after the constructor has stored its table, since the count and the columns are handed
// to the record here.
void BkWheelConstraint::init()
{
    mEquations.push_back(new ::Bk::ConstraintEquation(this, kConstraintP2, sEquationNameP2));
    mEquations.push_back(new ::Bk::ConstraintEquation(this, kConstraintA2, sEquationNameA2));
    mCoordinates.push_back(new ConstraintCoordinate(this, kQodWheelConstraintVertical, "Vertical"));
    mCoordinates.push_back(new ConstraintCoordinate(this, kQodWheelConstraintLateral, "Lateral"));
    mCoordinates.push_back(new ConstraintCoordinate(this, kQodWheelConstraintSteering, "Steering"));
    mCoordinates.push_back(new ConstraintCoordinate(this, kQodWheelConstraintHinge, "Pitch"));
    QodWheelConstraintSetWheelTable(getQoConstraint(), mWheelTableCount, mWheelTable);
    // Covers IDs 0 to 2 of the four coordinates, so the remaining one gets neither lock parameters
    // nor a locked control here and the wheel is not held in its spin by this loop.
    for (CoordinateID i = 0; i < 3; ++i) {
        setLockParameters(i, 0, DBL_MAX, DBL_MAX, 0, 0);
        setControl(i, kControlLocked);
    }
}

// Resets the base state first and then the wheel's own part of the record; with no record only the
// base reset happens.
void BkWheelConstraint::_reset()
{
    BkConstraint::_reset();
    if (QodBaseConstraint* record = getQoConstraint()) {
        QodWheelConstraintReset(record);
        // The reset clears the record's owner.
        record->head.mConstraint = this;
    }
}

void BkWheelConstraint::setAttachmentPosition(const BkReal v[3])
{
    QodBaseConstraint* record = getQoConstraint();
    if (!record) {
        return;
    }
    QodConstraintSetPosition(record, v[0], v[1], v[2]);
    // The general position above is set in any case, but the wheel-specific one waits until both
    // parts are present.
    if (getPart(0) && getPart(1)) {
        QodWheelConstraintSetPosition(record, v[0], v[1], v[2]);
    }
}

void BkWheelConstraint::setAttachmentPosition(BkReal x, BkReal y, BkReal z)
{
    // Both parts get the same point, as a wheel has one common attachment position.
    BkConstraint::setPartAttachmentPosition(0, x, y, z);
    BkConstraint::setPartAttachmentPosition(1, x, y, z);
    if (getPart(0) && getPart(1)) {
        QodWheelConstraintSetPosition(getQoConstraint(), x, y, z);
    }
}

// The part index is ignored: moving the attachment for one part moves it for both.
void BkWheelConstraint::setPartAttachmentPosition(int, BkReal x, BkReal y, BkReal z) { setAttachmentPosition(x, y, z); }

void BkWheelConstraint::setAttachmentAxes(const BkReal wheel[3], const BkReal steering[3])
{
    QodBaseConstraint* record = getQoConstraint();
    QodWheelConstraintSetHingeAxis(record, wheel[0], wheel[1], wheel[2]);
    QodWheelConstraintSetSteeringAxis(record, steering[0], steering[1], steering[2]);
}

// The part index is ignored here too; primary is the wheel axis and secondary the steering axis.
void BkWheelConstraint::setPartAttachmentAxes(int, const BkReal* primary, const BkReal* secondary)
{
    setAttachmentAxes(primary, secondary);
}

void BkWheelConstraint::setVerticalParams(BkReal Kp, BkReal Kd, BkReal refPoint)
{
    QodWheelConstraintSetVertical(getQoConstraint(), Kp, Kd, refPoint);
}

void BkWheelConstraint::getVerticalParams(BkReal* Kp, BkReal* Kd, BkReal* refPoint) const
{
    QodBaseConstraint* record = getQoConstraint();
    *Kd = QodWheelConstraintGetVerticalKd(record);
    *Kp = QodWheelConstraintGetVerticalKp(record);
    *refPoint = QodWheelConstraintGetVerticalReference(record);
}

void BkWheelConstraint::setLateralParams(BkReal Kp, BkReal Kd)
{
    // The last argument is fixed at 0, and getLateralParams reads back only the other two.
    QodWheelConstraintSetLateral(getQoConstraint(), Kp, Kd, 0);
}

void BkWheelConstraint::getLateralParams(BkReal* Kp, BkReal* Kd) const
{
    *Kp = QodWheelConstraintGetLateralKp(getQoConstraint());
    *Kd = QodWheelConstraintGetLateralKd(getQoConstraint());
}

void BkWheelConstraint::setYawParams(BkReal Kp, BkReal Kd) { QodWheelConstraintSetYaw(getQoConstraint(), Kp, Kd, 0); }

void BkWheelConstraint::getYawParams(BkReal* Kp, BkReal* Kd) const
{
    *Kp = QodWheelConstraintGetYawKp(getQoConstraint());
    *Kd = QodWheelConstraintGetYawKd(getQoConstraint());
}

void BkWheelConstraint::setLongitudinalParams(BkReal Kp, BkReal Kd)
{
    // Switches the relaxation of this equation on as well as setting its values, so calling the
    // setter has an effect even if relaxation was off. It is not switched off again here.
    enableRelaxation(kLongitudinal, true);
    setRelaxationStiffnessAndDamping(kLongitudinal, Kp, Kd);
}

void BkWheelConstraint::getLongitudinalParams(BkReal* Kp, BkReal* Kd) const
{
    *Kp = getRelaxationStiffness(kLongitudinal);
    *Kd = getRelaxationDamping(kLongitudinal);
}

void BkWheelConstraint::setRollParams(BkReal Kp, BkReal Kd)
{
    // Works as in setLongitudinalParams, on the roll equation.
    enableRelaxation(kRoll, true);
    setRelaxationStiffnessAndDamping(kRoll, Kp, Kd);
}

void BkWheelConstraint::getRollParams(BkReal* Kp, BkReal* Kd) const
{
    *Kp = getRelaxationStiffness(kRoll);
    *Kd = getRelaxationDamping(kRoll);
}

// Checks the row count, the pointer and the keys in column 0, and warns on refusal. Zero rows are
// accepted even with a null table, which is how a table is emptied. Keys 0, 100, 200 pass; 0, 100,
// 100 are refused because equal keys are not ascending. The other five columns are not examined.
bool BkWheelConstraint::acceptTable(const char* operation, int rows, const BkReal table[][6])
{
    bool ascending = rows >= 0 && (rows == 0 || table);
    for (int r = 1; ascending && r < rows; ++r) {
        // Also refuses a NaN key.
        ascending = table[r][0] > table[r - 1][0];
    }
    if (!ascending) {
        BkWarning(0, "%s: wheel table refused: %d rows, column 0 must be strictly ascending.\n", operation, rows);
    }
    return ascending;
}

void BkWheelConstraint::freeTable()
{
    // The pointers are cleared as they are freed, so a second call does nothing and a table of
    // zero rows is left with null columns.
    for (BkReal*& column : mWheelTable) {
        delete[] column;
        column = nullptr;
    }
}

// Copies a table that acceptTable has already passed, turning rows into columns: table[2][4] lands
// in mWheelTable[4][2].
void BkWheelConstraint::storeTable(int rows, const BkReal table[][6])
{
    // With an unchanged row count the arrays are reused and their addresses stay the same.
    // Otherwise the old ones are freed, and the caller must then hand the new ones to the record,
    // as setWheelTable and init do.
    if (rows != mWheelTableCount) {
        freeTable();
        mWheelTableCount = rows;
        for (int c = 0; c < kColumns && rows > 0; ++c) {
            mWheelTable[c] = new BkReal[rows];
        }
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            mWheelTable[c][r] = table[r][c];
        }
    }
}

void BkWheelConstraint::setWheelTable(int in_nWheelTable, const BkReal in_wheelTable[][6])
{
    // Tested before anything is touched, so a refused table leaves the present one in force.
    if (!acceptTable("BkWheelConstraint::setWheelTable", in_nWheelTable, in_wheelTable)) {
        return;
    }
    storeTable(in_nWheelTable, in_wheelTable);
    QodWheelConstraintSetWheelTable(getQoConstraint(), mWheelTableCount, mWheelTable);
}

BkReal BkWheelConstraint::getWheelTableData(int Row, int Column) const
{
    // Guards the direct indexing below; with an empty table each row number is refused, including
    // 0.
    if (Row < 0 || Row >= mWheelTableCount || Column < 0 || Column >= kColumns) {
        BkWarning(0, "BkWheelConstraint::getWheelTableData: row %d, column %d is outside the table of %d rows.\n", Row,
                  Column, mWheelTableCount);
        return 0;
    }
    return mWheelTable[Column][Row];
}

// Writes index only when it returns true; for other equations the caller's variable keeps its
// value.
bool BkWheelConstraint::getConstraintEquationFrictionIndex(ConstraintEquationID e, int& index) const
{
    // The rolling-direction position row and the roll about that direction.
    if (e == kConstraintP2) {
        index = 2;
        return true;
    }
    if (e == kConstraintA2) {
        index = 5;
        return true;
    }
    return false;
}

// --- power steering

BkReal BkWheelConstraint::getPowerSteeringCurrentAngle() const
{
    return getCoordinateCurrentPosition(PowerSteering::kSteering);
}
// The desired angle is the position at which the steering coordinate is locked.
BkReal BkWheelConstraint::getPowerSteeringDesiredAngle() const { return getLockPosition(PowerSteering::kSteering); }
void BkWheelConstraint::setPowerSteeringDesiredAngle(const BkReal& newDesired)
{
    PowerSteering::setDesiredAngle(*this, newDesired);
}
BkReal BkWheelConstraint::getPowerSteeringVelocity() const
{
    // The motor's velocity can carry a sign; the speed is reported without it, so -0.5 reads as
    // 0.5.
    return fabs(getMotorDesiredVelocity(PowerSteering::kSteering));
}
void BkWheelConstraint::setPowerSteeringVelocity(const BkReal& value) { PowerSteering::setVelocity(*this, value); }
BkReal BkWheelConstraint::getPowerSteeringLoss() const { return getMotorLoss(PowerSteering::kSteering); }
// Loss, stiffness and damping map directly to one motor or lock setting, whereas desired angle,
// velocity and maximum force are set through the PowerSteering helpers.
void BkWheelConstraint::setPowerSteeringLoss(const BkReal& value) { setMotorLoss(PowerSteering::kSteering, value); }
BkReal BkWheelConstraint::getPowerSteeringStiffness() const { return getLockStiffness(PowerSteering::kSteering); }
void BkWheelConstraint::setPowerSteeringStiffness(const BkReal& value)
{
    setLockStiffness(PowerSteering::kSteering, value);
}
BkReal BkWheelConstraint::getPowerSteeringDamping() const { return getLockDamping(PowerSteering::kSteering); }
void BkWheelConstraint::setPowerSteeringDamping(const BkReal& value)
{
    setLockDamping(PowerSteering::kSteering, value);
}
// Read from the motor, while stiffness and damping are read from the lock.
BkReal BkWheelConstraint::getPowerSteeringMaxForce() const { return getMotorMaximumForce(PowerSteering::kSteering); }
void BkWheelConstraint::setPowerSteeringMaxForce(const BkReal& value) { PowerSteering::setMaxForce(*this, value); }

void BkWheelConstraint::setPowerSteeringParameters(const BkReal& velocity, const BkReal& loss, const BkReal& stiffness,
                                                   const BkReal& damping, const BkReal& maxForce)
{
    PowerSteering::setParameters(*this, velocity, loss, stiffness, damping, maxForce);
}

} // namespace Bk
