// Prints the local topology of one element: node count, corners, the node list of
// every edge and face, the face topologies and the natural coordinates of the
// nodes. Readers of solver formats check their node orders against it.
//
//   kitshape shape maxi maxj maxk     (numbers in decimal, or hexadecimal with 0x,
//                                      so that edge flags can be given as 0x10003)
#include "vis/vis_Shape.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "KitToolArgs.h"

namespace {

using kittool::ParseInt;

void PrintList(FILE* out, const char* label, int n, const int* list)
{
  std::fprintf(out, "%s (%d):", label, n);
  for (int i = 0; i < n; ++i) std::fprintf(out, " %d", list[i]);
  std::fprintf(out, "\n");
}

int Print(FILE* out, int shape, int maxi, int maxj, int maxk)
{
  if (shape < 1 || shape > 7) {
    std::fprintf(out, "shape %d: only shapes 1 (line) to 7 (hexahedron) have a fixed topology\n",
                 shape);
    return 1;
  }
  int n = 0;
  vis_ShapeNumNode(shape, maxi, maxj, maxk, &n);
  std::fprintf(out, "shape %d maxi %d maxj %d (0x%x) maxk %d\nnodes %d\n", shape, maxi, maxj,
               unsigned(maxj), maxk, n);
  if (n <= 0) {
    std::fprintf(out, "orders outside the tables\n");
    return 1;
  }
  int nc = 0, ne = 0, nf = 0, pos[64];
  vis_ShapeNumCorner(shape, 0, &nc);
  vis_ShapeNumEdge(shape, 0, &ne);
  vis_ShapeNumFace(shape, 0, &nf);
  vis_ShapeCornerNodes(shape, maxi, maxj, maxk, pos);
  PrintList(out, "corners", nc, pos);
  for (int e = 0; e < ne; ++e) {
    int c = 0, order = 0;
    char label[32];
    vis_ShapeEdgeNodes(shape, maxi, maxj, maxk, e, &c, pos);
    vis_ShapeEdgeOrder(shape, maxi, maxj, maxk, e, &order);
    std::snprintf(label, sizeof label, "edge %d order %d", e, order);
    PrintList(out, label, c, pos);
  }
  for (int f = 0; f < nf; ++f) {
    int c = 0, fs = 0, fi = 0, fj = 0;
    char label[64];
    vis_ShapeFaceNodes(shape, maxi, maxj, maxk, f, &c, pos);
    vis_ShapeFaceTopology(shape, maxi, maxj, maxk, f, &fs, &fi, &fj);
    std::snprintf(label, sizeof label, "face %d topology (%d, %d, 0x%x)", f, fs, fi, unsigned(fj));
    PrintList(out, label, c, pos);
  }
  double p[3 * 64];
  vis_ShapeNodeNat(shape, maxi, maxj, maxk, p);
  for (int i = 0; i < n; ++i)
    std::fprintf(out, "node %2d  %9.6f %9.6f %9.6f\n", i, p[3 * i], p[3 * i + 1], p[3 * i + 2]);
  return 0;
}

}  // namespace

int main(int argc, char** argv)
{
  kittool::IgnoreFileSizeSignal();
  if (kittool::AsksForHelp(argc, argv))
    return kittool::Help("Prints the local topology of one element of the FE kit.",
                         "usage: kitshape shape maxi maxj maxk\n");
  int v[4];
  if (argc != 5 || !ParseInt(argv[1], &v[0]) || !ParseInt(argv[2], &v[1]) ||
      !ParseInt(argv[3], &v[2]) || !ParseInt(argv[4], &v[3])) {
    std::fprintf(stderr, "usage: kitshape shape maxi maxj maxk\n");
    return 2;
  }
  return Print(stdout, v[0], v[1], v[2], v[3]);
}
