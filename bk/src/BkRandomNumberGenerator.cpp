#include "Bk/BkRandomNumberGenerator.h"

#include "QoMathFn.h"

#include <math.h>
#include <stdint.h>

namespace Bk {

namespace {

const unsigned int kDefaultSeed = 666;
const double kEngineMax = 4294967295.0;
const double kTwoPi = 6.283185307179586;

// The shared congruential generator and the deviate BkGasDev keeps for its next call.
int64_t Bkjran = 1;
bool sGasDevSaved = false;
BkReal sGasDevValue = 0.0;

BkReal congruentialUniform()
{
    Bkjran = (Bkjran * 1093 + 18257) % 86436;
    return static_cast<BkReal>(Bkjran) / 86436.0;
}

BkRandomNumberGenerator& processGenerator()
{
    // Made on first use so that other load-time code may already draw from it.
    static BkRandomNumberGenerator sGenerator;
    return sGenerator;
}

} // namespace

BkRandomNumberGenerator::BkRandomNumberGenerator() : mPRNG(kDefaultSeed) {}

void BkRandomNumberGenerator::seed(unsigned int value) { mPRNG.seed(value); }

BkReal BkRandomNumberGenerator::generate(BkReal max)
{
    const uint32_t x = static_cast<uint32_t>(mPRNG());
    return static_cast<BkReal>(x) / kEngineMax * max;
}

BkReal BkRandomNumberGenerator::generateSym(BkReal max) { return generate(2.0 * max) - max; }

BkReal BkRandomNumberGenerator::generateInRange(BkReal min, BkReal max) { return generate(max - min) + min; }

BkReal BkRandomNumberGenerator::generateMeanDev(BkReal mean, BkReal dev) { return generateSym(dev) + mean; }

BkReal BkRandomNumberGenerator::generateGaussian(BkReal mean, BkReal dev)
{
    if (dev == 0.0) {
        return mean;
    }
    // Polar Box-Muller: a point drawn uniformly in the unit disc (away from its
    // centre and rim, where the logarithm misbehaves) gives a normal deviate.
    BkReal u, v, s;
    do {
        u = generateSym(1.0);
        v = generateSym(1.0);
        s = u * u + v * v;
    } while (!(s > 1e-14 && s < 0.99999999999999));
    return u * dev * sqrt(-2.0 * log(s) / s) + mean;
}

void BkRandomNumberGenerator::generateSphere(BkReal* x, BkReal* y, BkReal* z)
{
    BkReal vx = generate(1.0);
    BkReal vy = generate(1.0);
    BkReal vz = generate(1.0);
    const BkReal length = sqrt(vx * vx + vy * vy + vz * vz);
    if (length > 0.0) {
        vx /= length;
        vy /= length;
        vz /= length;
    }
    if (generate(1.0) < 0.5)
        vx = -vx;
    if (generate(1.0) < 0.5)
        vy = -vy;
    if (generate(1.0) < 0.5)
        vz = -vz;
    *x = vx;
    *y = vy;
    *z = vz;
}

void BkRandomNumberGenerator::generateDisc(BkReal* x, BkReal* y)
{
    BkReal vx, vy;
    do {
        vx = generate(1.0);
        vy = generate(1.0);
    } while (vx * vx + vy * vy > 1.0);
    if (generate(1.0) < 0.5)
        vx = -vx;
    if (generate(1.0) < 0.5)
        vy = -vy;
    *x = vx;
    *y = vy;
}

void BkRandomNumberGenerator::generateVector(BkReal* vout, const BkReal angle)
{
    // Uniform in the spherical cap: y uniform in [cos angle, 1] by Archimedes'
    // hat-box theorem, the azimuth uniform.
    const BkReal phi = kTwoPi * congruentialUniform();
    const BkReal c = cos(angle);
    const BkReal y = c + (1.0 - c) * congruentialUniform();
    const BkReal r = sqrt(1.0 - y * y);
    vout[0] = r * sin(phi);
    vout[1] = y;
    vout[2] = r * cos(phi);
}

void BkRandomNumberGenerator::generateDirection(BkReal* vout)
{
    const BkReal phi = kTwoPi * congruentialUniform();
    const BkReal y = 2.0 * congruentialUniform() - 1.0;
    const BkReal r = sqrt(1.0 - y * y);
    vout[0] = r * sin(phi);
    vout[1] = y;
    vout[2] = r * cos(phi);
}

void BkRandomNumberGenerator::generatePointInTriangle(BkReal* vout, const BkReal* a, const BkReal* b, const BkReal* c)
{
    BkReal s = congruentialUniform();
    BkReal t = congruentialUniform();
    // A point of the parallelogram beyond the diagonal folds back into the triangle.
    if (s + t > 1.0) {
        s = 1.0 - s;
        t = 1.0 - t;
    }
    for (int i = 0; i < 3; ++i) {
        vout[i] = a[i] + s * (b[i] - a[i]) + t * (c[i] - a[i]);
    }
}

void BkRandomStaticSeed(unsigned int val) { processGenerator().seed(val); }
BkReal BkRandom(BkReal max) { return processGenerator().generate(max); }
BkReal BkRandomSym(BkReal max) { return processGenerator().generateSym(max); }
BkReal BkRandomInRange(BkReal min, BkReal max) { return processGenerator().generateInRange(min, max); }
BkReal BkRandomFnLinear(BkReal mean, BkReal dev) { return processGenerator().generateMeanDev(mean, dev); }
BkReal BkRandomFnGaussian(BkReal mean, BkReal dev) { return processGenerator().generateGaussian(mean, dev); }
void BkSphereRandom(BkReal* x, BkReal* y, BkReal* z) { processGenerator().generateSphere(x, y, z); }
void BkDiscRandom(BkReal* x, BkReal* y) { processGenerator().generateDisc(x, y); }
void BkRandomVector(BkReal* vout, const BkReal angle) { processGenerator().generateVector(vout, angle); }
void BkRandomDirection(BkReal* vout) { processGenerator().generateDirection(vout); }
void BkRandomPointInTriangle(BkReal* vout, const BkReal* a, const BkReal* b, const BkReal* c)
{
    processGenerator().generatePointInTriangle(vout, a, b, c);
}

BkReal BkGasDev()
{
    if (sGasDevSaved) {
        sGasDevSaved = false;
        return sGasDevValue;
    }
    // Polar method on a disc of radius 0.5: 4r² plays the role of the unit
    // disc's s, and the pair (u, v) gives two independent deviates.
    BkReal u, v, r2;
    do {
        u = congruentialUniform() - 0.5;
        v = congruentialUniform() - 0.5;
        r2 = u * u + v * v;
    } while (!(r2 < 0.25 && r2 != 0.0));
    const BkReal f = sqrt(-2.0 * QoLogFn(4.0 * r2) / r2);
    sGasDevValue = u * f;
    sGasDevSaved = true;
    return v * f;
}

int BkPoisson(BkReal mean)
{
    if (mean <= 0.0) {
        return 0;
    }
    if (mean > 88.0) {
        return static_cast<int>(BkGasDev() * sqrt(mean) + mean + 0.5);
    }
    // Knuth: multiply uniforms until the product drops below exp(-mean).
    const BkReal limit = exp(-mean);
    int k = -1;
    BkReal p = 1.0;
    do {
        ++k;
        p *= congruentialUniform();
    } while (p > limit);
    return k;
}

} // namespace Bk
