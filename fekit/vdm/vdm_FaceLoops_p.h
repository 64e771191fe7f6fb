#pragma once
// Kit-internal: the face loops of a polyhedron's node list (each loop closed by
// repeating its first node), each without its closing repeat. The writers that
// lay polyhedra out face by face share it.
#include <vector>

inline std::vector<std::vector<int>> vdm_FaceLoops(const std::vector<int>& list)
{
  std::vector<std::vector<int>> loops;
  size_t i = 0;
  while (i < list.size()) {
    std::vector<int> f{list[i]};
    size_t j = i + 1;
    while (j < list.size() && list[j] != list[i]) f.push_back(list[j++]);
    loops.push_back(std::move(f));
    i = j + 1;
  }
  return loops;
}
