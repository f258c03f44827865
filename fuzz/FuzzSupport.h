#pragma once

// Shared by the fuzz programs: a check that stays on in release builds and stops the run
// with the failing line, so libFuzzer saves the input that broke it. Include it after every other
// header: `check` is a macro, and Qt uses the same name.

#include <cstdio>
#include <cstdlib>

inline void checkAt(bool condition, int line)
{
    if (!condition) {
        std::fprintf(stderr, "check failed at line %d\n", line);
        std::abort();
    }
}

#define check(condition) checkAt((condition), __LINE__)
