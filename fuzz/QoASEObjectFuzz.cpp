// Feeds each input to the scene-export reader as the content of a file. Seeds are in
// fuzz/corpus; run as: QoASEObjectFuzz <work corpus> fuzz/corpus

#include "QoASEObject.h"
#include "QoMessage.h"

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

char sInputPath[] = "/tmp/QoASEObjectFuzz_XXXXXX";

void quiet(int, const char*) {}

void removeInput() { unlink(sInputPath); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const int fd = mkstemp(sInputPath);
    if (fd < 0) {
        perror("mkstemp");
        abort();
    }
    close(fd);
    atexit(removeInput);
    // Rejected inputs warn on every run; the reader's result is what matters.
    QoSetWarningShow(quiet);
    QoSetInfoShow(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = fopen(sInputPath, "wb");
    if (!f) {
        abort();
    }
    fwrite(data, 1, size, f);
    fclose(f);
    QoASEObject* object = QoASEObjectLoad(sInputPath, 1.0, 2.0, 3.0);
    if (object) {
        // Touch every array through the counts the reader reports.
        volatile double sum = 0;
        for (int v = 0; v < object->numVerts; ++v) {
            sum = sum + object->verts[v][0];
        }
        for (int f = 0; f < object->numFaces; ++f) {
            for (int k = 0; k < 3; ++k) {
                const int id = object->faces[f].vertexId[k];
                if (id < 0 || id >= object->numVerts) {
                    // Zero-filled faces that no line set point at vertex 0, which exists
                    // only when the file gave vertices.
                    if (!(id == 0 && object->numVerts == 0)) {
                        abort();
                    }
                }
            }
        }
        for (int t = 0; t < object->numUvs; ++t) {
            sum = sum + object->uvs[t].u;
        }
        for (int m = 0; m < object->numMaterials; ++m) {
            for (int s = 0; s < object->materials[m].numSubs; ++s) {
                sum = sum + object->materials[m].subMaterials[s].diffuse[0];
            }
        }
        QoASEObjectDestroy(object);
    }
    return 0;
}
