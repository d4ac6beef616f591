/*
 * Gives read access, and write access to the depth, to a QocContact owned elsewhere. Geometries,
 * materials and shapes are reached through the contact's two models, and a missing link in that
 * chain yields null, -1 or false.
 */
#include "Bk/BkCollisionContact.h"

#include "Bk/BkCollisionGeometry.h"
#include "Bk/BkGeometry.h"
#include "Bk/BkMaterial.h"
#include "QocContact.h"
#include "QocModel.h"

namespace Bk {

namespace {

BkMaterial* materialAt(QocModelID model, int elementIndex)
{
    // The material is looked up by element, so one geometry can answer with different materials
    // for different contacts.
    BkCollisionGeometry* geometry = model ? QocModelGetCollisionGeometry(model) : nullptr;
    return geometry ? geometry->getMaterial(elementIndex) : nullptr;
}

int indexOf(const BkMaterial* material) { return material ? material->getIndex() : -1; }

} // namespace

void BkCollisionContact::getNormal(BkReal* v) const
{
    for (int i = 0; i < 3; ++i)
        v[i] = m_pQocContact->normal[i];
}

void BkCollisionContact::getPosition(BkReal* v, int which) const
{
    // Example: surfaceIndex 0, which 1 and separation -0.2 give a shift of 0.2 along the normal.
    // With surfaceIndex -1 the stored position is returned for both surfaces.
    const QocContact& c = *m_pQocContact;
    // The position lies on the surface of surfaceIndex; the other surface is one separation
    // away along the normal, which points from the second model towards the first.
    const BkReal shift = c.surfaceIndex == -1 || c.surfaceIndex == which ? 0.0
                         : which == 0                                    ? c.separation
                                                                         : -c.separation;
    for (int i = 0; i < 3; ++i)
        v[i] = c.position[i] + shift * c.normal[i];
}

// Penetration is the negated separation: overlapping surfaces have a negative separation and a
// positive penetration. setPenetration applies the same sign change, so a value written reads back
// the same.
BkReal BkCollisionContact::getPenetration() const { return -m_pQocContact->separation; }

void BkCollisionContact::setPenetration(BkReal p) { m_pQocContact->separation = -p; }

void BkCollisionContact::getDimensions(short* d1, short* d2) const
{
    // Two dimensions are packed in the low and high byte: 0x0302 gives 2 and 3. Going through
    // unsigned short keeps the sign bit from spreading.
    const unsigned int dims = static_cast<unsigned short>(m_pQocContact->dims);
    *d1 = static_cast<short>(dims & 0xff);
    *d2 = static_cast<short>((dims >> 8) & 0xff);
}

void BkCollisionContact::getIndices(int* i1, int* i2) const
{
    *i1 = m_pQocContact->indexElement1;
    *i2 = m_pQocContact->indexElement2;
}

int BkCollisionContact::getIndex1() const { return m_pQocContact->indexElement1; }
int BkCollisionContact::getIndex2() const { return m_pQocContact->indexElement2; }
int BkCollisionContact::getSurfaceIndex() const { return m_pQocContact->surfaceIndex; }

BkCollisionGeometry* BkCollisionContact::getCollisionGeometry1() const
{
    return m_pQocContact->model1 ? QocModelGetCollisionGeometry(m_pQocContact->model1) : nullptr;
}

BkCollisionGeometry* BkCollisionContact::getCollisionGeometry2() const
{
    return m_pQocContact->model2 ? QocModelGetCollisionGeometry(m_pQocContact->model2) : nullptr;
}

BkMaterial* BkCollisionContact::getMaterial1() const
{
    return materialAt(m_pQocContact->model1, m_pQocContact->indexElement1);
}

BkMaterial* BkCollisionContact::getMaterial2() const
{
    return materialAt(m_pQocContact->model2, m_pQocContact->indexElement2);
}

int BkCollisionContact::getMaterialIndex1() const { return indexOf(getMaterial1()); }
int BkCollisionContact::getMaterialIndex2() const { return indexOf(getMaterial2()); }

bool BkCollisionContact::isOfExactClassType(int which, int classType) const
{
    // Here which counts from 1, while getPosition uses 0 for the first surface; a value other than
    // 1 selects the second operand.
    const QocModel* model = which == 1 ? m1 : m2;
    BkCollisionGeometry* geometry = model ? QocModelGetCollisionGeometry(const_cast<QocModel*>(model)) : nullptr;
    BkGeometry* shape = geometry ? geometry->getGeometry() : nullptr;
    return shape && shape->isOfExactClassType(classType);
}

} // namespace Bk
