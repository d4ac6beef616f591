/*
 * Keeps a world's body forces on two intrusive doubly linked lists, one of all forces and one of
 * the enabled ones. A record comes from the world's pool, gets its callbacks through the config
 * call, and joins the enabled list when enabled. The update walk and the first/next iteration
 * visit only that second list. In both lists the back link holds the address of the pointer that
 * leads to the record, so unlinking needs no special case for the head.
 */
#include "QodBodyForce.h"

#include "QoPool.h"
#include "QodWorld.h"

// Clears what a fresh or reset record holds besides its membership in the list of all forces.
static void clearConfig(QodBodyForce* f)
{
    f->defaultBodyList[0] = f->defaultBodyList[1] = f->defaultBodyList[2] = nullptr;
    f->b = f->defaultBodyList;
    f->update = f->destroy = f->disable = f->enable = nullptr;
    // Only nulls the record's own links, so an enabled force must be unlinked first or its
    // neighbours would still point at it.
    f->enabledNext = nullptr;
    f->enabledTome = nullptr;
    f->id = 0;
    f->info = nullptr;
}

QodBodyForceID QodBodyForceCreate(QodWorldID w)
{
    if (!w)
        return nullptr;
    QodBodyForce* f = (QodBodyForce*)QoPoolGetStruct(&w->bodyForcePool);
    if (!f)
        return nullptr;
    f->next = w->forceHead;
    if (f->next)
        f->next->tome = &f->next;
    f->tome = &w->forceHead;
    w->forceHead = f;
    f->w = w;
    clearConfig(f);
    return f;
}

int QodBodyForceSetConfig(QodBodyForceID f, int id, QodBodyForceFn update, QodBodyForceFn enable,
                          QodBodyForceFn disable, QodBodyForceFn destroy, void* data)
{
    if (!f)
        return -1;
    f->id = id;
    f->update = update;
    f->enable = enable;
    f->disable = disable;
    f->destroy = destroy;
    f->info = data;
    return 0;
}

// The last entry has a null enabledNext, so enabledTome is what marks it as enabled.
int QodBodyForceIsEnabled(QodBodyForceID f) { return f && (f->enabledNext || f->enabledTome) ? 1 : 0; }

int QodBodyForceEnable(QodBodyForceID f)
{
    if (!f || QodBodyForceIsEnabled(f))
        return 0;
    QodWorld* w = f->w;
    f->enabledNext = w->enabledForceHead;
    // With A at the head, enabling B makes A's back link the address of B's enabledNext, and B's
    // the address of the world's head.
    if (f->enabledNext)
        f->enabledNext->enabledTome = &f->enabledNext;
    f->enabledTome = &w->enabledForceHead;
    w->enabledForceHead = f;
    // Runs after linking, so the callback already sees the force as enabled.
    if (f->enable)
        f->enable(f);
    return 1;
}

static void unlinkEnabled(QodBodyForce* f)
{
    if (!QodBodyForceIsEnabled(f))
        return;
    *f->enabledTome = f->enabledNext;
    if (f->enabledNext)
        f->enabledNext->enabledTome = f->enabledTome;
    f->enabledNext = nullptr;
    f->enabledTome = nullptr;
}

void QodBodyForceDisable(QodBodyForceID f)
{
    if (!f)
        return;
    unlinkEnabled(f);
    if (f->disable)
        f->disable(f);
}

void QodBodyForceDestroy(QodBodyForceID f)
{
    if (!f)
        return;
    // The callback runs while the record is still linked and its info is intact.
    if (f->destroy)
        f->destroy(f);
    unlinkEnabled(f);
    *f->tome = f->next;
    if (f->next)
        f->next->tome = f->tome;
    QoPoolPutStruct(&f->w->bodyForcePool, f);
}

void QodBodyForceReset(QodBodyForceID f)
{
    if (!f)
        return;
    QodBodyForceDisable(f);
    if (f->destroy)
        f->destroy(f);
    // The all-forces links and the world pointer survive, so the force can be configured and
    // enabled again.
    clearConfig(f);
}

QodBodyForceID QodBodyForceGetFirst(QodWorldID w) { return w ? w->enabledForceHead : nullptr; }
QodBodyForceID QodBodyForceGetNext(QodBodyForceID f) { return f ? f->enabledNext : nullptr; }

void QodBodyForceSetBodies(QodBodyForceID f, QodBodyID b1, QodBodyID b2)
{
    if (!f)
        return;
    // Writes through b, so a user array set earlier is what changes, and it needs room for three
    // entries.
    f->b[0] = b1;
    f->b[1] = b2;
    f->b[2] = nullptr;
}

QodBodyID QodBodyForceGetBody(QodBodyForceID f, unsigned index) { return f ? f->b[index] : nullptr; }

QodBodyID* QodBodyForceSetUserBodyArray(QodBodyForceID f, QodBodyID* B)
{
    if (!f)
        return nullptr;
    // Null stands for the built-in list, whose address is not handed out.
    QodBodyID* old = f->b == f->defaultBodyList ? nullptr : f->b;
    f->b = B;
    return old;
}

QodBodyID* QodBodyForceGetUserBodyArray(QodBodyForceID f)
{
    if (!f || f->b == f->defaultBodyList)
        return nullptr;
    return f->b;
}

void QodBodyForceUpdateAll(QodWorldID w)
{
    if (!w)
        return;
    // The next link is read before the update, so a force that disables itself
    // (a one-shot impulse, say) does not cut the walk short.
    QodBodyForce* next = nullptr;
    // A force enabled during the walk goes in at the head, behind the cursor, and waits for the
    // next call.
    for (QodBodyForce* f = w->enabledForceHead; f; f = next) {
        next = f->enabledNext;
        if (f->update)
            f->update(f);
    }
}
