#ifndef BK_TRIANGLE_FILTER_H
#define BK_TRIANGLE_FILTER_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkVector3.h"

namespace Bk {

/// The host's say over the triangles of a mesh file: asked before each triangle is added, with
/// its corners in the file's order (before any reversal of the winding). The loaders own no
/// filter.
class BkTriangleFilter {
public:
    virtual ~BkTriangleFilter() {}
    /// False skips the triangle. index counts the fan triangles of an OBJ face from 1, and the
    /// faces of an ASE file from 0.
    virtual bool acceptTriangle(int index, const BkVector3* a, const BkVector3* b, const BkVector3* c) = 0;
};

} // namespace Bk

BK_API_END

#endif
