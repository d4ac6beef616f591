// The height-field shape: its grid, builds, options, elevation, normals and BMP images.

#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkHeightField.h"
#include "MessageCapture.h"
#include "HangGuard.h"
#include "QocRGHeightField.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>
#include <stdio.h>

#include <string>
#include <vector>

using namespace Bk;

namespace {

// What getElevation returns when it finds no surface; the tests compare with it exactly.
const double kNone = -DBL_MAX;

// Matches the whole text, final newline included, in any captured warning, so other warnings don't
// disturb the check.
bool hasWarning(const MessageCapture& c, const std::string& text)
{
    for (const auto& m : c.warnings)
        if (m.text == text)
            return true;
    return false;
}

TEST(BkHeightField, FlatBuildGridAndElevation)
{
    // Four by two unit cells have 5 × 3 vertices, and without a given origin the field is centred
    // on zero, so it starts at (-2, -1).
    BkHeightField f(4, 2, 1, 1, 0.5);
    int nx, ny;
    f.getVerticesCount(&nx, &ny);
    EXPECT_EQ(5, nx);
    EXPECT_EQ(3, ny);
    double x0, y0;
    f.getOrigin(&x0, &y0);
    EXPECT_EQ(-2.0, x0);
    EXPECT_EQ(-1.0, y0);
    for (double h : f.getHeights())
        EXPECT_EQ(0.5, h);
    EXPECT_EQ(0.5, f.getElevation(0, 0, nullptr, 10));
    // The height must lie strictly below the limit; a limit below the minimum finds nothing.
    EXPECT_EQ(kNone, f.getElevation(0, 0, nullptr, 0.5));
    EXPECT_EQ(kNone, f.getElevation(0, 0, nullptr, 0.1));
    // x runs from -2 to 2, so 2.5 is off the field.
    EXPECT_EQ(kNone, f.getElevation(2.5, 0, nullptr, 10));
    // The sevens show that a miss leaves the caller's normal untouched.
    double n[3] = {7, 7, 7};
    EXPECT_EQ(kNone, f.getElevation(0, 3, n, 10));
    EXPECT_EQ(7, n[0]);
}

TEST(BkHeightField, OddTriangleCorners)
{
    BkHeightField f(2, 2, 1, 1, 0.0); // origin (-1, -1)
    double p0[3], p1[3], p2[3];
    // Each cell has two triangles and x runs fastest, so triangle 5 is the odd one of cell 5/2 =
    // 2, which with two columns is column 0 of row 1. The order of the corners is checked too:
    // they run counter-clockwise seen from above.
    f.getVerticesPosition(5, p0, p1, p2); // cell (0, 1), odd triangle
    const double want[3][2] = {{0, 0}, {0, 1}, {-1, 1}};
    const double* got[3] = {p0, p1, p2};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(want[k][0], got[k][0]) << k;
        EXPECT_EQ(want[k][1], got[k][1]) << k;
    }
}

TEST(BkHeightField, TiltedPlaneNormals)
{
    // z = s·x: every triangle's normal is (-s, 0, 1)/|(-s, 0, 1)|.
    const double s = 0.2;
    // Heights go in row by row with x fastest, one per vertex: 5·4 = 20 values for 4 × 3 cells.
    BkArray<double> heights;
    const int cx = 4, cy = 3;
    for (int j = 0; j <= cy; ++j)
        for (int i = 0; i <= cx; ++i)
            heights.push_back(s * (i * 0.5));
    BkHeightField f(cx, cy, 0.5, 0.5, 0.0, 0.0, heights);
    const double len = sqrt(1 + s * s);
    const double want[3] = {-s / len, 0, 1 / len};
    double n[3];
    EXPECT_NEAR(s * 0.8, f.getElevation(0.8, 0.7, n, 10), 1e-12);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(want[k], n[k], 1e-12);
    // All triangles lie in one plane, so the normal at a vertex must equal that of the faces
    // around it, at the field's edges as well.
    f.computeVerticesNormal();
    for (int t = 0; t < 2 * cx * cy; ++t) {
        double n0[3], n1[3], n2[3];
        ASSERT_TRUE(f.getVerticesNormal(t, n0, n1, n2));
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(want[k], n0[k], 1e-12);
            EXPECT_NEAR(want[k], n1[k], 1e-12);
            EXPECT_NEAR(want[k], n2[k], 1e-12);
        }
    }
    BkReal3 interp = {0, 0, 0};
    // A point on triangle 0: its height is 0.2·0.1 = 0.02.
    const double at[3] = {0.1, 0.1, 0.02};
    ASSERT_TRUE(f.getSurfaceNormal(0, at, interp));
    EXPECT_NEAR(want[0], interp[0], 1e-12);
    double n0[3], n1[3], n2[3];
    // The 24 triangles are numbered 0 to 23, so 24 is the first number refused; negative numbers
    // are refused as well.
    EXPECT_FALSE(f.getVerticesNormal(2 * cx * cy, n0, n1, n2));
    EXPECT_FALSE(f.getSurfaceNormal(-1, at, interp));
}

TEST(BkHeightField, NormalsFollowARebuildToALargerGrid)
{
    // The normals are computed once for 8 triangles and again for 800, so storage kept from the
    // first grid would be far too small.
    BkHeightField f(2, 2, 1, 1, 0.0);
    f.computeVerticesNormal();
    f.build(20, 20, 1, 1, 0.0);
    f.computeVerticesNormal(); // writes 6·400 normals: clean under the address sanitizer
    double n0[3], n1[3], n2[3];
    // Triangle 799 is the last one, and its third normal is the end of the data.
    ASSERT_TRUE(f.getVerticesNormal(799, n0, n1, n2));
    EXPECT_DOUBLE_EQ(1.0, n2[2]);
}

TEST(BkHeightField, ArrayBuildTakesTheNewGrid)
{
    BkHeightField f(2, 2, 1, 1, 0.0);
    BkArray<double> heights;
    // One height per vertex: (3 + 1)·(2 + 1) = 12.
    heights.resize(4 * 3, 1.5);
    f.build(3, 2, 0.5, 2.0, 10.0, 20.0, heights);
    int cx, cy;
    f.getCellCount(&cx, &cy);
    double sx, sy, x0, y0;
    f.getCellSize(&sx, &sy);
    f.getOrigin(&x0, &y0);
    EXPECT_EQ(3, cx);
    EXPECT_EQ(2, cy);
    EXPECT_EQ(0.5, sx);
    EXPECT_EQ(2.0, sy);
    EXPECT_EQ(10.0, x0);
    EXPECT_EQ(20.0, y0);
    // The new field covers x from 10 to 11.5 and y from 20 to 24. The point lies in the last cell
    // on both axes, so it is found only when the new origin, cell sizes and counts are all in use.
    EXPECT_EQ(1.5, f.getElevation(11.4, 23.9, nullptr, 10));
}

TEST(BkHeightField, OptionsWarnBeforeABuild)
{
    MessageCapture capture;
    BkHeightField f;
    // Before a build the setters store nothing: each getter below still gives false or 0, and
    // setters and getters alike warn.
    f.setUseExtendedBoundingBox(true);
    EXPECT_FALSE(f.getUseExtendedBoundingBox());
    f.setSurfaceThickness(1);
    EXPECT_EQ(0.0, f.getSurfaceThickness());
    f.setBoundingBoxExtension(1);
    EXPECT_EQ(0.0, f.getBoundingBoxExtension());
    for (const char* text : {"BkHeightField::setUseExtendedBoundingBox: call build() prior to this call.\n",
                             "BkHeightField::getUseExtendedBoundingBox: call build() prior to this call.\n",
                             "BkHeightField::setSurfaceThickness: call build() prior to this call.\n",
                             "BkHeightField::getSurfaceThickness: call build() prior to this call.\n",
                             "BkHeightField::setBoundingBoxExtension: geometry not built.\n",
                             "BkHeightField::getBoundingBoxExtension: geometry not built.\n"})
        EXPECT_TRUE(hasWarning(capture, text)) << text;
}

TEST(BkHeightField, SurfaceThicknessSwitchesTheExtendedBox)
{
    BkHeightField f(2, 2, 1, 1, 0.0);
    // The sign of the thickness decides: a negative value turns the extended box on, a positive
    // one turns it off.
    f.setSurfaceThickness(-0.1);
    EXPECT_TRUE(f.getUseExtendedBoundingBox());
    f.setSurfaceThickness(0.2);
    EXPECT_FALSE(f.getUseExtendedBoundingBox());
    EXPECT_EQ(0.2, f.getSurfaceThickness());
    f.setBoundingBoxExtension(3);
    EXPECT_EQ(3.0, f.getBoundingBoxExtension());
    // A rebuild puts the options back: the extension of 3 returns to 0, and the extended box is on
    // again although the thickness of 0.2 had turned it off.
    f.build(2, 2, 1, 1, 0.0);
    EXPECT_EQ(0.0, f.getBoundingBoxExtension());
    EXPECT_TRUE(f.getUseExtendedBoundingBox());
}

TEST(BkHeightField, HeightsDeformationAndClone)
{
    MessageCapture capture;
    BkHeightField f(2, 1, 1, 1, 0.0);
    BkArray<double> shorter;
    // The field has 3·2 = 6 heights, so five are one too few. The array is refused as a whole and
    // the old heights stay.
    shorter.resize(5, 9.0);
    f.setHeights(shorter);
    EXPECT_TRUE(hasWarning(capture, "BkHeightField:setHeights() heights array have different sizes.\n"));
    EXPECT_EQ(0.0, f.getHeightAt(0, 0));
    // Heights changed in place reach the stored extremes only through update, which a
    // deformation of depth 0 still runs.
    f.getHeightAt(1, 1) = 4.0;
    double lo, hi;
    // The extremes are stored, not searched for on each call, so the 4 written just above is not
    // seen yet.
    f.getMinMaxElevation(&lo, &hi);
    EXPECT_EQ(0.0, hi);
    f.addDeformation(0.0, 0.7);
    f.getMinMaxElevation(&lo, &hi);
    EXPECT_EQ(4.0, hi);
    EXPECT_EQ(4.0, f.getHeightAt(1, 1));

    // clone returns the field itself, so its users share one object. The single warning counted
    // below is the one from setHeights, which shows that cloning a field that isn't deformable is
    // silent.
    EXPECT_EQ(&f, f.clone());
    EXPECT_TRUE(capture.warnings.size() == 1);
    // A deformable field is still shared, but now with a warning, since a later deformation would
    // show for all who hold it.
    f.setDeformable(true);
    EXPECT_EQ(&f, f.clone());
    EXPECT_TRUE(hasWarning(capture, "BkHeightField::clone(): cloning of a deformable BkHeightField is not "
                                    "implemented, it will be shared.\n"));
}

TEST(BkHeightField, DisabledCellsHaveNoElevation)
{
    BkHeightField f(2, 2, 1, 1, 1.0);
    // Cell (1, 1) covers 0 to 1 on both axes. The second point, at x = -0.5, is in its neighbour
    // (0, 1), which must stay usable.
    f.setCellDisabled(1, 1, true);
    EXPECT_TRUE(f.getCellDisabled(1, 1));
    EXPECT_EQ(kNone, f.getElevation(0.5, 0.5, nullptr, 10));
    EXPECT_EQ(1.0, f.getElevation(-0.5, 0.5, nullptr, 10));
    // Disabled marks belong to one build; the next build clears them even when the grid has the
    // same size.
    f.build(2, 2, 1, 1, 1.0);
    EXPECT_FALSE(f.getCellDisabled(1, 1));
}

TEST(BkHeightField, DefaultPrimitiveBufferSize)
{
    // These sizes are globals shared by the whole process, so the test has to put them back at its
    // end.
    const int before = gQocBoxRGHeightFieldContactBufferSize;
    BkHeightField::setDefaultPrimitiveBufferSize(64);
    EXPECT_EQ(64, gQocBoxRGHeightFieldContactBufferSize);
    EXPECT_EQ(64, gQocSphereRGHeightFieldContactBufferSize);
    EXPECT_EQ(64, gQocCylinderRGHeightFieldContactBufferSize);
    EXPECT_EQ(64, gQocCapsuleRGHeightFieldContactBufferSize);
    {
        MessageCapture capture;
        // Zero is refused with a fatal message and the earlier 64 stays in force, as the check
        // after this block shows.
        BkHeightField::setDefaultPrimitiveBufferSize(0);
        ASSERT_EQ(1u, capture.fatals.size());
        EXPECT_NE(std::string::npos, capture.fatals[0].text.find("buffer size must be larger than 0"));
    }
    EXPECT_EQ(64, gQocCapsuleRGHeightFieldContactBufferSize);
    // This call sets all four sizes to the box's value, so it has to come before the separate
    // values given to the other three.
    BkHeightField::setDefaultPrimitiveBufferSize(before);
    gQocSphereRGHeightFieldContactBufferSize = gQocCapsuleRGHeightFieldContactBufferSize = 128;
    gQocCylinderRGHeightFieldContactBufferSize = 400;
}

TEST(BkHeightField, CollisionGeometryTakesTheNonConvexRequest)
{
    BkCollisionGeometry cg(new BkHeightField(2, 2, 1, 1, 0.0));
    EXPECT_EQ(1, cg.getRequestID());
}

// --- BMP images

// A w × h 24-bit image of one colour, rows padded to 4 bytes.
std::vector<unsigned char> bmp(int w, int h, unsigned char grey)
{
    // Rounds the 3·w bytes of a row up to a multiple of four: 9 becomes 12 for three pixels, and 3
    // becomes 4 for one.
    const int row = (3 * w + 3) & ~3;
    std::vector<unsigned char> b(54 + row * h, 0);
    b[0] = 'B';
    b[1] = 'M';
    // The BMP header fields are little-endian: offset 10 holds where the pixels start, 14 the info
    // header's size, 18 the width, 22 the height, 26 the planes and 28 the bits per pixel. Sizes
    // are written to their low two bytes, so w and h must stay below 65536.
    b[10] = 54;
    b[14] = 40;
    b[18] = w & 255;
    b[19] = (w >> 8) & 255;
    b[22] = h & 255;
    b[23] = (h >> 8) & 255;
    b[26] = 1;
    b[28] = 24;
    // Fills the pixels and leaves the padding zero, so padding read as colour would lower a
    // height.
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < 3 * w; ++i)
            b[54 + j * row + i] = grey;
    return b;
}

// One image and what the reader should make of it. A null warning means that no particular text is
// expected; a refused image must still cause some warning.
struct BmpCase {
    const char* name;
    std::vector<unsigned char> bytes;
    bool read;
    int width, height;
    const char* warning; // expected text with %s for the file name, or null
};

std::vector<BmpCase> bmpCases()
{
    std::vector<BmpCase> cases;
    cases.push_back({"white3x2", bmp(3, 2, 255), true, 3, 2, nullptr});
    auto b32 = bmp(3, 2, 255);
    // Only the header's depth changes; the bytes stay those of the 24-bit image.
    b32[28] = 32;
    cases.push_back(
        {"32bpp", b32, false, 0, 0, "CreateHeightMatrixFromBmp: %s is not 24bpp and so cannot be loaded.\n"});
    auto shifted = bmp(3, 2, 255);
    // The four zero bytes inserted before the pixels agree with the new offset, so the image is
    // valid, if unusual, and must be read from byte 58.
    shifted[10] = 58;
    shifted.insert(shifted.begin() + 54, 4, 0);
    cases.push_back({"offset58", shifted, true, 3, 2,
                     "CreateHeightMatrixFromBmp: Unexpected header length in %s, continuing...\n"});
    auto packed = bmp(3, 2, 255);
    packed[30] = 1;
    cases.push_back({"compressed", packed, false, 0, 0,
                     "CreateHeightMatrixFromBmp: %s is in a compressed format and will not be loaded.\n"});
    auto header = bmp(3, 2, 255);
    // Ends the file inside the 54 bytes of headers.
    header.resize(40);
    cases.push_back({"truncatedHeader", header, false, 0, 0, nullptr});
    auto cut = bmp(3, 2, 255);
    // The image has 54 + 2·12 = 78 bytes. The one removed is padding of the last row, and even
    // that makes the image refused.
    cut.resize(cut.size() - 1);
    cases.push_back({"rowsPastEnd", cut, false, 0, 0, nullptr});
    // A top-down image's negative height reads, in 16 bits, as some 65,000 rows.
    auto topDown = bmp(3, 2, 255);
    // These four bytes are -2. Their low half alone reads as 65534 rows, which at 12 bytes each
    // need 786408 bytes where 24 are present.
    topDown[22] = 0xFE;
    topDown[23] = 0xFF;
    topDown[24] = topDown[25] = 0xFF;
    cases.push_back({"topDown", topDown, false, 0, 0, nullptr});
    // The reader accepts this image, but a field needs two vertices per axis to have a cell, so
    // the constructor refuses it.
    cases.push_back({"onePixelWide", bmp(1, 5, 0), true, 1, 5, nullptr});
    return cases;
}

TEST(BkHeightFieldBmp, ReaderCases)
{
    ScratchDirectory dir;
    ASSERT_FALSE(dir.path().empty());
    for (const BmpCase& c : bmpCases()) {
        const std::string path = dir.path() + "/" + c.name + ".bmp";
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        fwrite(c.bytes.data(), 1, c.bytes.size(), f);
        fclose(f);
        MessageCapture capture;
        BkArray<double> heights;
        // Starting at -1 shows whether a refused image leaves the width alone.
        int w = -1, h = -1;
        const bool read = CreateHeightMatrixFromBmp(path.c_str(), 1, 1, 1, 0, &heights, &w, &h);
        EXPECT_EQ(c.read, read) << c.name;
        if (c.read) {
            EXPECT_EQ(c.width, w) << c.name;
            EXPECT_EQ(c.height, h) << c.name;
            ASSERT_EQ(static_cast<size_t>(w * h), heights.size()) << c.name;
        } else {
            EXPECT_EQ(-1, w) << c.name;
            EXPECT_FALSE(capture.warnings.empty()) << c.name;
        }
        // Both images are all white. Had the shifted one been read from byte 54, its zero bytes
        // would give lower heights at the start.
        if (c.name == std::string("white3x2") || c.name == std::string("offset58")) {
            for (double v : heights) {
                // A full channel adds its factor, and the offset is added last: 1 + 1 + 1 + 0 = 3.
                EXPECT_EQ(3.0, v) << c.name;
            }
        }
        if (c.warning) {
            char text[512];
            snprintf(text, sizeof text, c.warning, path.c_str());
            EXPECT_TRUE(hasWarning(capture, text)) << c.name;
        }
    }
    MessageCapture capture;
    BkArray<double> heights;
    int w, h;
    EXPECT_FALSE(CreateHeightMatrixFromBmp((dir.path() + "/missing.bmp").c_str(), 1, 1, 1, 0, &heights, &w, &h));
    EXPECT_TRUE(hasWarning(capture, "CreateHeightMatrixFromBmp: Couldn't open file: " + dir.path() + "/missing.bmp\n"));
}

// A FIFO is no image: the reader refuses it at once with a warning naming it.
TEST(BkHeightFieldBmp, AFifoIsRefusedWithoutWaiting)
{
    ScratchDirectory dir;
    const std::string fifo = dir.path() + "/pipe.bmp";
    ASSERT_TRUE(makeFifo(fifo));
    MessageCapture capture;
    BkArray<double> heights;
    int w = -1, h = -1;
    {
        // Opening a FIFO for reading normally waits for a writer, and there is none here, so the
        // guard covers just this call.
        HangGuard guard;
        EXPECT_FALSE(CreateHeightMatrixFromBmp(fifo.c_str(), 1, 1, 1, 0, &heights, &w, &h));
    }
    EXPECT_EQ(w, -1);
    ASSERT_FALSE(capture.warnings.empty());
    EXPECT_NE(capture.warnings[0].text.find("'" + fifo + "' is not a regular file"), std::string::npos)
        << capture.warnings[0].text;
}

TEST(BkHeightFieldBmp, BitmapConstructorSpreadsTheImage)
{
    ScratchDirectory dir;
    const std::string path = dir.path() + "/field.bmp";
    const auto bytes = bmp(3, 2, 255);
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    // Three by two pixels become 2 × 1 cells spread over 4 × 6 units from (-1, -2), hence cells of
    // 4/2 = 2 by 6/1 = 6. White gives 0.5 + 0.5 + 0 + 1 = 2.
    BkHeightField field(path.c_str(), -1, -2, 4, 6, 0.5, 0.5, 0, 1);
    int cx, cy;
    field.getCellCount(&cx, &cy);
    double sx, sy;
    field.getCellSize(&sx, &sy);
    EXPECT_EQ(2, cx);
    EXPECT_EQ(1, cy);
    EXPECT_EQ(2.0, sx);
    EXPECT_EQ(6.0, sy);
    EXPECT_DOUBLE_EQ(2.0, field.getElevation(0, 0, nullptr, 10));
}

TEST(BkHeightFieldBmpDeathTest, RefusedImagesAreFatalForTheConstructor)
{
    ScratchDirectory dir;
    for (const BmpCase& c : bmpCases()) {
        // Skips the images that make a valid field. What remains is the refused ones and the
        // one-pixel-wide image, which is read but has no cell across.
        if (c.read && c.width >= 2)
            continue;
        const std::string path = dir.path() + "/" + c.name + ".bmp";
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        fwrite(c.bytes.data(), 1, c.bytes.size(), f);
        fclose(f);
        // The constructor runs in a child process that is expected to die with this message, so
        // the file has to be written and closed beforehand.
        EXPECT_DEATH(BkHeightField(path.c_str(), 0, 0, 1, 1, 1, 1, 1, 0),
                     "cannot create height field matrix from input bitmap")
            << c.name;
    }
}

} // namespace
