#include "engine/render/Shrink.h"

#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/render/Avx2Clone.h"

namespace engine {

namespace {

constexpr int fractionBits = 7;
constexpr int one = 1 << fractionBits;  // the weight of a whole pixel

// The pair of source pixels an output pixel is drawn from: `index` and the one after it,
// weighed one - frac and frac.
struct Tap {
    int index;
    int frac;
};

// Where each of `to` output pixels samples a line of `from` source pixels: output pixel i's
// centre at (i + 0.5) * from / to in 16.16 fixed point (the half step rounded), less half a
// pixel. Those before the first source centre take the first pixel whole, those at or past
// the second last take the last pixel whole.
std::vector<Tap> tapsFor(int from, int to) {
    const int step = int((uint32_t(from) << 16) / uint32_t(to));
    int at = int((int64_t(step) * 0x8000 + 0x8000) >> 16) - 0x8000;
    std::vector<Tap> taps(static_cast<size_t>(to));
    for (Tap& tap : taps) {
        if (at < 0)
            tap = {0, 0};
        else if (int(uint32_t(at) >> 16) > from - 2)
            tap = {from - 1, 0};
        else
            tap = {int(uint32_t(at) >> 16), (at >> (16 - fractionBits)) & (one - 1)};
        at += step;
    }
    return taps;
}

using Bytes = uint8_t __attribute__((vector_size(32)));
using Words = uint16_t __attribute__((vector_size(64)));

// `bytes` bytes of two rows weighed into 16-bit sums: above * (one - frac) + below * frac,
// at most 255 * 128. Made twice, the wider vectors taken where the processor has them.
AVX2_CLONE void weighRows(const uint8_t* above, const uint8_t* below, int frac, int bytes, uint16_t* sums) {
    const Words upper = Words{} + uint16_t(one - frac), lower = Words{} + uint16_t(frac);
    int i = 0;
    for (; i + int(sizeof(Bytes)) <= bytes; i += int(sizeof(Bytes))) {
        Bytes a, b;
        std::memcpy(&a, above + i, sizeof a);
        std::memcpy(&b, below + i, sizeof b);
        const Words sum = __builtin_convertvector(a, Words) * upper + __builtin_convertvector(b, Words) * lower;
        std::memcpy(sums + i, &sum, sizeof sum);
    }
    for (; i < bytes; ++i) sums[i] = uint16_t(above[i] * (one - frac) + below[i] * frac);
}

// One output pixel from the weighed sums of source pixels `index` and `index + 1`.
void weighPair(const uint16_t* sums, const Tap& tap, uint8_t* pixel) {
    const uint16_t* a = sums + tap.index * 4;
    for (int k = 0; k < 4; ++k)
        pixel[k] = uint8_t((a[k] * (one - tap.frac) + a[k + 4] * tap.frac) >> (2 * fractionBits));
}

// The output columns of a row: the taps, and for vector steps each tap's weights once per
// channel, a sum's weight beside its partner's as the multiply-add takes them.
struct Columns {
    explicit Columns(int from, int to) : taps(tapsFor(from, to)) {
#if defined(__SSE2__)
        weights.reserve(taps.size());
        for (const Tap& tap : taps) weights.push_back({_mm_set1_epi32(tap.frac << 16 | (one - tap.frac))});
#endif
    }
    std::vector<Tap> taps;
#if defined(__SSE2__)
    struct Weights {
        __m128i each;
    };
    std::vector<Weights> weights;
#endif
};

// A row of output pixels from a row of weighed sums (one zero pixel past its end, so that the
// last source pixel has a partner of weight 0).
void weighColumns(const uint16_t* sums, const Columns& columns, uint8_t* row) {
    const std::vector<Tap>& taps = columns.taps;
    size_t x = 0;
#if defined(__SSE2__)
    // Each pixel's two sums interleaved channel by channel, multiplied by their weights and
    // added in one step; four pixels packed back to bytes together.
    const auto pixel = [&](size_t i) {
        const __m128i pair = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + taps[i].index * 4));
        return _mm_srli_epi32(
            _mm_madd_epi16(_mm_unpacklo_epi16(pair, _mm_srli_si128(pair, 8)), columns.weights[i].each),
            2 * fractionBits);
    };
    for (; x + 4 <= taps.size(); x += 4) {
        const __m128i low = _mm_packs_epi32(pixel(x), pixel(x + 1)), high = _mm_packs_epi32(pixel(x + 2), pixel(x + 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x * 4), _mm_packus_epi16(low, high));
    }
#endif
    for (; x < taps.size(); ++x) weighPair(sums, taps[x], row + x * 4);
}

}  // namespace

void shrinkLinear(const SDL_Surface* source, const SDL_Rect& part, SDL_Surface* out) {
    const Columns columns(part.w, out->w);
    const std::vector<Tap> rows = tapsFor(part.h, out->h);
    std::vector<uint16_t> sums(size_t(part.w + 1) * 4, 0);
    const auto sourceRow = [&](int y) {
        return static_cast<const uint8_t*>(source->pixels) + std::ptrdiff_t(part.y + y) * source->pitch + part.x * 4;
    };
    for (int y = 0; y < out->h; ++y) {
        const Tap& tap = rows[size_t(y)];
        weighRows(sourceRow(tap.index), sourceRow(tap.frac ? tap.index + 1 : tap.index), tap.frac, part.w * 4,
                  sums.data());
        weighColumns(sums.data(), columns, static_cast<uint8_t*>(out->pixels) + std::ptrdiff_t(y) * out->pitch);
    }
}

}  // namespace engine
