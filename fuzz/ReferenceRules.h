// The reference name rules, and the check that stops a fuzz run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "platform/Types.h"
#include "tests/support/NameRuleReference.h"


