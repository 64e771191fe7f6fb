// Boundary curves of arbitrary shape laid into a planar arrangement. The
// bytes give a handful of nodes on a coarse grid (so that nodes coincide,
// segments overlap, cross and touch), the line and arc elements between
// them, the tolerance, the chord length, the plane normal and region values.
// The arrangement must come out clean whatever the input.
#include "vis/vis_Connect.h"

#include "FuzzKit.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::QuietKitErrors();
  if (size < 4) return 0;
  const int numnode = 1 + data[0] % 24;
  const int numelem = data[1] % 24;
  const float tol = float(data[2] % 8) * 0.05f + 1e-4f;
  // Chords no shorter than a grid step: a huge near-straight arc chorded finely
  // only makes the run slow, not different.
  const float seglen = 0.25f + float(data[3] % 16) * 0.1f;
  size_t at = 4;
  auto next = [&]() -> int { return at < size ? data[at++] : 0; };
  vis_Connect* in = vis_ConnectBegin();
  vis_Connect* out = vis_ConnectBegin();
  vis_ConnectDef(in, numnode, numelem);
  for (int v = 1; v <= numnode; ++v) {
    // Quarter steps on a small grid; z off the plane now and then.
    const double x[3] = {(next() % 17) * 0.25, (next() % 17) * 0.25, (next() % 5) * 0.1};
    vis_ConnectSetCoordsdv(in, v, x);
  }
  vis_ConnectSetParamf(in, 16, tol);
  for (int e = 1; e <= numelem; ++e) {
    const int kind = next();
    const int n = kind % 3 == 0 ? 3 : 2;
    int nodes[3];
    for (int k = 0; k < n; ++k) nodes[k] = 1 + next() % numnode;
    vis_ConnectSetTopology(in, e, 1, n == 3 ? 3 : 2, 0, 0);
    vis_ConnectSetElemNode(in, e, nodes);
    if (kind & 8) vis_ConnectSetElemAssoc(in, VIS_PARTID, e, 1 + (kind >> 4) % 3);
  }
  const int flags = next();
  if (flags & 1) {
    const float normal[3] = {float(next() % 5) - 2, float(next() % 5) - 2, float(next() % 5) - 2};
    if (normal[0] != 0 || normal[1] != 0 || normal[2] != 0) vis_ConnectSetParamfv(out, 32, normal);
  }
  vis_ConnectSetParamf(out, 31, seglen);
  vis_ConnectSetParami(out, 34, VIS_PARTID);
  vis_ConnectTess(out, in);
  vis_ConnectError(out);
  // Every output segment has two distinct nodes of the output.
  int nn = 0, ne = 0;
  vis_ConnectNumber(out, SYS_NODE, &nn);
  vis_ConnectNumber(out, SYS_ELEM, &ne);
  for (int e = 1; e <= ne; ++e) {
    int num = 0, nodes[2] = {0, 0};
    vis_ConnectElemNodeSize(out, e, &num);
    if (num != 2) __builtin_trap();
    vis_ConnectElemNode(out, e, &num, nodes);
    if (nodes[0] < 1 || nodes[0] > nn || nodes[1] < 1 || nodes[1] > nn || nodes[0] == nodes[1])
      __builtin_trap();
  }
  vis_ConnectEnd(in);
  vis_ConnectEnd(out);
  return 0;
}
