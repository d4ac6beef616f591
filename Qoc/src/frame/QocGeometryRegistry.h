#ifndef QOC_GEOMETRY_REGISTRY_H
#define QOC_GEOMETRY_REGISTRY_H

/// The framework's start and stop of the geometry registry.

#include "QoTypes.h"

/// Allocates the eight tables with capacity zeroed entries each; returns 0, leaving the
/// registry empty, when an allocation fails.
QoBool QocGeometryRegistryInit(int capacity);
/// Frees the tables; capacity and size become 0.
void QocGeometryRegistryTerm();

#endif
