#pragma once
// Builds a function twice on x86-64, once for processors with AVX2 and once for
// the rest, the loader picking one at start; elsewhere (an ARM phone) it is
// built once, as written.
#if defined(__x86_64__) && defined(__GNUC__)
#define AVX2_CLONE __attribute__((target_clones("avx2", "default")))
#else
#define AVX2_CLONE
#endif
