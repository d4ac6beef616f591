// A small host program: a chain of three point-like bobs hanging from a fixed point,
// each link a user constraint whose row function keeps two attachment points at a
// fixed distance. The chain starts out horizontal and swings down under gravity; the
// program steps it for three seconds and prints where the bobs are. Then a crate falls
// onto the floor: a collision box borrows the crate body's transform, and each step the
// program prints the box's contacts with the floor plane. Last, the same through the
// universe: three boxes of different heights dropped side by side onto a ground plane,
// which the bridge's contacts bring to rest; the program prints each box's rest height
// beside half its height, where its bottom face rests on z = 0.

#include <math.h>
#include <stdio.h>

#include "Bk/BkBox.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkDynamicsContact.h"
#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkPlane.h"
#include "Bk/BkUniverse.h"
#include "QodBody.h"
#include "QodUserConstraint.h"
#include "QodWorld.h"
#include "QodcBuilderFrame.h"
#include "QodcEndConstraint.h"
#include "QodcRowPrimitives.h"
#include "QocContact.h"
#include "QocFramework.h"
#include "QocInteractions.h"
#include "QocPrimitives.h"

namespace {

// Boxes dropped onto a ground plane through the universe, stepped for two seconds: each
// comes to rest with its bottom face on z = 0, its centre at half its height.
void boxesOnTheGround()
{
    Bk::BkFrame::release();
    Bk::BkFrame* frame = Bk::BkFrame::instance();
    Bk::BkUniverse& universe = frame->getUniverse();
    Bk::BkPart* ground = new Bk::BkPart(0);
    ground->addCollisionGeometry(new Bk::BkCollisionGeometry(new Bk::BkPlane()));
    ground->setControl(Bk::BkPart::kControlStatic);
    universe.addPart(ground);
    const double heights[3] = {0.4, 1.0, 1.6};
    Bk::BkPart* boxes[3];
    for (int k = 0; k < 3; ++k) {
        boxes[k] = new Bk::BkPart(1 + k);
        boxes[k]->addCollisionGeometry(new Bk::BkCollisionGeometry(new Bk::BkBox(1, 1, heights[k])));
        boxes[k]->setPosition(2.0 * k, 0, heights[k] / 2 + 0.3);
        universe.addPart(boxes[k]);
    }
    const int steps = (int)(2.0 / frame->getTimeStep());
    for (int s = 0; s < steps; ++s)
        frame->step();
    printf("\n  box  height   rest z   expected   contacts  deepest\n");
    for (int k = 0; k < 3; ++k) {
        double deepest = 0;
        for (auto it = boxes[k]->dynamicsContactBegin(); it != boxes[k]->dynamicsContactEnd(); ++it)
            deepest = fmax(deepest, (*it)->getPenetration());
        printf("%5d  %6.2f  %8.5f  %8.5f  %8d  %8.2g\n", k, heights[k], boxes[k]->getPosition()[2], heights[k] / 2,
               boxes[k]->getContactCount(), deepest);
    }
    Bk::BkFrame::release();
}

const int kLinks = 3;
const double kLinkLength = 0.5;

// One distance row between the attachment of slot 0 and that of slot 1.
int linkRows(QodsConstraints* rows, void* header, const QodcConstraintParameters* params)
{
    QodcUserConstraint* link = (QodcUserConstraint*)header;
    QodcBuilderFrame frame;
    QodcBuilderFrameBegin(&frame, rows, &link->head, params);
    const int n = QodcSetDistanceConstraint(&frame.cursor, frame.G, 0, frame.d01, frame.p, kLinkLength, 1);
    return QodcEndConstraint(rows, &link->head, &frame.cursor, n, params);
}

} // namespace

int main()
{
    Bk::BkFrame::instance(); // the world steps within the frame
    QodWorld* world = QodWorldCreate(kLinks, kLinks);
    QodWorldSetGravity(world, 0, 0, -9.80665);

    QodBody* bobs[kLinks];
    QodBody* previous = nullptr; // the world: the chain hangs from the origin
    for (int i = 0; i < kLinks; ++i) {
        QodBody* bob = QodBodyCreate(world);
        QodBodySetMass(bob, 1.0);
        QodBodySetSphericalInertiaTensor(bob, 1e-4);
        QodBodySetPosition(bob, kLinkLength * (i + 1), 0, 0);
        QodBodyEnable(bob);

        QodUserConstraint* link = QodUserConstraintCreate(world);
        QodBaseConstraint* c = (QodBaseConstraint*)link;
        QodConstraintSetBodies(c, bob, previous);
        QodConstraintBodyCOMSetPositionRel(c, 0, 0, 0, 0);
        QodConstraintBodySetPosition(c, 1, kLinkLength * i, 0, 0);
        QodUserConstraintSetFunction(link, linkRows);
        link->bclUser.head.max_rows = 1;
        QodConstraintEnable(c);
        bobs[i] = previous = bob;
    }

    const double h = QodWorldGetTimeStep(world);
    printf("  time   bob 1 (x, z)      bob 2 (x, z)      bob 3 (x, z)\n");
    for (int step = 0; step <= 180; ++step) {
        if (step % 15 == 0) {
            printf("%6.2f", step * h);
            for (QodBody* bob : bobs) {
                double p[3];
                QodBodyGetPosition(bob, p);
                printf("   %7.3f %7.3f", p[0], p[2]);
            }
            printf("\n");
        }
        QodWorldUpdateKinematicConstraint(world, h);
        QodWorldStep(world, h);
        QodWorldIntegrate(world);
    }

    // The crate: a body of its own, falling freely from just above the floor, and a collision
    // box that reads the body's transform and velocities wherever they stand.
    QocDefaultInit();
    QocPrimitivesRegisterTypes();
    QocPrimitivesRegisterInteractions();
    QodBody* crate = QodBodyCreate(world);
    QodBodySetMass(crate, 1.0);
    QodBodySetSphericalInertiaTensor(crate, 1.0 / 24); // a cube of side 0.5
    QodBodySetPosition(crate, 2, 0, 0.3);
    QodBodyEnable(crate);
    QocGeometryID boxShape = QocBoxCreate(0.5, 0.5, 0.5);
    QocGeometryID floorShape = QocPlaneCreate();
    QocModelID box = QocModelCreate(boxShape);
    QocModelID floor = QocModelCreate(floorShape);
    QocModelSetTransformPtr(box, QodBodyGetTransformPtr(crate));
    QocModelSetVelocityPtr(box, QodBodyGetLinearVelocityPtr(crate), QodBodyGetAngularVelocityPtr(crate),
                           QodBodyGetLinearAccelerationPtr(crate));
    QocModelSetTransformPtr(floor, nullptr); // the world plane z = 0
    QocModelPair pair;
    QocModelPairReset(&pair, box, floor);
    QocHello(&pair);
    QocContact contacts[4];
    QocIntersectResult result = {};
    result.contacts = contacts;
    result.contactMaxCount = 4;

    printf("\n  time   crate z   contacts (x, y, z, separation)\n");
    for (int step = 0; step < 12; ++step) {
        QocIntersect(&pair, &result);
        double p[3];
        QodBodyGetPosition(crate, p);
        printf("%6.3f   %7.4f  ", step * h, p[2]);
        for (int i = 0; i < result.contactCount; ++i) {
            const QocContact& c = contacts[i];
            printf("  (%5.2f %5.2f %6.3f %7.4f)", c.position[0], c.position[1], c.position[2], c.separation);
        }
        printf(result.contactCount ? "\n" : "   none\n");
        QodWorldUpdateKinematicConstraint(world, h);
        QodWorldStep(world, h);
        QodWorldIntegrate(world);
    }
    QocGoodbye(&pair);
    QocModelDestroy(box);
    QocModelDestroy(floor);
    QocGeometryDestroy(boxShape);
    QocGeometryDestroy(floorShape);
    QocTerm();

    QodWorldDestroy(world);
    Bk::BkFrame::release();

    boxesOnTheGround();
    return 0;
}
