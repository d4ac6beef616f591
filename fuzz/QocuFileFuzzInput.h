#ifndef FUZZ_QOCU_FILE_FUZZ_INPUT_H
#define FUZZ_QOCU_FILE_FUZZ_INPUT_H

// One fuzz input for each file reader of the collision utilities: the bytes become a file in
// the temporary directory, which the reader then opens by name. Shared by the fuzz targets and
// the tests that run their seeds; run returns false when the reader's result breaks its contract.

#include "Bk/BkHeightField.h"
#include "QoMemoryAPI.h"
#include "QocuConvexMeshObj.h"
#include "QocuRGHeightFieldIO.h"

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace QocuFileFuzz {

// Writes the input to a file of this process's own; empty when it cannot.
inline std::string inputFile(const uint8_t* data, size_t size, const char* extension)
{
    const char* tmp = getenv("TMPDIR");
    std::string path =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/QocuFileFuzz." + std::to_string(getpid()) + extension;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        return std::string();
    }
    const bool whole = size == 0 || fwrite(data, 1, size, f) == size;
    fclose(f);
    return whole ? path : std::string();
}

// The OBJ reader: a mesh, when there is one, has polygons of at least three corners.
inline bool runObj(const uint8_t* data, size_t size)
{
    const std::string path = inputFile(data, size, ".obj");
    if (path.empty()) {
        return true;
    }
    QocConvexMeshID mesh = QocuConvexMeshCreateHullFromObjWithOptions(path.c_str(), 1.0, 0, 0.0, nullptr);
    bool sound = true;
    if (mesh) {
        const int polygons = QocConvexMeshGetPolygonCount(mesh);
        sound = polygons >= 4;
        for (int p = 0; p < polygons; ++p) {
            sound = sound && QocConvexMeshGetPolygonVertexCount(mesh, p) >= 3;
        }
        QocConvexMeshDestroy(mesh);
    }
    remove(path.c_str());
    return sound;
}

// The BMP readers of the collision layer and of the height-field shape: a matrix, when there is
// one, has finite heights no larger than the sum of the multipliers, and both readers agree on
// it (the collision layer alone refuses an image with a side of 0 pixels).
inline bool runBmp(const uint8_t* data, size_t size)
{
    const std::string path = inputFile(data, size, ".bmp");
    if (path.empty()) {
        return true;
    }
    QoReal* heights = nullptr;
    int width = 0, height = 0;
    const bool qocRead =
        QocuRGHeighFieldCreateHeightMatrixFromBmp(path.c_str(), 1.0, 2.0, 4.0, 0.5, &heights, &width, &height) != 0;
    Bk::BkArray<double> bkHeights;
    int bkWidth = -1, bkHeight = -1;
    const bool bkRead =
        Bk::CreateHeightMatrixFromBmp(path.c_str(), 1.0, 2.0, 4.0, 0.5, &bkHeights, &bkWidth, &bkHeight);
    bool sound = true;
    if (qocRead) {
        sound = heights && width > 0 && height > 0 && bkRead && bkWidth == width && bkHeight == height &&
                bkHeights.size() == static_cast<size_t>(width) * height;
        for (long i = 0; sound && i < static_cast<long>(width) * height; ++i) {
            sound = heights[i] >= 0.5 && heights[i] <= 7.5 && bkHeights[static_cast<size_t>(i)] == heights[i];
        }
        QoMemoryAPI.destroy(heights);
    } else if (bkRead) {
        sound = (bkWidth == 0 || bkHeight == 0) && bkHeights.empty();
    }
    remove(path.c_str());
    return sound;
}

} // namespace QocuFileFuzz

#endif
