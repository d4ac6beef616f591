#include "QocCylinderHoleCylinder.h"

#include <math.h>

static const QoReal kStep = 0.3490658503988659; // 20 degrees
static const int kProbes = 25;

int FindHPoint2(const QoReal& p, const QoReal& u, const QoReal& v, QoReal r, QoReal target, QoReal tolerance,
                QoReal angles[2])
{
    const auto height = [&](QoReal x) { return p + r * u * sin(x) + r * v * cos(x); };
    int found = 0;
    bool crossed = false; // some probe lay past the target, on the side away from 0
    QoReal x = 0.0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        QoReal candidate = x;
        QoReal best = fabs(height(x) - target), previous = best;
        QoReal step = kStep;
        bool reversed = false;
        x += step;
        for (int k = 0; k < kProbes; ++k) {
            const QoReal f = height(x);
            if ((target > 0.0 && f > target) || (target < 0.0 && f < target)) crossed = true;
            const QoReal error = fabs(f - target);
            if (error < best) {
                best = error;
                candidate = x;
            }
            // Walking away from the target: turn back, and from the second turn on halve the step.
            if (error > previous) {
                step *= reversed ? -0.5 : -1.0;
                reversed = true;
            }
            previous = error;
            x += step;
        }
        if (best < tolerance) angles[found++] = candidate;
        x += M_PI;
    }
    if (!crossed) return 0;
    if (found == 2) {
        for (int i = 0; i < 2; ++i)
            if (angles[i] < 0.0) angles[i] = fmod(angles[i], 2.0 * M_PI) + 2.0 * M_PI;
        return fabs(angles[0] - angles[1]) >= 0.01 ? 2 : 1;
    }
    return found;
}
