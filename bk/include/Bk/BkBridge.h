#ifndef BK_BRIDGE_H
#define BK_BRIDGE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkCollisionPairRequest.h"
#include "Bk/BkIntersect.h"
#include "Bk/BkResponsePair.h"
#include "Bk/BkSubscriberListResponseHandler.h"
#include "Bk/BkSymmetricTable.h"
#include "Bk/BkThreadPool.h"
#include "Bk/BkTimer.h"
#include "Bk/BkUniverse.h"

#include <vector>

struct QoPool;
struct QocIntersectResult;
struct QocIntersectThreadedData;
struct QocModel;
struct QocModelPair;
struct QocTriangleList;
struct QocModelPairContainer;
class CxSpace;
struct QodWorld;

namespace Bk {

class BkCollisionGeometry;
class BkContactMaterial;
class BK_INTERNAL HandleCollisionWorkUnit;
class BkDynamicsContact;
class BkPart;
class BkMaterial;
class BkMaterialTable;

/// The join of the collision layer to the dynamics inside one universe. The bridge keeps two
/// symmetric tables that decide what happens to a pair of models: the response table, keyed
/// by the two models' response ids, holds the responses run when the pair starts, for each
/// outcome and when it ends; the request table, keyed by their request ids, holds the
/// contact request a pair starts with. A new bridge holds the reserved request ids with their
/// default requests: sensors get no contacts, wheels and cables few, convex shapes one group
/// among themselves.
///
/// The bridge borrows the universe's material table, space and world. It owns its pair
/// container, its pool of contact buffers ("bridge contact pool 0") and a second pool for
/// the on-demand detection, so that a query made from a subscriber during a step never
/// disturbs the step's buffers. The bridge keeps the universe's intersect subscriber lists
/// as their handler.
class BkBridge : public BkSubscriberListResponseHandler {
public:
    /// The answer of the on-demand detection.
    enum CGTestEnum { kCGCollisionNone = 0, kCGCollidesAndAborted = 1, kCGCollides = 2 };

    /// A bridge over the universe's table, space and world with contact buffers of
    /// inContactBufferSize contacts; no pair container until setCollisionPairsMaxCount.
    BkBridge(BkMaterialTable* inPropertyTable, CxSpace* inSpace, QodWorld* inWorld, unsigned int inContactBufferSize);
    ~BkBridge() override;
    BkBridge(const BkBridge&) = delete;
    BkBridge& operator=(const BkBridge&) = delete;

    // --- materials

    /// The material table the bridge reads contact materials from; the bridge does not own it.
    BkMaterialTable* getMaterialTable() const { return mMaterialTable; }
    void setMaterialTable(BkMaterialTable* table) { mMaterialTable = table; }
    /// The material count of the table minus 1.
    size_t getContactPropertiesMaxIndex() const;
    /// The table's contact material of the two materials.
    const BkContactMaterial* getContactMaterial(BkMaterial* iMat1, BkMaterial* iMat2) const;

    // --- response table

    /// The cell of two response ids; an id outside the table is a fatal index error.
    BkResponsePair& getResponse(unsigned int id1, unsigned int id2) { return mResponseTable.getEntry(id1, id2); }
    const BkResponsePair& getResponse(unsigned int id1, unsigned int id2) const
    {
        return mResponseTable.getEntry(id1, id2);
    }
    /// Stores a copy of the cell, growing the table (new cells copies of inVal) when an id is outside it.
    void setResponse(unsigned int id1, unsigned int id2, const BkResponsePair& inVal);
    /// Grows the table to id1 + 1 ids with default cells; false when it already holds id1.
    bool setResponseMaxIndex(unsigned int id1);
    /// The largest response id.
    unsigned int getResponseMaxIndex() const { return static_cast<unsigned int>(mResponseTable.getMaxIndex()) - 1; }
    /// Whether the active response of (id1, id2) is that of (id1, id1).
    bool haveSameResponseFunction(unsigned int id1, unsigned int id2) const;
    /// A new response id whose cells are copies of templateID's; answers the new id.
    unsigned int getNewResponseIDFromTemplateID(unsigned int templateID);

    // --- request table

    /// The request of two request ids; (id1, id2) and (id2, id1) name the same record. An id
    /// outside the table is a fatal index error.
    BkCollisionPairRequest& getPartPartResponseRequest(unsigned int id1, unsigned int id2)
    {
        return mRequestTable.getEntry(id1, id2);
    }
    const BkCollisionPairRequest& getPartPartResponseRequest(unsigned int id1, unsigned int id2) const
    {
        return mRequestTable.getEntry(id1, id2);
    }
    /// As setResponse, for the request table.
    void setPartPartResponseRequest(unsigned int id1, unsigned int id2, const BkCollisionPairRequest& inVal);
    /// Grows the request table to maxIndex + 1 ids, the new ids taking the non-convex request
    /// and the reserved kinds' defaults against them; false when it already holds maxIndex.
    bool setPartPartResponseRequestMaxIndex(unsigned int maxIndex);
    /// The largest request id.
    unsigned int getPartPartResponseRequestMaxIndex() const
    {
        return static_cast<unsigned int>(mRequestTable.getMaxIndex()) - 1;
    }

    // --- capacities

    /// Replaces the pair container by one of inMaxCount pairs when that exceeds the present capacity.
    void setCollisionPairsMaxCount(unsigned int inMaxCount);
    unsigned int getCollisionPairsMaxCount() const { return mCollisionPairsMaxCount; }
    /// Rebuilds pool 0 with buffers of contactCount contacts and room for bufferCount of them;
    /// no buffer may be in use.
    void setContactBufferSize(unsigned int contactCount, unsigned int bufferCount);
    /// Contacts per buffer of pool 0.
    unsigned int getContactBufferSize() const;
    /// Buffers pool 0 started with.
    unsigned int getContactBufferCount() const;

    // --- the step

    /// One step's pairs: batch by batch of the space's pairs, ends the goodbye pairs, starts
    /// the hello pairs, tests the starting and staying ones over time and hands each outcome
    /// to the pair's active response and to the subscribers of its ids and event.
    void updateContacts(BkReal time);
    /// Ends and starts the pairs of the space's changes without testing them.
    void updateTransitions();
    /// Ends the goodbye pairs and starts the hello pairs of the current batch.
    void handleTransitions();
    /// Tests the current batch and reports its frozen pairs.
    void handleCollisions(BkReal time);
    /// Runs the active response of the pair's cell and notifies the subscribers of one outcome.
    void handlePairResponse(QocModelPair* pair, QocIntersectResult* result,
                            BkUniverse::eIntersectEventType intersectEventType);
    /// Disables every user contact; called after each step.
    void postUpdate();
    /// The on-demand detection of cg's pairs over time, between steps; see CGTestEnum.
    CGTestEnum detectCollisions(BkCollisionGeometry* cg, BkReal time, BkIntersect::IntersectSubscriber* sub);
    /// Gives the staying pairs of the geometry's model the request of their request ids.
    void updatePairsForNewCollisionGeometryRequest(BkCollisionGeometry* cg);
    /// The smallest collision-safe time the last update found.
    BkReal getCollisionSafeTime() const { return mSafeTime; }
    /// Whether updateContacts is running: queries from its subscribers then use its pairs as they are.
    bool isUpdatingContacts() const { return mUpdating; }
    /// Test hook: holds the collision-safe time at a value the test chooses, as a pair test would.
    void setCollisionSafeTimeForTesting(BkReal time) { mSafeTime = time; }

    // --- user dynamics contacts

    /// A contact between the two parts' bodies (a null part is the static world), enabled for
    /// the next step; null when the world has no contact left or position or normal is null.
    BkDynamicsContact* createUserDynamicsContact(BkPart* p0, BkPart* p1, BkContactMaterial* cp, BkReal* position,
                                                 BkReal* normal, BkReal penetration);
    /// Deletes a contact made by createUserDynamicsContact; any other does nothing.
    void deleteUserDynamicsContact(BkDynamicsContact* userContact);
    void deleteAllUserDynamicsContacts();
    const BkArray<BkDynamicsContact*>& getUserDynamicsContacts() const { return mUserDynamicsContacts; }

    // --- intersect subscribers, with the bookkeeping of which pairs need testing

    void addIntersectSubscriber(BkUniverse::ResponseType responseID1, BkUniverse::ResponseType responseID2,
                                BkUniverse::eIntersectEventType eventID, BkUniverse::IntersectSubscriber* inSub,
                                unsigned int priority) override;
    bool removeIntersectSubscriber(BkUniverse::ResponseType responseID1, BkUniverse::ResponseType responseID2,
                                   BkUniverse::eIntersectEventType eventID,
                                   const BkUniverse::IntersectSubscriber* inSub) override;
    void removeAllIntersectSubscriber() override;

    // --- switches

    void setCallBackEnabled(bool on) { mCallBackEnabled = on; }
    /// Switching on ends the dynamics contacts of every pair and grows the pair capacity so
    /// that the space's pairs fit in one batch.
    void setBatchPartPairContact(bool on);
    bool getBatchPartPairContact() const { return mBatchPartPairContact; }
    void setMultithreaded(bool on) { mMultiThreaded = on; }
    bool getMultithreaded() const { return mMultiThreaded; }
    /// The space's threaded broad phase; nothing (false) without a space.
    void setBroadPhaseMultithreaded(bool on);
    bool getBroadPhaseMultithreaded() const;
    void setAcceptNonDynamicPairCollision(bool on) { mAcceptNonDynamicPairCollision = on; }
    bool getAcceptNonDynamicPairCollision() const { return mAcceptNonDynamicPairCollision; }

    /// Seconds spent in intersect subscribers since the last reset.
    BkReal getAccumulatedIntersectSubscriberTime() const { return mAccIntersectSubscriberTime; }
    void resetAccumulatedIntersectSubscriberTime();

    QodWorld* getWorld() const { return mWorld; }

    /// Tests the pairs at positions [startPair, endPair) of the container; the smallest safe time.
    BkReal _handleCollision(int startPair, int endPair, QoPool* contactPool, QocTriangleList* triList,
                            QocIntersectThreadedData* threadedData);
    /// Hands one outcome on; on the host thread at once.
    void _handleFinalPairResponse(QocIntersectThreadedData* threadedData, QocIntersectResult& result,
                                  BkUniverse::eIntersectEventType intersectEventType);
    /// The bridge's user triangle list number cacheIndex.
    QocTriangleList* _getUserTriangleList(int cacheIndex);
    /// Deletes every work unit of the threaded pair tests.
    void clearWorkUnits();

private:
    /// One pass of _handleCollision: its results, batching and pending events.
    struct BK_INTERNAL CollisionPass;
    friend struct CollisionPass;
    /// Runs the end response of the pair's cell.
    void runGoodbye(QocModelPair* pair);
    /// Calls f on every starting and staying pair of the space (and frozen ones with
    /// withFrozen), batch by batch, after the batch's pending starts and ends have run;
    /// answers the batches after which more pairs remained.
    template <typename F> int forEachLivePair(bool withFrozen, F f);
    /// Tests one pair into result, doubling the pool's buffers while the pair fills them;
    /// answers whether the buffers were grown.
    bool testPair(QocModelPair* pair, QocIntersectResult& result, QoPool* pool, BkReal time,
                  QocIntersectResult* accumulation, QocIntersectThreadedData* unitData);
    // --- threaded pair tests
    /// Tests the batch [first, end) on the frame's pool and hands the outcomes on; false when
    /// the batch is to be tested on the host thread.
    bool runThreadedBatch(int first, int end);
    /// Grows the pool slots and triangle lists to the thread count.
    void prepareThreadSlots(int threads);
    /// Defers one outcome of a unit for the host thread.
    void deferPairResponse(QocIntersectThreadedData* data, QocIntersectResult& result, int event);
    /// Hands a unit's deferred outcomes on, in order, on the host thread.
    void handOnDeferred(QocIntersectThreadedData* data);
    /// Restarts every contact pool smaller than the largest at the largest size.
    void equaliseContactPools();
    void destroyThreadState();
    /// Notifies the subscribers of the ids of the pair with a result that holds no contacts.
    void notifyEmpty(QocModelPair* pair, BkUniverse::eIntersectEventType event, bool touch, bool gated);
    bool mUpdateContactForInactiveEntityPairs;
    bool mUpdateContactForSensorSensorPairs;
    bool mUpdateContactForSensorPartPairs;
    bool mAcceptNonDynamicPairCollision; ///< pairs of two sleeping bodies are tested too
    int mNumInactiveEntityPairSubscribers;
    int mNumSensorSensorPairSubscribers;
    int mNumSensorPartPairSubscribers;
    BkMaterialTable* mMaterialTable;                        ///< the universe's table; not owned
    BkSymmetricTable<BkResponsePair> mResponseTable;        ///< cell of each pair of response ids
    BkSymmetricTable<BkCollisionPairRequest> mRequestTable; ///< request of each pair of request ids
    BkArray<QoPool*> mContactPool;                     ///< one pool of contact buffers per thread; entry 0 always made
    unsigned int mCollisionPairsMaxCount;              ///< capacity of mPairs
    QocModelPairContainer* mPairs;                     ///< the container the space fills; owned; null until sized
    CxSpace* mSpace;                                   ///< not owned
    QodWorld* mWorld;                                  ///< not owned
    BkReal mSafeTime;                                  ///< smallest collision-safe time of the last update
    BkReal mTime;                                      ///< the step of the running update
    bool mCallBackEnabled;                             ///< intersect subscribers are notified
    bool mBatchPartPairContact;                        ///< pairs between the same bodies are answered as one
    bool mMultiThreaded;                               ///< pair tests may run on the thread pool
    BkArray<BkDynamicsContact*> mUserDynamicsContacts; ///< contacts made by the host
    BkArray<signed char> mSavedFlags;                  ///< per container position, a pair's flag before its test
    QoPool* mDetectPool;                               ///< buffers of the on-demand detection, apart from the step's
    BkTimer mTimer;                                    ///< times the intersect subscribers
    BkReal mAccIntersectSubscriberTime;                ///< seconds spent in intersect subscribers
    bool mUpdating;                                    ///< updateContacts is running
    QocIntersectThreadedData* mThreadedData;           ///< shared record of threaded batches; owned
    std::vector<HandleCollisionWorkUnit*> mCollisionWorkUnits; ///< one per worker thread; owned
    std::vector<BkThreadPool::WorkUnit*> mQueuedUnits;         ///< the units of the running batch
    std::vector<int> mCutStarts, mCutEnds;                     ///< the slices of the running batch
    int mTriListCount;                                         ///< triangle lists registered with the provider
    bool mThreadedBatch;                                       ///< a threaded batch is running
};

} // namespace Bk

BK_API_END

#endif
