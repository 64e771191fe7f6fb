// Element records as a file hands them over: arbitrary shape codes and orders for
// the counting, numbering, natural-coordinate and shape functions, and arbitrary library
// types, variants and counts for the node-order converter. Every position handed
// out must lie inside the element's node list; nothing may be written beyond the
// arrays sized by the count functions.
#include "vdm/vdm_ConnOrder.h"
#include "vis/vis_Shape.h"
#include "vis/vis_ShapeFunc.h"
#include "vsy/vsy_Error.h"
#include "FuzzKit.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using fuzz::Bytes;

// Refused elements are reported; the reports themselves are not under test here.
void Quiet(const char*, int, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  Bytes in{data, size};
  vsy_ErrorSetFunc(&Quiet);
  const int shape = in.Small(-2, 10);
  const int maxi = in.Small(0, 1) ? in.Int() : in.Small(-1, 6);
  const int maxj = in.Small(0, 1) ? in.Int() : (in.Small(-1, 6) | (in.Small(0, 255) << 16));
  const int maxk = in.Small(0, 1) ? in.Int() : in.Small(-1, 6);
  int n = 0;
  vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
  if (shape >= 1 && shape <= 7) {
    fuzz::Require(n >= 0 && n <= 64);
    std::vector<int> pos(size_t(n) + 1, -1);
    int c = 0, ne = 0, nf = 0;
    vis_ShapeNumEdge(shape, 0, &ne);
    vis_ShapeNumFace(shape, 0, &nf);
    if (n > 0) {
      vis_ShapeCornerNodes(shape, maxi, maxj, maxk, pos.data());
      for (int e = -1; e <= ne; ++e) {
        vis_ShapeEdgeNodes(shape, maxi, maxj, maxk, e, &c, pos.data());
        fuzz::Require(c >= 0 && c <= n);
        for (int i = 0; i < c; ++i) fuzz::Require(pos[size_t(i)] >= 0 && pos[size_t(i)] < n);
      }
      for (int f = -1; f <= nf; ++f) {
        vis_ShapeFaceNodes(shape, maxi, maxj, maxk, f, &c, pos.data());
        fuzz::Require(c >= 0 && c <= n);
        for (int i = 0; i < c; ++i) fuzz::Require(pos[size_t(i)] >= 0 && pos[size_t(i)] < n);
        int fs = 0, fi = 0, fj = 0;
        vis_ShapeFaceTopology(shape, maxi, maxj, maxk, f, &fs, &fi, &fj);
      }
      std::vector<double> nat(3 * size_t(n));
      vis_ShapeNodeNat(shape, maxi, maxj, maxk, nat.data());
      int lines = 0, list[64 * 4];
      vis_ShapeLines3(shape, maxi, maxj, maxk, &lines, list);
      vis_ShapeLines4(shape, maxi, maxj, maxk, &lines, list);
    }
    // shape functions write at most the element's node count (a line takes no maxj)
    int nfunc = n;
    if (shape == 1) vis_ShapeNumNode(1, maxi, 0, 0, &nfunc);
    std::vector<double> v(static_cast<size_t>(nfunc)), d(3 * v.size());
    const double x[3] = {0.25, 0.25, 0.25};
    if (shape == 2 || shape == 3)
      vis_ShapeFuncSurfdv(0, shape, maxi, maxj, x, v.data(), d.data());
    else if (shape == 1)
      vis_ShapeFuncLinedv(0, maxi, x[0], v.data(), d.data());
    else
      vis_ShapeFuncdv(0, shape, maxi, maxj, maxk, x, v.data(), d.data());
  }

  vdm_ConnOrder* co = vdm_ConnOrderBegin();
  if (co) {
    vdm_ConnOrderSetLibType(co, in.Small(0, 60));
    if (in.Small(0, 1)) vdm_ConnOrderSetLibType(co, in.Small(0, 60));
    int src[64], dst[64];
    float fs[64 * 3], fd[64 * 3];
    for (int i = 0; i < 64; ++i) src[i] = i;
    for (int i = 0; i < 64 * 3; ++i) fs[i] = float(i);
    for (int r = 0; r < 8 && in.p < in.n; ++r) {
      const int s = in.Small(-1, 8), v = in.Small(-1, 7);
      const int cnt = in.Small(0, 1) ? in.Int() : in.Small(-1, 65);
      const int nc = in.Small(-1, 3);
      vdm_ConnOrderConvert(co, cnt, s, v, src, dst);
      vdm_ConnOrderConvertBack(co, cnt, s, v, src, dst);
      std::memcpy(dst, src, sizeof dst);
      vdm_ConnOrderPermute(co, cnt, s, v, dst);
      vdm_ConnOrderConvertData(co, cnt, s, v, nc, fs, fd);
      vdm_ConnOrderConvertPartial(co, 0, s, in.Int(), v, nc, fs, fd);
    }
    vdm_ConnOrderEnd(co);
  }
  vsy_ErrorSetFunc(nullptr);
  return 0;
}
