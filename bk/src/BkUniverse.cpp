/*
 * Builds a simulation universe out of a dynamics world, a collision space and a bridge between
 * them, and passes settings on to whichever of these holds them. A process-wide reference count
 * starts the collision layer for its first holder and shuts it down after its last. The
 * constructor takes that reference, then makes the world, the space and finally the bridge, which
 * is given both. The destructor empties the universe while all three still exist, deletes them and
 * returns the reference last.
 */
#include "Bk/BkUniverse.h"

#include "Bk/BkBridge.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkCollisionPairRequest.h"
#include "Bk/BkFluidInteractionUniverseUpdate.h"
#include "Bk/BkFluidState.h"
#include "Bk/BkFrame.h"
#include "Bk/BkIntersectSubscriberLogging.h"
#include "Bk/BkMaterialTable.h"
#include "Bk/BkMessage.h"
#include "Bk/BkResponses.h"
#include "Bk/BkSolverParameters.h"
#include "Bk/BkThread.h"
#include "Bk/BkUniverseObserver.h"
#include "Bk/DumpFileHelper.h"
#include "QodPartitioner.h"
#include "QodWorld.h"
#include "QodcRowFactors.h"
#include "QocSpace.h"
#include "QocComposite.h"
#include "QocContact.h"
#include "QocConvexMesh.h"
#include "QocFramework.h"
#include "QocModel.h"
#include "QocPrimitiveDistance.h"
#include "QocPrimitives.h"
#include "QocRGHeightField.h"
#include "QocRequest.h"
#include "QocTriangleMesh.h"

#include <float.h>
#include <limits.h>
#include <stdlib.h>

namespace Bk {

namespace {

// The collision layer's process-wide start: references held by universes, collision
// geometries and geometry shapes, the default request it made, and the tolerance it starts
// with. Like the registries it fills, it is used on one thread only.
int sCollisionDetectionRefCount = 0;
// Owned by the collision layer: null until the first reference starts it and null again after the
// last one is gone.
BkCollisionPairRequest* sDefaultCollisionPairRequest = nullptr;
// Outlives the layer, so a value set while nothing holds a reference is used at the next start.
BkReal sDefaultContactTolerance = 0.001;

// The minimum cosine of the degeneracy threshold, a single-precision 0.99.
const BkReal kDefaultDegeneracyMinCosine = static_cast<BkReal>(0.99f);

// Runs each time the reference count leaves 0. It fills the type, interaction and distance
// registries, then applies the default tolerance, then makes the default request.
void startCollisionLayer()
{
    QocDefaultInit();

    QocPrimitivesRegisterTypes();
    QocTriangleMeshRegisterType();
    QocConvexMeshRegisterType();
    QocRGHeightFieldRegisterType();

    // Later registrations of a pair replace earlier ones, so the order is part of the result.
    QocTriangleMeshConvexMeshRegisterInteraction();
    QocCompositeRegisterType();
    QocCompositeGenericRegisterInteractions();
    QocTriangleListLineSegmentRegisterInteraction();
    QocPrimitivesRegisterInteractions();
    QocHolesPrimitivesRegisterInteractions();
    QocCapsulePrimitiveRegisterInteraction();
    QocRGHeightFieldPrimitivesRegisterInteractions();
    QocTriangleMeshTriangleMeshRegisterInteraction();
    QocConvexMeshTriangleListRegisterInteraction();
    QocConvexMeshPrimitivesRegisterInteractions();
    QocTriangleMeshPrimitivesRegisterInteractions();
    QocTriangleMeshTriangleListRegisterInteraction();
    QocTriangleMeshRGHeightFieldRegisterInteraction();
    QocTriangleMeshCapsuleRegisterInteraction();
    QocCapsuleConvexMeshRegisterInteraction();
    QocConvexMeshRGHeightFieldRegisterInteraction();

    QocTriangleMeshPrimitiveRegisterApproximateDistance();
    QocTriangleMeshPrimitiveRegisterDistance();
    QocTriangleMeshTriangleMeshRegisterApproximateDistance();
    QocTriangleMeshTriangleMeshRegisterDistance();
    QocPrimitiveRGHeightFieldRegisterDistance();
    QocPrimitivePrimitiveRegisterApproximateDistance();
    QocPrimitivePrimitiveRegisterDistance();
    QocCompositeGenericRegisterDistance();

    QocModelSetDefaultContactTolerance(sDefaultContactTolerance);
    // The contact tolerance doubles as the distance part of the degeneracy threshold, which is why
    // setDefaultContactTolerance updates both.
    QocSetContactDegeneracyThreshold(sDefaultContactTolerance, kDefaultDegeneracyMinCosine);

    sDefaultCollisionPairRequest = new BkCollisionPairRequest();
    QocRequestInit(sDefaultCollisionPairRequest->getQocRequest());
    QocSetDefaultRequestPtr(sDefaultCollisionPairRequest->getQocRequest());
    // Set after QocRequestInit has run on the same record, so that the initialisation cannot undo
    // it.
    sDefaultCollisionPairRequest->setFaceNormalsFirst(true);
}

} // namespace

void BkCollisionDetection_INCREF()
{
    if (sCollisionDetectionRefCount == 0)
        startCollisionLayer();
    // Counted only once the start has returned, so the count is still 0 while startCollisionLayer
    // runs.
    ++sCollisionDetectionRefCount;
}

// Each call gives back one earlier BkCollisionDetection_INCREF. With three holders the first two
// calls only lower the count to 2 and 1; the third shuts the layer down.
void BkCollisionDetection_DECREF()
{
    --sCollisionDetectionRefCount;
    if (sCollisionDetectionRefCount == 0) {
        // The layer's default request goes back to its own record first, so that nothing
        // keeps pointing at the one deleted here.
        if (QocGetDefaultRequestPtr() == sDefaultCollisionPairRequest->getQocRequest())
            QocRequestDefaultInit();
        delete sDefaultCollisionPairRequest;
        sDefaultCollisionPairRequest = nullptr;
        QocTerm();
    }
}

// The layer keeps ownership. The result is null while there are no holders, and a pointer kept
// from here dies with the last reference.
BkCollisionPairRequest* BkUniverse::getDefaultCollisionPairRequest() { return sDefaultCollisionPairRequest; }

BkReal BkUniverse::getDefaultContactTolerance() { return sDefaultContactTolerance; }

void BkUniverse::setDefaultContactTolerance(BkReal tolerance)
{
    sDefaultContactTolerance = tolerance;
    // Without a running layer the value is only stored, and startCollisionLayer applies it later.
    if (sCollisionDetectionRefCount > 0) {
        QocModelSetDefaultContactTolerance(sDefaultContactTolerance);
        BkReal minCosine = 0;
        // The threshold is set as a pair, so the cosine in force is read back first; a changed
        // tolerance then leaves it as it was.
        QocGetContactDegeneracyThreshold(nullptr, &minCosine);
        QocSetContactDegeneracyThreshold(tolerance, minCosine);
    }
}

namespace {

// Room kept in the rule lists and the dirty-geometry scratch so that applying the rules of a
// step does not allocate in the common case.
const size_t kCollisionRulesReserve = 2978;
const size_t kCollisionGeometriesTempReserve = 32768;

const unsigned int kContactBufferSize = 1025;
// The capacities of the frame's default universe, taken in place of counts that cannot be met.
const int kDefaultGeometryCount = 2000;
// Also the length init falls back to when the bridge cannot get memory for the requested pair
// list.
const int kDefaultPairCount = 10000;

// The response pair of a cell with the three responses it is given (null for none).
BkResponsePair makeResponsePair(BkResponseHello* hello, BkResponseActive* active, BkResponseGoodbye* goodbye)
{
    BkResponsePair pair;
    pair.setResponseHello(hello);
    pair.setResponseActive(active);
    pair.setResponseGoodbye(goodbye);
    return pair;
}

} // namespace

// Fields are zeroed by name, so a timing added to the struct needs its own line here or it keeps
// its old value.
void BkUniverse::UniverseTimings::clear()
{
    collisionDetectionBroadPhase = 0;
    collisionDetectionContactGeneration = 0;
    advanceKinematics = 0;
    solveDynamics = 0;
    integrate = 0;
    applyCollisionRules = 0;
    intersectSubscribers = 0;
    updateSubscribers = 0;
    preStepParts = 0;
    preStepAssemblies = 0;
    preStepAttachments = 0;
    preStepExtensions = 0;
    preCollisionExtensions = 0;
    stepAssemblies = 0;
    stepExtensions = 0;
    postStepParts = 0;
    postStepAssemblies = 0;
    postStepExtensions = 0;
}

// --- construction and destruction --------------------------------------------------------

BkUniverse::BkUniverse(int collisionGeometryMaxCount, int collisionGeometryPairMaxCount,
                       BkMaterialTable* inMaterialTable)
    : BkStepperBase(5), mStepping(false), mCollisionGeometriesMaxCount(0), mWorld(nullptr), mSpace(nullptr),
      mBridge(nullptr), mTimer(false), mFluidInteractionUpdater(nullptr), mGlobalCouplingSolverGroup(-1),
      mMaterialTable(inMaterialTable ? inMaterialTable : new BkMaterialTable()),
      mMaterialTableOwnership(inMaterialTable == nullptr), mIntersectLogging(nullptr),
      mCollisionRulesNextID(BkCollisionRule::InvalidID + 1), mCollisionRulesSuspended(false),
      mCollisionRulesReset(true), mCollisionGeometriesDirty(false), mFirstStep(true), mAssembliesScratchInUse(false),
      mExtensionsScratchInUse(false), mObserversScratchInUse(false)
{
    // Has to precede init, because the space made there relies on the started collision layer.
    BkCollisionDetection_INCREF();
    init(collisionGeometryMaxCount, collisionGeometryPairMaxCount);
    mCollisionRules.reserve(kCollisionRulesReserve);
    mCollisionRulesChanged.reserve(kCollisionRulesReserve);
    mCollisionRulesTemp.reserve(kCollisionRulesReserve);
    mCollisionGeometriesTemp.reserve(kCollisionGeometriesTempReserve);
    // Gravity is stored in the world, so this can only follow init.
    setEarthGravity();
}

void BkUniverse::init(int collisionGeometryMaxCount, int collisionGeometryPairMaxCount)
{
    // The result is not used; the call makes the frame exist before the world is built. The
    // critical-parameter methods later read the time step from it.
    BkFrame::instance();

    mWorld = QodWorldCreate(1, 1);
    if (!mWorld)
        BkFatalError(0, "BkUniverse: the dynamics world cannot be created.\n");
    QodWorldSetUniverse(mWorld, this);
    // In this mode getPartitionerCrossGroupingDepth reports the world's depth; it answers -1 only
    // after a switch to automatic grouping.
    QodWorldSetPartitionGroupingMode(mWorld, kQodPartitionUserGrouping);

    // Group 0 starts equal to the world's own defaults.
    QodGrouping* group0 = QodGroupingGet(mWorld, 0);
    // getSolverParameters copies group 0 into groups made later, so what is written here reaches
    // those as well.
    if (group0) {
        group0->k_params = mWorld->params.k_params;
        group0->bcl_params = mWorld->params.bcl_params;
    }

    setMaxSimultaneousSolverCount(BkThreadGetCPUCount());

    // createSpace may replace the capacities, so the bridge must be sized with the count it
    // returns and not with the parameter.
    const int pairMaxCount = createSpace(collisionGeometryMaxCount, collisionGeometryPairMaxCount);

    setAutoSleep(true);
    mStepping = false;

    // The bridge receives the table, space and world as pointers, so they must exist by now, and
    // setMaterialTable has to tell it when the table changes.
    mBridge = new BkBridge(mMaterialTable, mSpace, mWorld, kContactBufferSize);
    mBridge->setCollisionPairsMaxCount(static_cast<unsigned int>(pairMaxCount));
    // A count still at 0 shows that the list could not be allocated, and a length of 10000 is
    // tried instead.
    if (mBridge->getCollisionPairsMaxCount() == 0) {
        BkWarning(0, "BkUniverse::BkUniverse: no memory for a list of %d pairs; %d is used.\n", pairMaxCount,
                  kDefaultPairCount);
        mBridge->setCollisionPairsMaxCount(kDefaultPairCount);
    }

    // No pointer to these responses is kept here; they are reached through the bridge. Pairs with
    // a sensor get a hello response only, with null for the active and goodbye ones.
    mBridge->setResponse(
        kResponsePart, kResponsePart,
        makeResponsePair(new BkResponseStartBody_Body(), new BkResponseBody_Body(), new BkResponseEndBody_Body()));
    mBridge->setResponse(kResponseSensor, kResponsePart,
                         makeResponsePair(new BkResponseStart_Sensor_Body(), nullptr, nullptr));
    mBridge->setResponse(kResponseSensor, kResponseSensor,
                         makeResponsePair(new BkResponseStart_Sensor_Sensor(), nullptr, nullptr));
    mBridge->setResponse(kResponseParticle, kResponseSensor,
                         makeResponsePair(new BkResponseStart_Sensor_PS(), nullptr, nullptr));
    // Sensor pairs raise events but generate no contacts.
    mBridge->getResponse(kResponsePart, kResponseSensor).mRequest.setContactMaxCount(0);
    // The limit is written into the pair held by the bridge, so it must come after the setResponse
    // calls, which would replace that pair.
    mBridge->getResponse(kResponseSensor, kResponseSensor).mRequest.setContactMaxCount(0);

    // With the variable unset or empty, no logger is made and mIntersectLogging stays null.
    const char* config = getenv(BkIntersectSubscriberLogging::kEnvVariableName);
    if (config && config[0] != '\0') {
        mIntersectLogging = new BkIntersectSubscriberLogging(config);
        // An invalid logger is kept but never subscribed; isLoggingCollisionValid then answers
        // false, and the destructor still deletes it.
        if (mIntersectLogging->isValid()) {
            addIntersectSubscriber(kResponsePart, kResponsePart, kEventFirst, mIntersectLogging, 0);
            addIntersectSubscriber(kResponsePart, kResponsePart, kEventActive, mIntersectLogging, 0);
        }
    }
}

// Creates the space and returns the pair capacity it was really made with, which can differ from
// the one asked for.
int BkUniverse::createSpace(int collisionGeometryMaxCount, int collisionGeometryPairMaxCount)
{
    if (collisionGeometryMaxCount < 1 || collisionGeometryPairMaxCount < 1) {
        BkWarning(0,
                  "BkUniverse::BkUniverse: capacities of %d collision geometries and %d pairs are not positive; "
                  "%d and %d are used.\n",
                  collisionGeometryMaxCount, collisionGeometryPairMaxCount, kDefaultGeometryCount, kDefaultPairCount);
        // Both capacities are replaced even if just one is below 1: a request for 5000 geometries
        // and 0 pairs becomes 2000 and 10000.
        collisionGeometryMaxCount = kDefaultGeometryCount;
        collisionGeometryPairMaxCount = kDefaultPairCount;
    }
    // The space wants an even capacity: an odd count rises by one (the largest int stays below it).
    const long long rounded = (static_cast<long long>(collisionGeometryMaxCount) + 1) & ~1LL;
    // Examples: 7 becomes 8, 8 stays 8, and 2147483647 would round to 2147483648, so it is held at
    // 2147483646. The sum is done in long long because adding 1 to the largest int would overflow.
    mCollisionGeometriesMaxCount = static_cast<unsigned int>(rounded > INT_MAX ? INT_MAX - 1 : rounded);
    mSpace = QocSpaceAxisSortCreate(QocAllAxes, static_cast<int>(mCollisionGeometriesMaxCount),
                                    collisionGeometryPairMaxCount, false);
    if (mSpace)
        return collisionGeometryPairMaxCount;
    // The space refused its memory: a universe without one could not take a geometry.
    BkWarning(0, "BkUniverse::BkUniverse: no memory for %d collision geometries and %d pairs; %d and %d are used.\n",
              collisionGeometryMaxCount, collisionGeometryPairMaxCount, kDefaultGeometryCount, kDefaultPairCount);
    // The stored maximum has to follow the fallback, or it would promise more geometries than the
    // space was created for.
    mCollisionGeometriesMaxCount = kDefaultGeometryCount;
    mSpace = QocSpaceAxisSortCreate(QocAllAxes, kDefaultGeometryCount, kDefaultPairCount, false);
    if (!mSpace)
        BkFatalError(0, "BkUniverse: the collision space cannot be created.\n");
    return kDefaultPairCount;
}

BkUniverse::~BkUniverse()
{
    mStepping = false;
    // The first observer is fetched afresh each round because unregistering changes the container;
    // the loop ends only because unregisterObserver takes the observer out. The callback comes
    // before any teardown, so an observer still finds the universe's contents.
    while (!mObservers.empty()) {
        BkUniverseObserver* observer = *mObservers.begin();
        observer->onUniverseAboutToBeDestroyed();
        unregisterObserver(observer, true);
    }

    // Done while the bridge still exists. This also drops the subscription of the intersect
    // logger, which is deleted further down.
    mBridge->deleteAllUserDynamicsContacts();
    mBridge->removeAllIntersectSubscriber();

    // Objects that refer to others go first: constraints before the parts they join, and the
    // geometries at the end. All of this needs the world and the space alive.
    destroyExtensions();
    destroyAttachments();
    destroyAssemblies();
    destroyConstraints();
    destroyParts();
    destroyCollisionGeometries();

    // The bridge was given pointers to the world, the space and the material table, so it is
    // deleted ahead of them.
    delete mBridge;
    mBridge = nullptr;
    QodWorldDestroy(mWorld);
    mWorld = nullptr;
    QocSpaceDestroy(mSpace);
    mSpace = nullptr;

    delete mFluidInteractionUpdater;
    mFluidInteractionUpdater = nullptr;
    // The flag is true only for a table the constructor made itself; one passed in by the caller
    // is left alone.
    if (mMaterialTableOwnership)
        delete mMaterialTable;
    mMaterialTable = nullptr;
    delete mIntersectLogging;
    mIntersectLogging = nullptr;

    // Comes last because it may end the whole collision layer, which the space and the geometries
    // were using until now.
    BkCollisionDetection_DECREF();
}

// --- contacts --------------------------------------------------------

BkReal BkUniverse::getCollisionSafeTime() const { return mBridge->getCollisionSafeTime(); }

int BkUniverse::getPartPartCollisionRequestMaxIndex() const
{
    return static_cast<int>(mBridge->getPartPartResponseRequestMaxIndex());
}

bool BkUniverse::setPartPartCollisionRequestMaxIndex(int maxIndex)
{
    // Refused before the cast, since -1 as a 32-bit unsigned int would turn into 4294967295.
    if (maxIndex < 0) {
        BkWarning(0, "BkUniverse::setPartPartCollisionRequestMaxIndex: invalid index %d.\n", maxIndex);
        return false;
    }
    return mBridge->setPartPartResponseRequestMaxIndex(static_cast<unsigned int>(maxIndex));
}

// False as well when no logger was requested through the environment.
bool BkUniverse::isLoggingCollisionValid() const { return mIntersectLogging && mIntersectLogging->isValid(); }

// --- settings ----------------------------------------------------------------------------

void BkUniverse::setGravity(BkReal x, BkReal y, BkReal z) { QodWorldSetGravity(mWorld, x, y, z); }

void BkUniverse::getGravity(BkReal g[3]) const { QodWorldGetGravity(mWorld, g); }

BkVector3 BkUniverse::getGravity() const
{
    BkReal g[3];
    getGravity(g);
    return BkVector3(g);
}

// Pulls along negative z, so this setting takes +z as up.
void BkUniverse::setEarthGravity() { setGravity(0, 0, -9.80665); }

void BkUniverse::setAutoSleep(bool on) { QodWorldSetAutoDisable(mWorld, on ? 1 : 0); }

bool BkUniverse::getAutoSleep() const { return QodWorldGetAutoDisable(mWorld) != 0; }

void BkUniverse::resetDynamics() { QodWorldResetDynamics(mWorld); }

// Read from the bridge, so it shows a fallback length where the constructor's argument could not
// be met.
unsigned int BkUniverse::getCollisionGeometryPairMaxCount() const { return mBridge->getCollisionPairsMaxCount(); }

BkMaterial* BkUniverse::getMaterial(const char* inMaterialName) const
{
    return mMaterialTable->getMaterial(inMaterialName);
}

BkContactMaterial* BkUniverse::getContactMaterial(const BkMaterial* m1, const BkMaterial* m2) const
{
    return mMaterialTable->getContactMaterial(m1, m2);
}

void BkUniverse::setMaterialTable(BkMaterialTable* table)
{
    // Every contact-material lookup reads through the table, so the universe always keeps one.
    if (!table) {
        BkWarning(0, "BkUniverse::setMaterialTable: a null material table is refused.\n");
        return;
    }
    // The same table again: deleting it first would hand the bridge a freed table.
    if (table == mMaterialTable)
        return;
    // Only an owned table is deleted. The new one stays the caller's and must outlive its use
    // here, hence the flag is cleared below.
    if (mMaterialTableOwnership)
        delete mMaterialTable;
    mMaterialTable = table;
    mMaterialTableOwnership = false;
    // The bridge has its own pointer to the table; without this call it would keep using the
    // previous one, which may just have been deleted.
    mBridge->setMaterialTable(table);
}

void BkUniverse::dumpMaterialPropertyTable(const char* inFileName) const
{
    // One stream for the whole dump: the table's own dump writes into it.
    DumpFileHelper helper(inFileName);
    mMaterialTable->dump(inFileName);
}

// Not fixed: getSolverParameters can raise it by asking for an index past the end.
int BkUniverse::getSolverParametersCount() const { return mWorld->n_groupings; }

// Returns the parameters of a group, which may create it together with the groups below it. A
// negative index gives null.
BkSolverParameters* BkUniverse::getSolverParameters(int groupingIndex)
{
    if (groupingIndex < 0)
        return nullptr;
    // Read before QodGroupingGet, which can add groups; the difference tells which ones are new.
    // If there were 2 and index 4 raises the count to 5, the loop fills groups 2, 3 and 4. It
    // never starts below 1, so group 0 is not copied onto itself.
    const int before = mWorld->n_groupings;
    QodGrouping* group = QodGroupingGet(mWorld, groupingIndex);
    QodGrouping* group0 = QodGroupingGet(mWorld, 0);
    // New groups start as copies of group 0, not of the world's defaults.
    for (int k = before > 1 ? before : 1; k < mWorld->n_groupings; ++k) {
        QodGrouping* made = QodGroupingGet(mWorld, k);
        made->k_params = group0->k_params;
        made->bcl_params = group0->bcl_params;
    }
    return BkSolverParameters::fromGrouping(group);
}

// Keeps the group's two compliances and derives the rest from the half-life and the current time
// step. The step is read once, so the call must be repeated after the step changes. Like
// getSolverParameters, it can create the group, and it does nothing for a negative index.
void BkUniverse::setCriticalConstraintParameters(int groupingIndex, BkReal halfLife)
{
    BkSolverParameters* parameters = getSolverParameters(groupingIndex);
    if (!parameters)
        return;
    QodcConstraintParameters& p = parameters->getGrouping()->bcl_params;
    QodcSetCriticalConstraintParameters(&p, p.linear_compliance, p.angular_compliance,
                                        BkFrame::instance()->getTimeStep(), halfLife);
}

namespace {

// The critical row parameters of a stiffness at the frame's step; the largest finite double
// stands for a rigid row.
QodcConstraintParameters criticalParameters(const QodWorld* world, BkReal stiffness, BkReal halfLife)
{
    // A stiffness of 1000 gives a compliance of 0.001. DBL_MAX is handled apart because the
    // division would leave a tiny positive number instead of an exact 0.
    const BkReal compliance = stiffness == DBL_MAX ? 0 : 1 / stiffness;
    // Works on a copy, so the world's defaults stay unchanged and supply whatever the call below
    // does not set.
    QodcConstraintParameters p = world->params.bcl_params;
    QodcSetCriticalConstraintParameters(&p, compliance, compliance, BkFrame::instance()->getTimeStep(), halfLife);
    return p;
}

} // namespace

// A pure query: it returns one field of a temporary parameter set and alters neither the world nor
// a group. getCriticalLoss does the same calculation and reads another field.
BkReal BkUniverse::getCriticalDamping(BkReal stiffness, BkReal halfLife) const
{
    return criticalParameters(mWorld, stiffness, halfLife).linear_damping;
}

BkReal BkUniverse::getCriticalLoss(BkReal stiffness, BkReal halfLife) const
{
    return criticalParameters(mWorld, stiffness, halfLife).linear_kinetic_loss;
}

void BkUniverse::setPartitionerCrossGroupingDepth(int depth)
{
    // -1 stands for automatic grouping and leaves the stored depth alone. Any other value also
    // switches back to user grouping, so a depth set after -1 takes effect.
    if (depth == -1) {
        QodWorldSetPartitionGroupingMode(mWorld, kQodPartitionAutoGrouping);
        return;
    }
    QodWorldSetPartitionGroupingMode(mWorld, kQodPartitionUserGrouping);
    QodWorldSetPartitionerCrossGroupingDepth(mWorld, depth);
}

int BkUniverse::getPartitionerCrossGroupingDepth() const
{
    // Mirrors the setter, so a value read here can be passed back to restore the same mode.
    if (QodWorldGetPartitionGroupingMode(mWorld) == kQodPartitionAutoGrouping)
        return -1;
    return QodWorldGetPartitionerCrossGroupingDepht(mWorld);
}

void BkUniverse::setPartitionerMaxSecondarySize(int size) { QodWorldSetPartitionerSecondaryMaxSize(mWorld, size); }

int BkUniverse::getPartitionerMaxSecondarySize() const { return QodWorldGetPartitionerSecondaryMaxSize(mWorld); }

void BkUniverse::setDynamicsMultithreaded(bool on) { QodWorldSetSolverThreaded(mWorld, on ? 1 : 0); }

bool BkUniverse::getDynamicsMultithreaded() const { return QodWorldGetSolverThreaded(mWorld) > 0; }

void BkUniverse::setMaxSimultaneousSolverCount(int c)
{
    // A count of 0 or less is ignored and the previous limit stays.
    if (c > 0)
        mWorld->maxZorFrames = c;
}

int BkUniverse::getMaxSimultaneousSolverCount() const { return mWorld->maxZorFrames; }

void BkUniverse::setSolverPartitionSplitting(SolverPartitionSplittingEnum mode)
{
    mWorld->mSolverPartitionSplitting = mode;
}

BkUniverse::SolverPartitionSplittingEnum BkUniverse::getSolverPartitionSplitting() const
{
    return static_cast<SolverPartitionSplittingEnum>(mWorld->mSolverPartitionSplitting);
}

void BkUniverse::setSolverMaxCouplingIteration(int iter) { QodWorldSetCouplingIterations(mWorld, iter); }

int BkUniverse::getSolverMaxCouplingIteration() const { return QodWorldGetCouplingIterations(mWorld); }

int BkUniverse::getLastPartitionCount() const { return mWorld->partitionOutput.nPartitions; }

void BkUniverse::printDynamicsSolverMemoryUsage() const { QodWorldPrintMemoryUsage(mWorld); }

// --- fluid interaction -------------------------------------------------------------------

BkFluidInteractionUniverseUpdate* BkUniverse::fluidInteractionStepper()
{
    // Created and subscribed to updates on the first request only; later calls return the same
    // object, so it is not subscribed twice.
    if (!mFluidInteractionUpdater) {
        mFluidInteractionUpdater = new BkFluidInteractionUniverseUpdate();
        addUpdateSubscriber(mFluidInteractionUpdater);
    }
    return mFluidInteractionUpdater;
}

const BkFluidInteractionUniverseUpdate* BkUniverse::fluidInteractionStepper() const
{
    // Made on first use, whichever form asks.
    return const_cast<BkUniverse*>(this)->fluidInteractionStepper();
}

void BkUniverse::setFluidInteractionMultithreaded(bool on) { fluidInteractionStepper()->setMultiThreaded(on); }

// Even this query creates and subscribes the updater if there is none, unlike the fluid state
// getters below, which answer 0 or null without making one.
bool BkUniverse::getFluidInteractionMultithreaded() const { return fluidInteractionStepper()->getMultiThreaded(); }

int BkUniverse::getFluidStateCount() const
{
    return mFluidInteractionUpdater ? mFluidInteractionUpdater->getFluidStateCount() : 0;
}

BkFluidState* BkUniverse::getFluidState(int i) const
{
    return mFluidInteractionUpdater ? mFluidInteractionUpdater->getFluidState(i) : nullptr;
}

void BkUniverse::addFluidState(BkFluidState* state)
{
    if (!state)
        return;
    BkUniverse* other = state->getUniverse();
    if (other && other != this) {
        BkInfo(0, "BkUniverse::AddFluidState: A fluid state can only be in one universe at a time. fs was removed "
                  "from other universe.\n");
        // Must run before setUniverse(this): removeFluidState refuses a state whose universe is
        // not its own, and the other updater would then keep it.
        other->removeFluidState(state);
    }
    state->setUniverse(this);
    fluidInteractionStepper()->addFluidState(state);
}

bool BkUniverse::removeFluidState(BkFluidState* state)
{
    // A state that belongs to no universe, or to another one, is left untouched.
    if (!state || state->getUniverse() != this)
        return false;
    state->setUniverse(nullptr);
    // The state's link is already cleared at this point, so false can also mean that the updater
    // did not hold it.
    return mFluidInteractionUpdater && mFluidInteractionUpdater->removeFluidState(state);
}

// --- class identity ----------------------------------------------------------------------

const IDVector& BkUniverse::getIDVector()
{
    // Built once, on the first call, from this class's ID and the base class's list.
    static const IDVector ids = makeIDVector(kBkUniverse_ID, &BkStepperBase::getIDVector());
    return ids;
}

bool BkUniverse::isOfExactClassType(int inType) const { return inType == kBkUniverse_ID; }

// Unlike isOfExactClassType, this also accepts the IDs that come from the base classes.
bool BkUniverse::isOfClassType(int inType) const { return containsClassID(getIDVector(), inType); }

} // namespace Bk
