// Values on refined lattices of Lagrange elements of order 1 to 3.
#include "vis/vis_Refine.h"

#include "vis/vis_Refine_p.h"

namespace vis_refine {

namespace {

// Interpolates element node values onto a finer lattice, using factor tables indexed by node
// count, position in quarters of a node interval, and node. The value functions validate their
// arguments and visit the refined points in lattice order, handing each to a Walk. The Walk copies
// points that fall on nodes and otherwise asks a basis helper for weights to sum the source
// values. The basis functions expose the same helpers for one point. Helpers and table lookups
// check no ranges, so the entry points must do that first.
struct Table {
  float v[3][13][4];
};

// The product z(z - 1)...(z - k + 1) / k!, with z counted in node intervals. It is 1 at z = k and
// 0 at the whole numbers below k; z = 1.5 with k = 2 gives 1.5 * 0.5 / 2 = 0.375. For k = 0 the
// empty product gives 1.
constexpr double SimplexRule(double z, int k)
{
  double r = 1;
  for (int q = 0; q < k; ++q) r *= (z - q) / (q + 1);
  return r;
}

// Lagrange polynomial of node k over nodes 0 to n - 1: 1 at its own node and 0 at the others. For
// n = 3, z = 0.5, k = 1 it is 0.5 * 1.5 = 0.75.
constexpr double LineRule(int n, double z, int k)
{
  double r = 1;
  for (int q = 0; q < n; ++q)
    if (q != k) r *= (z - q) / (k - q);
  return r;
}

// Row r stands for z = r / 4, so r = 6 is halfway between nodes 1 and 2. Rows and nodes beyond
// those of a smaller n stay 0.
constexpr Table MakeTable(bool simplex)
{
  Table t{};
  for (int n = 2; n <= 4; ++n)
    for (int r = 0; r <= 4 * (n - 1); ++r)
      for (int k = 0; k < n; ++k)
        t.v[n - 2][r][k] = float(simplex ? SimplexRule(r / 4.0, k) : LineRule(n, r / 4.0, k));
  if (simplex) {
    // The cubic block keeps these six entries at six decimals.
    t.v[2][1][3] = 0.054688f, t.v[2][3][3] = 0.039062f, t.v[2][5][3] = -0.039062f;
    t.v[2][7][3] = -0.054688f, t.v[2][9][3] = 0.117188f, t.v[2][11][3] = 0.601562f;
  } else {
    // The computed value is 1.0546875 for node 1 at z = 0.75, and the same for its mirror image,
    // node 2 at z = 2.25. Both entries are set a little lower, so dropping this line would change
    // results in the last digits.
    t.v[2][3][1] = 1.054687f, t.v[2][9][2] = 1.054687f;
  }
  return t;
}

// Both tables are built at compile time, so they are ready before any code runs.
constexpr Table kSimplex = MakeTable(true);
constexpr Table kLine = MakeTable(false);

}  // namespace

// Needs n in 2 to 4, r in 0 to 4(n - 1) and k below n; nothing is checked here.
float Simplex(int n, int r, int k)
{
  return kSimplex.v[n - 2][r][k];
}

float Line(int n, int r, int k)
{
  return kLine.v[n - 2][r][k];
}

}  // namespace vis_refine

// Helpers and entry points share this namespace; the entry points keep C
// linkage.
namespace vis_refine_file {

using vis_refine::Line;
using vis_refine::Simplex;

bool NodesOk(int n)
{
  return n >= 2 && n <= 4;
}

// Refined points per direction, 0 for a level or node count outside the ranges.
int Refined(int a, int n)
{
  // The largest case, level 2 with 4 nodes, gives 2 * 2 * 3 + 1 = 13 points, which is the number
  // of rows in the tables.
  return (a == 1 || a == 2) && NodesOk(n) ? 2 * a * (n - 1) + 1 : 0;
}

// Table row of refined index q.
int Row(int a, int q)
{
  // Level 1 moves in half intervals, which are two table rows; level 2 moves in quarters, one row
  // each. At both levels the last refined point falls on row 4(n - 1).
  return a == 1 ? 2 * q : q;
}

bool In(int q, int N)
{
  return q >= 0 && q < N;
}

// The triangle factor of node (k, l) at table rows (ri, rj) with h left over.
float TriFactor(int n, int ri, int rj, int h, int k, int l)
{
  // The third factor belongs to the remaining triangle coordinate, whose node index is what k and
  // l leave of n - 1. It needs k + l < n and a nonnegative h.
  return Simplex(n, ri, k) * Simplex(n, rj, l) * Simplex(n, h, n - 1 - k - l);
}

void QuadBasis(int a, int ni, int nj, int i, int j, float* B)
{
  const int ri = Row(a, i), rj = Row(a, j);
  // The first index runs fastest, matching the node order of src. Walk pairs weights and values by
  // position, so the two orders must stay the same.
  for (int l = 0; l < nj; ++l)
    for (int k = 0; k < ni; ++k) B[k + ni * l] = Line(ni, ri, k) * Line(nj, rj, l);
}

void HexBasis(int a, int ni, int nj, int nk, int i, int j, int k, float* B)
{
  const int ri = Row(a, i), rj = Row(a, j), rk = Row(a, k);
  for (int p = 0; p < nk; ++p)
    for (int l = 0; l < nj; ++l)
      for (int q = 0; q < ni; ++q)
        B[q + ni * l + ni * nj * p] = Line(ni, ri, q) * Line(nj, rj, l) * Line(nk, rk, p);
}

// For n = 2, level 1 and point (1, 0), the rows are 2 and 0 with h = 2, and the weights are 0.5,
// 0.5, 0: the middle of the first edge.
void TriBasis(int a, int n, int i, int j, float* B)
{
  const int ri = Row(a, i), rj = Row(a, j), h = 4 * (n - 1) - ri - rj;
  int t = 0;
  for (int l = 0; l < n; ++l)
    for (int k = 0; k + l < n; ++k) B[t++] = TriFactor(n, ri, rj, h, k, l);
}

// A triangle basis times a line basis along the third direction. That direction has its own node
// count, so rk takes no part in h.
void WedBasis(int a, int n, int nk, int i, int j, int k, float* B)
{
  const int ri = Row(a, i), rj = Row(a, j), rk = Row(a, k), h = 4 * (n - 1) - ri - rj;
  int t = 0;
  for (int p = 0; p < nk; ++p)
    for (int l = 0; l < n; ++l)
      for (int q = 0; q + l < n; ++q) B[t++] = TriFactor(n, ri, rj, h, q, l) * Line(nk, rk, p);
}

// Four factors whose node indices add up to n - 1; h is what the three rows leave of 4(n - 1).
void TetBasis(int a, int n, int i, int j, int k, float* B)
{
  const int ri = Row(a, i), rj = Row(a, j), rk = Row(a, k), h = 4 * (n - 1) - ri - rj - rk;
  int t = 0;
  for (int p = 0; p < n; ++p)
    for (int l = 0; l + p < n; ++l)
      for (int q = 0; q + l + p < n; ++q)
        B[t++] = Simplex(n, ri, q) * Simplex(n, rj, l) * Simplex(n, rk, p) *
                 Simplex(n, h, n - 1 - q - l - p);
}

// One refined point: a copy of the next element node when every index is a
// multiple of 2a, otherwise the basis-weighted sum over the nnodes nodes.
class Walk {
 public:
  // Keeps the two pointers without copying the data. src must not overlap dst, because source
  // values are still read after the first points have been written.
  Walk(int a, int m, int nnodes, const float* src, float* dst)
      : m_a(a), m_m(m), m_n(nnodes), m_src(src), m_dst(dst)
  {}
  bool OnNode(int i, int j, int k) const
  {
    // Nodes lie 2a refined steps apart: indices 0, 2, 4 at level 1 and 0, 4, 8 at level 2.
    // Directions an element lacks are passed as 0, which always matches.
    const int s = 2 * m_a;
    return i % s == 0 && j % s == 0 && k % s == 0;
  }
  // Call it once for each refined point in lattice order with the first index fastest. Both
  // cursors advance by counting calls, so a skipped or reordered point would shift everything
  // after it.
  template <typename BasisFn>
  void Point(bool onNode, BasisFn basis)
  {
    float* out = m_dst + m_w * m_m;
    if (onNode) {
      for (int c = 0; c < m_m; ++c) out[c] = m_src[m_next * m_m + c];
      ++m_next;
    } else {
      // Room for the largest element, a hexahedron with 4 * 4 * 4 nodes.
      float B[64];
      basis(B);
      for (int c = 0; c < m_m; ++c) out[c] = 0;
      for (int t = 0; t < m_n; ++t)
        for (int c = 0; c < m_m; ++c) out[c] += B[t] * m_src[t * m_m + c];
    }
    ++m_w;
  }

 private:
  int m_a, m_m, m_n;
  const float* m_src;
  float* m_dst;
  // Refined points written so far, and element nodes copied so far.
  int m_w = 0, m_next = 0;
};

extern "C" {

// With 3 nodes at level 1 there are 5 points: 0, 2 and 4 are copied, and 1 and 3 are weighted sums
// of all three nodes.
void vis_RefineLineValues(int a, int n, int m, const float* src, float* dst)
{
  const int N = Refined(a, n);
  if (N == 0 || m < 1) return;
  Walk walk(a, m, n, src, dst);
  for (int i = 0; i < N; ++i)
    walk.Point(walk.OnNode(i, 0, 0), [&](float* B) {
      for (int k = 0; k < n; ++k) B[k] = Line(n, Row(a, i), k);
    });
}

void vis_RefineQuadValues(int a, int ni, int nj, int m, const float* src, float* dst)
{
  const int Ni = Refined(a, ni), Nj = Refined(a, nj);
  if (Ni == 0 || Nj == 0 || m < 1) return;
  Walk walk(a, m, ni * nj, src, dst);
  for (int j = 0; j < Nj; ++j)
    for (int i = 0; i < Ni; ++i)
      walk.Point(walk.OnNode(i, j, 0), [&](float* B) { QuadBasis(a, ni, nj, i, j, B); });
}

// The bound i + j < N keeps to the triangle. For 3 nodes per edge at level 1, 6 nodes give 15
// points.
void vis_RefineTriValues(int a, int n, int m, const float* src, float* dst)
{
  const int N = Refined(a, n);
  if (N == 0 || m < 1) return;
  Walk walk(a, m, n * (n + 1) / 2, src, dst);
  for (int j = 0; j < N; ++j)
    for (int i = 0; i + j < N; ++i)
      walk.Point(walk.OnNode(i, j, 0), [&](float* B) { TriBasis(a, n, i, j, B); });
}

void vis_RefineHexValues(int a, int ni, int nj, int nk, int m, const float* src, float* dst)
{
  const int Ni = Refined(a, ni), Nj = Refined(a, nj), Nk = Refined(a, nk);
  if (Ni == 0 || Nj == 0 || Nk == 0 || m < 1) return;
  Walk walk(a, m, ni * nj * nk, src, dst);
  for (int k = 0; k < Nk; ++k)
    for (int j = 0; j < Nj; ++j)
      for (int i = 0; i < Ni; ++i)
        walk.Point(walk.OnNode(i, j, k), [&](float* B) { HexBasis(a, ni, nj, nk, i, j, k, B); });
}

void vis_RefineWedValues(int a, int n, int nk, int m, const float* src, float* dst)
{
  const int N = Refined(a, n), Nk = Refined(a, nk);
  if (N == 0 || Nk == 0 || m < 1) return;
  // The product is divided last; n * (n + 1) is even, so the integer division is exact.
  Walk walk(a, m, nk * n * (n + 1) / 2, src, dst);
  for (int k = 0; k < Nk; ++k)
    for (int j = 0; j < N; ++j)
      for (int i = 0; i + j < N; ++i)
        walk.Point(walk.OnNode(i, j, k), [&](float* B) { WedBasis(a, n, nk, i, j, k, B); });
}

void vis_RefineTetValues(int a, int n, int m, const float* src, float* dst)
{
  const int N = Refined(a, n);
  if (N == 0 || m < 1) return;
  // For 3 nodes per edge this is 3 * 4 * 5 / 6 = 10 nodes.
  Walk walk(a, m, n * (n + 1) * (n + 2) / 6, src, dst);
  for (int k = 0; k < N; ++k)
    for (int j = 0; j + k < N; ++j)
      for (int i = 0; i + j + k < N; ++i)
        walk.Point(walk.OnNode(i, j, k), [&](float* B) { TetBasis(a, n, i, j, k, B); });
}

void vis_RefineQuadBasis(int a, int ni, int nj, int i, int j, float* basis)
{
  const int Ni = Refined(a, ni), Nj = Refined(a, nj);
  // The indices are checked here because the basis helper uses them directly as table rows.
  if (Ni > 0 && Nj > 0 && In(i, Ni) && In(j, Nj)) QuadBasis(a, ni, nj, i, j, basis);
}

void vis_RefineTriBasis(int a, int n, int i, int j, float* basis)
{
  const int N = Refined(a, n);
  // Besides the two ranges, the sum must stay below N; otherwise h would be negative and index in
  // front of the table.
  if (N > 0 && In(i, N) && In(j, N) && i + j < N) TriBasis(a, n, i, j, basis);
}

void vis_RefineHexBasis(int a, int ni, int nj, int nk, int i, int j, int k, float* basis)
{
  const int Ni = Refined(a, ni), Nj = Refined(a, nj), Nk = Refined(a, nk);
  if (Ni > 0 && Nj > 0 && Nk > 0 && In(i, Ni) && In(j, Nj) && In(k, Nk))
    HexBasis(a, ni, nj, nk, i, j, k, basis);
}

void vis_RefineWedBasis(int a, int n, int nk, int i, int j, int k, float* basis)
{
  const int N = Refined(a, n), Nk = Refined(a, nk);
  if (N > 0 && Nk > 0 && In(i, N) && In(j, N) && i + j < N && In(k, Nk))
    WedBasis(a, n, nk, i, j, k, basis);
}

void vis_RefineTetBasis(int a, int n, int i, int j, int k, float* basis)
{
  const int N = Refined(a, n);
  // The sum of all three indices is bounded, as the fourth factor's row is what they leave over.
  if (N > 0 && In(i, N) && In(j, N) && In(k, N) && i + j + k < N) TetBasis(a, n, i, j, k, basis);
}

void vis_RefineSurfValues(int a, int shape, int ni, int nj, int m, const float* src, float* dst)
{
  // A triangle ignores nj, so its value is not checked and does not matter.
  if (shape == 2)
    vis_RefineTriValues(a, ni, m, src, dst);
  else if (shape == 3)
    vis_RefineQuadValues(a, ni, nj, m, src, dst);
}

void vis_RefineSolidValues(int a, int shape, int ni, int nj, int nk, int m, const float* src,
                           float* dst)
{
  // The tetrahedron takes its node count from ni alone and the wedge from ni and nk; the counts
  // they ignore are not checked.
  if (shape == 4)
    vis_RefineTetValues(a, ni, m, src, dst);
  else if (shape == 6)
    vis_RefineWedValues(a, ni, nk, m, src, dst);
  else if (shape == 7)
    vis_RefineHexValues(a, ni, nj, nk, m, src, dst);
}

}  // extern "C"

}  // namespace vis_refine_file
