/*
 * Checks what shapes have in common through BkGeometry: cached mass properties, class ids,
 * material maps, owner lists, record queries and lifetime. Most tests run a table of cases or
 * maker functions through the same base-class calls, so a kind that answers differently shows up
 * as a failing row. Reference counts, live memory blocks and the state of the collision layer
 * serve as evidence of ownership. Several tests depend on state shared by the process: the layer
 * runs while a shape exists, class-id lists persist once built, and the file search path stays
 * until it is destroyed. Order therefore matters within those tests, and a shape left alive
 * elsewhere would disturb them.
 */
#include "Bk/BkGeometry.h"

#include "Bk/BkBox.h"
#include "Bk/BkBoxHole.h"
#include "Bk/BkCapsule.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkCollisionPairRequest.h"
#include "Bk/BkConvexMesh.h"
#include "Bk/BkCylinder.h"
#include "Bk/BkCylinderHole.h"
#include "Bk/BkHeightField.h"
#include "Bk/BkLevelSet.h"
#include "Bk/BkMaterial.h"
#include "Bk/BkMaterialTable.h"
#include "Bk/BkPlane.h"
#include "Bk/BkSmartPtr.h"
#include "Bk/BkSphere.h"
#include "Bk/BkSphereHole.h"
#include "Bk/BkTriangleMeshBVTree.h"
#include "Bk/BkTriangleMeshUVGrid.h"
#include "Bk/BkUniverse.h"
#include "QoFile.h"
#include "QocFramework.h"

#include "BkGeometryTestUtil.h"
#include "MessageCapture.h"
#include "CountingMemoryTable.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include <functional>
#include <string>
#include <vector>

using namespace Bk;
using BkGeometryTest::kPi;

namespace {

// Reads the cached mass properties of any shape.
struct CachedMass : BkGeometry {
    // Naming the member through CachedMass satisfies the access check for a protected member, yet
    // the expression is still a pointer to member of BkGeometry. It can therefore be applied to
    // any shape without a cast, and reading this way does not trigger the computation that
    // getVolume would.
    static BkReal volume(const BkGeometry& g) { return g.*(&CachedMass::mVolume); }
    static bool computed(const BkGeometry& g) { return g.*(&CachedMass::mMassPropertiesComputed); }
};

// The smallest concrete level set: the level-set base leaves clone to its classes.
class TestLevelSet : public BkLevelSet {
public:
    // Gives a fresh default object rather than a copy of this one's state; the caller owns it.
    BkGeometry* clone() const override { return new TestLevelSet; }
    BkReal computeCurvatureAtVertex(const MicroCell*, MicroCell::eVertexID) const override { return 0; }
    BkVector3 computeGradientAtVertex(const MicroCell*, MicroCell::eVertexID) const override { return BkVector3(); }

protected:
    // The overrides from here on do nothing or return 0. They exist so that the class can be
    // instantiated, and the tests use it just for its identity and its request id.
    void _updateDistanceFieldImplementation(size_t, eBooleanOpType, BkGeometry*, const BkTransform&,
                                            const BkBoundingBox&) override
    {}
    size_t _createDistanceFieldDataImplementation(BkHashGrid3D*) const override { return 0; }
    void _triangulateImplementation(const MicroCell*, BkReal, BkReal, const CSGNode*,
                                    MicroCellTriangulation*) const override
    {}
};

// Declares no class id of its own, so it has to be recognised everywhere as its base: id 303 and
// the non-convex request.
class DerivedHeightField : public BkHeightField {};

double cube(double r) { return r * r * r; }

} // namespace

// A new shape holds -1 until asked; then each kind's volume formula and a centre at the origin.
// The solid setters make the next query recompute; the cavities keep their first volume.
TEST(BkGeometry, MassPropertiesAreComputedOnceAndRefreshedBySolidSetters)
{
    // One row per kind. Where the last volume equals the first, the row expects setDimensions to
    // leave the cached volume alone: the box hole stays at 6 although (2, 2, 2) would give 8.
    struct Case {
        const char* name;
        // Builds the shape inside the loop, so that its cache is untouched when the first checks
        // read it.
        std::function<BkGeometry*()> make;
        double volume;
        // Each kind reads the components it needs: a sphere takes x as its radius, a capsule or
        // cylinder takes x as radius and y as height. The 9 in the capsule row must have no effect
        // on the result.
        BkVector3 newDimensions;
        double volumeAfter;
    } cases[] = {
        {"box", [] { return new BkBox(1, 2, 3); }, 1.0 * 2.0 * 3.0, BkVector3(2, 2, 2), 2.0 * 2.0 * 2.0},
        {"sphere", [] { return new BkSphere(0.7); }, 4.0 / 3.0 * kPi * cube(0.7), BkVector3(1, 0, 0), 4.0 / 3.0 * kPi},
        {"capsule", [] { return new BkCapsule(0.5, 2); }, kPi * 0.5 * 0.5 * 2 + 4.0 / 3.0 * kPi * cube(0.5),
         BkVector3(0.25, 4, 9), kPi * 0.25 * 0.25 * 4 + 4.0 / 3.0 * kPi * cube(0.25)},
        {"cylinder", [] { return new BkCylinder(0.5, 2); }, kPi * 0.5 * 0.5 * 2, BkVector3(1, 3, 0),
         kPi * 1.0 * 1.0 * 3},
        {"plane", [] { return new BkPlane; }, 1.0, BkVector3(5, 5, 5), 1.0},
        {"box hole", [] { return new BkBoxHole(1, 2, 3); }, 1.0 * 2.0 * 3.0, BkVector3(2, 2, 2), 1.0 * 2.0 * 3.0},
        {"sphere hole", [] { return new BkSphereHole(1); }, 4.0 / 3.0 * kPi, BkVector3(2, 0, 0), 4.0 / 3.0 * kPi},
        {"cylinder hole", [] { return new BkCylinderHole(0.5, 2); }, kPi * 0.5 * 0.5 * 2, BkVector3(1, 3, 0),
         kPi * 0.5 * 0.5 * 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BkSmartPtr<BkGeometry> shape(c.make());
        // These two reads have to come before getVolume, which fills the cache; -1 marks a volume
        // that has not been computed.
        EXPECT_EQ(CachedMass::volume(*shape), -1.0);
        EXPECT_FALSE(CachedMass::computed(*shape));

        EXPECT_NEAR(shape->getVolume(), c.volume, 1e-12);
        EXPECT_TRUE(CachedMass::computed(*shape));
        BkGeometryTest::expectVectorNear(shape->getCOM(), BkVector3(0, 0, 0), 0.0);

        // The volume is already cached here, so a solid's setter must invalidate it. Without that
        // the box would still answer 6 instead of 8.
        shape->setDimensions(c.newDimensions);
        EXPECT_NEAR(shape->getVolume(), c.volumeAfter, 1e-12);
    }
    // The capsule of the edge case: π·0.5²·2 + (4/3)·π·0.5³ = 2π/3.
    BkCapsule capsule(0.5, 2);
    EXPECT_NEAR(capsule.getVolume(), 2.0 * kPi / 3.0, 1e-12);

    // getCOM computes the volume as well.
    BkBox box(1, 2, 3);
    box.getCOM();
    EXPECT_TRUE(CachedMass::computed(box));
    // An exact comparison is fine because 1, 2, 3 and their product are represented exactly in
    // floating point.
    EXPECT_EQ(CachedMass::volume(box), 6.0);
}

// Compares three sources for each shape: the static type of its class, the id chain of its class,
// and the virtual answers of the object.
TEST(BkGeometry, ClassIdentityChainsThroughTheShapeBase)
{
    TestLevelSet levelSet;
    DerivedHeightField derivedHeightField;
    BkBox box(1, 1, 1);
    BkSphere sphere(1);
    BkCapsule capsule(1, 1);
    BkCylinder cylinder(1, 1);
    BkPlane plane;
    BkBoxHole boxHole(1, 1, 1);
    BkSphereHole sphereHole(1);
    BkCylinderHole cylinderHole(1, 1);
    BkConvexMesh convexMesh;
    BkHeightField heightField;
    BkTriangleMeshBVTree mesh(0, BkTriangleMeshBVTree::OptionDefault);
    BkTriangleMeshUVGrid uvGrid(0);
    struct Case {
        const BkGeometry* shape;
        int staticType;
        const IDVector& chain;
        // Written as a plain number, so renumbering a class id fails the test even if all the code
        // agrees on the new value.
        int id;
        // The reported name need not be the C++ type name: the BkTriangleMeshBVTree object answers
        // "BkTriangleMesh".
        const char* name;
    } cases[] = {
        {&box, BkBox::getStaticClassType(), BkBox::getIDVector(), 299, "BkBox"},
        {&capsule, BkCapsule::getStaticClassType(), BkCapsule::getIDVector(), 300, "BkCapsule"},
        {&convexMesh, BkConvexMesh::getStaticClassType(), BkConvexMesh::getIDVector(), 301, "BkConvexMesh"},
        {&cylinder, BkCylinder::getStaticClassType(), BkCylinder::getIDVector(), 302, "BkCylinder"},
        {&heightField, BkHeightField::getStaticClassType(), BkHeightField::getIDVector(), 303, "BkHeightField"},
        {&plane, BkPlane::getStaticClassType(), BkPlane::getIDVector(), 304, "BkPlane"},
        {&sphere, BkSphere::getStaticClassType(), BkSphere::getIDVector(), 305, "BkSphere"},
        {&uvGrid, BkTriangleMeshUVGrid::getStaticClassType(), BkTriangleMeshUVGrid::getIDVector(), 306,
         "BkTriangleMeshUVGrid"},
        {&mesh, BkTriangleMeshBVTree::getStaticClassType(), BkTriangleMeshBVTree::getIDVector(), 307, "BkTriangleMesh"},
        {&levelSet, BkLevelSet::getStaticClassType(), BkLevelSet::getIDVector(), 411, "BkLevelSet"},
        {&sphereHole, BkSphereHole::getStaticClassType(), BkSphereHole::getIDVector(), 413, "BkSphereHole"},
        {&cylinderHole, BkCylinderHole::getStaticClassType(), BkCylinderHole::getIDVector(), 414, "BkCylinderHole"},
        {&boxHole, BkBoxHole::getStaticClassType(), BkBoxHole::getIDVector(), 415, "BkBoxHole"},
        {&derivedHeightField, BkHeightField::getStaticClassType(), BkHeightField::getIDVector(), 303, "BkHeightField"},
    };
    EXPECT_EQ(BkGeometry::getStaticClassType(), kBkGeometry_ID);
    EXPECT_EQ(kBkGeometry_ID, 266);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.staticType, c.id);
        EXPECT_STREQ(c.shape->getClassName(), c.name);
        // Fatal on a mismatch because the next lines index entries 0 to 2. The chain runs from the
        // class to its root, so a box gives 299, 266, kBkBase_ID.
        ASSERT_EQ(c.chain.size(), 3u);
        EXPECT_EQ(c.chain[0], c.id);
        EXPECT_EQ(c.chain[1], kBkGeometry_ID);
        EXPECT_EQ(c.chain[2], kBkBase_ID);

        EXPECT_TRUE(c.shape->isOfExactClassType(c.id));
        EXPECT_TRUE(c.shape->isOfClassType(c.id));
        EXPECT_TRUE(c.shape->isOfClassType(kBkGeometry_ID));
        // The exact test accepts just the first entry of the chain, while isOfClassType accepts
        // every entry.
        EXPECT_FALSE(c.shape->isOfExactClassType(kBkGeometry_ID));
        EXPECT_TRUE(c.shape->isOfClassType(kBkBase_ID));
        // BkRefCount is a C++ base of the shapes, but its id is not in the chain, so the class
        // test must refuse it.
        EXPECT_FALSE(c.shape->isOfClassType(kBkRefCount_ID));
        // Picks an id that is foreign to the shape: the box is asked about the sphere id and all
        // other shapes about the box id.
        EXPECT_FALSE(c.shape->isOfClassType(kBkBox_ID == c.id ? kBkSphere_ID : kBkBox_ID));

        // The reference-count base reaches the same operations.
        const BkRefCount* counted = c.shape;
        EXPECT_TRUE(counted->isOfClassType(kBkGeometry_ID));
        EXPECT_TRUE(counted->isOfExactClassType(c.id));
        EXPECT_FALSE(counted->isOfClassType(kBkRefCount_ID));
    }
}

// The request id follows from the kind of shape alone, so empty meshes and height fields without
// data are enough here. A null shape is a valid argument and gets the convex default.
TEST(BkGeometry, DefaultRequestIdIsNonConvexForMeshesHeightFieldsAndLevelSets)
{
    BkBox box(1, 1, 1);
    BkPlane plane;
    BkConvexMesh convexMesh;
    BkSphereHole sphereHole(1);
    BkHeightField heightField;
    BkTriangleMeshBVTree mesh(0, BkTriangleMeshBVTree::OptionDefault);
    BkTriangleMeshUVGrid uvGrid(0);
    TestLevelSet levelSet;
    DerivedHeightField derived;
    struct Case {
        const char* name;
        const BkGeometry* shape;
        // Rows with a literal 0 or 1 fix the returned numbers themselves, next to the rows that
        // use the named constants.
        int request;
    } cases[] = {
        {"null", nullptr, BkCollisionPairRequest::kDefaultRequestConvex},
        {"box", &box, 0},
        {"plane", &plane, 0},
        {"convex mesh", &convexMesh, 0},
        {"sphere hole", &sphereHole, 0},
        {"height field", &heightField, BkCollisionPairRequest::kDefaultRequestNonConvex},
        {"mesh", &mesh, 1},
        {"uv grid", &uvGrid, 1},
        {"level set", &levelSet, 1},
        {"derived height field", &derived, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BkGeometry::getDefaultRequestID(c.shape), c.request) << c.name;
    }
}

// Each filled slot holds one reference, so the counts show exactly which slots were filled,
// replaced or released.
TEST(BkGeometry, MaterialMapCountsItsReferences)
{
    BkSmartPtr<BkMaterial> m(new BkMaterial);
    BkSmartPtr<BkMaterial> other(new BkMaterial);
    // Later counts are taken relative to this one, which already includes the smart pointer above.
    const int before = m->referenceCount();
    {
        // The inner scope ends the box's life before the last count is read.
        BkSmartPtr<BkGeometry> box(new BkBox(1, 1, 1));
        EXPECT_TRUE(box->getMaterialMap().empty());

        const BkGeometry::MaterialPointerArray& map = box->createMaterialMap(3, m);
        // The returned reference is the shape's own map, so it changes with later calls that
        // remake the map.
        EXPECT_EQ(&map, &box->getMaterialMap());
        ASSERT_EQ(map.size(), 3u);
        EXPECT_EQ(m->referenceCount(), before + 3);
        for (size_t i = 0; i < map.size(); ++i) {
            EXPECT_EQ(map[i].get(), m.get());
        }

        // Tags outside the map change nothing.
        for (int tag : {-1, 3, 100}) {
            EXPECT_FALSE(box->setMaterial(tag, other)) << tag;
        }
        EXPECT_EQ(m->referenceCount(), before + 3);
        // The single reference is this test's smart pointer: a refused call must not keep the
        // material.
        EXPECT_EQ(other->referenceCount(), 1);

        // Replacing slot 1 moves one reference across: m drops from before + 3 to before + 2 and
        // other rises from 1 to 2.
        EXPECT_TRUE(box->setMaterial(1, other));
        EXPECT_EQ(box->getMaterialMap()[1].get(), other.get());
        EXPECT_EQ(m->referenceCount(), before + 2);
        EXPECT_EQ(other->referenceCount(), 2);
        // Storing the material a slot already holds keeps the count.
        EXPECT_TRUE(box->setMaterial(1, other));
        EXPECT_EQ(other->referenceCount(), 2);

        // Size 0 empties the map, which releases the two slots holding m and the one holding
        // other.
        box->createMaterialMap(0, m);
        EXPECT_TRUE(box->getMaterialMap().empty());
        EXPECT_EQ(m->referenceCount(), before);
        EXPECT_EQ(other->referenceCount(), 1);

        // A null default gives empty slots; a negative size an empty map.
        box->createMaterialMap(2, nullptr);
        ASSERT_EQ(box->getMaterialMap().size(), 2u);
        EXPECT_EQ(box->getMaterialMap()[0].get(), nullptr);
        box->createMaterialMap(-4, m);
        EXPECT_TRUE(box->getMaterialMap().empty());

        // Leaves the map filled, so that the box's destruction has two references to give back.
        box->createMaterialMap(2, m);
        EXPECT_EQ(m->referenceCount(), before + 2);
    }
    // The shape's destruction released its slots.
    EXPECT_EQ(m->referenceCount(), before);
}

// A shape whose first owner is in a universe stores the universe's own materials: a second
// object named like a registered material is replaced by the registered one, and a new name
// is registered (as a copy). registerMaterials does the same for every slot, in index order.
TEST(BkGeometry, MaterialsOfAShapeInAUniverseComeFromItsTable)
{
    BkUniverse universe(16, 16, nullptr);
    BkMaterialTable* table = universe.getMaterialTable();
    // The pointer identifies the table's own object, which later comparisons use to tell it from a
    // namesake.
    BkMaterial* steel = table->registerMaterial("steel");
    ASSERT_NE(steel, nullptr);
    BkCollisionGeometry* inUniverse = new BkCollisionGeometry;
    ASSERT_TRUE(universe.addCollisionGeometry(inUniverse));
    // Never added to the universe, so it stands for an owner that has no material table to offer.
    BkCollisionGeometry outside;

    // Shares a name with the registered steel but is a different object. Comparing pointers then
    // shows whether a slot took the object as given or looked it up by name.
    BkSmartPtr<BkMaterial> impostor(new BkMaterial);
    impostor->setName("steel");
    BkSmartPtr<BkMaterial> rubber(new BkMaterial);
    rubber->setName("rubber");
    {
        BkBox box(1, 1, 1);
        box.createMaterialMap(3, nullptr);
        // Without owners, or with a first owner outside any universe, the object itself.
        EXPECT_TRUE(box.setMaterial(0, impostor));
        EXPECT_EQ(box.getMaterialMap()[0].get(), impostor.get());
        // The order of these two calls matters: with outside in first place, the second owner's
        // universe is not consulted.
        box.addOwner(&outside);
        box.addOwner(inUniverse);
        EXPECT_TRUE(box.setMaterial(1, impostor));
        EXPECT_EQ(box.getMaterialMap()[1].get(), impostor.get());

        // Removing outside makes inUniverse the first owner, so the same call on the same slot now
        // resolves to the registered steel.
        box.removeOwner(&outside);
        EXPECT_TRUE(box.setMaterial(1, impostor));
        EXPECT_EQ(box.getMaterialMap()[1].get(), steel);
        EXPECT_TRUE(box.setMaterial(2, rubber));
        // Looked up only after setMaterial, because that call is what registers the name.
        BkMaterial* registeredRubber = table->getMaterial("rubber");
        ASSERT_NE(registeredRubber, nullptr);
        EXPECT_EQ(box.getMaterialMap()[2].get(), registeredRubber);
        // One reference means that just the smart pointer here holds rubber; the slot holds the
        // registered copy.
        EXPECT_EQ(rubber->referenceCount(), 1) << "the host's object is not kept";
        box.removeOwner(inUniverse);
    }
    {
        // This sphere has no owner, so setMaterial stores the given objects unchanged and
        // registerMaterials has something to replace.
        BkSphere sphere(1);
        BkSmartPtr<BkMaterial> wood(new BkMaterial);
        wood->setName("wood");
        BkSmartPtr<BkMaterial> glass(new BkMaterial);
        glass->setName("glass");
        sphere.createMaterialMap(4, nullptr);
        sphere.setMaterial(0, impostor);
        sphere.setMaterial(1, wood);
        // Slot 2 is skipped and stays null, to show that registration passes over empty slots.
        sphere.setMaterial(3, glass);
        // Steel is already in the table, so of the three filled slots just wood and glass add an
        // entry, giving before + 2.
        const size_t before = table->getMaterialCount();
        sphere.registerMaterials(&universe);
        EXPECT_EQ(sphere.getMaterialMap()[0].get(), steel);
        BkMaterial* registeredWood = table->getMaterial("wood");
        BkMaterial* registeredGlass = table->getMaterial("glass");
        ASSERT_NE(registeredWood, nullptr);
        ASSERT_NE(registeredGlass, nullptr);
        EXPECT_EQ(sphere.getMaterialMap()[1].get(), registeredWood);
        EXPECT_EQ(sphere.getMaterialMap()[2].get(), nullptr);
        EXPECT_EQ(sphere.getMaterialMap()[3].get(), registeredGlass);
        EXPECT_EQ(table->getMaterialCount(), before + 2);
        EXPECT_LT(registeredWood->getIndex(), registeredGlass->getIndex()) << "registered in index order";
        // A null universe must leave the slots as they are.
        sphere.registerMaterials(nullptr);
        EXPECT_EQ(sphere.getMaterialMap()[1].get(), registeredWood);
    }
}

// A map remade with a material that only the map holds keeps that material alive.
TEST(BkGeometry, MaterialMapRemadeFromItsOwnSlot)
{
    BkBox box(1, 1, 1);
    // A new material starts with no references, so the two slots account for the whole count of 2.
    box.createMaterialMap(2, new BkMaterial);
    // A raw pointer on purpose: a smart pointer would add a reference and keep the material alive
    // by itself, hiding the case under test.
    BkMaterial* onlyInMap = box.getMaterialMap()[0];
    ASSERT_EQ(onlyInMap->referenceCount(), 2);
    // The argument lives only through the slots being replaced. If the old slots were released
    // before a new reference was taken, the count would go from 2 to 0 and the material would be
    // destroyed before it could fill the new map.
    box.createMaterialMap(3, onlyInMap);
    ASSERT_EQ(box.getMaterialMap().size(), 3u);
    EXPECT_EQ(box.getMaterialMap()[2].get(), onlyInMap);
    EXPECT_EQ(onlyInMap->referenceCount(), 3);
}

// The first owner decides which material table a shape uses, so the order of the list is part of
// its behaviour.
TEST(BkGeometry, OwnersKeepTheirOrderAndDuplicates)
{
    BkCollisionGeometry a;
    BkCollisionGeometry b;
    BkCollisionGeometry c;
    BkSphere sphere(1);
    sphere.addOwner(&a);
    sphere.addOwner(&b);
    sphere.addOwner(&a);
    sphere.addOwner(&c);
    ASSERT_EQ(sphere.getOwners().size(), 4u);
    EXPECT_TRUE(sphere.hasOwner(&a));

    // Takes out just the first match: a, b, a, c becomes b, a, c, and a still counts as an owner.
    sphere.removeOwner(&a);
    const std::vector<BkCollisionGeometry*> left(sphere.getOwners().begin(), sphere.getOwners().end());
    EXPECT_EQ(left, (std::vector<BkCollisionGeometry*>{&b, &a, &c}));
    EXPECT_TRUE(sphere.hasOwner(&a));

    sphere.removeOwner(&a);
    EXPECT_FALSE(sphere.hasOwner(&a));
    BkCollisionGeometry stranger;
    // Removing an owner that was never added changes nothing; b and c remain.
    sphere.removeOwner(&stranger);
    EXPECT_EQ(sphere.getOwners().size(), 2u);
}

// The record queries of a shape against the formulas of its kind.
TEST(BkGeometry, RecordQueriesAnswerForTheShapesKind)
{
    const BkTransform moved = BkGeometryTest::turn(BkVector3(0, 0, 1), kPi / 2, BkVector3(1, 2, 3));
    BkBox box(2, 4, 6);
    double minCorner[3], maxCorner[3];
    // The half extents 1, 2, 3 become 2, 1, 3 after the turn. Around the centre (1, 2, 3) that
    // gives corners (-1, 1, 0) and (3, 3, 6).
    box.getBoundingBox(moved.m, minCorner, maxCorner);
    // A quarter turn about z swaps the x and y extents.
    BkGeometryTest::expectVectorNear(BkVector3(minCorner), BkVector3(1 - 2, 2 - 1, 3 - 3), 1e-12);
    BkGeometryTest::expectVectorNear(BkVector3(maxCorner), BkVector3(1 + 2, 2 + 1, 3 + 3), 1e-12);

    // Starts away from the expected origin, so a call that left the array unwritten would fail the
    // check below.
    double centre[3] = {9, 9, 9};
    double radius = 0;
    box.getBoundingSphere(centre, &radius);
    // The radius is half the diagonal of the 2 by 4 by 6 box, the square root of 14, about 3.742.
    EXPECT_NEAR(radius, sqrt(1.0 + 4.0 + 9.0), 1e-12);
    EXPECT_NEAR(box.getBoundingSphereRadius(), sqrt(1.0 + 4.0 + 9.0), 1e-12);
    BkGeometryTest::expectVectorNear(BkVector3(centre), BkVector3(0, 0, 0), 0.0);

    BkSphere sphere(0.5);
    const double direction[3] = {0, 0, -1};
    double point[3];
    // The direction lies along the axis of the turn, so the rotation does not matter and the point
    // is the centre lowered by the radius: (1, 2, 2.5).
    sphere.getExtremePoint(moved.m, direction, point);
    BkGeometryTest::expectVectorNear(BkVector3(point), BkVector3(1, 2, 3 - 0.5), 1e-12);

    struct Case {
        const char* name;
        std::function<BkGeometry*()> make;
        bool hole;
    } cases[] = {
        {"box", [] { return new BkBox(1, 1, 1); }, false},
        {"sphere", [] { return new BkSphere(1); }, false},
        {"capsule", [] { return new BkCapsule(1, 1); }, false},
        {"cylinder", [] { return new BkCylinder(1, 1); }, false},
        {"plane", [] { return new BkPlane; }, false},
        {"box hole", [] { return new BkBoxHole(1, 1, 1); }, true},
        {"sphere hole", [] { return new BkSphereHole(1); }, true},
        {"cylinder hole", [] { return new BkCylinderHole(1, 1); }, true},
    };
    for (const Case& c : cases) {
        BkSmartPtr<BkGeometry> shape(c.make());
        EXPECT_EQ(shape->isHole(), c.hole) << c.name;
        EXPECT_TRUE(shape->build()) << c.name;
        EXPECT_TRUE(shape->isBuilt()) << c.name;
    }
}

// Shapes die with their last reference and give back every block they took: the record,
// the hull, the material map and the owner list.
TEST(BkGeometry, ShapesFreeEverythingWithTheirLastReference)
{
    const double corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                  {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    // One maker captures corners by reference, so the array has to outlive this list.
    std::function<BkGeometry*()> makers[] = {
        [] { return new BkBox(1, 2, 3); },
        [] { return new BkSphere(1); },
        [] { return new BkCapsule(1, 2); },
        [] { return new BkCylinder(1, 2); },
        [] { return new BkPlane; },
        [] { return new BkBoxHole(1, 2, 3); },
        [] { return new BkSphereHole(1); },
        [] { return new BkCylinderHole(1, 2); },
        [&] { return new BkConvexMesh(corners, 8, 0.01); },
        [] { return new BkHeightField; },
    };
    // A shape that outlives the counted part keeps the collision layer running, and one
    // pass outside the table makes the class-id lists that live to the end of the process.
    MessageCapture quiet; // the height field, without a record, warns on getVolume
    BkSmartPtr<BkGeometry> keeper(new BkPlane);
    BkSmartPtr<BkMaterial> material(new BkMaterial);
    BkCollisionGeometry owner;
    for (auto& make : makers) {
        BkSmartPtr<BkGeometry> shape(make());
        // The answer is ignored; the call is made so that the class-id list exists before counting
        // starts.
        shape->isOfClassType(0);
        shape->getVolume();
    }
    // Created after the warm-up pass, so that blocks meant to outlive the shapes are not counted
    // as theirs.
    CountingMemoryTable table;
    for (auto& make : makers) {
        {
            // The shape has to die at the end of this block, before the live blocks are read. The
            // calls below make it take its optional memory, such as the map and the owner list.
            BkSmartPtr<BkGeometry> shape(make());
            SCOPED_TRACE(shape->getClassName());
            shape->createMaterialMap(4, material);
            shape->addOwner(&owner);
            shape->getVolume();
            shape->getName();
        }
        EXPECT_EQ(table.liveBlocks(), 0u);
    }
}

// The first shape starts the collision layer and the last one stops it.
TEST(BkGeometry, ShapesHoldTheCollisionLayer)
{
    // Holds only if no shape is alive at this point, so a shape leaked by an earlier test in the
    // same process would fail here.
    ASSERT_EQ(BkUniverse::getDefaultCollisionPairRequest(), nullptr);
    BkSmartPtr<BkGeometry> box(new BkBox(1, 1, 1));
    EXPECT_NE(BkUniverse::getDefaultCollisionPairRequest(), nullptr);
    EXPECT_NE(gQocFramework, nullptr);
    {
        // These two shapes come and go while the box lives; their destruction must not stop the
        // layer.
        BkConvexMesh empty;
        BkSmartPtr<BkGeometry> plane(new BkPlane);
    }
    EXPECT_NE(gQocFramework, nullptr);
    // Drops the last reference to the last shape, which is what stops the layer.
    box = nullptr;
    EXPECT_EQ(BkUniverse::getDefaultCollisionPairRequest(), nullptr);
    EXPECT_EQ(gQocFramework, nullptr);
}

// Without memory for its record a shape is made without one, and answers as such.
TEST(BkGeometry, ShapeWithoutMemoryForItsRecordHasNone)
{
    BkSmartPtr<BkGeometry> keeper(new BkPlane); // the collision layer keeps running
    std::function<BkGeometry*()> makers[] = {
        [] { return new BkBox(1, 2, 3); },  [] { return new BkSphere(1); },
        [] { return new BkCapsule(1, 2); }, [] { return new BkCylinder(1, 2); },
        [] { return new BkPlane; },         [] { return new BkBoxHole(1, 2, 3); },
        [] { return new BkSphereHole(1); }, [] { return new BkCylinderHole(1, 2); },
    };
    for (auto& make : makers) {
        // The record is the last block the constructor takes.
        long blocks = 0;
        {
            // A trial run that counts the allocation attempts of one construction. The number
            // names the constructor's last block only as long as destruction allocates nothing.
            CountingMemoryTable table;
            delete make();
            blocks = table.attempts();
        }
        BkGeometry* shape = nullptr;
        {
            // Given the count from the trial run, this table refuses the record's block. Its scope
            // covers just the construction, so the queries below run with normal memory.
            CountingMemoryTable table(blocks);
            shape = make();
        }
        ASSERT_NE(shape, nullptr);
        SCOPED_TRACE(shape->getClassName());
        // The constructor still yields a usable object; the missing record shows as a null pointer
        // here and as fallback answers below.
        EXPECT_EQ(shape->getQocGeometry(), nullptr);
        EXPECT_EQ(shape->getBoundingSphereRadius(), -1.0);
        // False for the hole kinds too, since the answer comes from the record.
        EXPECT_FALSE(shape->isHole());
        MessageCapture quiet;
        // The same -1 as a volume that was never computed, so callers cannot tell the two apart by
        // value.
        EXPECT_EQ(shape->getVolume(), -1.0);
        delete shape;
    }
}

// A directory added through the shapes is searched for the files they open.
TEST(BkGeometry, FileSearchPathFindsShapeInputs)
{
    ScratchDirectory directory;
    ASSERT_FALSE(directory.path().empty());
    const std::string name = "BkGeometryFileSearchPath.bmp";
    FILE* file = fopen((directory.path() + "/" + name).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // Two bytes are enough, because the file is only opened and its content is never parsed.
    fputs("BM", file);
    fclose(file);
    // Must fail before the directory is added; otherwise the later success would prove nothing
    // about the search path.
    EXPECT_LT(QoOpenWithSearch(name.c_str(), kQoOpenModeRDBINARY), 0);

    BkGeometry::addFileSearchPath(directory.path().c_str());
    const int fd = QoOpenWithSearch(name.c_str(), kQoOpenModeRDBINARY);
    EXPECT_GE(fd, 0);
    // EXPECT_GE lets the test go on after a failure, so the close needs its own guard against a
    // negative descriptor.
    if (fd >= 0) {
        QoClose(fd);
    }
    // The search path is not tied to any shape, so it is cleared here to keep the scratch
    // directory out of later lookups.
    QoFileSearchPathDestroy();
}
