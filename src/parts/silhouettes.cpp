// The silhouette store: masks packed eight to a byte plane.
#include "parts/silhouettes.h"

void record_silhouette(SilhouetteStore& store, const uint32_t* frame)
{
    const int f = store.count;
    uint8_t* plane = store.planes[f / 8];
    const uint8_t bit = static_cast<uint8_t>(1u << (f % 8));
    for (int i = 0; i < SILHOUETTE_PIXELS; ++i)
        plane[i] = frame[i] == 0 ? static_cast<uint8_t>(plane[i] | bit)
                                 : static_cast<uint8_t>(plane[i] & ~bit);
    store.count = (f + 1) % SILHOUETTE_MASKS;
}

void stamp_silhouette(const SilhouetteStore& store, uint8_t* buffer, int bit, int f)
{
    const int n = store.count;
    if (n <= 0 || bit < 0 || bit > 7)
        return;
    // The remainder taken non-negative, so the mask is always one recorded.
    const int mask = ((f % n) + n) % n;
    const uint8_t* plane = store.planes[mask / 8];
    const uint8_t in = static_cast<uint8_t>(1u << (mask % 8));
    const uint8_t out = static_cast<uint8_t>(1u << bit);
    // Without a branch per pixel, so that the loop runs many bytes a step.
    for (int i = 0; i < SILHOUETTE_PIXELS; ++i)
        buffer[i] = static_cast<uint8_t>(buffer[i] | ((plane[i] & in) == in ? out : 0));
}
