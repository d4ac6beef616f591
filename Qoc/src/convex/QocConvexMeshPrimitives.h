#ifndef QOC_CONVEX_MESH_PRIMITIVES_H
#define QOC_CONVEX_MESH_PRIMITIVES_H

// Shared records of the convex mesh's box pairs.

#include "CnvPolyhedron.h"

/// The box polyhedra that the box pairs rewrite on every call; null until first used.
extern CnvPolyhedron* CnvBox1;
extern CnvPolyhedron* CnvBox2;

#endif
