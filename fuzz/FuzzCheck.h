// FuzzCheck.h — the fuzz targets' assertion: a property that fails stops the run as a crash, so
// libFuzzer keeps the input that broke it.
#pragma once
#include <cstdlib>

#define CHECK(cond)                \
    do {                           \
        if (!(cond)) std::abort(); \
    } while (0)
