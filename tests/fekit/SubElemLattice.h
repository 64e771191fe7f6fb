#pragma once
// Lattice elements of the divided shapes for tests: orders and the natural
// coordinates of every lattice node in list order.
#include <array>
#include <vector>

namespace subelem_lattice {

// An element of one of the divided shapes with its lattice orders.
struct LatticeCase {
  int shape, maxi, maxj, maxk;
};

// The natural coordinates of every lattice node in list order.
inline std::vector<std::array<double, 3>> LatticeNodes(const LatticeCase& e)
{
  std::vector<std::array<double, 3>> out;
  const auto span = [](int n, int i) { return 2.0 * i / (n - 1) - 1.0; };
  const int n = e.maxi;
  switch (e.shape) {
    case 2:
      for (int j = 0; j < n; j++)
        for (int i = 0; i + j < n; i++)
          out.push_back({double(i) / (n - 1), double(j) / (n - 1), 0});
      break;
    case 3:
      for (int j = 0; j < e.maxj; j++)
        for (int i = 0; i < e.maxi; i++) out.push_back({span(e.maxi, i), span(e.maxj, j), 0});
      break;
    case 4:
      for (int k = 0; k < n; k++)
        for (int j = 0; j + k < n; j++)
          for (int i = 0; i + j + k < n; i++)
            out.push_back({double(i) / (n - 1), double(j) / (n - 1), double(k) / (n - 1)});
      break;
    case 6:
      for (int k = 0; k < e.maxk; k++)
        for (int j = 0; j < n; j++)
          for (int i = 0; i + j < n; i++)
            out.push_back({double(i) / (n - 1), double(j) / (n - 1), span(e.maxk, k)});
      break;
    default:
      for (int k = 0; k < e.maxk; k++)
        for (int j = 0; j < e.maxj; j++)
          for (int i = 0; i < e.maxi; i++)
            out.push_back({span(e.maxi, i), span(e.maxj, j), span(e.maxk, k)});
      break;
  }
  return out;
}

}  // namespace subelem_lattice
