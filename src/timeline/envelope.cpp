// The flash and fade envelope: the key table of the show and its
// interpolation onto the frame.
#include "timeline/envelope.h"

#include "timeline/blenders.h"

// Turns the show time into two levels, flash and fade, and lays them over the frame in place.
// apply_envelope finds the two keys around t, interpolates linearly between them, scales the
// results to 0..255 and runs the flash blender first, then the fade blender on its output. The
// search relies on the keys ascending in time. In this table no key sets both levels and each
// pulse begins and ends on keys of zero, so between pulses the frame is not touched.
const EnvelopeKey envelope_keys[ENVELOPE_KEY_COUNT] = {
    {0.0f, 0.0f, 1.0f},
    {2.0f, 0.0f, 0.0f},
    {3.6f, 0.0f, 0.0f},
    {3.85f, 0.0f, 1.0f},
    {3.95f, 0.0f, 1.0f},
    {4.2f, 0.0f, 0.0f},
    {6.2f, 0.0f, 0.0f},
    {6.45f, 0.0f, 1.0f},
    {6.55f, 0.0f, 1.0f},
    {6.8f, 0.0f, 0.0f},
    {9.2f, 0.0f, 0.0f},
    {9.6f, 0.0f, 1.0f},
    {9.7f, 0.0f, 1.0f},
    {10.2f, 0.0f, 0.0f},
    {13.0f, 0.0f, 0.0f},
    {14.0f, 0.0f, 1.0f},
    {14.8f, 0.0f, 1.0f},
    {15.0f, 0.0f, 0.0f},
    {22.0f, 0.0f, 0.0f},
    {22.25f, 0.0f, 1.0f},
    {22.35f, 0.0f, 1.0f},
    {22.6f, 0.0f, 0.0f},
    {27.0f, 0.0f, 0.0f},
    {27.25f, 0.0f, 1.0f},
    {27.35f, 0.0f, 1.0f},
    {27.6f, 0.0f, 0.0f},
    {29.0f, 0.0f, 0.0f},
    {29.25f, 1.0f, 0.0f},
    {29.35f, 1.0f, 0.0f},
    {29.9f, 0.0f, 0.0f},
    {79.6f, 0.0f, 0.0f},
    {79.95f, 0.0f, 1.0f},
    {80.05f, 0.0f, 1.0f},
    {80.4f, 0.0f, 0.0f},
    {89.6f, 0.0f, 0.0f},
    {89.95f, 1.0f, 0.0f},
    {90.05f, 1.0f, 0.0f},
    {90.4f, 0.0f, 0.0f},
    {98.5f, 0.0f, 0.0f},
    {98.85f, 0.0f, 1.0f},
    {99.15f, 0.0f, 1.0f},
    {99.4f, 0.0f, 0.0f},
    {144.2f, 0.0f, 0.0f},
    {144.55f, 1.0f, 0.0f},
    {144.65f, 1.0f, 0.0f},
    {145.0f, 0.0f, 0.0f},
    {165.5f, 0.0f, 0.0f},
    {166.5f, 0.0f, 1.0f},
    {167.5f, 0.0f, 0.0f},
    {173.0f, 0.0f, 0.0f},
    {173.6f, 0.0f, 1.0f},
    {173.7f, 0.0f, 1.0f},
    {174.3f, 0.0f, 0.0f},
    {179.9f, 0.0f, 0.0f},
    {180.6f, 1.0f, 0.0f},
    {180.9f, 0.0f, 0.0f},
    {181.4f, 0.0f, 0.0f},
    {181.5f, 1.0f, 0.0f},
    {181.8f, 0.0f, 0.0f},
    {182.6f, 0.0f, 0.0f},
    {182.7f, 1.0f, 0.0f},
    {183.0f, 0.0f, 0.0f},
    {183.5f, 0.0f, 0.0f},
    {183.6f, 1.0f, 0.0f},
    {183.9f, 0.0f, 0.0f},
    {184.4f, 0.0f, 0.0f},
    {184.5f, 1.0f, 0.0f},
    {184.8f, 0.0f, 0.0f},
    {185.4f, 0.0f, 0.0f},
    {185.5f, 1.0f, 0.0f},
    {185.8f, 0.0f, 0.0f},
    {186.3f, 0.0f, 0.0f},
    {186.4f, 1.0f, 0.0f},
    {186.7f, 0.0f, 0.0f},
    {187.2f, 0.0f, 0.0f},
    {187.3f, 1.0f, 0.0f},
    {187.6f, 0.0f, 0.0f},
    {188.1f, 0.0f, 0.0f},
    {188.2f, 1.0f, 0.0f},
    {188.5f, 0.0f, 0.0f},
    {189.0f, 0.0f, 0.0f},
    {189.1f, 1.0f, 0.0f},
    {189.4f, 0.0f, 0.0f},
    {189.9f, 0.0f, 0.0f},
    {190.0f, 1.0f, 0.0f},
    {190.3f, 0.0f, 0.0f},
    {190.8f, 0.0f, 0.0f},
    {190.9f, 1.0f, 0.0f},
    {191.2f, 0.0f, 0.0f},
    {191.6f, 0.0f, 0.0f},
    {191.7f, 1.0f, 0.0f},
    {192.0f, 0.0f, 0.0f},
    {192.5f, 0.0f, 0.0f},
    {192.6f, 1.0f, 0.0f},
    {192.9f, 0.0f, 0.0f},
    {194.7f, 0.0f, 0.0f},
    {195.0f, 1.0f, 0.0f},
    {196.0f, 0.0f, 0.0f},
    {201.7f, 0.0f, 0.0f},
    {201.95f, 1.0f, 0.0f},
    {202.05f, 1.0f, 0.0f},
    {202.3f, 0.0f, 0.0f},
    {216.7f, 0.0f, 0.0f},
    {216.95f, 1.0f, 0.0f},
    {217.05f, 1.0f, 0.0f},
    {217.3f, 0.0f, 0.0f},
    {223.7f, 0.0f, 0.0f},
    {223.95f, 0.0f, 1.0f},
    {224.05f, 0.0f, 1.0f},
    {224.35f, 0.0f, 0.0f},
};

int apply_envelope(const KernelForms& forms, uint32_t* frame, int pixels, const EnvelopeKey* keys, int key_count,
                   float t)
{
    // No keys, nothing to lay over the frame.
    if (key_count <= 0)
        return 0;

    float flash;
    float fade;
    // Before time 0 the first key holds. The i == 0 branch below does the same for times from 0 up
    // to the first key.
    if (t < 0.0f) {
        flash = keys[0].flash;
        fade = keys[0].fade;
    } else if (t > keys[key_count - 1].time) {
        // A time equal to the last key's still counts as running; just a later one ends the
        // envelope.
        return 0;
    } else {
        // Needs no bound on i, because t is at most the last key's time here. It stops at the
        // first key with time >= t.
        int i = 0;
        while (t > keys[i].time)
            ++i;
        if (i == 0) {
            flash = keys[0].flash;
            fade = keys[0].fade;
        } else {
            const EnvelopeKey& k0 = keys[i - 1];
            const EnvelopeKey& k1 = keys[i];
            // k0.time < t <= k1.time, so the divisor is above 0 even if two keys share a time.
            // With the show's keys, t = 1.0 lies between 0.0 and 2.0: a = 0.5 and fade = 0.5.
            const float a = (t - k0.time) / (k1.time - k0.time);
            flash = k0.flash + (k1.flash - k0.flash) * a;
            fade = k0.fade + (k1.fade - k0.fade) * a;
        }
    }

    // Scaled in double: the product of a float and 255 is exact there, so the
    // truncation sees the true value.
    const int flash_level = static_cast<int>(flash * 255.0);
    // A fade of 0.5 gives 127.5, cut to 127, and so a blend level of 128: a channel of 200 becomes
    // 200 * 128 >> 8 = 100.
    const int fade_amount = static_cast<int>(fade * 255.0);
    if (flash_level != 0)
        blend_flash(forms, frame, frame, flash_level, pixels);
    // The test for 0 matters: at level 255 the blender would still darken, 200 * 255 >> 8 being
    // 199.
    if (fade_amount != 0)
        blend_fade(forms, frame, frame, 255 - fade_amount, pixels);
    return 1;
}
