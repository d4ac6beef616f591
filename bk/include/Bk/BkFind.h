#ifndef BK_FIND_H
#define BK_FIND_H

#include "Bk/BkExport.h"
BK_API_BEGIN

/// Lookup of objects by name for the host. Every function compares the wanted name with
/// each candidate's name exactly (case and every character, trailing blanks included) and
/// answers the first match in the order of the containers searched, or null when nothing
/// matches; a null name matches nothing. The functions without a universe or assembly
/// argument search every universe of the frame in index order, after asking the frame for
/// its default universe (which makes one when the frame has none). Lookups read the
/// containers without a lock: they must not run while objects are added or removed.

namespace Bk {

class BkAssembly;
class BkAttachment;
class BkAttachmentPoint;
class BkCollisionGeometry;
class BkConstraint;
class BkDynamicsExtension;
class BkPart;
class BkUniverse;

namespace Find {

BkCollisionGeometry* collisionGeometry(const char* name);
BkCollisionGeometry* collisionGeometry(const char* name, BkUniverse* universe);
BkCollisionGeometry* collisionGeometry(const char* name, BkPart* part);

BkPart* part(const char* name);
BkPart* part(const char* name, BkUniverse* universe);
/// The assembly's own parts.
BkPart* part(const char* name, BkAssembly* assembly);

BkConstraint* constraint(const char* name);
BkConstraint* constraint(const char* name, BkUniverse* universe);
/// The assembly's own constraints.
BkConstraint* constraint(const char* name, BkAssembly* assembly);

BkAttachment* attachment(const char* name);
BkAttachment* attachment(const char* name, BkUniverse* universe);
/// The assembly's own attachments.
BkAttachment* attachment(const char* name, BkAssembly* assembly);

/// The attachment points of each assembly of each universe.
BkAttachmentPoint* attachmentPoint(const char* name);
/// The attachment points of each of the universe's assemblies.
BkAttachmentPoint* attachmentPoint(const char* name, BkUniverse* universe);
/// The assembly's own attachment points.
BkAttachmentPoint* attachmentPoint(const char* name, BkAssembly* assembly);

BkAssembly* assembly(const char* name);
BkAssembly* assembly(const char* name, BkUniverse* universe);
/// The assembly's direct sub-assemblies.
BkAssembly* assembly(const char* name, BkAssembly* assembly);

BkDynamicsExtension* extension(const char* name);
BkDynamicsExtension* extension(const char* name, BkUniverse* universe);
/// The assembly's extensions, read through its extension-container interface.
BkDynamicsExtension* extension(const char* name, BkAssembly* assembly);

/// Searches an assembly and, depth first, its sub-assemblies: the assembly's own objects
/// before those of its sub-assemblies, the sub-assemblies in their order.
namespace Recursive {

/// The geometries of each part of the assembly in order, then the sub-assemblies'.
BkCollisionGeometry* collisionGeometry(const char* name, BkAssembly* assembly);
BkPart* part(const char* name, BkAssembly* assembly);
BkConstraint* constraint(const char* name, BkAssembly* assembly);
BkAttachment* attachment(const char* name, BkAssembly* assembly);
BkAttachmentPoint* attachmentPoint(const char* name, BkAssembly* assembly);
BkDynamicsExtension* extension(const char* name, BkAssembly* assembly);
/// Each direct sub-assembly, then its own sub-assemblies, in pre-order; never the
/// assembly itself.
BkAssembly* assembly(const char* name, BkAssembly* assembly);

} // namespace Recursive

} // namespace Find

} // namespace Bk

BK_API_END

#endif
