// Buffer fill in a plain and a fast form, and the colour-keyed copy.
#include "fx2d/frame_utils.h"

#include <cstring>

#include "timeline/blenders.h"

#if !defined(__SSE2__)
#error "the fast fill needs SSE2"
#endif
#include <emmintrin.h>

void fill_buffer32_plain(void* buffer, uint32_t value, int byte_count)
{
    uint32_t* words = static_cast<uint32_t*>(buffer);
    const int n = byte_count / 4;
    for (int i = 0; i < n; ++i)
        words[i] = value;
}

void fill_buffer32_mmx(void* buffer, uint32_t value, int byte_count)
{
    if (byte_count <= 0)
        return;
    unsigned char* bytes = static_cast<unsigned char*>(buffer);
    const __m128i v = _mm_set1_epi32(static_cast<int>(value));
    const int blocks = byte_count / 64;
    for (int i = 0; i < blocks; ++i) {
        __m128i* p = reinterpret_cast<__m128i*>(bytes + i * 64);
        _mm_storeu_si128(p + 0, v);
        _mm_storeu_si128(p + 1, v);
        _mm_storeu_si128(p + 2, v);
        _mm_storeu_si128(p + 3, v);
    }
    // A count that is not a multiple of 64 still fills every whole word, as
    // the plain form does.
    const int words_done = blocks * 16;
    const int words = byte_count / 4;
    for (int i = words_done; i < words; ++i)
        std::memcpy(bytes + i * 4, &value, 4);
}

void fill_buffer32(void* buffer, uint32_t value, int byte_count)
{
    if (mmx_enabled)
        fill_buffer32_mmx(buffer, value, byte_count);
    else
        fill_buffer32_plain(buffer, value, byte_count);
}

void copy_colour_keyed(uint32_t* destination, const uint32_t* source, uint32_t key, int count)
{
    for (int i = 0; i < count; ++i)
        if (source[i] != key)
            destination[i] = source[i];
}
