// The reference name rules and the check that stops a fuzz run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Types.h"
#include "tests/support/NameRuleReference.h"

// Stops the run with the failed condition; libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                    \
    do {                                                                         \
        if (!(condition)) {                                                      \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, \
                         #condition);                                            \
            std::abort();                                                        \
        }                                                                        \
    } while (false)

