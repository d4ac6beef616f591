#ifndef QOCU_RG_HEIGHT_FIELD_IO_H
#define QOCU_RG_HEIGHT_FIELD_IO_H

#include "QocExport.h"
QOC_API_BEGIN

/// Height fields through images: heights read from uncompressed 24-bit BMP images, and saved
/// as grey or colour-coded 24-bit BMP or grey binary PPM images. Heights are encoded linearly
/// over the range from the lowest to the highest height; the matrix's first row is the image's
/// bottom row in both formats.

#include "QocRGHeightField.h"

/// Reads a BMP image (found through the search path) into a new row-major matrix of
/// width × height heights, (R/255)·rMult + (G/255)·gMult + (B/255)·bMult + z0 per pixel, the
/// file's first row first. The matrix comes zeroed from the memory table and belongs to the
/// caller. Returns 1, or 0 with a warning for a missing, short, compressed or not 24-bit file,
/// one that is no regular file, or one whose header declares no pixel, top-down rows or pixel
/// rows (at its offset) that the file does not hold. The header's fields are read whole.
int QocuRGHeighFieldCreateHeightMatrixFromBmp(const char* filename, QoReal rMult, QoReal gMult, QoReal bMult, QoReal z0,
                                              QoReal** outHeightMatrix, int* outXsize, int* outYsize);
/// A height field over the heights of a BMP image (at least 2 × 2 pixels) spanning xSize by
/// ySize from (x0, y0). The height matrix is the field's borrowed height array: the caller frees
/// it (memory table destroy) after destroying the field. Null with a warning on failure.
QocRGHeightFieldID QocuRGHeighFieldCreateFromBmp(const char* bmpFileName, QoReal x0, QoReal y0, QoReal xSize,
                                                 QoReal ySize, QoReal rMult, QoReal gMult, QoReal bMult, QoReal z0);
/// Saves the field's heights with SaveHeightArray over their lowest and highest value; 0 for a null field.
int QocuRGHeighFieldSaveToFile(QocRGHeightFieldID g, const char* fileName, int colored);
/// Writes width × height heights as an image at exactly filename: PPM (grey) when the name
/// contains ".ppm", else BMP (grey, or 24-bit coded when colored) when it contains ".bmp", else
/// nothing (the file is left empty). Returns 1 when an image was written, 0 otherwise.
int SaveHeightArray(const char* filename, const QoReal* heights, QoReal minHeight, QoReal maxHeight, int width,
                    int height, int colored);

QOC_API_END

#endif
