// Feeds each input, as a file, to the collision utilities' OBJ hull reader
// (see QocuFileFuzzInput.h). Seeds are in fuzz/obj_corpus; run as:
// QocuObjFuzz <work corpus> fuzz/obj_corpus

#include "QocuFileFuzzInput.h"
#include "FuzzCheckedEntry.h"

bool fuzzCheck(const uint8_t* data, size_t size) { return QocuFileFuzz::runObj(data, size); }
