#pragma once

#include <cstdio>
#include <cstdlib>

// A broken promise of the code under test: printed, then reported to libFuzzer as a crash so
// that the input is saved.
#define GLYPHIX_FUZZ_CHECK(condition)                                                          \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)
