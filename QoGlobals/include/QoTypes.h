#ifndef QO_TYPES_H
#define QO_TYPES_H

#include "QoExport.h"
QO_API_BEGIN

/// Scalar, vector and matrix types shared by every procedural layer.

#include <stddef.h>
#include <stdint.h>

/// The real number type of the procedural layers.
typedef double QoReal;
/// An int used as a boolean: 1 true, 0 false.
typedef int QoBool;

typedef int8_t QoI8;
typedef int16_t QoI16;
typedef int32_t QoI32;
typedef uint8_t QoU8;
typedef uint32_t QoU32;

/// Three reals (x, y, z).
typedef QoReal QoVector3[3];
/// Four reals; a quaternion is stored w, x, y, z.
typedef QoReal QoVector4[4];
/// Pointer to the first real of a vector.
typedef QoReal* QoVector3Ptr;
/// Row-major 3 by 3 rotation.
typedef QoVector3 QoMatrix3[3];
/// Pointer to the first row of a QoMatrix3.
typedef QoVector3* QoMatrix3Ptr;
/// A 4 by 4 rigid transform: rows 0 to 2 are the rotated axes, row 3 the translation.
typedef QoVector4 QoMatrix4[4];
/// Pointer to the first row of a QoMatrix4.
typedef QoVector4* QoMatrix4Ptr;

QO_API_END

#endif
