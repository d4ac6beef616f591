#ifndef BK_COLLISION_CONTACT_H
#define BK_COLLISION_CONTACT_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkReal.h"

struct QocContact;
struct QocModel;

namespace Bk {

class BkCollisionGeometry;
class BkMaterial;

/// The view of one contact point of the collision layer, with the two models of its pair,
/// as an intersect result delivers it before it becomes a dynamics contact. It is a value
/// of three pointers and owns nothing: it is valid while the result's contact buffer holds
/// the contact. The normal points from the second model towards the first, and the
/// separation is negative while the two overlap.
class BkCollisionContact {
public:
    BkCollisionContact(QocContact* contact, const QocModel* m1, const QocModel* m2)
        : m_pQocContact(contact), m1(m1), m2(m2)
    {}

    /// The contact's unit normal, from the second model towards the first.
    void getNormal(BkReal* v) const;
    /// The stored position when the contact's surface index is -1 or equals which; else the
    /// point on the other surface: shifted by +separation along the normal for which 0, by
    /// -separation for any other value.
    void getPosition(BkReal* v, int which) const;
    /// The depth of the overlap, -separation.
    BkReal getPenetration() const;
    void setPenetration(BkReal p);
    /// The feature dimensions on the first (low byte) and second (high byte) model, 0 to 255.
    void getDimensions(short* d1, short* d2) const;
    /// The elements (triangles, faces, children) of the two models that hold the contact.
    void getIndices(int* i1, int* i2) const;
    int getIndex1() const;
    int getIndex2() const;
    /// 0 on the first model's surface, 1 on the second's, -1 for none.
    int getSurfaceIndex() const;
    /// The collision geometries of the contact's own two models (a composite's child, for a
    /// contact with a composite), or null.
    BkCollisionGeometry* getCollisionGeometry1() const;
    BkCollisionGeometry* getCollisionGeometry2() const;
    /// The material of the element holding the contact on each side: the shape's material map
    /// at the element index, else the geometry's material; null without a collision geometry.
    BkMaterial* getMaterial1() const;
    BkMaterial* getMaterial2() const;
    /// The material-table index of that material; -1 when the side has no material.
    int getMaterialIndex1() const;
    int getMaterialIndex2() const;
    /// Whether the shape of the geometry of the first model (which 1) or of the second (any
    /// other value) is exactly of the class; false for a geometry without a shape.
    bool isOfExactClassType(int which, int classType) const;

    QocContact* getQocContact() const { return m_pQocContact; }

protected:
    QocContact* m_pQocContact; ///< the contact in the result's buffer
    const QocModel* m1;        ///< the pair's first model
    const QocModel* m2;        ///< the pair's second model
};

} // namespace Bk

BK_API_END

#endif
