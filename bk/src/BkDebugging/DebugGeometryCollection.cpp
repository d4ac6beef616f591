/*
 * Keeps a list of debug shapes that it owns, each with a limited lifetime counted in update()
 * calls. Shapes arrive in the collection's local coordinates and are stored in world coordinates,
 * so changing the transform or scale has to adjust the stored shapes by the difference between old
 * and new.
 */
#include "BkDebugging/DebugGeometryCollection.h"

#include "Bk/BkMessage.h"

#include <cmath>

using namespace Bk;

namespace BkDebugging {

void DebugGeometryCollection::Line::transform(const BkTransform& tm)
{
    p1 = tm.transform(p1);
    p2 = tm.transform(p2);
}

void DebugGeometryCollection::Line::scale(BkReal factor)
{
    p1 = p1 * factor;
    p2 = p2 * factor;
}

DebugGeometryCollection::Box::Box(BkVector3 position, BkVector3 boxSize, BkColor c)
    : Geometry(c, true), tm(BkTransform::createTranslation(position)), size(boxSize)
{}

void DebugGeometryCollection::Box::transform(const BkTransform& other) { tm.postCompound(other); }

void DebugGeometryCollection::Box::scale(BkReal factor)
{
    // Only the translation is scaled, which moves the box relative to the coordinate origin while
    // its rotation stays as it was.
    tm.setTranslation(tm.t() * factor);
    size = size * factor;
}

void DebugGeometryCollection::Sphere::transform(const BkTransform& tm) { position = tm.transform(position); }

void DebugGeometryCollection::Sphere::scale(BkReal factor)
{
    position = position * factor;
    radius *= factor;
}

DebugGeometryCollection::Cylinder::Cylinder(BkVector3 position, BkVector3 axis, BkReal r, BkReal h, BkColor c)
    : Geometry(c, true), tm(BkTransform::kIdentity), radius(r), height(h)
{
    // A zero axis cannot be normalised, so the cylinder then keeps its identity rotation, along z.
    // The position is set after the rotation is built so that it is not overwritten.
    if (axis.normalize() > 0.0) {
        tm.makeFromRotatedVector(BkVector3(0.0, 0.0, 1.0), axis);
    }
    tm.setTranslation(position);
}

void DebugGeometryCollection::Cylinder::transform(const BkTransform& other) { tm.postCompound(other); }

void DebugGeometryCollection::Cylinder::scale(BkReal factor)
{
    tm.setTranslation(tm.t() * factor);
    radius *= factor;
    height *= factor;
}

DebugGeometryCollection::~DebugGeometryCollection()
{
    for (Geometry* g : mGeometries) {
        delete g;
    }
}

void DebugGeometryCollection::scaleAboutOrigin(Geometry* g, BkReal factor) const
{
    // Shapes are held in world coordinates; the collection's origin is where mTM puts it.
    BkTransform toOrigin = mTM;
    toOrigin.invert();
    // With mTM a shift of 10 along x, a point at 12 and a factor of 2, the point goes to 2, then
    // 4, then back out to 14.
    g->transform(toOrigin);
    g->scale(factor);
    g->transform(mTM);
}

void DebugGeometryCollection::add(Geometry* g)
{
    // A refused shape is not stored, so it stays the caller's to delete; an accepted one is
    // deleted by the collection.
    if (g->lifetime < 1) {
        BkWarning(0, "DebugGeometryCollection::add: trying to add a drawable with 0 lifetime\n");
        return;
    }
    mGeometries.push_back(g);
    g->transform(mTM);
    if (g->affectedByScale) {
        scaleAboutOrigin(g, mScale);
    }
}

void DebugGeometryCollection::update()
{
    mGeometriesCopy.clear();
    mGeometriesCopy.swap(mGeometries);
    // A shape added with lifetime 1 is deleted by the next update, one with lifetime 3 by the
    // third. Survivors keep their order.
    for (Geometry* g : mGeometriesCopy) {
        --g->lifetime;
        if (g->lifetime > 0) {
            mGeometries.push_back(g);
        } else {
            delete g;
        }
    }
    mGeometriesCopy.clear();
}

void DebugGeometryCollection::setTransform(const BkTransform& tm)
{
    BkTransform change = tm;
    // The change undoes the old transform and then applies the new one. Going from a shift of 1 to
    // a shift of 5 moves a stored point from 3 to 7.
    change.preCompoundWithInverse(mTM);
    for (Geometry* g : mGeometries) {
        g->transform(change);
    }
    mTM = tm;
}

void DebugGeometryCollection::setScale(BkReal s)
{
    // A scale of 0 would flatten the shapes for good and make the next ratio divide by zero.
    if (s == 0.0 || !std::isfinite(s)) {
        BkWarning(0, "DebugGeometryCollection::setScale: the scale must be finite and not 0; it is left at %g\n",
                  mScale);
        return;
    }
    // Stored shapes already carry the old scale, so going from 2 to 3 multiplies them by 1.5.
    const BkReal ratio = s / mScale;
    for (Geometry* g : mGeometries) {
        if (g->affectedByScale) {
            scaleAboutOrigin(g, ratio);
        }
    }
    mScale = s;
}

} // namespace BkDebugging
