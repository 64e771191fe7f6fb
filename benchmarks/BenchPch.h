// Precompiled for every benchmark program: the benchmark library and the standard headers
// the benchmarks use most. Nothing of the project's own goes here, so that an edit seldom
// invalidates it; each benchmark still includes what it uses.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>
