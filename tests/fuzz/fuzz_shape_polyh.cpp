// Face-loop lists as a file hands them over: arbitrary node ids, lengths (also past
// the 4096-entry limit), natural coordinates and modes for the polyhedron and polygon
// shape functions and the polyhedron rule count. Nothing may be written beyond the
// caller's m entries; a list the functions accept gives values that sum to 1.
#include "vis/vis_Gauss.h"
#include "vis/vis_ShapeFunc.h"
#include "vsy/vsy_Error.h"
#include "FuzzKit.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

int g_polyhedronReports = 0;

void Count(const char*, int, const char*)
{
  ++g_polyhedronReports;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 2 + 3 * sizeof(double)) return 0;
  vsy_ErrorSetFunc(&Count);
  const int mode = data[0] % 4;
  // ids from single bytes (small values close loops often), the length from the input
  // or, with the top bit of the second byte, stretched past the table limit
  double x[3];
  std::memcpy(x, data + 2, sizeof x);
  const uint8_t* ids = data + 2 + sizeof x;
  const size_t nids = size - 2 - sizeof x;
  const int m = (data[1] & 0x80) ? 4090 + (data[1] & 0x0f) : int(nids);
  std::vector<int> list(static_cast<size_t>(m));
  for (int i = 0; i < m; ++i) list[size_t(i)] = nids ? ids[size_t(i) % nids] % 16 : 0;
  std::vector<double> v(static_cast<size_t>(m) + 1, 7.0), d(3 * (static_cast<size_t>(m) + 1), 7.0);
  g_polyhedronReports = 0;
  vis_ShapeFuncPolyhdv(mode, list.data(), m, x, v.data(), d.data());
  // the sentinel past the list is never written
  fuzz::Require(v[size_t(m)] == 7.0 && d[3 * size_t(m)] == 7.0);
  const bool finite = std::isfinite(x[0]) && std::isfinite(x[1]) && std::isfinite(x[2]) &&
                      std::fabs(x[0]) < 1e6 && std::fabs(x[2]) < 1e6;
  if (g_polyhedronReports == 0 && mode <= 1 && finite && m > 0) {
    double sum = 0;
    for (int i = 0; i < m; ++i) sum += v[size_t(i)];
    fuzz::Require(std::fabs(sum - 1) < 1e-12 * m * (1 + std::fabs(x[0])) * (12 + std::fabs(x[2])));
  }
  std::vector<float> vf(static_cast<size_t>(m) + 1, 7.0f),
      df(3 * (static_cast<size_t>(m) + 1), 7.0f);
  const float xf[3] = {float(x[0]), float(x[1]), float(x[2])};
  vis_ShapeFuncPolyh(mode, list.data(), m, xf, vf.data(), df.data());
  fuzz::Require(vf[size_t(m)] == 7.0f && df[3 * size_t(m)] == 7.0f);
  // the list as a polygon: maxi entries
  vis_ShapeFuncSurfdv(mode, 8, m, 0, x, v.data(), d.data());
  fuzz::Require(v[size_t(m)] == 7.0);
  int points = -1;
  vis_GaussPolyhedronNumPoint(list.data(), m, &points);
  fuzz::Require(points >= 0 && points <= m);
  vsy_ErrorSetFunc(nullptr);
  return 0;
}
