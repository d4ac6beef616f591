/*
 * Looks up simulation objects by exact, case-sensitive name and returns the first match, or null
 * when there is none. Given a name alone, a lookup goes through the frame's universes by index and
 * hands each to the overload taking a universe; the overloads for a universe, assembly or part
 * scan lists obtained from that object. The Recursive variants apply the assembly lookups to a
 * whole tree of sub-assemblies. Names need not be unique, so container order and walk order decide
 * which object wins.
 */
#include "Bk/BkFind.h"

#include "Bk/BkAssembly.h"
#include "Bk/BkAttachment.h"
#include "Bk/BkAttachmentPoint.h"
#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkConstraint.h"
#include "Bk/BkDynamicsExtension.h"
#include "Bk/BkFrame.h"
#include "Bk/BkPart.h"
#include "Bk/BkUniverse.h"

#include <string.h>

namespace Bk {

namespace Find {

namespace {

// An object without a name matches nothing, not even an empty string. The name sought must not be
// null, since strcmp reads it; callers test it beforehand.
bool named(const BkBase* object, const char* name)
{
    if (!object) {
        return false;
    }
    const char* own = object->getName();
    return own && strcmp(own, name) == 0;
}

// The first element of the container with that name, in the container's order.
template <class Container> typename Container::value_type first(const Container& objects, const char* name)
{
    // This test lets the public overloads pass their name on unchecked.
    if (!name) {
        return nullptr;
    }
    for (typename Container::value_type object : objects) {
        if (named(object, name)) {
            return object;
        }
    }
    return nullptr;
}

// The first match of find in the frame's universes by index, after making sure the frame
// has its default universe.
template <class T, class Find> T* inEveryUniverse(const char* name, Find find)
{
    // Leaving here for a null name keeps the frame untouched, so such a call does not bring about
    // a default universe.
    if (!name) {
        return nullptr;
    }
    BkFrame* frame = BkFrame::instance();
    frame->getUniverse();
    // A lower index wins: if universes 0 and 1 both hold the name, the object from 0 is returned.
    for (int i = 0; i < frame->getUniverseCount(); ++i) {
        if (BkUniverse* u = frame->getUniverse(i)) {
            if (T* found = find(name, u)) {
                return found;
            }
        }
    }
    return nullptr;
}

// The first match of find in the assembly, then depth first in its sub-assemblies.
template <class T, class Find> T* depthFirst(const char* name, BkAssembly* assembly, Find find)
{
    if (!name || !assembly) {
        return nullptr;
    }
    // The assembly's own objects come before those of its sub-assemblies, but a whole branch is
    // finished before its sibling starts. If "x" sits two levels down in the first branch and one
    // level down in the second, the deeper one is returned. The walk ends only if no assembly
    // contains itself, directly or through others.
    if (T* found = find(name, assembly)) {
        return found;
    }
    for (BkAssembly* sub : assembly->getSubAssemblies()) {
        if (T* found = depthFirst<T>(name, sub, find)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

BkCollisionGeometry* collisionGeometry(const char* name)
{
    // The lambda's typed argument picks the overload taking a universe; the template has already
    // ruled out null for both arguments.
    return inEveryUniverse<BkCollisionGeometry>(name,
                                                [](const char* n, BkUniverse* u) { return collisionGeometry(n, u); });
}

BkCollisionGeometry* collisionGeometry(const char* name, BkUniverse* universe)
{
    return universe ? first(universe->getCollisionGeometries(), name) : nullptr;
}

BkCollisionGeometry* collisionGeometry(const char* name, BkPart* part)
{
    return part ? first(part->getCollisionGeometries(), name) : nullptr;
}

BkPart* part(const char* name)
{
    return inEveryUniverse<BkPart>(name, [](const char* n, BkUniverse* u) { return part(n, u); });
}

BkPart* part(const char* name, BkUniverse* universe) { return universe ? first(universe->getParts(), name) : nullptr; }

BkPart* part(const char* name, BkAssembly* assembly) { return assembly ? first(assembly->getParts(), name) : nullptr; }

BkConstraint* constraint(const char* name)
{
    return inEveryUniverse<BkConstraint>(name, [](const char* n, BkUniverse* u) { return constraint(n, u); });
}

BkConstraint* constraint(const char* name, BkUniverse* universe)
{
    return universe ? first(universe->getConstraints(), name) : nullptr;
}

BkConstraint* constraint(const char* name, BkAssembly* assembly)
{
    return assembly ? first(assembly->getConstraints(), name) : nullptr;
}

BkAttachment* attachment(const char* name)
{
    return inEveryUniverse<BkAttachment>(name, [](const char* n, BkUniverse* u) { return attachment(n, u); });
}

BkAttachment* attachment(const char* name, BkUniverse* universe)
{
    return universe ? first(universe->getAttachments(), name) : nullptr;
}

BkAttachment* attachment(const char* name, BkAssembly* assembly)
{
    return assembly ? first(assembly->getAttachments(), name) : nullptr;
}

BkAttachmentPoint* attachmentPoint(const char* name)
{
    return inEveryUniverse<BkAttachmentPoint>(name, [](const char* n, BkUniverse* u) { return attachmentPoint(n, u); });
}

BkAttachmentPoint* attachmentPoint(const char* name, BkUniverse* universe)
{
    if (!name || !universe) {
        return nullptr;
    }
    // The points are reached through the universe's assemblies, in their order. Each is asked for
    // its own points, without descending into sub-assemblies from here.
    for (BkAssembly* a : universe->getAssemblies()) {
        if (BkAttachmentPoint* found = attachmentPoint(name, a)) {
            return found;
        }
    }
    return nullptr;
}

BkAttachmentPoint* attachmentPoint(const char* name, BkAssembly* assembly)
{
    return assembly ? first(assembly->getAttachmentPoints(), name) : nullptr;
}

BkAssembly* assembly(const char* name)
{
    return inEveryUniverse<BkAssembly>(name, [](const char* n, BkUniverse* u) { return assembly(n, u); });
}

BkAssembly* assembly(const char* name, BkUniverse* universe)
{
    return universe ? first(universe->getAssemblies(), name) : nullptr;
}

// Direct sub-assemblies are the candidates; the parent's own name is not compared.
// Recursive::assembly goes deeper.
BkAssembly* assembly(const char* name, BkAssembly* parent)
{
    return parent ? first(parent->getSubAssemblies(), name) : nullptr;
}

BkDynamicsExtension* extension(const char* name)
{
    return inEveryUniverse<BkDynamicsExtension>(name, [](const char* n, BkUniverse* u) { return extension(n, u); });
}

BkDynamicsExtension* extension(const char* name, BkUniverse* universe)
{
    return universe ? first(universe->getExtensions(), name) : nullptr;
}

BkDynamicsExtension* extension(const char* name, BkAssembly* assembly)
{
    // The null test must come before the dereference below.
    if (!assembly) {
        return nullptr;
    }
    // Going through this base makes getExtensions be looked up in the container class and not in
    // BkAssembly.
    const BkDynamicsExtensionContainer& container = *assembly;
    return first(container.getExtensions(), name);
}

namespace Recursive {

BkCollisionGeometry* collisionGeometry(const char* name, BkAssembly* assembly)
{
    // Geometries are reached through the parts, so within one assembly the order of parts decides
    // first, then the order inside a part. The return type is spelled out because the two returns,
    // a pointer and nullptr, would not deduce to one type.
    return depthFirst<BkCollisionGeometry>(name, assembly, [](const char* n, BkAssembly* a) -> BkCollisionGeometry* {
        for (BkPart* p : a->getParts()) {
            if (BkCollisionGeometry* found = Find::collisionGeometry(n, p)) {
                return found;
            }
        }
        return nullptr;
    });
}

BkPart* part(const char* name, BkAssembly* assembly)
{
    // The Find:: prefix is essential: a plain part would name this very function, which would
    // start again on the same assembly without end. The same holds for the four lookups that
    // follow in this form.
    return depthFirst<BkPart>(name, assembly, [](const char* n, BkAssembly* a) { return Find::part(n, a); });
}

BkConstraint* constraint(const char* name, BkAssembly* assembly)
{
    return depthFirst<BkConstraint>(name, assembly,
                                    [](const char* n, BkAssembly* a) { return Find::constraint(n, a); });
}

BkAttachment* attachment(const char* name, BkAssembly* assembly)
{
    return depthFirst<BkAttachment>(name, assembly,
                                    [](const char* n, BkAssembly* a) { return Find::attachment(n, a); });
}

BkAttachmentPoint* attachmentPoint(const char* name, BkAssembly* assembly)
{
    return depthFirst<BkAttachmentPoint>(name, assembly,
                                         [](const char* n, BkAssembly* a) { return Find::attachmentPoint(n, a); });
}

BkDynamicsExtension* extension(const char* name, BkAssembly* assembly)
{
    // An extension held by the assembly itself wins over one of the same name further down.
    return depthFirst<BkDynamicsExtension>(name, assembly,
                                           [](const char* n, BkAssembly* a) { return Find::extension(n, a); });
}

BkAssembly* assembly(const char* name, BkAssembly* parent)
{
    if (!name || !parent) {
        return nullptr;
    }
    // Unlike depthFirst with Find::assembly, this tests a sub-assembly and then its whole branch
    // before the next sibling. If the first child contains an "x" and the second child is itself
    // named "x", the one inside the first child is returned.
    for (BkAssembly* sub : parent->getSubAssemblies()) {
        if (named(sub, name)) {
            return sub;
        }
        if (BkAssembly* found = assembly(name, sub)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace Recursive

} // namespace Find

} // namespace Bk
