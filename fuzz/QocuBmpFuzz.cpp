// Feeds each input, as a file, to the collision utilities' BMP height reader
// (see QocuFileFuzzInput.h). Seeds are in fuzz/bmp_corpus; run as:
// QocuBmpFuzz <work corpus> fuzz/bmp_corpus

#include "QocuFileFuzzInput.h"
#include "FuzzCheckedEntry.h"

bool fuzzCheck(const uint8_t* data, size_t size) { return QocuFileFuzz::runBmp(data, size); }
