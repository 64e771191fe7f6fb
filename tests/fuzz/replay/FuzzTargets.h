#pragma once
// The fuzz targets built into the replayer, listed by the build (cmake/PxFuzz.cmake).
#include <cstddef>
#include <cstdint>
#include <vector>

struct FuzzTarget {
  const char* name;  // the folder name under tests/fuzz/corpus and tests/fuzz/crashers
  int (*run)(const uint8_t* data, size_t size);
};

const std::vector<FuzzTarget>& FuzzTargets();
