#include "QodcEndConstraint.h"

#include "QodBaseConstraint.h"
#include "QodBody.h"
#include "QodcConstraintRowFlags.h"
#include "QodcRowFactors.h"

namespace {

// The header keeps per-row settings for 16 rows; rows past them take the defaults.
const int kHeaderRows = 16;

// Softness of a row the builder left to the step: the defaults of its exact class.
void applyDefaults(QodsInputRowFactors* f, const QodcConstraintParameters* params, int i)
{
    switch (f->flags[i]) {
    case kQodcLinear | kQodcPosition:
        f->xepsilon[i] = params->diag[0];
        f->xgamma[i] = params->rhs[0];
        break;
    case kQodcAngular | kQodcPosition:
        f->xepsilon[i] = params->diag[1];
        f->xgamma[i] = params->rhs[1];
        break;
    case kQodcLinear | kQodcVelocity: f->xepsilon[i] = params->diag[2]; break;
    case kQodcAngular | kQodcVelocity: f->xepsilon[i] = params->diag[3]; break;
    default: break;
    }
}

// Raises the row to the smallest softness of its class; returns whether it did.
bool applyMinimumSoftness(QodsInputRowFactors* f, const QodcConstraintParameters* params, int i)
{
    const int fl = f->flags[i];
    const bool position = fl & kQodcPosition;
    const int cls = (fl & kQodcAngular ? 1 : 0) + (position ? 0 : 2);
    if (!(params->diag[cls] > f->xepsilon[i])) {
        return false;
    }
    f->xepsilon[i] = params->diag[cls];
    f->xgamma[i] = position ? params->rhs[cls] : 0.0;
    return true;
}

// Moves a kinematic body's motion into the target velocities: v0 -= J_k v_k.
void foldKinematicBody(QodsInputRowFactors* f, int k, int rows, const QoReal* velocity)
{
    if (!velocity) {
        return;
    }
    const QoReal* lin = velocity;
    const QoReal* ang = velocity + 4;
    for (int i = 0; i < rows; ++i) {
        const QoReal* j = f->G[k][i];
        f->v0[i] -= j[0] * lin[0] + j[1] * lin[1] + j[2] * lin[2] + j[3] * ang[0] + j[4] * ang[1] + j[5] * ang[2];
    }
}

} // namespace

int QodcEndConstraint(QodsConstraints* clist, QodcConstraintHeader* c, QodsInputRowFactors* f, int rows_added,
                      const QodcConstraintParameters* params)
{
    if (rows_added <= 0) {
        return 0;
    }
    for (int i = 0; i < kHeaderRows; ++i) {
        c->dynamic_flags[i] = 0;
    }

    for (int i = 0; i < rows_added; ++i) {
        const bool header = i < kHeaderRows;
        if (f->flags[i] & kQodcControlled) {
            // Limits, locks, motors, springs and friction chose their own softness and bounds.
        } else if (header && c->bRelaxConstraint[i]) {
            if (f->flags[i] & kQodcPosition) {
                QodcComputeSoftness(params, c->compliance[i], c->damping[i], &f->xepsilon[i], &f->xgamma[i]);
            } else {
                f->xepsilon[i] = params->h_inv * c->loss[i];
                f->xgamma[i] = 0.0;
            }
            if (c->lower[i] > f->lower[i]) {
                f->lower[i] = c->lower[i];
            }
            if (c->upper[i] < f->upper[i]) {
                f->upper[i] = c->upper[i];
            }
        } else {
            applyDefaults(f, params, i);
        }
        if (applyMinimumSoftness(f, params, i) && header) {
            c->dynamic_flags[i] |= kQodsConstraintOverride;
        }
    }

    if (c->gflag) {
        return 0;
    }

    // The root of the strongest body moves the constraint like a kinematic body does,
    // and so does a body without a solver body that still has a transform and a velocity
    // (a kinematic part, or the world frame given a velocity).
    const QodsBody* strongestRoot = nullptr;
    if (c->strongestBody) {
        const QodBody* root = c->strongestBody->rootParent ? c->strongestBody->rootParent : c->strongestBody;
        strongestRoot = &root->zorBody;
    }
    QodsBody* bodies[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    const int n = c->n_bodies < 6 ? c->n_bodies : 6;
    for (int k = 0; k < n; ++k) {
        QodsBody* sb = c->b[k];
        if (sb && sb != strongestRoot) {
            bodies[k] = sb;
        } else if (sb || (c->r[k] && c->velocity[k])) {
            foldKinematicBody(f, k, rows_added, c->velocity[k]);
        }
    }
    QodsConstraintsPushConstraint(clist, f, bodies, n, rows_added, c->tag, 0);
    return rows_added;
}
