#ifndef BK_DEBUGGING_DEBUG_GEOMETRY_COLLECTION_H
#define BK_DEBUGGING_DEBUG_GEOMETRY_COLLECTION_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkArray.h"
#include "Bk/BkColor.h"
#include "Bk/BkDynamicsExtension.h"
#include "Bk/BkTransform.h"
#include "Bk/BkVector3.h"

namespace BkDebugging {

/// Simple shapes (lines, boxes, spheres, cylinders) kept for a host to draw while debugging,
/// each with a colour and a lifetime counted in updates. The collection stores, ages, moves and
/// scales them; drawing is the host's affair. Shapes are held in world coordinates: a shape
/// added is placed with the collection's current transform and, when affected by scale, scaled
/// about the collection's origin by its current scale. The collection owns the shapes it adopts
/// and deletes them when they expire and when it is destroyed. It is a dynamics extension only so
/// that it can be attached to a universe or an assembly; it overrides none of the step hooks.
class DebugGeometryCollection : public Bk::BkDynamicsExtension {
public:
    /// The base of every shape.
    class Geometry {
    public:
        /// White, lifetime 1, affected by scale.
        Geometry() : color(Bk::BkColor::WHITE), lifetime(1), affectedByScale(true) {}
        Geometry(Bk::BkColor c, bool scaled) : color(c), lifetime(1), affectedByScale(scaled) {}
        virtual ~Geometry() {}

        /// Moves the shape's points and frames by tm.
        virtual void transform(const Bk::BkTransform& tm) = 0;
        /// Multiplies the shape's sizes and its distances from the world origin by factor.
        virtual void scale(Bk::BkReal factor) = 0;

        Bk::BkColor color;
        int lifetime;         ///< updates left
        bool affectedByScale; ///< the shape follows the collection's scale
    };

    /// A segment from p1 to p2.
    class Line : public Geometry {
    public:
        Line(Bk::BkVector3 from, Bk::BkVector3 to, Bk::BkColor c) : Geometry(c, true), p1(from), p2(to) {}
        void transform(const Bk::BkTransform& tm) override;
        void scale(Bk::BkReal factor) override;

        Bk::BkVector3 p1, p2;
    };

    /// A box of full side lengths size, axis-aligned in its frame tm (centred on its origin).
    class Box : public Geometry {
    public:
        Box(Bk::BkVector3 position, Bk::BkVector3 boxSize, Bk::BkColor c);
        void transform(const Bk::BkTransform& tm) override;
        void scale(Bk::BkReal factor) override;

        Bk::BkTransform tm;
        Bk::BkVector3 size;
    };

    /// A sphere.
    class Sphere : public Geometry {
    public:
        Sphere(Bk::BkVector3 centre, Bk::BkReal r, Bk::BkColor c) : Geometry(c, true), position(centre), radius(r) {}
        void transform(const Bk::BkTransform& tm) override;
        void scale(Bk::BkReal factor) override;

        Bk::BkVector3 position;
        Bk::BkReal radius;
    };

    /// A cylinder along the local z axis of tm, centred on its origin, of full height height.
    class Cylinder : public Geometry {
    public:
        /// Centred on position with its axis along axis (local z; +z when axis is zero).
        Cylinder(Bk::BkVector3 position, Bk::BkVector3 axis, Bk::BkReal r, Bk::BkReal h, Bk::BkColor c);
        void transform(const Bk::BkTransform& tm) override;
        void scale(Bk::BkReal factor) override;

        Bk::BkTransform tm;
        Bk::BkReal radius;
        Bk::BkReal height;
    };

    typedef Bk::BkArray<Geometry*> GeometryArray;

    /// Empty, identity transform, scale 1.
    DebugGeometryCollection() : mTM(Bk::BkTransform::kIdentity), mScale(1.0) {}
    /// Deletes the shapes still held.
    ~DebugGeometryCollection() override;

    const char* getClassName() const override { return "DebugGeometryCollection"; }

    /// Adopts g and places it with the collection's transform and scale. A lifetime below 1 warns
    /// and leaves g to the caller.
    void add(Geometry* g);
    /// Ages every shape by one update and deletes those whose lifetime reaches 0, keeping the
    /// order of the others.
    void update();
    /// Moves every shape by the change from the current transform to tm, then keeps tm.
    void setTransform(const Bk::BkTransform& tm);
    /// Scales every shape affected by scale by s / the current scale about the collection's
    /// origin, then keeps s. A scale of 0 or not finite warns and changes nothing (later ratios
    /// divide by it).
    void setScale(Bk::BkReal s);

    const GeometryArray& getGeometries() const { return mGeometries; }
    const Bk::BkTransform& getTransform() const { return mTM; }
    Bk::BkReal getScale() const { return mScale; }

private:
    DebugGeometryCollection(const DebugGeometryCollection&) = delete;
    DebugGeometryCollection& operator=(const DebugGeometryCollection&) = delete;

    /// Scales g by factor about the origin of mTM.
    void scaleAboutOrigin(Geometry* g, Bk::BkReal factor) const;

    GeometryArray mGeometries;     ///< the live shapes in insertion order, owned
    GeometryArray mGeometriesCopy; ///< scratch of update
    Bk::BkTransform mTM;           ///< the collection's transform
    Bk::BkReal mScale;             ///< the collection's scale
};

} // namespace BkDebugging

BK_API_END

#endif
