// The seeds of the qhull fuzz target: made here, run here as ordinary tests, and written to
// fuzz/qhull_corpus when BRAKAN_WRITE_QHULL_SEEDS is set (the committed seeds come from that).

#include "CnvQhullFuzzInput.h"

#include "FuzzCorpus.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

typedef std::vector<uint8_t> Input;

// Stores a coordinate as a signed 16-bit count of 1/64 steps, low byte first: 3.0 becomes 192,
// bytes C0 00, and -3.0 becomes bytes 40 FF. Values must stay below 512 in size to fit.
void putCoordinate(Input& in, double value)
{
    const int16_t q = static_cast<int16_t>(lround(value * 64));
    in.push_back(static_cast<uint8_t>(q & 0xff));
    in.push_back(static_cast<uint8_t>((q >> 8) & 0xff));
}

// The layout is the mode byte, then, when options are given, one length byte and the text without
// its terminator, then the coordinates. The single length byte limits the text to 255 characters.
Input withPoints(uint8_t mode, const std::vector<double>& coordinates, const char* freeOptions = nullptr)
{
    Input in{mode};
    if (freeOptions) {
        in.push_back(static_cast<uint8_t>(strlen(freeOptions)));
        in.insert(in.end(), freeOptions, freeOptions + strlen(freeOptions));
    }
    for (double c : coordinates) {
        putCoordinate(in, c);
    }
    return in;
}

std::vector<std::pair<std::string, Input>> seeds()
{
    std::vector<double> box;
    for (int i = 0; i < 8; ++i) {
        box.insert(box.end(), {i & 1 ? 3.0 : -3.0, i & 2 ? 2.0 : -2.0, i & 4 ? 1.0 : -1.0});
    }
    std::vector<double> sphere;
    for (int i = 0; i < 60; ++i) {
        // Taking z at the middle of 60 equal bands keeps it within ±59/60, so the square root has
        // a positive argument and no point falls on a pole.
        const double z = 1 - (2 * i + 1.0) / 60, r = sqrt(1 - z * z), phi = i * 2.399963229728653;
        sphere.insert(sphere.end(), {100 * r * cos(phi), 100 * r * sin(phi), 100 * z});
    }
    std::vector<double> grid;
    for (int i = 0; i < 27; ++i) {
        // The index is read as three base-3 digits: 14 gives (2, 1, 1). Many of these points share
        // planes and lines.
        grid.insert(grid.end(), {double(i % 3), double(i / 3 % 3), double(i / 9)});
    }
    std::vector<double> flat = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 2, 5, 0};
    std::vector<double> duplicated = box;
    duplicated.insert(duplicated.end(), box.begin(), box.end());
    return {
        {"box", withPoints(0, box)},
        {"box-curvaceous-qt", withPoints(5, box)},
        {"sphere", withPoints(2, sphere)},
        {"grid-qx", withPoints(8, grid)},
        {"flat", withPoints(0, flat)},
        {"duplicated", withPoints(1, duplicated)},
        {"empty", Input{0}},
        {"free-options", withPoints(200, sphere, "Qs C-0.01 QJ")},
        {"free-file-option", withPoints(201, box, "Qs TI /etc/hostname")},
        {"free-delaunay-option", withPoints(200, grid, "d H0,0")},
    };
}

} // namespace

// Flat and empty seeds must pass too, so a true result does not imply that a hull was built.
TEST(CnvQhullFuzzSeeds, SeedsKeepTheInvariants)
{
    MessageCapture quiet;
    // Just the presence of the variable counts; the files go to the directory compiled in as
    // BRAKAN_QHULL_CORPUS.
    const char* target = getenv("BRAKAN_WRITE_QHULL_SEEDS");
    for (const auto& seed : seeds()) {
        testing::internal::CaptureStderr();
        EXPECT_TRUE(CnvQhullFuzz::run(seed.second.data(), seed.second.size())) << seed.first;
        testing::internal::GetCapturedStderr();
        if (target) {
            EXPECT_TRUE(writeFuzzSeed(BRAKAN_QHULL_CORPUS, seed.first, seed.second)) << seed.first;
        }
    }
}

TEST(CnvQhullFuzzSeeds, CommittedCorpusRuns)
{
    MessageCapture quiet;
    std::vector<FuzzCorpusFile> files;
    ASSERT_TRUE(readFuzzCorpus(BRAKAN_QHULL_CORPUS, files)) << BRAKAN_QHULL_CORPUS;
    for (const FuzzCorpusFile& file : files) {
        testing::internal::CaptureStderr();
        EXPECT_TRUE(CnvQhullFuzz::run(file.bytes.data(), file.bytes.size())) << file.path;
        testing::internal::GetCapturedStderr();
    }
    // Ten is the number of seeds made above. Without this check an empty directory would pass, as
    // the loop would have nothing to run.
    EXPECT_GE(files.size(), 10u);
}
