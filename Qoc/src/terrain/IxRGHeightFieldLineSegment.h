#ifndef IX_RG_HEIGHT_FIELD_LINE_SEGMENT_H
#define IX_RG_HEIGHT_FIELD_LINE_SEGMENT_H

// The height field's ray and the planar tests and cell access it walks the grid with.

#include "QocModel.h"
#include "terrain/CxRGHeightField.h"

namespace Bk {
class BkLineSegIntersectSub;
}
struct QocLineSegIntersectResult;

/// The first-hit ray function of the height-field type; the filter is not read. On a hit the
/// result holds the world position and unit normal, the distance from orig and the triangle t.
int IxRGHeightFieldLineSegment(QocModelID m, QoReal orig[3], QoReal dest[3], QocLineSegIntersectResult* result,
                               Bk::BkLineSegIntersectSub* sub);
/// Installs IxRGHeightFieldLineSegment in the ray table.
void QocRGHeightFieldLineSegmentRegisterInteraction();
/// Whether segment p0–p1 crosses segment a–b (parameters in [0, 1] on both); t along p0–p1.
/// Nearly parallel segments (|cross| < 1e-14) do not cross.
bool IxLinesegLineseg2D(QoReal p0x, QoReal p0y, QoReal p1x, QoReal p1y, QoReal ax, QoReal ay, QoReal bx, QoReal by,
                        QoReal& t);
/// Whether the x-y shadow of p0–p1 meets the rectangle; t is the entry parameter (0 from inside).
bool IxLinesegRect(QoReal xmin, QoReal xmax, QoReal ymin, QoReal ymax, const QoReal* p0, const QoReal* p1, QoReal& t);
/// Whether the x-y shadow of p0–p1 lies in or crosses the cell's rectangle (bounds inclusive).
bool IxLinesegTile(QoReal xmin, QoReal xmax, QoReal ymin, QoReal ymax, const QoReal* p0, const QoReal* p1);
/// Whether p's x-y projection lies in triangle a, b, c's (within 1e-14); false for a sliver.
bool IsInsideTri(const QoReal* a, const QoReal* b, const QoReal* c, const QoReal* p);
/// The cell under local (x, y), the far borders in the last cell; false outside or for NaN.
bool GetTileIndices(const CxRGHeightField_* g, QoReal x, QoReal y, int& i, int& j);
/// Cell (i, j)'s x and y ranges and corner heights h00, h10, h11, h01; false outside the grid or
/// for a disabled cell.
bool GetTileCoord(const QocGeometry* g, int i, int j, QoReal& xmin, QoReal& xmax, QoReal& ymin, QoReal& ymax,
                  QoReal heights[4]);
/// The segment o–e (local) against the cell's lower, then upper triangle: the first hit fills the
/// result (world through tm) with index 0 or 1.
bool IxLineseg2Tris(QoReal xmin, QoReal xmax, QoReal ymin, QoReal ymax, const QoReal heights[4], const QoMatrix4 tm,
                    const lsVec3& o, const lsVec3& e, QocLineSegIntersectResult* result);

#endif
