#ifndef BK_UNIVERSE_H
#define BK_UNIVERSE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkClassID.h"
#include "Bk/BkCollisionRule.h"
#include "Bk/BkStdAllocator.h"
#include "Bk/BkStepperBase.h"
#include "Bk/BkTimer.h"
#include "Bk/BkVector3.h"
#include "Bk/SortedVector.h"

#include <stdio.h>

#include <vector>

struct QocModel;
class CxSpace;
struct QodBaseConstraint;
struct QodBody;
struct QodWorld;

namespace Bk {

class BkAssembly;
class BkAttachment;
class BkBridge;
class BkCollisionGeometry;
class BkCollisionGeometryPair;
class BkCollisionPairRequest;
class BkConstraint;
class BkContactMaterial;
class BkDynamicsContact;
class BkDynamicsContactInput;
class BkDynamicsExtension;
class BkDynamicsResponseInput;
class BkFluidInteractionUniverseUpdate;
class BkFluidState;
class BkIntersectResult;
class BkIntersectSubscriberLogging;
class BkMaterial;
class BkMaterialTable;
class BkPart;
class BkResponsePair;
class BkSolverParameters;
class BkUniverseObserver;
class BkUniverseState;

/// Takes one reference on the collision layer. The first reference starts it: the framework,
/// the geometry types, the pair tests and distance functions in their fixed order, the default
/// contact tolerance and degeneracy thresholds, and the default pair request. Every universe,
/// collision geometry and geometry shape holds one reference for its whole life.
void BkCollisionDetection_INCREF();
/// Releases one reference; the last one deletes the default pair request and stops the layer.
void BkCollisionDetection_DECREF();

/// The stepper that owns one simulated world: one dynamics world, one sort-and-sweep
/// broad-phase space, one bridge that turns the space's pair tests into dynamics contacts, a
/// material table, and the sorted lists of every collision geometry, part, constraint,
/// assembly, attachment and dynamics extension added to it. The frame steps it at
/// priority 5.
///
/// Ownership: the universe owns the world, the space, the bridge, the fluid-interaction
/// updater, the contact logger, its material table when it made it, and every object of its
/// six lists (its destructor deletes them). It does not own its update subscribers or
/// observers. Every universe, collision geometry and geometry shape holds one reference on
/// the collision layer for its whole life (BkCollisionDetection_INCREF).
///
/// Objects and the universe are created, changed and destroyed on the host's thread and not
/// during a step; an insertion or removal of a body or model while the universe steps (from
/// a subscriber) warns and proceeds.
class BkUniverse : public BkStepperBase {
public:
    /// The collision events of a pair.
    enum eIntersectEventType {
        kEventActive = 0,
        kEventInactive = 1,
        kEventFirst = 2,
        kEventDisjoint = 3,
        kEventCount = 4
    };
    /// How the world's partitions are solved.
    enum SolverPartitionSplittingEnum {
        kPartitionSplittingAutomatic = 0,
        kPartitionSplittingOnePass = 1,
        kPartitionSplittingGroup = 2
    };
    /// A response id of a collision geometry: which cell of the bridge's response table its pairs use.
    typedef int ResponseType;
    static constexpr ResponseType kResponsePart = 0;
    static constexpr ResponseType kResponseSensor = 1;
    static constexpr ResponseType kResponseParticle = 2;
    static constexpr ResponseType kResponseSphParticle = 3;
    static constexpr ResponseType kResponseUser = 4;
    /// The largest predefined response id.
    static constexpr ResponseType kMaxResponseID = 4;

    /// The durations of the pieces of the last step, in milliseconds.
    struct UniverseTimings {
        UniverseTimings() { clear(); }
        /// Every piece back to 0.
        void clear();

        BkReal collisionDetectionBroadPhase;
        BkReal collisionDetectionContactGeneration; ///< includes the intersect subscribers
        BkReal advanceKinematics;
        BkReal solveDynamics;
        BkReal integrate;
        BkReal applyCollisionRules;
        BkReal intersectSubscribers;
        BkReal updateSubscribers;
        BkReal preStepParts;
        BkReal preStepAssemblies;
        BkReal preStepAttachments;
        BkReal preStepExtensions;
        BkReal preCollisionExtensions;
        BkReal stepAssemblies;
        BkReal stepExtensions;
        BkReal postStepParts;
        BkReal postStepAssemblies;
        BkReal postStepExtensions;
    };

    /// The host's per-step hook, called once per step after contact generation, in the order
    /// of subscription, while the universe steps. It must not add or remove update subscribers.
    class UpdateSubscriber {
    public:
        virtual ~UpdateSubscriber() {}
        virtual void update(BkUniverse* universe) = 0;
        virtual void reset() {}
    };

    /// A receiver of collision events, called by the bridge.
    class IntersectSubscriber {
    public:
        virtual ~IntersectSubscriber() {}
        virtual void notifyDisjoint(eIntersectEventType eventType, BkIntersectResult* result) = 0;
        virtual void notifyIntersect(eIntersectEventType eventType, BkIntersectResult* result,
                                     BkDynamicsResponseInput* response) = 0;
    };

    /// A walk over the parts of the world's enabled bodies that stand for themselves: root
    /// bodies and bodies whose part is applied dynamic. It survives the current body being
    /// disabled; when the saved next one is disabled as well the walk ends with a warning.
    class DynamicPartIterator {
    public:
        /// The end iterator.
        DynamicPartIterator() : mBody(nullptr), mNextBody(nullptr) {}
        /// From the part's body; the end iterator for a null part or one in no universe.
        explicit DynamicPartIterator(BkPart* part);

        /// The part of the current body, null at the end.
        BkPart* operator*() const;
        DynamicPartIterator& operator++();
        DynamicPartIterator operator++(int);
        bool operator==(const DynamicPartIterator& other) const { return mBody == other.mBody; }
        bool operator!=(const DynamicPartIterator& other) const { return mBody != other.mBody; }

    private:
        void next();
        bool standsForItself() const;

        QodBody* mBody;     ///< the current body, null at the end
        QodBody* mNextBody; ///< the body that followed it when it was reached
    };

    /// A walk over the constraints of the world's enabled records, contacts skipped. It
    /// survives the current record being disabled; when the saved next one is disabled as well
    /// the walk ends with a warning. A record without a constraint object reads as null.
    class EnabledConstraintsIterator {
    public:
        /// The end iterator.
        EnabledConstraintsIterator() : mConstraint(nullptr), mNextConstraint(nullptr) {}
        /// From the constraint's record; the end iterator unless the constraint is in a
        /// universe and enabled.
        explicit EnabledConstraintsIterator(BkConstraint* constraint);

        /// The constraint of the current record, null at the end (and for an owner-less record).
        BkConstraint* operator*() const;
        EnabledConstraintsIterator& operator++();
        EnabledConstraintsIterator operator++(int);
        bool operator==(const EnabledConstraintsIterator& other) const { return mConstraint == other.mConstraint; }
        bool operator!=(const EnabledConstraintsIterator& other) const { return mConstraint != other.mConstraint; }

    private:
        friend class BkUniverse;
        QodBaseConstraint* mConstraint;     ///< the current record, null at the end
        QodBaseConstraint* mNextConstraint; ///< the record that followed it when it was reached
    };

    /// A walk over the contact records of the world's enabled list, each seen as the
    /// BkDynamicsContact it is. Disabling a contact takes it out of the walk.
    class DynamicsContactIterator {
    public:
        /// The end iterator.
        DynamicsContactIterator() : m_pContact(nullptr) {}
        /// At the given contact record.
        explicit DynamicsContactIterator(QodBaseConstraint* contact) : m_pContact(contact) {}

        /// The current contact, null at the end.
        BkDynamicsContact* operator*() const;
        /// To the next contact after the current record in the enabled list, or the end.
        DynamicsContactIterator& operator++();
        DynamicsContactIterator operator++(int);
        bool operator==(const DynamicsContactIterator& other) const { return m_pContact == other.m_pContact; }
        bool operator!=(const DynamicsContactIterator& other) const { return m_pContact != other.m_pContact; }

    private:
        QodBaseConstraint* m_pContact; ///< the current contact record, null at the end
    };

    typedef SortedVector<BkCollisionGeometry*> CollisionGeometryContainer;
    typedef SortedVector<BkPart*> PartContainer;
    typedef SortedVector<BkConstraint*> ConstraintContainer;
    typedef SortedVector<BkAssembly*> AssemblyContainer;
    typedef SortedVector<BkAttachment*> AttachmentContainer;
    typedef SortedVector<BkDynamicsExtension*> ExtensionContainer;
    typedef SortedVector<BkUniverseObserver*> ObserverContainer;
    typedef std::vector<BkCollisionRule, BkStdAllocator<BkCollisionRule>> CollisionRuleVector;

    /// A universe with a space for collisionGeometryMaxCount geometries (an odd count rounded
    /// up to even) and a bridge for collisionGeometryPairMaxCount pairs, over the host's
    /// material table or, for null, one of its own. Capacities that are not positive, or whose
    /// space cannot be allocated, are refused with a warning and 2000 and 10000 are used.
    BkUniverse(int collisionGeometryMaxCount, int collisionGeometryPairMaxCount, BkMaterialTable* inMaterialTable);
    /// Tells the observers, deletes the contents, then the bridge, world and space. It does
    /// not take the universe out of the frame: remove it first.
    ~BkUniverse() override;
    BkUniverse(const BkUniverse&) = delete;
    BkUniverse& operator=(const BkUniverse&) = delete;

    /// Whether the object is of the class with the given id or derives from it, and whether it is of exactly that
    /// class.
    bool isOfClassType(int inType) const override;
    bool isOfExactClassType(int inType) const override;
    const char* getClassName() const override { return "BkUniverse"; }
    static int getStaticClassType() { return kBkUniverse_ID; }
    static const IDVector& getIDVector();

    /// The dynamics world and the collision bridge the universe owns.
    QodWorld* getQodWorld() const { return mWorld; }
    BkBridge* getBridge() const { return mBridge; }
    /// True from the start of collision detection to the end of integration of a step.
    bool getStepping() const { return mStepping; }

    // --- the collision layer's defaults

    /// The default pair request made by the collision layer's start; null while the layer is
    /// not referenced.
    static BkCollisionPairRequest* getDefaultCollisionPairRequest();
    /// The default contact tolerance of new collision models, 0.001 until changed.
    static BkReal getDefaultContactTolerance();
    /// Stores the tolerance; while the collision layer is referenced it also becomes the
    /// layer's default model tolerance and the contact-degeneracy distance (the minimum
    /// cosine stays). Otherwise the next start of the layer takes it.
    static void setDefaultContactTolerance(BkReal tolerance);

    // --- contents: add returns false for null or an object already held and takes the
    // object from its previous universe; remove returns the object or null; destroy removes
    // and deletes (false when not held, true for null); destroy-all deletes every element.

    bool addCollisionGeometry(BkCollisionGeometry* geometry);
    BkCollisionGeometry* removeCollisionGeometry(BkCollisionGeometry* geometry);
    bool destroyCollisionGeometry(BkCollisionGeometry* geometry);
    void destroyCollisionGeometries();
    const CollisionGeometryContainer& getCollisionGeometries() const { return mCollisionGeometries; }

    bool addPart(BkPart* part);
    BkPart* removePart(BkPart* part);
    bool destroyPart(BkPart* part);
    void destroyParts();
    const PartContainer& getParts() const { return mParts; }

    bool addConstraint(BkConstraint* constraint);
    BkConstraint* removeConstraint(BkConstraint* constraint);
    bool destroyConstraint(BkConstraint* constraint);
    void destroyConstraints();
    const ConstraintContainer& getConstraints() const { return mConstraints; }

    bool addAssembly(BkAssembly* assembly);
    BkAssembly* removeAssembly(BkAssembly* assembly);
    bool destroyAssembly(BkAssembly* assembly);
    /// Deletes the first assembly until none is left: an assembly's destruction may take
    /// others with it.
    void destroyAssemblies();
    const AssemblyContainer& getAssemblies() const { return mAssemblies; }

    bool addAttachment(BkAttachment* attachment);
    BkAttachment* removeAttachment(BkAttachment* attachment);
    bool destroyAttachment(BkAttachment* attachment);
    void destroyAttachments();
    const AttachmentContainer& getAttachments() const { return mAttachments; }

    bool addExtension(BkDynamicsExtension* extension);
    BkDynamicsExtension* removeExtension(BkDynamicsExtension* extension);
    bool destroyExtension(BkDynamicsExtension* extension);
    /// Deletes the first extension until none is left.
    void destroyExtensions();
    const ExtensionContainer& getExtensions() const { return mExtensions; }

    // --- hooks of parts and collision geometries

    /// Puts the body into the world (warning while stepping).
    void insertQodBody(QodBody* body);
    /// Disables the body's enabled contacts and takes it out of the world (warning while stepping).
    void removeQodBody(QodBody* body);
    /// Puts the model into the space and answers its success (warning while stepping); false
    /// for null.
    bool insertQocModel(QocModel* model);
    /// Takes the model out of the space, ending its pairs at once; answers its success
    /// (warning while stepping); false for null.
    bool removeQocModel(QocModel* model);
    /// Refreshes the absolute transforms of every part's collision geometries.
    void updateCollisionGeometryTransforms();

    // --- iterators

    DynamicPartIterator dynamicPartBegin() const;
    DynamicPartIterator dynamicPartEnd() const { return DynamicPartIterator(); }
    /// The world's enabled constraints, contacts left out.
    EnabledConstraintsIterator enabledConstraintsBegin() const;
    EnabledConstraintsIterator enabledConstraintsEnd() const { return EnabledConstraintsIterator(); }
    /// The first enabled contact of the world; the end iterator when there is none.
    DynamicsContactIterator dynamicsContactBegin() const;
    DynamicsContactIterator dynamicsContactEnd() const { return DynamicsContactIterator(); }

    // --- update and intersect subscribers

    /// Appends the subscriber (twice added, twice called); null is refused with a warning.
    void addUpdateSubscriber(UpdateSubscriber* sub);
    /// Removes the first occurrence; nothing when absent.
    void removeUpdateSubscriber(UpdateSubscriber* sub);
    bool containsUpdateSubscriber(UpdateSubscriber* sub) const;
    int getUpdateSubscriberCount() const { return static_cast<int>(mUpdateSubscriberList.size()); }
    /// Entry i, null at or past the count; a negative index is the array's range error.
    UpdateSubscriber* getUpdateSubscriber(int i) const;

    void addIntersectSubscriber(ResponseType responseID1, ResponseType responseID2, eIntersectEventType eventID,
                                IntersectSubscriber* inSub, unsigned int priority);
    bool removeIntersectSubscriber(ResponseType responseID1, ResponseType responseID2, eIntersectEventType eventID,
                                   const IntersectSubscriber* inSub);
    /// The subscriber's position in the list of the ids and event; -1 when there is no such
    /// list or it does not hold the subscriber.
    int getIntersectSubscriberPriority(ResponseType responseID1, ResponseType responseID2, eIntersectEventType eventID,
                                       const IntersectSubscriber* inSub) const;

    /// The pieces of the last step.
    const UniverseTimings& getUniverseTimings() const { return mUniverseTimings; }

    // --- saved states (BkUniverseState.cpp)

    /// A new snapshot of every object, the gravity and the pair requests' contact counts,
    /// owned by the caller.
    BkUniverseState* createState() const;
    /// Puts a state taken from this universe back, regenerates the contacts and tells the
    /// observers; false for null or another universe's state.
    bool restoreState(BkUniverseState* state);

    // --- observers

    /// Registers the observer once; with fakeAddContent the present contents are replayed
    /// to it as additions. Null does nothing.
    void registerObserver(BkUniverseObserver* observer, bool fakeAddContent);
    /// Unregisters the observer; with fakeRemoveContent the present contents are replayed to
    /// it as removals. Null or an unknown observer does nothing.
    void unregisterObserver(BkUniverseObserver* observer, bool fakeRemoveContent);

    // --- collision rules and pair enabling (BkUniverseCollisionRules.cpp)
    //
    // Rules are kept sorted (BkCollisionRule::operator<) and take effect at the next collision
    // detection; the first rule that applies to a pair of geometries of different parts
    // decides. The direct pair operations change the space's pair flags at once.

    typedef std::vector<BkCollisionRule::Identifier, BkStdAllocator<BkCollisionRule::Identifier>> CollisionRuleIDVector;

    /// Adds a copy with a new identifier (from 1, never reused) and answers the identifier.
    BkCollisionRule::Identifier addCollisionRule(const BkCollisionRule& rule);
    /// The same for each rule in order; the identifiers in the same order.
    CollisionRuleIDVector addCollisionRules(const CollisionRuleVector& rules);
    /// Removes the rules with that identifier; an unknown one does nothing.
    void removeCollisionRule(BkCollisionRule::Identifier id);
    void removeCollisionRules(const CollisionRuleIDVector& ids);
    void removeCollisionRules();
    const CollisionRuleVector& getCollisionRules() const { return mCollisionRules; }
    /// While suspended no rule is applied; suspending makes every rule apply afresh after.
    void setCollisionRulesSuspended(bool suspended);
    bool isCollisionRulesSuspended() const { return mCollisionRulesSuspended; }
    /// Enables and disables space pairs for the rules that changed and the dirty geometries.
    void stepCollisionRules();
    /// A geometry marked itself dirty: the rules are re-applied for it at the next step when
    /// some rule concerns it; otherwise its flag is cleared at once.
    void collisionGeometryDirty(BkCollisionGeometry* geometry);

    /// False for null, collision disabled, the first model in no space or the two in
    /// different spaces; otherwise the space's answer.
    bool enablePairIntersect(BkCollisionGeometry* g1, BkCollisionGeometry* g2);
    bool disablePairIntersect(BkCollisionGeometry* g1, BkCollisionGeometry* g2);
    void enablePairIntersect(BkCollisionGeometry* g, BkPart* p);
    void disablePairIntersect(BkCollisionGeometry* g, BkPart* p);
    void enablePairIntersect(BkPart* p1, BkPart* p2);
    void disablePairIntersect(BkPart* p1, BkPart* p2);
    /// The geometry with each part of the tree; the disabling form skips a part-less geometry.
    void enablePairIntersect(BkAssembly* a, BkCollisionGeometry* g);
    void disablePairIntersect(BkAssembly* a, BkCollisionGeometry* g);
    void enablePairIntersect(BkAssembly* a, BkPart* p);
    void disablePairIntersect(BkAssembly* a, BkPart* p);
    void enablePairIntersect(BkAssembly* a1, BkAssembly* a2);
    void disablePairIntersect(BkAssembly* a1, BkAssembly* a2);
    /// Every pair of the geometry's model (of each geometry of the part) at once.
    void enablePairsWith(BkCollisionGeometry* g);
    void disablePairsWith(BkCollisionGeometry* g);
    void enablePairsWith(BkPart* p);
    void disablePairsWith(BkPart* p);
    /// Every pair of two geometries whose parts are not dynamic.
    void enableKinematicPairs();
    void disableKinematicPairs();
    void enableAllPairs();
    void disableAllPairs();
    /// False when either has collision disabled; otherwise the space's flag.
    bool getPairIntersectEnabled(BkCollisionGeometry* g1, BkCollisionGeometry* g2) const;
    /// The space's count of enabled pairs.
    int getPairEnabledCount() const;

    /// Whether the space's bounds of the two overlap (some geometry of each).
    bool isPairNearby(BkCollisionGeometry* g1, BkCollisionGeometry* g2) const;
    bool isPairNearby(BkPart* p1, BkPart* p2) const;
    bool isPairNearby(BkAssembly* a, BkPart* p) const;
    bool isPairNearby(BkAssembly* a1, BkAssembly* a2) const;

    // --- contacts
    /// The bridge's collision-safe time of the last contact update.
    BkReal getCollisionSafeTime() const;
    /// The largest request id of the bridge's request table, and growing it.
    int getPartPartCollisionRequestMaxIndex() const;
    bool setPartPartCollisionRequestMaxIndex(int maxIndex);
    /// True when the contact logger exists and has its log file open.
    bool isLoggingCollisionValid() const;

    // --- contacts, responses and collision switches, forwarded to the bridge and the space

    /// A contact placed by hand between two parts (one may be null: the static world), acting
    /// in the next step only and listed until deleted; null when neither part is dynamic here.
    BkDynamicsContact* createUserDynamicsContact(BkPart* p0, BkPart* p1, BkContactMaterial* cp, BkReal* position,
                                                 BkReal* normal, BkReal penetrationDepth);
    void deleteUserDynamicsContact(BkDynamicsContact* contact);
    void deleteAllUserDynamicsContacts();
    const BkArray<BkDynamicsContact*>& getUserDynamicsContacts() const;
    /// Makes the contacts match the present positions at once, outside a step; sleeping
    /// parts are woken for it and sent back to sleep, and every update subscriber is reset.
    void resetContacts(bool intersectSubscriberEnabled);
    /// Refused with a warning while stepping or for a zero value.
    void setContactBufferSize(unsigned int contactCount, unsigned int bufferCount);
    void getContactBufferSize(unsigned int& contactCount, unsigned int& bufferCount) const;
    /// Turning merging on regenerates the contacts first.
    void setPartPairContactMergingEnabled(bool on);
    bool getPartPairContactMergingEnabled() const;
    void setResponsePairMaxIndex(int maxIndex);
    int getResponsePairMaxIndex() const;
    BkResponsePair& getResponsePair(ResponseType id1, ResponseType id2);
    const BkResponsePair& getResponsePair(ResponseType id1, ResponseType id2) const;
    void setResponsePair(ResponseType id1, ResponseType id2, const BkResponsePair& pair);
    bool haveSameResponseFunction(ResponseType id1, ResponseType id2) const;
    ResponseType getNewResponseIDFromTemplateID(ResponseType templateID);
    /// The request of two request ids, the table grown first to hold both.
    BkCollisionPairRequest& getPartPartCollisionPairRequest(int id0, int id1);
    /// A new request id that collides with every id, itself included, as templateID does.
    int getNewPartPartCollisionRequestID(int templateID);
    BkCollisionPairRequest& getSensorPartCollisionPairRequest();
    BkCollisionPairRequest& getSensorSensorCollisionPairRequest();
    /// The dynamics contacts of the space's pair of the two geometries (none without one).
    BkDynamicsContactInput getDynamicsContactInputOnPair(BkCollisionGeometry* cg1, BkCollisionGeometry* cg2) const;
    /// The space's pair of the two geometries; null without one or with collision disabled.
    BkCollisionGeometryPair* getCollisionGeometryPair(BkCollisionGeometry* cg1, BkCollisionGeometry* cg2) const;
    void setCollisionMultithreaded(bool on);
    void setCollisionIntersectMultithreaded(bool on);
    bool getCollisionIntersectMultithreaded() const;
    void setCollisionBroadPhaseMultithreaded(bool on);
    bool getCollisionBroadPhaseMultithreaded() const;
    void setAcceptNonDynamicPairCollision(bool on);
    bool getAcceptNonDynamicPairCollision() const;
    /// Switches a valid contact logger on or off; false when there is none.
    bool setLoggingCollision(bool iEnable);

    // --- diagnostics

    /// Text dump of the parts, constraints, solver groups in use, default sleep thresholds
    /// and material table into the shared dump file (standard error for a null name).
    void printContent(const char* fileName) const override;
    /// Warns on standard error of inertia and mass ratios that tend to make a simulation unstable.
    void verifyUniverseContent() const;
    /// Reports on standard error the dynamics settings of parts and constraints that look
    /// wrong, each line prefixed by caller; a level above 1 also lists motors, locks and
    /// unlimited coordinates.
    void verifyDynamics(const char* caller, int level) const;
    /// One geometry of the dump at the given nesting depth; composites list their children.
    void printCollisionGeometryContent(FILE* stream, const BkCollisionGeometry* geometry, int depth) const;

    // --- settings

    /// The world's gravity.
    void setGravity(const BkVector3& g) { setGravity(g[0], g[1], g[2]); }
    void setGravity(BkReal x, BkReal y, BkReal z);
    void getGravity(BkReal g[3]) const;
    BkVector3 getGravity() const;
    /// Gravity (0, 0, -9.80665).
    void setEarthGravity();
    void setAutoSleep(bool on);
    bool getAutoSleep() const;
    void resetDynamics();

    /// The even capacity given to the space.
    unsigned int getCollisionGeometryMaxCount() const { return mCollisionGeometriesMaxCount; }
    /// The bridge's pair capacity.
    unsigned int getCollisionGeometryPairMaxCount() const;

    /// The material of the name and the contact material of two materials, both from the material table, and the table
    /// itself.
    BkMaterial* getMaterial(const char* inMaterialName) const;
    BkContactMaterial* getContactMaterial(const BkMaterial* m1, const BkMaterial* m2) const;
    BkMaterialTable* getMaterialTable() const { return mMaterialTable; }
    /// Uses the host's table from now on (deleting the universe's own); null is refused with
    /// a warning and the same table again changes nothing.
    void setMaterialTable(BkMaterialTable* table);
    /// Dumps the material table into the file (standard error for null).
    void dumpMaterialPropertyTable(const char* inFileName) const;

    /// The number of solver groups of the world.
    int getSolverParametersCount() const;
    /// Solver group groupingIndex; groups made by the call start as copies of group 0.
    /// Null for a negative index.
    BkSolverParameters* getSolverParameters(int groupingIndex);
    /// Sets the group's row damping and kinetic loss to their critical values for its
    /// compliances, the frame's time step and halfLife.
    void setCriticalConstraintParameters(int groupingIndex, BkReal halfLife);
    /// The critical damping (loss) of a row of the stiffness (compliance 0 for the largest
    /// finite double) at the frame's time step and halfLife; nothing is stored.
    BkReal getCriticalDamping(BkReal stiffness, BkReal halfLife) const;
    BkReal getCriticalLoss(BkReal stiffness, BkReal halfLife) const;

    /// -1 turns grouping by solver group off; any other depth turns it on with that depth.
    void setPartitionerCrossGroupingDepth(int depth);
    int getPartitionerCrossGroupingDepth() const;
    void setPartitionerMaxSecondarySize(int size);
    int getPartitionerMaxSecondarySize() const;
    void setDynamicsMultithreaded(bool on);
    bool getDynamicsMultithreaded() const;
    /// The most solvers run at once; 0 or less is ignored.
    void setMaxSimultaneousSolverCount(int c);
    int getMaxSimultaneousSolverCount() const;
    void setSolverPartitionSplitting(SolverPartitionSplittingEnum mode);
    SolverPartitionSplittingEnum getSolverPartitionSplitting() const;
    void setSolverMaxCouplingIteration(int iter);
    int getSolverMaxCouplingIteration() const;
    /// The grouping of every secondary partition's solver parameters; negative for none.
    void setGlobalCouplingSolverGroup(int group) { mGlobalCouplingSolverGroup = group; }
    int getGlobalCouplingSolverGroup() const { return mGlobalCouplingSolverGroup; }
    /// Partitions of the world's last partitioning.
    int getLastPartitionCount() const;
    void printDynamicsSolverMemoryUsage() const;

    /// The fluid-interaction updater, made and subscribed on first use.
    BkFluidInteractionUniverseUpdate* fluidInteractionStepper();
    const BkFluidInteractionUniverseUpdate* fluidInteractionStepper() const;
    /// The fluid updater's multithreaded flag; the number of fluid states and the one at index i, 0 and null without an
    /// updater.
    void setFluidInteractionMultithreaded(bool on);
    bool getFluidInteractionMultithreaded() const;
    int getFluidStateCount() const;
    BkFluidState* getFluidState(int i) const;
    /// Takes the state (from another universe, with a notice); null does nothing.
    void addFluidState(BkFluidState* state);
    /// False unless the state belongs to this universe.
    bool removeFluidState(BkFluidState* state);

    // --- the stepper's hooks

    /// Puts the saved user forces of every dynamic part back for a substep.
    void restoreExternalForcesForSubstepping() override;

protected:
    /// Creates the world, space, bridge, responses and logger; called once by the constructor.
    void init(int collisionGeometryMaxCount, int collisionGeometryPairMaxCount);
    /// Makes the space for the capacities, or for the default ones (with a warning) when they
    /// are not positive or the space refuses its memory; returns the pair capacity it took.
    int createSpace(int collisionGeometryMaxCount, int collisionGeometryPairMaxCount);

    void preUpdateImpl() override;
    void detectCollisionsImpl(BkReal timeStep) override;
    void advanceKinematicsImpl(BkReal timeStep) override;
    void solveDynamicsImpl(BkReal timeStep) override;
    void revertDynamicsImpl() override;
    void advanceDynamicsImpl(BkReal timeStep) override;
    void postUpdateImpl() override;

private:
    /// A copy of a list for a walk that its objects may change, in storage the universe keeps
    /// between steps; a nested walk of the same list gets storage of its own.
    template <typename Container> class ScratchCopy;

    // Called with the library's own lambdas: its instances stay inside the library.
    template <typename Notify> BK_INTERNAL void notifyObservers(Notify notify);
    void replayContent(BkUniverseObserver* observer, bool added);
    template <typename T>
    bool addContent(SortedVector<T*>& list, T* object, T* (BkUniverse::*removeFromOther)(T*),
                    void (BkUniverseObserver::*added)(T*));
    template <typename T> T* removeContent(SortedVector<T*>& list, T* object, void (BkUniverseObserver::*removed)(T*));
    template <typename T> bool destroyContent(T* (BkUniverse::*remove)(T*), T* object);
    template <typename T> static void destroyCopyOf(const SortedVector<T*>& list);
    template <typename T> static void destroyFirstUntilEmpty(const SortedVector<T*>& list);
    /// The warning of a body or model hook called while the universe steps.
    void warnIfStepping(const char* operation) const;
    /// Enables or disables the pairs of the geometries in the list by the rules in force.
    void applyCollisionRules(const CollisionGeometryContainer& geometries, bool firstStep, bool allDirty);
    /// The parts of the assembly, then of its sub-assemblies, depth first.
    static void gatherParts(const BkAssembly* assembly, std::vector<BkPart*, BkStdAllocator<BkPart*>>& parts);

    BkArray<UpdateSubscriber*> mUpdateSubscriberList; ///< in order of addition; not owned
    bool mStepping;                                   ///< inside the collision-to-integration phases
    unsigned int mCollisionGeometriesMaxCount;        ///< capacity given to the space
    QodWorld* mWorld;
    CxSpace* mSpace;
    BkBridge* mBridge;
    BkTimer mTimer;                                             ///< times each piece of a step
    UniverseTimings mUniverseTimings;                           ///< pieces of the last step, ms
    BkFluidInteractionUniverseUpdate* mFluidInteractionUpdater; ///< made on first use, or null
    int mGlobalCouplingSolverGroup;                             ///< -1: each partition its own
    BkMaterialTable* mMaterialTable;
    bool mMaterialTableOwnership;                    ///< the universe made the table
    BkIntersectSubscriberLogging* mIntersectLogging; ///< contact logger, or null
    CollisionGeometryContainer mCollisionGeometries;
    PartContainer mParts;
    ConstraintContainer mConstraints;
    AssemblyContainer mAssemblies;
    AttachmentContainer mAttachments;
    ExtensionContainer mExtensions;
    CollisionRuleVector mCollisionRules;        ///< rules in force, sorted
    CollisionRuleVector mCollisionRulesChanged; ///< rules added or removed since the last step
    CollisionRuleVector mCollisionRulesTemp;    ///< scratch of the rule application
    BkCollisionRule::Identifier mCollisionRulesNextID;
    bool mCollisionRulesSuspended;                       ///< rules not applied while true
    bool mCollisionRulesReset;                           ///< all rules applied afresh at the next step
    bool mCollisionGeometriesDirty;                      ///< some geometry was marked dirty
    CollisionGeometryContainer mCollisionGeometriesTemp; ///< scratch of dirty geometries
    bool mFirstStep;                                     ///< true until the first post-update ends
    ObserverContainer mObservers;                        ///< not owned

    // Storage of the walks on a copy, kept so that a steady step allocates nothing.
    AssemblyContainer mAssembliesScratch;
    ExtensionContainer mExtensionsScratch;
    ObserverContainer mObserversScratch;
    bool mAssembliesScratchInUse;
    bool mExtensionsScratchInUse;
    bool mObserversScratchInUse;
};

} // namespace Bk

BK_API_END

#endif
