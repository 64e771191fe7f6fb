#pragma once
// What the face-set and node sources share: the source name their error records give, and
// the creation of an optional array on first use.
#include <new>

namespace kx_ifs {

inline constexpr char kFile[] = "KxOIFSGeometry";

// Creates the array when it does not exist yet; false when memory runs out.
template <class A>
bool Ensure(A*& array)
{
  if (!array) array = new (std::nothrow) A;
  return array != nullptr;
}

}  // namespace kx_ifs
