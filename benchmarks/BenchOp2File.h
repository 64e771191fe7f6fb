#pragma once
// OUTPUT2 files for the benchmarks, written with the kit's writer: the
// label, records, the end of the file, and a block of hexahedra on its grid points.
#include "vdm/vdm_NASop2io.h"

#include <cstring>
#include <string>

namespace benchop2 {

// A new file at path with its label written.
inline vdm_NASop2io* BenchBegin(const std::string& path)
{
  vdm_NASop2io* w = vdm_NASop2ioBegin();
  vdm_NASop2ioOpen(w, path.c_str(), 2);
  vdm_NASop2ioWriteLabel(w, 1, 1, 2026);
  return w;
}

// One data record of n words.
inline void BenchRecord(vdm_NASop2io* w, int n, const int* words)
{
  vdm_NASop2ioDataInit(w);
  vdm_NASop2ioDataAdd(w, n, words);
  vdm_NASop2ioDataTerm(w);
}

// The last block's end, the end of the data and the file closed.
inline void BenchFinish(vdm_NASop2io* w)
{
  vdm_NASop2ioWriteDBTail(w);
  vdm_NASop2ioWriteEOD(w);
  vdm_NASop2ioClose(w);
  vdm_NASop2ioEnd(w);
}

// A block of nx x ny x nz hexahedra on its grid points (ids from 1, x
// fastest), the grid at (i + shear j, j, k + shear i / 2), each element's
// property 1 + its index / perprop.
struct BenchBlock {
  int nx, ny, nz;
  float shear;
  int perprop;

  int NodeId(int i, int j, int k) const { return 1 + i + (nx + 1) * (j + (ny + 1) * k); }
  int Count() const { return nx * ny * nz; }
  void HexNodes(int e, int* nodes) const
  {
    const int i = e % nx, j = (e / nx) % ny, k = e / (nx * ny);
    const int c[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                         {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (int n = 0; n < 8; ++n) nodes[n] = NodeId(i + c[n][0], j + c[n][1], k + c[n][2]);
  }
  void Xyz(int i, int j, int k, float* xyz) const
  {
    xyz[0] = float(i) + shear * float(j);
    xyz[1] = float(j);
    xyz[2] = float(k) + 0.5f * shear * float(i);
  }
  // The grid point of id, from 1.
  void XyzOf(int id, float* xyz) const
  {
    const int n = id - 1;
    Xyz(n % (nx + 1), (n / (nx + 1)) % (ny + 1), n / ((nx + 1) * (ny + 1)), xyz);
  }
};

// The grid points (GEOM1) and hexahedra (GEOM2) of a block.
inline void BenchWriteMesh(vdm_NASop2io* w, const BenchBlock& b, const int trailer[7],
                           const int values[5])
{
  vdm_NASop2ioWriteDBHead(w, "GEOM1", trailer, "GEOM1", 5, values);
  vdm_NASop2ioDataInit(w);
  const int gridkey[3] = {4501, 45, 1};
  vdm_NASop2ioDataAdd(w, 3, gridkey);
  for (int k = 0; k <= b.nz; ++k)
    for (int j = 0; j <= b.ny; ++j)
      for (int i = 0; i <= b.nx; ++i) {
        float xyz[3];
        b.Xyz(i, j, k, xyz);
        int g[8] = {b.NodeId(i, j, k), 0, 0, 0, 0, 0, 0, 0};
        std::memcpy(&g[2], xyz, sizeof xyz);
        vdm_NASop2ioDataAdd(w, 8, g);
      }
  vdm_NASop2ioDataTerm(w);
  vdm_NASop2ioWriteDBTail(w);
  vdm_NASop2ioWriteDBHead(w, "GEOM2", trailer, "GEOM2", 5, values);
  vdm_NASop2ioDataInit(w);
  const int hexkey[3] = {7308, 73, 253};
  vdm_NASop2ioDataAdd(w, 3, hexkey);
  for (int e = 0; e < b.Count(); ++e) {
    int r[22] = {e + 1, 1 + e / b.perprop};
    b.HexNodes(e, &r[2]);
    vdm_NASop2ioDataAdd(w, 22, r);
  }
  vdm_NASop2ioDataTerm(w);
  vdm_NASop2ioWriteDBTail(w);
}

// The words of a hexahedron's stress entry: id, system, "CEN/", the corner
// count, then the centre and the eight corners with 20 values each.
constexpr int kHexStressWidth = 4 + 9 * 21;

// The stress entry of hexahedron e (from 0) of a block in subcase sub,
// values sub + k / 100 + e / 10^6 for value k of each point.
inline void BenchHexStress(const BenchBlock& b, int e, int sub, int* x)
{
  x[0] = 10 * (e + 1) + 1;
  x[1] = 0;
  std::memcpy(&x[2], "CEN/", 4);
  x[3] = 8;
  int nodes[8];
  b.HexNodes(e, nodes);
  for (int l = 0; l <= 8; ++l) {
    int* point = &x[4 + 21 * l];
    point[0] = l ? nodes[l - 1] : 0;
    for (int k = 1; k < 21; ++k) {
      const float v = float(sub) + 0.01f * float(k) + 1e-6f * float(e);
      std::memcpy(&point[k], &v, 4);
    }
  }
}

}  // namespace benchop2
