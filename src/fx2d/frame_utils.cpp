// Buffer fill in a plain and a fast form, and the colour-keyed copy.
#include "fx2d/frame_utils.h"

#include <cstring>

#include "platform/worker_pool.h"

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

void fill_buffer32(const KernelForms& forms, void* buffer, uint32_t value, int byte_count)
{
    // Shared out in whole cache lines of words; the words are the same
    // whoever stores them.
    constexpr int LINE_WORDS = 16;
    constexpr int MIN_PIECE_WORDS = 8192;
    uint32_t* words = static_cast<uint32_t*>(buffer);
    split_run(forms, byte_count > 0 ? byte_count / 4 : 0, LINE_WORDS, MIN_PIECE_WORDS, [&](int begin, int end) {
        const int bytes = (end - begin) * 4;
        if (forms.fast())
            fill_buffer32_mmx(words + begin, value, bytes);
        else
            fill_buffer32_plain(words + begin, value, bytes);
    });
}

void copy_colour_keyed(uint32_t* destination, const uint32_t* source, uint32_t key, int count)
{
    for (int i = 0; i < count; ++i)
        if (source[i] != key)
            destination[i] = source[i];
}
