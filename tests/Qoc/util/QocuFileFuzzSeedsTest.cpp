// The seeds of the OBJ and BMP reader fuzz targets: made here, run here as ordinary tests, and
// written to fuzz/obj_corpus and fuzz/bmp_corpus when BRAKAN_WRITE_QOCU_SEEDS is set (the
// committed seeds come from that).

#include "QocuFileFuzzInput.h"

#include "FuzzCorpus.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

typedef std::vector<uint8_t> Input;
typedef bool (*Reader)(const uint8_t*, size_t);

// The bytes are taken as they stand, with no terminating zero, so a seed without a final line end
// stops right at its last character.
Input text(const std::string& s) { return Input(s.begin(), s.end()); }

// Fills in only the header fields given here and leaves the rest zero, including the file size at
// byte 2. pixelBytes is not checked against width and height, which lets a seed hold fewer pixels
// than it declares: "short-rows" declares 4 x 4, needing 48 bytes, and carries 10.
Input bmpSeed(int width, int height, int bitsPerPixel, int compression, size_t pixelBytes)
{
    Input b(54 + pixelBytes, 0);
    b[0] = 'B';
    b[1] = 'M';
    b[10] = 54;
    b[14] = 40;
    // Little-endian, lowest byte first. The cast to unsigned comes before the shift, so a height
    // of -2 is stored as FE FF FF FF.
    for (int i = 0; i < 4; ++i) {
        b[18 + i] = static_cast<uint8_t>(static_cast<uint32_t>(width) >> (8 * i));
        b[22 + i] = static_cast<uint8_t>(static_cast<uint32_t>(height) >> (8 * i));
    }
    b[26] = 1;
    // Depth takes two bytes: 280 is 0x118, stored as 24 and then 1.
    b[28] = static_cast<uint8_t>(bitsPerPixel);
    b[29] = static_cast<uint8_t>(bitsPerPixel >> 8);
    for (int i = 0; i < 4; ++i)
        b[30 + i] = static_cast<uint8_t>(static_cast<uint32_t>(compression) >> (8 * i));
    // A varying pattern in place of zeros, so pixels read from the wrong place are likely to
    // differ. Byte 54 gets 54 * 37 = 1998, whose low byte is 206.
    for (size_t i = 54; i < b.size(); ++i)
        b[i] = static_cast<uint8_t>(i * 37);
    return b;
}

struct Seed {
    const char* folder;
    const char* name;
    Input input;
};

std::vector<Seed> seeds()
{
    Input headerOnly = bmpSeed(2, 2, 24, 0, 0);
    // Cuts the file right after the compression field (bytes 30 to 33), so every field set by
    // bmpSeed is present but the 54-byte header is not complete.
    headerOnly.resize(34);
    // Three pixels take 9 bytes, padded to 12 per row. The 4 extra bytes fill the gap between the
    // header's end at 54 and the pixels at 58.
    Input offset58 = bmpSeed(3, 2, 24, 0, 4 + 2 * 12);
    offset58[10] = 58;
    // Header fields past their low byte: an offset of 310 (low byte 54), a width of 65537
    // (low 16 bits 1) in a file that holds one pixel per row, a depth of 280 (low byte 24),
    // a compression of 256 (low byte 0), and pixels that would start inside the header.
    Input offset310 = bmpSeed(2, 2, 24, 0, 256 + 16);
    offset310[10] = 310 & 0xFF;
    offset310[11] = 310 >> 8;
    Input insideHeader = bmpSeed(2, 2, 24, 0, 16);
    insideHeader[10] = 20;
    return {
        {BRAKAN_OBJ_CORPUS, "tetrahedron", text("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n")},
        {BRAKAN_OBJ_CORPUS, "cube-with-faces",
         text("# cube\nv -1 -1 -1\nv 1 -1 -1\nv -1 1 -1\nv 1 1 -1\nv -1 -1 1\nv 1 -1 1\nv -1 1 1\nv 1 1 1 0.5\n"
              "vn 0 0 1\nvt 0.5 0.5\nf 1 2 3\nf 2 4 3\ng cube\n")},
        {BRAKAN_OBJ_CORPUS, "incomplete", text("v 0 0 0\nv 1 0\n")},
        {BRAKAN_OBJ_CORPUS, "flat", text("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n")},
        {BRAKAN_OBJ_CORPUS, "non-finite", text("v nan 0 0\nv 1 inf 0\nv 0 1 0\nv 0 0 1e999\n")},
        {BRAKAN_OBJ_CORPUS, "long-line", text("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 " + std::string(250, '7') + "\n")},
        {BRAKAN_BMP_CORPUS, "colour-3x2", bmpSeed(3, 2, 24, 0, 2 * 12)},
        {BRAKAN_BMP_CORPUS, "padded-5x3", bmpSeed(5, 3, 24, 0, 3 * 16)},
        {BRAKAN_BMP_CORPUS, "short-rows", bmpSeed(4, 4, 24, 0, 10)},
        {BRAKAN_BMP_CORPUS, "top-down", bmpSeed(2, -2, 24, 0, 16)},
        {BRAKAN_BMP_CORPUS, "eight-bit", bmpSeed(2, 2, 8, 0, 16)},
        {BRAKAN_BMP_CORPUS, "compressed", bmpSeed(2, 2, 24, 1, 16)},
        {BRAKAN_BMP_CORPUS, "header-only", headerOnly},
        {BRAKAN_BMP_CORPUS, "one-pixel-wide", bmpSeed(1, 5, 24, 0, 5 * 4)},
        {BRAKAN_BMP_CORPUS, "zero-wide", bmpSeed(0, 3, 24, 0, 0)},
        {BRAKAN_BMP_CORPUS, "offset-58", offset58},
        {BRAKAN_BMP_CORPUS, "offset-310", offset310},
        {BRAKAN_BMP_CORPUS, "wide-65537-short", bmpSeed(65537, 2, 24, 0, 2 * 4)},
        {BRAKAN_BMP_CORPUS, "bits-280", bmpSeed(2, 2, 280, 0, 16)},
        {BRAKAN_BMP_CORPUS, "compression-256", bmpSeed(2, 2, 24, 256, 16)},
        {BRAKAN_BMP_CORPUS, "offset-inside-header", insideHeader},
        {BRAKAN_OBJ_CORPUS, "no-final-line-end", text("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1")},
    };
}

// Comparing through std::string compares the characters, not the pointers. A folder other than the
// OBJ corpus gets the BMP reader, so a third corpus needs its own case here.
Reader readerOf(const std::string& folder)
{
    return folder == BRAKAN_OBJ_CORPUS ? QocuFileFuzz::runObj : QocuFileFuzz::runBmp;
}

} // namespace

TEST(QocuFileFuzzSeeds, SeedsKeepTheReadersContracts)
{
    MessageCapture quiet;
    // Null when the variable is unset. Only its presence counts, so an empty value also turns
    // writing on.
    const char* write = getenv("BRAKAN_WRITE_QOCU_SEEDS");
    for (const Seed& seed : seeds()) {
        // Google Test allows one stderr capture at a time, so each must be ended before the next
        // seed starts. The check between the two calls is therefore an EXPECT, which carries on
        // after a failure, and not an ASSERT, which would return with the capture still open.
        testing::internal::CaptureStderr();
        EXPECT_TRUE(readerOf(seed.folder)(seed.input.data(), seed.input.size())) << seed.name;
        testing::internal::GetCapturedStderr();
        if (write) {
            EXPECT_TRUE(writeFuzzSeed(seed.folder, seed.name, seed.input)) << seed.name;
        }
    }
}

TEST(QocuFileFuzzSeeds, CommittedCorporaRun)
{
    MessageCapture quiet;
    for (const char* folder : {BRAKAN_OBJ_CORPUS, BRAKAN_BMP_CORPUS}) {
        std::vector<FuzzCorpusFile> files;
        // Stops the test at the first folder that cannot be read, as there would be nothing to
        // run.
        ASSERT_TRUE(readFuzzCorpus(folder, files)) << folder;
        for (const FuzzCorpusFile& file : files) {
            testing::internal::CaptureStderr();
            EXPECT_TRUE(readerOf(folder)(file.bytes.data(), file.bytes.size())) << file.path;
            testing::internal::GetCapturedStderr();
        }
        // An empty folder would pass the loop above without running anything; the minimum count
        // turns that into a failure.
        EXPECT_GE(files.size(), 6u) << folder;
    }
}
