// Whether the SSE2 paths are compiled. A build configured with
// JABBERIX_NO_SIMD takes the plain byte-by-byte paths instead, on any
// machine, so that they are built and tested too.
#pragma once

#if defined(__SSE2__) && !defined(JABBERIX_NO_SIMD)
#define JABBERIX_SSE2 1
#include <emmintrin.h>
#else
#define JABBERIX_SSE2 0
#endif
