#ifndef BK_RANDOM_NUMBER_GENERATOR_H
#define BK_RANDOM_NUMBER_GENERATOR_H

#include "Bk/BkExport.h"
BK_API_BEGIN

#include "Bk/BkReal.h"

#include <random>

namespace Bk {

/// Random numbers of the object layer. BkRandomNumberGenerator draws from a
/// 32-bit Mersenne Twister (MT19937); the free functions below use one
/// process-wide generator seeded with 666. A few functions (vectors, directions,
/// points in triangles, BkGasDev and BkPoisson) draw instead from a small shared
/// congruential generator, jran = (jran * 1093 + 18257) mod 86436, starting at 1.
/// None of this state is locked: use it from one thread.
class BkRandomNumberGenerator {
public:
    /// Seeded with 666.
    BkRandomNumberGenerator();

    /// Restarts the engine from the standard MT19937 seeding of value.
    void seed(unsigned int value);

    /// A value in [0, max], both ends reachable: the next output scaled by max / 4294967295.
    BkReal generate(BkReal max);
    /// A value in [-max, max].
    BkReal generateSym(BkReal max);
    /// A value in [min, max].
    BkReal generateInRange(BkReal min, BkReal max);
    /// A value in [mean - dev, mean + dev].
    BkReal generateMeanDev(BkReal mean, BkReal dev);
    /// A normal deviate by the polar Box-Muller method; mean itself when dev is 0.
    BkReal generateGaussian(BkReal mean, BkReal dev);
    /// A unit vector: three draws for the magnitudes, three more for the signs.
    void generateSphere(BkReal* x, BkReal* y, BkReal* z);
    /// A point of the unit disc.
    void generateDisc(BkReal* x, BkReal* y);

    /// A unit vector in the cone of half-angle angle about +y (congruential generator).
    void generateVector(BkReal* vout, const BkReal angle);
    /// A unit vector uniform on the sphere (congruential generator).
    void generateDirection(BkReal* vout);
    /// A point uniform in the triangle a, b, c (congruential generator).
    void generatePointInTriangle(BkReal* vout, const BkReal* a, const BkReal* b, const BkReal* c);

private:
    /// The engine; its output range is [0, 4294967295].
    std::mt19937 mPRNG;
};

/// The process-wide generator: seed it, then draw as the members of the same name do.
void BkRandomStaticSeed(unsigned int val);
BkReal BkRandom(BkReal max);
BkReal BkRandomSym(BkReal max);
BkReal BkRandomInRange(BkReal min, BkReal max);
BkReal BkRandomFnLinear(BkReal mean, BkReal dev);
BkReal BkRandomFnGaussian(BkReal mean, BkReal dev);
void BkSphereRandom(BkReal* x, BkReal* y, BkReal* z);
void BkDiscRandom(BkReal* x, BkReal* y);
void BkRandomVector(BkReal* vout, const BkReal angle);
void BkRandomDirection(BkReal* vout);
void BkRandomPointInTriangle(BkReal* vout, const BkReal* a, const BkReal* b, const BkReal* c);

/// A standard normal deviate from the congruential generator; each pair it makes
/// serves two calls.
BkReal BkGasDev();
/// A Poisson deviate of the given mean (0 for a mean of 0 or less; the normal
/// approximation above 88).
int BkPoisson(BkReal mean);

} // namespace Bk

BK_API_END

#endif
