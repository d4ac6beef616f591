// A small host program: it routes the library's allocations through its own
// counting functions, fills and drains an element pool, and reports what the
// library did through the message functions.

#include "Qo.h"
#include "Bk/Bk.h"

#include <stdio.h>

namespace {

int sAllocations = 0;
QoMemoryAPIStruct sDefaults;

void* countingCreate(size_t bytes)
{
    ++sAllocations;
    return sDefaults.create(bytes);
}

struct Particle {
    double position[3];
    double velocity[3];
};

} // namespace

int main()
{
    sDefaults = QoMemoryAPI;
    QoMemoryAPI.create = countingCreate;

    QoPool pool = {};
    QoPoolSetPoolName(&pool, "particles");
    QoPoolInit(&pool, 64, sizeof(Particle), 16);

    Particle* particles[200];
    for (int i = 0; i < 200; ++i) {
        particles[i] = static_cast<Particle*>(QoPoolGetStruct(&pool));
        particles[i]->position[0] = i;
    }
    const int afterFill = sAllocations;
    printf("pool 'particles': %zu elements in use, %d system allocations\n", QoPoolGetUsed(&pool), afterFill);

    // Steady state: returning and taking elements again needs no allocation.
    for (int round = 0; round < 1000; ++round) {
        for (int i = 0; i < 200; ++i) {
            QoPoolPutStruct(&pool, particles[i]);
        }
        for (int i = 0; i < 200; ++i) {
            particles[i] = static_cast<Particle*>(QoPoolGetStruct(&pool));
        }
    }
    printf("after 1000 put/get rounds: %d more system allocations\n", sAllocations - afterFill);

    fflush(stdout);
    Bk::BkInfo(0, "demo: element size %d bytes, %d live elements\n", pool.elementSize, pool.totalElementCount);
    QoPoolTerm(&pool);
    QoMemoryAPI = sDefaults;
    return 0;
}
