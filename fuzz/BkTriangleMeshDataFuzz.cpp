// Feeds each input, as a mesh file, to the mesh store's readers (see
// BkTriangleMeshDataFuzzInput.h). Seeds are in fuzz/mesh_corpus; run as:
// BkTriangleMeshDataFuzz <work corpus> fuzz/mesh_corpus

#include "BkTriangleMeshDataFuzzInput.h"
#include "FuzzCheckedEntry.h"

bool fuzzCheck(const uint8_t* data, size_t size) { return BkTriangleMeshDataFuzz::run(data, size); }
