// The contact logger: its configuration, its subscription to a universe, and the records of
// touching pairs.

#include "Bk/BkIntersectSubscriberLogging.h"
#include "Bk/BkArray.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkContactMaterial.h"
#include "Bk/BkFrame.h"
#include "Bk/BkGeometry.h"
#include "Bk/BkIntersectResult.h"
#include "Bk/BkMaterial.h"
#include "Bk/BkMessage.h"
#include "Bk/BkPart.h"
#include "Bk/BkTriangleMeshUVGrid.h"
#include "QoFileOpen.h"
#include "QocContact.h"

#include <stdlib.h>

namespace Bk {

// Names the variable that holds the path of the configuration file, not of the log itself. Both
// constructors cite it in their warnings, though only the default one reads it.
const char* const BkIntersectSubscriberLogging::kEnvVariableName = "BRAKAN_BKCONTACT_LOGGING";
// Shared by all loggers in the process and placed in the log name, so that two loggers with one
// configuration don't write to the same file: "contacts.log" becomes "contacts0.log" for the first
// and "contacts1.log" for the second.
uint32_t BkIntersectSubscriberLogging::sCnt = 0;

namespace {

// The configuration is two short entries; text past this is never read.
const size_t kConfigMaxBytes = 64 * 1024;

// A null object, a null name and an empty name all give "none", so a name column in the log is
// never blank. The returned text may belong to the object and is meant for immediate printing.
const char* nameOf(const BkBase* object)
{
    const char* name = object ? object->getName() : nullptr;
    return name && name[0] ? name : "none";
}

bool isUVGrid(const BkGeometry* g) { return g && g->isOfClassType(BkTriangleMeshUVGrid::getStaticClassType()); }

typedef BkMaterialBase MB;

// Each field starts with its own comma, so the text can be appended to a row already begun. The
// number of fields depends on the model, which a parser of the log has to allow for.
void writeAxis(FILE* f, const BkContactMaterial& cm, MB::FrictionAxis axis)
{
    // Indexed directly by the axis value, so the order here must match the FrictionAxis
    // enumerators.
    static const char* const kLabels[] = {", Linear Primary", ", Linear Secondary", ", Angular Normal",
                                          ", Angular Primary", ", Angular Secondary"};
    fputs(kLabels[axis], f);
    const MB::FrictionModel model = cm.getFrictionModel(axis);
    switch (model) {
    case MB::kFrictionModelBox: fprintf(f, ", Friction Model Box, %16.6g", cm.getBoxFrictionForce(axis)); break;
    // The scaled models print a coefficient, while the other box models print a force, so the same
    // column has a different meaning from one model to the next.
    case MB::kFrictionModelScaledBox:
        fprintf(f, ", Friction Model Scaled Box, %16.6g", cm.getFrictionCoefficient(axis));
        break;
    case MB::kFrictionModelBoxProportionalLow:
        fprintf(f, ", Friction Model Box proportional Low, %16.6g", cm.getBoxFrictionForce(axis));
        break;
    case MB::kFrictionModelBoxProportionalHigh:
        fprintf(f, ", Friction Model Box proportional High, %16.6g", cm.getBoxFrictionForce(axis));
        break;
    case MB::kFrictionModelScaledBoxFast:
        fprintf(f, ", Friction Model Scaled Box Fast, %16.6g", cm.getFrictionCoefficient(axis));
        break;
    // Neutral, none and unknown models return here, leaving out the slip, slide and static
    // friction scale that the others share below.
    case MB::kFrictionModelNeutral: fputs(", Friction Model Neutral", f); return;
    case MB::kFrictionModelNone: fputs(", Friction Model None", f); return;
    default: fputs(", Unknown", f); return;
    }
    fprintf(f, ", slip,  %16.6g, slide, %16.6g, static friction scale, %16.6g", cm.getSlip(axis), cm.getSlide(axis),
            cm.getStaticFrictionScale(axis));
}

} // namespace

// getenv gives null when the variable is unset; init then warns and the logger stays without a
// file.
BkIntersectSubscriberLogging::BkIntersectSubscriberLogging()
    : mFile(nullptr), mDetailsLevel(kVerbose), mEnableLogging(true)
{
    init(getenv(kEnvVariableName));
}

BkIntersectSubscriberLogging::BkIntersectSubscriberLogging(const char* iConfigFilename)
    : mFile(nullptr), mDetailsLevel(kVerbose), mEnableLogging(true)
{
    init(iConfigFilename);
}

// Closes the log but does not unsubscribe. Call unregisterLogging first for each universe still
// holding this object, since that call needs mFile to be open and the universe would otherwise
// keep a dangling pointer.
BkIntersectSubscriberLogging::~BkIntersectSubscriberLogging()
{
    if (mFile)
        fclose(mFile);
}

// Failure is not reported to the caller directly: each failing path warns or has warned and leaves
// mFile null, which registerLogging later turns into its return value 1.
void BkIntersectSubscriberLogging::init(const char* iConfigFilename)
{
    if (!iConfigFilename || !iConfigFilename[0]) {
        BkWarning(0, "The config file name is invalid or NULL (%s). Check the environment variable (%s)",
                  iConfigFilename ? iConfigFilename : " ", kEnvVariableName);
        return;
    }
    FILE* config = QoOpenFileStream("BkIntersectSubscriberLogging", iConfigFilename, "r");
    if (!config) {
        BkWarning(0, "Cannot open config file (%s). Check the environment variable (%s)", iConfigFilename,
                  kEnvVariableName);
        return;
    }
    BkArray<char> text;
    text.resize(kConfigMaxBytes);
    // The text gets no terminator, so the reader must be given the length. An empty file gives
    // length 0 and fails for want of a filename entry.
    const size_t length = fread(&text[0], 1, text.size(), config);
    char logName[kLogNameRoom];
    // logName is filled only when this succeeds, hence its use inside the branch below. Without a
    // detail_level entry mDetailsLevel keeps the verbose setting of the constructor.
    const bool read =
        readConfiguration(&text[0], length, iConfigFilename, sCnt, logName, sizeof logName, &mDetailsLevel);
    if (read) {
        // Counts configurations read, not logs opened: if the file below can't be created, its
        // number is skipped.
        ++sCnt;
        mFile = QoOpenFileStream("BkIntersectSubscriberLogging", logName, "w");
        if (!mFile)
            BkWarning(0, "Cannot create file (%s) for logging value. (See \"filename: %s\" in config file %s", logName,
                      logName, iConfigFilename);
    }
    fclose(config);
}

// Returns 0 on success, 1 without an open log and 2 for a null universe; the universe is tested
// first, so 2 wins when both are missing.
int BkIntersectSubscriberLogging::registerLogging(BkUniverse* iUniverse)
{
    if (!iUniverse)
        return 2;
    if (!mFile)
        return 1;
    // Subscribes to part against part for the first and continuing contact events.
    // unregisterLogging has to repeat exactly this pair and these events.
    for (BkUniverse::eIntersectEventType e : {BkUniverse::kEventFirst, BkUniverse::kEventActive})
        iUniverse->addIntersectSubscriber(BkUniverse::kResponsePart, BkUniverse::kResponsePart, e, this, 0);
    return 0;
}

int BkIntersectSubscriberLogging::unregisterLogging(BkUniverse* iUniverse)
{
    if (!iUniverse)
        return 2;
    if (!mFile)
        return 1;
    for (BkUniverse::eIntersectEventType e : {BkUniverse::kEventFirst, BkUniverse::kEventActive})
        iUniverse->removeIntersectSubscriber(BkUniverse::kResponsePart, BkUniverse::kResponsePart, e, this);
    return 0;
}

// registerLogging asks for no disjoint event, so there is nothing to write here.
void BkIntersectSubscriberLogging::notifyDisjoint(BkUniverse::eIntersectEventType, BkIntersectResult*)
{
    BkAssert(mFile != nullptr, "BkIntersectSubscriberLogging: is not valid");
}

// Writes one record per touching pair, with the contact material looked up in the universe the
// pair belongs to.
void BkIntersectSubscriberLogging::notifyIntersect(BkUniverse::eIntersectEventType, BkIntersectResult* ires,
                                                   BkDynamicsResponseInput*)
{
    BkAssert(mFile != nullptr, "BkIntersectSubscriberLogging: is not valid");
    if (!mFile || !ires || !ires->isPairTouching() || !mEnableLogging)
        return;
    const BkFrame* frame = BkFrame::currentInstance();
    const double time = frame ? frame->getAbsoluteTime() : 0;
    BkCollisionGeometry* cgs[2] = {nullptr, nullptr};
    ires->getCollisionGeometryPair(&cgs[0], &cgs[1]);
    BkGeometry* shapes[2] = {nullptr, nullptr};
    BkMaterial* materials[2] = {nullptr, nullptr};
    BkUniverse* universe = nullptr;
    // Either side may lack a geometry object; its names then print as "none". The universe comes
    // from the first side that has a part, so a single part is enough.
    for (int i = 0; i < 2; ++i) {
        if (!cgs[i])
            continue;
        shapes[i] = cgs[i]->getGeometry();
        materials[i] = cgs[i]->getMaterial();
        if (!universe && cgs[i]->getPart())
            universe = cgs[i]->getPart()->getUniverse();
    }
    BkAssert(universe != nullptr, "No universe found for logging");
    if (!universe)
        return;
    const char* uname = nameOf(universe);
    // Without a grid on either side one material pair holds for the whole contact area, so one
    // lookup and one group of fields suffice.
    if (!isUVGrid(shapes[0]) && !isUVGrid(shapes[1])) {
        fprintf(mFile, "%8f, %s, %s, %s, %s, %s", time, uname, nameOf(shapes[0]), nameOf(materials[0]),
                nameOf(shapes[1]), nameOf(materials[1]));
        writeContactMaterial(universe->getContactMaterial(materials[0], materials[1]));
        fputc('\n', mFile);
        return;
    }
    // A terrain grid gives each contact the material of its element.
    fprintf(mFile, "%8f, %s", time, uname);
    const QocIntersectResult* record = ires->getQocIntersectResult();
    for (int k = 0; k < ires->getContactCount(); ++k) {
        const QocContact& c = record->contacts[k];
        // Starts from the geometry's own materials, which stay in force for a side that is no grid
        // or whose material map is empty. For a grid as shape 0 and indexElement1 of 5, m[0]
        // becomes entry 5 of its map.
        BkMaterial* m[2] = {materials[0], materials[1]};
        const int element[2] = {c.indexElement1, c.indexElement2};
        for (int i = 0; i < 2; ++i)
            if (isUVGrid(shapes[i]) && !shapes[i]->getMaterialMap().empty())
                m[i] = shapes[i]->getMaterialMap()[static_cast<size_t>(element[i])];
        fputs(", ", mFile);
        // Time and universe are repeated for each contact, so two contacts give the row's prefix
        // followed by two full groups, all before the one closing newline.
        fprintf(mFile, "%8f, %s, %s, %s, %s, %s", time, uname, nameOf(shapes[0]), nameOf(m[0]), nameOf(shapes[1]),
                nameOf(m[1]));
        writeContactMaterial(universe->getContactMaterial(m[0], m[1]));
    }
    fputc('\n', mFile);
}

// Appends to the current row and leaves the final newline to notifyIntersect.
void BkIntersectSubscriberLogging::writeContactMaterial(const BkContactMaterial* cm)
{
    FILE* f = mFile;
    if (!cm) {
        fputs("No contact material", f);
        return;
    }
    // Only an exact match gives the numbers; any other level a configuration may set is handled as
    // terse.
    const bool verbose = mDetailsLevel == kVerbose;
    fprintf(f, ", %s", nameOf(cm));
    const BkReal base = cm->getRollingResistanceBaseCoeff();
    const BkReal speed = cm->getRollingResistanceSpeedFactor();
    switch (static_cast<int>(cm->getRollingResistanceCoeffType())) {
    case BkRollingResistanceCoeffParams::kFirstOrderFormula:
        verbose ? fprintf(f, ", 1st order, %10.6f, %10.6f", base, speed) : fputs(", 1st order", f);
        break;
    case BkRollingResistanceCoeffParams::kSecondOrderFormula:
        verbose ? fprintf(f, ", 2nd order, %10.6f, %10.6f", base, speed) : fputs(", 2nd order", f);
        break;
    case BkRollingResistanceCoeffParams::kTable:
        if (verbose) {
            fputs(",Table: ", f);
            const BkTable1D& t = cm->getRollingResistanceCoeffTable();
            // Stops at the shorter column. Each row ends in a newline, so a verbose record with a
            // three-row table spans four lines of the log.
            for (size_t r = 0; r < t.x.size() && r < t.y.size(); ++r)
                fprintf(f, "        % 10.6f   %10.6f\n", t.x[r], t.y[r]);
        } else {
            fputs(", Table", f);
        }
        break;
    case BkRollingResistanceCoeffParams::kPressureModel:
        if (verbose)
            fprintf(f, ", Pressure Model, %10.6f, %10.6f, %10.6f, %10.6f, %10.6f", base, speed,
                    cm->getRollingResistanceNormalForceExponent(), cm->getRollingResistanceNominalPressure(),
                    cm->getRollingResistanceSpeedFactorPressureModel());
        else
            fputs(", PressureModel", f);
        break;
    default:
        if (!verbose)
            fputs("Unknown", f);
        break;
    }
    // Only the two linear axes decide the direction count; a neutral model counts as present here.
    const bool primary = cm->getFrictionModel(MB::kFrictionAxisLinearPrimary) != MB::kFrictionModelNone;
    const bool secondary = cm->getFrictionModel(MB::kFrictionAxisLinearSecondary) != MB::kFrictionModelNone;
    if (!primary && !secondary) {
        fputs(", None", f);
    } else if (primary != secondary) {
        fputs(", 1 direction", f);
        if (verbose)
            writeAxis(f, *cm, MB::kFrictionAxisLinearPrimary);
    } else {
        fputs(", 2 directions", f);
        if (verbose) {
            writeAxis(f, *cm, MB::kFrictionAxisLinearPrimary);
            writeAxis(f, *cm, MB::kFrictionAxisLinearSecondary);
        }
    }
    if (verbose)
        fprintf(f, ", %16.6g, %16.6g, %16.6g, %16.6g, %16.6g, %16d", cm->getRestitution(),
                cm->getRestitutionThreshold(), cm->getCompliance(), cm->getDamping(), cm->getAdhesiveForce(),
                cm->options);
}

} // namespace Bk
