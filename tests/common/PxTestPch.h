// Precompiled for every test binary: GoogleTest and the standard headers the suites use
// most, with GoogleTest's checks made lighter to compile (common/PxTestFailure.h). Nothing
// else of the project's own goes here, so that an edit seldom invalidates it; each test
// file still includes what it uses.
#include <gtest/gtest.h>
#include <gmock/gmock.h>
// Included after GoogleTest, whose check macros it replaces with lighter ones.
#include "common/PxTestFailure.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The source folder of the tree the tests were built from (tests/common/PxTestSourceDir.cpp).
const char* PxTestSourceDir();
