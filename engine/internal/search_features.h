#pragma once

// Which of the platform's faster searches this build uses. Each has a plain fallback in standard
// C++; GLYPHIX_PORTABLE_ONLY forces the fallbacks, so that a build on any platform, and the test
// suite, can run exactly the code that a platform without them gets.

#include <cstring>  // defines __GLIBC__ where the C library is glibc

#if defined(__SSE2__) && !defined(GLYPHIX_PORTABLE_ONLY)
#define GLYPHIX_HAS_SSE2_SEARCH 1
#else
#define GLYPHIX_HAS_SSE2_SEARCH 0
#endif

// memmem is a GNU extension: glibc declares it, the C++ standard doesn't.
#if defined(__GLIBC__) && !defined(GLYPHIX_PORTABLE_ONLY)
#define GLYPHIX_HAS_MEMMEM 1
#else
#define GLYPHIX_HAS_MEMMEM 0
#endif

namespace glyphix {

inline constexpr bool kSearchUsesSse2 = GLYPHIX_HAS_SSE2_SEARCH == 1;
inline constexpr bool kSearchUsesMemmem = GLYPHIX_HAS_MEMMEM == 1;

}  // namespace glyphix
