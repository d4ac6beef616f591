#ifndef BK_UNIVERSE_H
#define BK_UNIVERSE_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// The stepper that owns one simulated world. The frame steps it at priority 5
/// and lists it among its universes. So far it carries what the frame and the
/// dynamics world reach of it: its place among the frame's steppers and the
/// grouping whose solver parameters every secondary partition uses; its phases
/// do nothing yet.

#include "Bk/BkClassID.h"
#include "Bk/BkStepperBase.h"

namespace Bk {

class BkCollisionPairRequest;

/// Takes one reference on the collision layer. The first reference starts it: the framework,
/// the geometry types, the pair tests and distance functions in their fixed order, the default
/// contact tolerance and degeneracy thresholds, and the default pair request. Every universe,
/// collision geometry and geometry shape holds one reference for its whole life.
void BkCollisionDetection_INCREF();
/// Releases one reference; the last one deletes the default pair request and stops the layer.
void BkCollisionDetection_DECREF();

class BkUniverse : public BkStepperBase {
public:
    BkUniverse() : mGlobalCouplingSolverGroup(-1) {}
    ~BkUniverse() override {}

    bool isOfClassType(int inType) const override;
    bool isOfExactClassType(int inType) const override;
    const char* getClassName() const override { return "BkUniverse"; }
    static int getStaticClassType() { return kBkUniverse_ID; }
    static const IDVector& getIDVector();

    /// The default pair request made by the collision layer's start; null while the layer is
    /// not referenced.
    static BkCollisionPairRequest* getDefaultCollisionPairRequest();
    /// The default contact tolerance of new collision models, 0.001 until changed.
    static BkReal getDefaultContactTolerance();
    /// Stores the tolerance; while the collision layer is referenced it also becomes the
    /// layer's default model tolerance and the contact-degeneracy distance (the minimum
    /// cosine stays). Otherwise the next start of the layer takes it.
    static void setDefaultContactTolerance(BkReal newSize);

    /// The grouping of every secondary partition's solver parameters; negative for none.
    int getGlobalCouplingSolverGroup() const { return mGlobalCouplingSolverGroup; }
    void setGlobalCouplingSolverGroup(int group) { mGlobalCouplingSolverGroup = group; }

protected:
    void preUpdateImpl() override {}
    void detectCollisionsImpl(BkReal) override {}
    void advanceKinematicsImpl(BkReal) override {}
    void solveDynamicsImpl(BkReal) override {}
    void revertDynamicsImpl() override {}
    void advanceDynamicsImpl(BkReal) override {}
    void postUpdateImpl() override {}

private:
    int mGlobalCouplingSolverGroup;
};

} // namespace Bk

BK_API_END

#endif
