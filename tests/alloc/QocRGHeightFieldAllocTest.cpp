/*
 * Puts three kinds of query to one wavy height field: distances from three shapes, a ray and a
 * pyramid. A first pass checks that all five answers are positive and serves as warm-up, then
 * fifty more passes must allocate nothing. The triangle list and its buffer are set up beforehand
 * and reused by each pyramid query.
 */
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <vector>

#include "AllocCount.h"
#include "Qoc/terrain/HeightFieldTestSupport.h"
#include "QocBox.h"
#include "QocCylinder.h"
#include "QocFramework.h"
#include "QocLineSegIntersect.h"
#include "QocModelPair.h"
#include "QocPrimitives.h"
#include "QocRGHeightField.h"
#include "QocSphere.h"
#include "QocTriangleList.h"
#include "math/QocPyramid.h"
#include "terrain/QocRGHeightFieldPyramid.h"

#include "QocRGHeightFieldAllocField.h"

// Rays, distances and the pyramid query over a height field allocate nothing per call.
TEST(QocRGHeightFieldAlloc, QueriesAllocateNothing)
{
    // The field goes before the layer terminates.
    {
        // Its constructor starts the collision layer and registers the types, so it has to come
        // before any other geometry is created.
        hfalloc::WavyField wavy;
        QocGeometryID field = wavy.field;
        const int kShapes = 3;
        QocGeometryID shapes[kShapes] = {QocSphereCreate(0.5), QocBoxCreate(1, 1, 1), QocCylinderCreate(0.5, 1.0)};

        QoMatrix4 tm1, tm2;
        primtest::rotation(tm1, 0, 0, 1, 0.3, 7.3, 8.1, 1.5);
        primtest::identity(tm2);
        QocModel m1 = primtest::model(shapes[0], tm1), m2 = primtest::model(field, tm2);

        QocTriangleList* list = reinterpret_cast<QocTriangleList*>(QocTriangleListCreate(0, 0, 0, nullptr));
        hftest::Buffer buffer(64);
        // The list is created empty and then given the test's own storage for 64 triangles,
        // starting with a count of 0.
        QocTriangleListSetList(&list->m_g, buffer.triangles.data(), 0, 64);
        QocPyramid pyramid;
        memset(&pyramid, 0, sizeof pyramid);
        // The diagonal (1, -1, -1) is a half turn about x, so the pyramid's z axis points down.
        // From z = 3 a depth of 5 reaches z = -2, below the field's lowest possible height of
        // -0.3.
        pyramid.tm[0][0] = 1;
        pyramid.tm[1][1] = -1;
        pyramid.tm[2][2] = -1;
        pyramid.tm[3][0] = 8;
        pyramid.tm[3][1] = 8;
        pyramid.tm[3][2] = 3;
        pyramid.tm[3][3] = 1;
        pyramid.xmin = pyramid.ymin = -1;
        pyramid.xmax = pyramid.ymax = 1;
        pyramid.zmax = 5;

        auto run = [&] {
            int answers = 0;
            for (int s = 0; s < kShapes; ++s) {
                m1.mGeometry = shapes[s];
                QocModelPair pair = {};
                pair.model1 = &m1;
                pair.model2 = &m2;
                QocDistanceRequest request;
                QocDistanceRequestInit(&request);
                QocDistanceResult result = {};
                // An answer counts only when the query succeeds and its lower bound is under 2,
                // which fits a shape centred at z = 1.5 over heights of at most 0.3.
                answers += QocApproximateDistance(&pair, &request, &result) && result.distanceLB < 2;
            }
            // The segment drops from z = 5 to -3 while staying within the field's 0 to 15.5
            // extent, so it has to cross the surface.
            QoReal o[3] = {1, 2, 5}, e[3] = {14, 13, -3};
            QocLineSegIntersectResult hit = {};
            answers += QocLineSegIntersect(&m2, o, e, &hit, nullptr) != 0;
            answers += QocPyramidHeightFieldIntersect(&pyramid, &m2, list) ? 1 : 0;
            return answers;
        };
        EXPECT_EQ(run(), kShapes + 2);
        sAllocations = 0;
        sCounting = true;
        for (int i = 0; i < 50; ++i)
            run();
        sCounting = false;
        EXPECT_EQ(sAllocations.load(), 0);

        // The list and shapes go first; the field follows at the closing brace, and only then does
        // the layer terminate.
        QocGeometryDestroy(&list->m_g);
        for (QocGeometryID g : shapes)
            QocGeometryDestroy(g);
    }
    QocTerm();
}
