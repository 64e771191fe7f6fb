// Lattice cells of many-node elements and the full lattices they come from.
#include "vis/vis_Lattice.h"

#include "vis/vis_Lattice_p.h"

namespace vis_lattice {

namespace {

// Node positions and counts up to this limit leave room in an int for the small multiples and sums
// formed after a check.
constexpr long long kMaxLattice = 1 << 24;

// a * b, held at a cap above every count the divisions below could bring back
// under the limit, so that no product of orders from a file overflows.
long long Times(long long a, long long b)
{
  // The cap is 2^30, so a product of two capped values is at most 2^60 and fits long long. Divided
  // by 6 it is still about 179 million, above the node limit, so a capped count is refused.
  constexpr long long kCap = 64 * kMaxLattice;
  if (a > kCap) a = kCap;
  if (b > kCap) b = kCap;
  const long long r = a * b;
  return r > kCap ? kCap : r;
}

bool Fits(long long position)
{
  return position >= 0 && position <= kMaxLattice;
}

}  // namespace

int NodeCount(int shape, int maxi, int maxj, int maxk)
{
  const long long n = maxi, nj = maxj & 0xffff, nk = maxk;
  if (n < 2) return 0;
  long long count = 0;
  switch (shape) {
    case 1:
      count = n;
      break;
    case 2:
      // Rows of n, n - 1, ... 1 nodes: n = 3 gives 3 * 4 / 2 = 6.
      count = Times(n, n + 1) / 2;
      break;
    case 3:
      count = nj >= 2 ? Times(n, nj) : 0;
      break;
    case 4:
      count = Times(Times(n, n + 1), n + 2) / 6;
      break;
    case 5:
      // The sum of the square layers: n = 3 gives 3 * 4 * 7 / 6 = 14, which is 9 + 4 + 1.
      count = Times(Times(n, n + 1), 2 * n + 1) / 6;
      break;
    case 6:
      count = nk >= 2 ? Times(nk, Times(n, n + 1) / 2) : 0;
      break;
    case 7:
      count = nj >= 2 && nk >= 2 ? Times(Times(n, nj), nk) : 0;
      break;
    default:
      break;
  }
  return count > 0 && count <= kMaxLattice ? int(count) : 0;
}

namespace {

// Coordinate of node i of n along a direction over [-1, 1], and over [0, 1].
double Signed(int i, int n)
{
  // NodeCount has refused n below 2 before this runs, so the divisor is at least 1. For n = 5,
  // node 1 lies at -0.5.
  return 2.0 * i / (n - 1) - 1.0;
}
double Unit(int i, int n)
{
  return double(i) / (n - 1);
}

// One body for both precisions. The count is checked against maxNodes before the first write, and
// the loops run in the order CornerNodes numbers its positions, so the two must change together.
template <typename T>
int LatticeNat(int shape, int maxi, int maxj, int maxk, int maxNodes, T* nat)
{
  if (shape == 5) return 0;
  const int count = NodeCount(shape, maxi, maxj, maxk);
  if (count < 1 || count > maxNodes) return 0;
  const int n = maxi, nj = maxj & 0xffff;
  int w = 0;
  auto put = [&](double r, double s, double t) {
    nat[3 * w] = T(r), nat[3 * w + 1] = T(s), nat[3 * w + 2] = T(t);
    ++w;
  };
  switch (shape) {
    case 1:
      for (int i = 0; i < n; ++i) put(Signed(i, n), 0, 0);
      break;
    case 2:
      // For n = 3 the nodes come out as (0, 0), (0.5, 0), (1, 0), (0, 0.5), (0.5, 0.5), (0, 1).
      for (int j = 0; j < n; ++j)
        for (int i = 0; i + j < n; ++i) put(Unit(i, n), Unit(j, n), 0);
      break;
    case 3:
      for (int j = 0; j < nj; ++j)
        for (int i = 0; i < n; ++i) put(Signed(i, n), Signed(j, nj), 0);
      break;
    case 4:
      for (int k = 0; k < n; ++k)
        for (int j = 0; j + k < n; ++j)
          for (int i = 0; i + j + k < n; ++i) put(Unit(i, n), Unit(j, n), Unit(k, n));
      break;
    case 6:
      for (int k = 0; k < maxk; ++k)
        for (int j = 0; j < n; ++j)
          for (int i = 0; i + j < n; ++i) put(Unit(i, n), Unit(j, n), Signed(k, maxk));
      break;
    case 7:
      for (int k = 0; k < maxk; ++k)
        for (int j = 0; j < nj; ++j)
          for (int i = 0; i < n; ++i) put(Signed(i, n), Signed(j, nj), Signed(k, maxk));
      break;
    default:
      return 0;
  }
  return w;
}

}  // namespace

int NodeNat(int shape, int maxi, int maxj, int maxk, int maxNodes, double* nat)
{
  return LatticeNat(shape, maxi, maxj, maxk, maxNodes, nat);
}

int NodeNat(int shape, int maxi, int maxj, int maxk, int maxNodes, float* nat)
{
  return LatticeNat(shape, maxi, maxj, maxk, maxNodes, nat);
}

int CornerNodes(int shape, int maxi, int maxj, int maxk, int* pos)
{
  if (shape == 5 || NodeCount(shape, maxi, maxj, maxk) == 0) return 0;
  const int n = maxi, nj = maxj & 0xffff;
  // Only the triangular lattices have a triangle number, which the node
  // count bounds; a long quadrilateral side must not square past int.
  const int tri = shape == 2 || shape == 4 || shape == 6 ? n * (n + 1) / 2 : 0;
  switch (shape) {
    case 1:
      pos[0] = 0, pos[1] = n - 1;
      return 2;
    case 2:
      pos[0] = 0, pos[1] = n - 1, pos[2] = tri - 1;
      return 3;
    case 3:
      // The corners go round the perimeter, not row by row: n = 3, nj = 4 gives 0, 2, 11, 9.
      pos[0] = 0, pos[1] = n - 1, pos[2] = n * nj - 1, pos[3] = n * (nj - 1);
      return 4;
    case 4:
      // The apex is the last node of the lattice: n = 3 gives 0, 2, 5, 9.
      pos[0] = 0, pos[1] = n - 1, pos[2] = tri - 1, pos[3] = NodeCount(4, n, 0, 0) - 1;
      return 4;
    case 6: {
      // Distance from the first layer to the last: n = 3 with two layers gives 6, and corners 0,
      // 2, 5 and 6, 8, 11.
      const int top = (maxk - 1) * tri;
      pos[0] = 0, pos[1] = n - 1, pos[2] = tri - 1;
      for (int c = 0; c < 3; ++c) pos[3 + c] = pos[c] + top;
      return 6;
    }
    case 7: {
      const int top = (maxk - 1) * n * nj;
      pos[0] = 0, pos[1] = n - 1, pos[2] = n * nj - 1, pos[3] = n * (nj - 1);
      for (int c = 0; c < 4; ++c) pos[4 + c] = pos[c] + top;
      return 8;
    }
    default:
      return 0;
  }
}

}  // namespace vis_lattice

extern "C" {

// Every operation first checks that its lattice has at most 2^24 nodes and
// that the positions it would write lie in it, so that no orders or first
// positions from a file make the position arithmetic overflow.
void vis_LatticeTriCell(int n, int i, int j, int* count, int* pos)
{
  *count = 0;
  if (vis_lattice::NodeCount(2, n, 0, 0) == 0 || i < 0 || j < 0 || i + j > n - 2) return;
  // Rows 0 to j - 1 hold j * (2n - j + 1) / 2 nodes, a product that is always even. For n = 4,
  // cell (1, 1) starts at 1 + 8 / 2 = 5, and the node above it in the next row is 5 + 4 - 1 = 8.
  const int d = i + j * (2 * n - j + 1) / 2;
  pos[0] = d, pos[1] = d + 1, pos[2] = d + n - j;
  *count = 1;
  if (i + j > n - 3) return;
  pos[3] = d + 1, pos[4] = d + n - j + 1, pos[5] = d + n - j;
  *count = 2;
}

void vis_LatticeQuadCell(int ni, int i, int j, int* pos)
{
  // The number of rows is not passed, so j is bounded only through the highest position of the
  // cell, its third corner.
  if (!vis_lattice::Fits(ni) || i < 0 || j < 0 || i > ni - 2 ||
      !vis_lattice::Fits(i + vis_lattice::Times(ni, j) + ni + 1))
    return;
  const int f = i + ni * j;
  pos[0] = f, pos[1] = f + 1, pos[2] = f + ni + 1, pos[3] = f + ni;
}

void vis_LatticeHexCell(int ni, int nj, int i, int j, int k, int* pos)
{
  // The number of layers is not known here either, so k is limited by the position it leads to.
  if (vis_lattice::NodeCount(3, ni, nj, 0) == 0 || i < 0 || j < 0 || k < 0 || i > ni - 2 ||
      j > nj - 2 || !vis_lattice::Fits(vis_lattice::Times(ni * nj, k)))
    return;
  pos[0] = i + ni * j + ni * nj * k;
  vis_LatticeHexCellBase(ni, nj, pos);
}

void vis_LatticeHexCellBase(int ni, int nj, int* pos)
{
  if (vis_lattice::NodeCount(3, ni, nj, 0) == 0 || !vis_lattice::Fits(pos[0])) return;
  // With ni = nj = 3 and pos[0] = 0 the result is 0, 1, 4, 3 and, 9 higher, 9, 10, 13, 12.
  const int f = pos[0], up = ni * nj;
  pos[1] = f + 1, pos[2] = f + ni + 1, pos[3] = f + ni;
  for (int c = 0; c < 4; ++c) pos[4 + c] = pos[c] + up;
}

void vis_LatticeWedCellBase(int n, int i, int j, int* count, int* pos)
{
  *count = 0;
  if (vis_lattice::NodeCount(2, n, 0, 0) == 0 || !vis_lattice::Fits(pos[0]) || i < 0 || j < 0 ||
      i + j > n - 2)
    return;
  // t is the node count of one triangular layer. With n = 3 and cell (0, 0) at 0, the wedges are
  // 0, 1, 3, 6, 7, 9 and 1, 4, 3, 7, 10, 9.
  const int d = pos[0], t = n * (n + 1) / 2;
  pos[1] = d + 1, pos[2] = d + n - j;
  for (int c = 0; c < 3; ++c) pos[3 + c] = pos[c] + t;
  *count = 1;
  if (i + j > n - 3) return;
  pos[6] = d + 1, pos[7] = d + n - j + 1, pos[8] = d + n - j;
  for (int c = 0; c < 3; ++c) pos[9 + c] = pos[6 + c] + t;
  *count = 2;
}

void vis_LatticePyrCellBase(int n, int i, int j, int k, int* count, int* nnodes, int* pos)
{
  *count = 0;
  if (vis_lattice::NodeCount(5, n, 0, 0) == 0 || !vis_lattice::Fits(pos[0]) || k < 0 || k > n)
    return;
  // Nodes per edge of layer k. The apex layer has m = 1 and so no cell: the next test refuses even
  // i = j = 0.
  const int m = n - k;
  if (i < 0 || j < 0 || i > m - 2 || j > m - 2) return;
  // a0 is node (i, j) of the layer above, whose rows are one node shorter, hence the - j. For n =
  // 3, k = 0, cell (0, 1) at e = 3, a0 is 3 + 9 - 1 = 11.
  const int e = pos[0], a0 = e + m * m - j;
  int* p = pos;
  p[1] = e + 1, p[2] = e + m + 1, p[3] = e + m, p[4] = a0;
  nnodes[0] = 5;
  int s = 1;
  // Appends a record at slot s. A tetrahedron ignores the apex argument and leaves the fifth
  // position unwritten.
  auto record = [&](int a, int b, int c, int d, int apex, int nn) {
    p = pos + 5 * s;
    p[0] = a, p[1] = b, p[2] = c, p[3] = d;
    if (nn == 5) p[4] = apex;
    nnodes[s++] = nn;
  };
  // These tests ask whether the layer above has a neighbour of a0 along j, along i, or both. With
  // m = 3, cell (0, 0) gives 4 records, (1, 0) gives 2 and (1, 1) gives 1.
  if (j <= m - 3) record(e + m, e + m + 1, a0 + m - 1, a0, 0, 4);
  if (i <= m - 3) record(e + 1, a0 + 1, e + m + 1, a0, 0, 4);
  // The upside-down pyramid: its base is a square of the layer above, its apex a node of this
  // layer.
  if (i <= m - 3 && j <= m - 3) record(a0, a0 + m - 1, a0 + m, a0 + 1, e + m + 1, 5);
  *count = s;
}

void vis_LatticeTetCellBase(int n, int i, int j, int k, int* count, int* pos)
{
  *count = 0;
  if (vis_lattice::NodeCount(4, n, 0, 0) == 0 || !vis_lattice::Fits(pos[0]) || i < 0 || j < 0 ||
      k < 0 || i + j + k > n - 2)
    return;
  const int e = pos[0], m = n - k;
  // A and B are the neighbours along i and j, C the node above. For n = 4 and cell (0, 0, 0) at 0,
  // A to G are 1, 4, 10, 5, 11, 13, 14.
  const int A = e + 1, B = e + m - j, C = e + m * (m + 1) / 2 - j;
  const int D = B + 1, E = C + 1, F = C + (n - j - k) - 1, G = F + 1;
  pos[1] = A, pos[2] = B, pos[3] = C;
  *count = 1;
  if (i + j + k > n - 3) return;
  // The octahedron between the corner tetrahedra is cut into four around its diagonal A-F, which
  // all four share.
  const int octa[4][4] = {{A, C, F, B}, {F, D, A, B}, {A, D, F, E}, {F, C, A, E}};
  for (int t = 0; t < 4; ++t)
    for (int c = 0; c < 4; ++c) pos[4 * (t + 1) + c] = octa[t][c];
  *count = 5;
  if (i + j + k > n - 4) return;
  pos[20] = G, pos[21] = D, pos[22] = E, pos[23] = F;
  *count = 6;
}

}  // extern "C"
