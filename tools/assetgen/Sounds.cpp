/*
 * Synthesises three short sounds from decaying sine partials and encodes them as MP3 in memory.
 * addSounds only queues the work: when a job runs, its sound function makes a silent buffer, mixes
 * notes into it, then fades and scales it, and encodeMp3 compresses the result. Each run has its
 * own buffer and encoder, so jobs share nothing that changes.
 */
#include "Sounds.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Vec.h"
#include "geometry.h"

namespace assetgen {

namespace {

namespace geo = geometry;
using Samples = std::vector<float>;
constexpr double kRate = geo::kSampleRate;

struct Partial {
    double ratio, gain, decay;  // decay: seconds to fall by e
};

Samples silence(double seconds) { return Samples(static_cast<size_t>(seconds * kRate), 0.0f); }

// Adds a note of `partials` over `base` Hz starting at `start` s, with a raised-sine attack.
void addNote(Samples& out, double start, double base, const std::vector<Partial>& partials, double attack) {
    // The note rings to the end of the buffer and is added to what is already there, which lets
    // chord overlap its four notes.
    for (size_t i = static_cast<size_t>(start * kRate); i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate - start;
        const double rise = t < attack ? std::sin(0.5 * kPi * t / attack) : 1.0;
        double v = 0;
        for (const Partial& p : partials) v += p.gain * std::exp(-t / p.decay) * std::sin(2 * kPi * base * p.ratio * t);
        out[i] += static_cast<float>(rise * rise * v);
    }
}

// Fades the last `seconds` to silence and scales the peak to `peak`.
void finish(Samples& s, double seconds, double peak) {
    const size_t n = std::min(s.size(), static_cast<size_t>(seconds * kRate));
    for (size_t k = 0; k < n; ++k) {
        const double g = static_cast<double>(k) / static_cast<double>(n);
        s[s.size() - 1 - k] *= static_cast<float>(g * g);
    }
    // Measured after the fade, so the loudest sample that is left lands on `peak`. A silent buffer
    // is left alone, as there is nothing to divide by.
    float top = 0;
    for (float v : s) top = std::max(top, std::abs(v));
    if (top > 0)
        for (float& v : s) v *= static_cast<float>(peak / top);
}

Samples ding() {
    Samples s = silence(geo::sounds[0].seconds);
    addNote(s, 0, 1318.5, {{1, 1, 0.11}, {2, 0.45, 0.06}, {2.76, 0.22, 0.045}, {5.4, 0.08, 0.02}}, 0.003);
    finish(s, 0.03, 0.75);
    return s;
}

Samples chord() {
    Samples s = silence(geo::sounds[1].seconds);
    const std::vector<Partial> tone{{1, 1, 0.55}, {2, 0.28, 0.3}, {3, 0.1, 0.18}};
    const double notes[] = {523.25, 659.26, 783.99, 1046.5};
    // The notes enter 18 ms apart, the last at 54 ms, while the first is still inside its 60 ms
    // attack, so they blend into one soft onset.
    for (int k = 0; k < 4; ++k) addNote(s, 0.018 * k, notes[k], tone, 0.06);
    finish(s, 0.2, 0.7);
    return s;
}

Samples beep() {
    Samples s = silence(geo::sounds[2].seconds);
    // A decay of 10 s hardly shows in a sound of 0.15 s: exp(-0.015) is 0.985, so the level holds
    // until the closing fade.
    addNote(s, 0, 880, {{1, 1, 10}, {3, 0.18, 10}}, 0.005);
    finish(s, 0.03, 0.6);
    return s;
}

// Constant bit rate, no ID3 tag; the Info tag at the front carries encoder delay and
// padding so decoders trim the sound to its true length. No step depends on time or chance.
Bytes encodeMp3(const Samples& pcm) {
    lame_global_flags* gf = lame_init();
    lame_set_num_channels(gf, 1);
    lame_set_in_samplerate(gf, geo::kSampleRate);
    lame_set_out_samplerate(gf, geo::kSampleRate);
    lame_set_mode(gf, MONO);
    lame_set_brate(gf, 96);
    lame_set_quality(gf, 2);
    lame_set_write_id3tag_automatic(gf, 0);
    lame_set_bWriteVbrTag(gf, 1);
    if (lame_init_params(gf) < 0) {
        std::fprintf(stderr, "assetgen: LAME rejected its settings\n");
        std::abort();
    }
    // LAME's worst case for an encode call is 1.25 bytes per sample plus 7200; the rest is room
    // for the flush. One second takes 55125 + 23584 = 78709 bytes.
    Bytes out(pcm.size() * 5 / 4 + 7200 + 16384);
    int n = lame_encode_buffer_ieee_float(gf, pcm.data(), pcm.data(), static_cast<int>(pcm.size()), out.data(),
                                          static_cast<int>(out.size()));
    const int tail = lame_encode_flush(gf, out.data() + n, static_cast<int>(out.size()) - n);
    out.resize(static_cast<size_t>(n + tail));
    Bytes tag(8192);
    // The tag's figures are complete only after the flush, and reading them needs the encoder
    // still open. The tag overwrites the frame LAME reserved at the front, so the stream keeps its
    // length.
    const size_t tagSize = lame_get_lametag_frame(gf, tag.data(), tag.size());
    std::copy(tag.begin(), tag.begin() + static_cast<long>(std::min(tagSize, out.size())), out.begin());
    lame_close(gf);
    return out;
}

}  // namespace

// Each index here must agree with the one the sound function takes its length from.
void addSounds(std::vector<SoundJob>& jobs) {
    jobs.push_back({std::string(geo::sounds[0].path), [] { return encodeMp3(ding()); }});
    jobs.push_back({std::string(geo::sounds[1].path), [] { return encodeMp3(chord()); }});
    jobs.push_back({std::string(geo::sounds[2].path), [] { return encodeMp3(beep()); }});
}

}  // namespace assetgen
