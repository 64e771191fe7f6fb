// Prints the shape functions of one element and their derivatives at a natural
// point, in double and single precision.
//
//   kitshapefunc shape maxi maxj maxk r [s [t]]
//
// shape 1 line (r), 2 triangle, 3 quadrilateral and 8 polygon (r s; maxi the length
// of the polygon's closed node list, s = 10 sector + position), 4 tetrahedron,
// 5 pyramid, 6 wedge and 7 hexahedron (r s t); maxj may be hexadecimal (0x10003) to
// give edge flags.
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "KitToolArgs.h"

namespace {

using kittool::ParseInt;

bool ParseReal(const char* text, double* value)
{
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text, &end);
  if (errno != 0 || end == text || *end != '\0' || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

constexpr const char* kShapeFuncUsage =
    "usage: kitshapefunc shape maxi maxj maxk r [s [t]]\n"
    "       shape 1 (r), 2, 3 or 8 (r s), 4 to 7 (r s t)\n";

}  // namespace

int main(int argc, char** argv)
{
  kittool::IgnoreFileSizeSignal();
  if (kittool::AsksForHelp(argc, argv))
    return kittool::Help(
        "Prints the shape functions of one element and their derivatives at a natural point.",
        kShapeFuncUsage);
  int shape = 0, maxi = 0, maxj = 0, maxk = 0;
  double x[3] = {0, 0, 0};
  bool ok = argc >= 6 && argc <= 8 && ParseInt(argv[1], &shape) && ParseInt(argv[2], &maxi) &&
            ParseInt(argv[3], &maxj) && ParseInt(argv[4], &maxk);
  for (int i = 5; ok && i < argc; ++i) ok = ParseReal(argv[i], &x[i - 5]);
  const int dim = shape == 1                               ? 1
                  : shape == 2 || shape == 3 || shape == 8 ? 2
                  : shape >= 4 && shape <= 7               ? 3
                                                           : 0;
  if (!ok || dim == 0 || argc - 5 != dim) {
    std::fputs(kShapeFuncUsage, stderr);
    return 2;
  }
  int n = 0;
  vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
  if (n <= 0 || n > 64) {  // a polygon of more than 63 corners is beyond this tool
    std::fprintf(stderr, "no functions for shape %d with orders %d %d %d\n", shape, maxi, maxj,
                 maxk);
    return 1;
  }
  double v[64], d[192];
  float vf[64], df[192];
  const float xf[3] = {float(x[0]), float(x[1]), float(x[2])};
  for (int i = 0; i < n; ++i) v[i] = NAN, vf[i] = NAN;
  if (dim == 1) {
    vis_ShapeFuncLinedv(0, maxi, x[0], v, d);
    vis_ShapeFuncLine(0, maxi, xf[0], vf, df);
  } else if (dim == 2) {
    vis_ShapeFuncSurfdv(0, shape, maxi, maxj, x, v, d);
    vis_ShapeFuncSurf(0, shape, maxi, maxj, xf, vf, df);
  } else {
    vis_ShapeFuncdv(0, shape, maxi, maxj, maxk, x, v, d);
    vis_ShapeFunc(0, shape, maxi, maxj, maxk, xf, vf, df);
  }
  if (std::isnan(v[0])) {
    std::fprintf(stderr, "no functions for shape %d with orders %d %d %d\n", shape, maxi, maxj,
                 maxk);
    return 1;
  }
  std::printf("shape %d maxi %d maxj %d (0x%x) maxk %d at", shape, maxi, maxj, unsigned(maxj),
              maxk);
  for (int c = 0; c < dim; ++c) std::printf(" %g", x[c]);
  std::printf("\nnode  value (double)        value (float)   derivatives (double)\n");
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    sum += v[i];
    std::printf("%4d  %20.15f  %14.7f ", i, v[i], double(vf[i]));
    for (int c = 0; c < dim; ++c) std::printf(" %20.15f", d[dim * i + c]);
    std::printf("\n");
  }
  std::printf("sum   %20.15f\n", sum);
  return 0;
}
