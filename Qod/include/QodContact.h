#ifndef QOD_CONTACT_H
#define QOD_CONTACT_H
/// The contact record: a two-body constraint with a position, a normal, a penetration and
/// its own contact material.

#include "Bk/BkContactMaterial.h"
#include "QodKindRecord.h"

struct QodBody;
typedef QodBaseConstraint* QodContactID;
#define QodContactInvalidID ((QodContactID)0)

struct QodcContact {
    QodcConstraintHeader head;
    QoVector3 cpos;                   ///< contact position, world
    QoVector3 posRel0;                ///< position in the frame tm0 points to
    QoVector3 posRel1;                ///< position in the frame tm1 points to
    QoVector3 normal;                 ///< contact normal, world
    QoMatrix4* tm0;                   ///< transform of posRel0, managed by the builder
    QoMatrix4* tm1;                   ///< transform of posRel1
    QoReal penetration;               ///< penetration depth
    QoReal surface;                   ///< scales the contact's compliance and damping
    QoReal slidingVelocityThreshold;  ///< sliding-velocity threshold of the builder
    QoVector3 direction;              ///< first friction direction, world
    Bk::BkContactMaterial params;     ///< the contact's own contact material
    const char* contactMaterialName;  ///< name of the source material
    double slip_displacement[2];      ///< integrated slip displacement along the friction directions
    int flags;                        ///< the response's match flags
    int groupIndex;                   ///< contact group, -1 for none
    QodBody* originalBodies[2];       ///< the bodies first given to the contact
};

struct QodContact {
    QodConstraintHeader head;
    QodcContact bclContact;
    QodContactID nextContact; ///< next contact of its list
};

void QodContactSetPosition(QodContactID c, QoReal x, QoReal y, QoReal z);
void QodContactGetPosition(QodContactID c, QoReal* p);
/// Stored unchanged.
void QodContactSetNormal(QodBaseConstraint* c, QoReal x, QoReal y, QoReal z);
void QodContactGetNormal(QodContactID c, QoReal* n);
/// Stores the first friction direction and makes the builder use it.
void QodContactSetDirection(QodContactID c, QoReal x, QoReal y, QoReal z);
void QodContactGetDirection(QodContactID c, QoReal* d);
QodContactID QodContactGetNext(QodContactID c);
void QodContactSetNext(QodContactID c, QodContactID n);

#endif
