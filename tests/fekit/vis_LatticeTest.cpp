// Lattice cells of many-node elements: the worked cells, and walks over every
// shape's lattice that must cover each node and fill the element exactly.
#include "vis/vis_ElemVolume.h"
#include "vis/vis_Lattice.h"
#include "vis/vis_Lattice_p.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace vis_lattice_test {

// Checks the functions that split a many-node element into small linear cells, each given as
// positions in the element's node lattice. Fixed cells are compared with lists worked by hand. A
// walk then places the nodes with an affine map, asks for the cells at each lattice position and
// adds up their areas or volumes, which must match the whole element. The base variants take the
// cell's first node in pos[0], so that walk has to keep count of node positions itself. The last
// test covers node counts, corners, natural coordinates and refused orders.
std::vector<int> Positions(const int* p, int n)
{
  return std::vector<int>(p, p + n);
}

TEST(vis_Lattice, WorkedCells)
{
  // 24 entries hold the largest result asked for here, six tetrahedra of four nodes.
  int count = -1, pos[24];
  // Row 0 holds nodes 0 to 4, so row 1 starts at 5. The cell gives an upright triangle (0, 1, 5)
  // and the inverted one beside it.
  vis_LatticeTriCell(5, 0, 0, &count, pos);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(Positions(pos, 6), (std::vector<int>{0, 1, 5, 1, 6, 5}));
  // On the slanted edge, where i + j = n - 2, there is no room for the inverted triangle and one
  // remains.
  vis_LatticeTriCell(5, 3, 0, &count, pos);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(Positions(pos, 3), (std::vector<int>{3, 4, 8}));
  vis_LatticeTriCell(5, 0, 3, &count, pos);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(Positions(pos, 3), (std::vector<int>{12, 13, 14}));

  // pos[0] is input as well as output: it must hold the cell's first node before each base call.
  pos[0] = 0;
  vis_LatticeTetCellBase(2, 0, 0, 0, &count, pos);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(Positions(pos, 4), (std::vector<int>{0, 1, 2, 3}));
  pos[0] = 0;
  vis_LatticeTetCellBase(3, 0, 0, 0, &count, pos);
  // One corner tetrahedron plus four that split the octahedron behind it, all four sharing the
  // diagonal from node 1 to node 8.
  EXPECT_EQ(count, 5);
  // A = 1, B = 3, C = 6, D = 4, E = 7, F = 8
  EXPECT_EQ(Positions(pos, 20),
            (std::vector<int>{0, 1, 3, 6, 1, 6, 8, 3, 8, 4, 1, 3, 1, 4, 8, 7, 8, 6, 1, 7}));
  pos[0] = 0;
  // With four nodes a side the cell at the origin also has room for the inverted tetrahedron, the
  // sixth.
  vis_LatticeTetCellBase(4, 0, 0, 0, &count, pos);
  EXPECT_EQ(count, 6);

  int nn[4];
  pos[0] = 0;
  vis_LatticePyrCellBase(2, 0, 0, 0, &count, nn, pos);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(nn[0], 5);
  EXPECT_EQ(Positions(pos, 5), (std::vector<int>{0, 1, 3, 2, 4}));
  pos[0] = 0;
  vis_LatticePyrCellBase(3, 0, 0, 0, &count, nn, pos);
  // Layer 0 has 9 nodes, so layer 1 starts at 9. The cell gives an upright pyramid, two tetrahedra
  // and an inverted pyramid with its apex at node 4. Records lie five positions apart whatever
  // their node count, hence the offsets 5, 10 and 15; nn tells how many entries of each are used.
  ASSERT_EQ(count, 4);
  EXPECT_EQ(Positions(nn, 4), (std::vector<int>{5, 4, 4, 5}));
  EXPECT_EQ(Positions(pos, 5), (std::vector<int>{0, 1, 4, 3, 9}));
  EXPECT_EQ(Positions(pos + 5, 4), (std::vector<int>{3, 4, 11, 9}));
  EXPECT_EQ(Positions(pos + 10, 4), (std::vector<int>{1, 10, 4, 9}));
  EXPECT_EQ(Positions(pos + 15, 5), (std::vector<int>{9, 11, 12, 10, 4}));
  // In the last column i = n - 2 the tetrahedron on the +i side and the inverted pyramid drop out,
  // which leaves two records.
  pos[0] = 1;
  vis_LatticePyrCellBase(3, 1, 0, 0, &count, nn, pos);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(Positions(pos, 5), (std::vector<int>{1, 2, 5, 4, 10}));
  EXPECT_EQ(Positions(pos + 5, 4), (std::vector<int>{4, 5, 12, 10}));

  pos[0] = 0;
  vis_LatticeWedCellBase(3, 0, 0, &count, pos);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(Positions(pos, 12), (std::vector<int>{0, 1, 3, 6, 7, 9, 1, 4, 3, 7, 10, 9}));

  // The first node is 1 + 3 * 1 + 9 * 1 = 13, and the upper face follows 9 positions later.
  vis_LatticeHexCell(3, 3, 1, 1, 1, pos);
  EXPECT_EQ(Positions(pos, 8), (std::vector<int>{13, 14, 17, 16, 22, 23, 26, 25}));
  vis_LatticeQuadCell(6, 4, 1, pos);
  EXPECT_EQ(Positions(pos, 4), (std::vector<int>{10, 11, 17, 16}));

  // Cells outside the lattice write nothing.
  int keep[24];
  // The marker -7 is no valid position, so any write shows. Entry 0 is left out of the check
  // because it carries the first node into the base calls.
  for (int& p : keep) p = -7;
  keep[0] = 0;
  vis_LatticeTriCell(5, 2, 3, &count, keep);
  EXPECT_EQ(count, 0);
  vis_LatticeTetCellBase(3, 1, 0, 1, &count, keep);
  EXPECT_EQ(count, 0);
  vis_LatticePyrCellBase(3, 2, 0, 0, &count, nn, keep);
  EXPECT_EQ(count, 0);
  vis_LatticeWedCellBase(4, -1, 0, &count, keep);
  EXPECT_EQ(count, 0);
  vis_LatticeQuadCell(4, 3, 0, keep);
  for (int i = 1; i < 24; ++i) EXPECT_EQ(keep[i], -7);
}

using P3 = std::array<double, 3>;

// An affine image of the lattice's straight-edged layout: the pyramid's layers
// tapered towards its apex, every other shape at its natural coordinates.
P3 Place(const P3& q)
{
  return {1.5 * q[0] + 0.3 * q[1] - 0.2 * q[2] + 4, 0.1 * q[0] + 2.0 * q[1] + 0.4 * q[2] - 1,
          -0.3 * q[0] + 0.2 * q[1] + 1.2 * q[2] + 2};
}
// Determinant of the linear part of Place, about 3.284. Volumes grow by this factor, and as it is
// positive a correctly ordered cell keeps a positive volume. It must change together with the
// coefficients in Place.
constexpr double kPlaceDet =
    1.5 * (2.0 * 1.2 - 0.4 * 0.2) - 0.3 * (0.1 * 1.2 + 0.4 * 0.3) + -0.2 * (0.1 * 0.2 + 2.0 * 0.3);

// Node coordinates in lattice order, so a cell's positions index the result directly. The pyramid
// is built here because NodeNat returns 0 for shape 5: layer k has (n - k) squared nodes and is
// shifted by k / 2 steps, which centres it below the apex.
std::vector<P3> Nodes(int shape, int n, int nj, int nk)
{
  std::vector<P3> out;
  if (shape == 5) {
    for (int k = 0; k < n; ++k)
      for (int j = 0; j < n - k; ++j)
        for (int i = 0; i < n - k; ++i)
          out.push_back(
              Place({(i + 0.5 * k) / (n - 1), (j + 0.5 * k) / (n - 1), double(k) / (n - 1)}));
    return out;
  }
  const int count = vis_lattice::NodeCount(shape, n, nj, nk);
  std::vector<double> nat(size_t(3 * count));
  EXPECT_EQ(vis_lattice::NodeNat(shape, n, nj, nk, count, nat.data()), count);
  for (int q = 0; q < count; ++q)
    out.push_back(Place({nat[3 * q], nat[3 * q + 1], nat[3 * q + 2]}));
  return out;
}

// Gathers the cell's nodes as consecutive x, y, z triples; the node count n, here 4, 5, 6 or 8, is
// what tells the volume routine the kind of cell.
double Volume(const std::vector<P3>& x, const int* pos, int n)
{
  std::vector<double> p;
  for (int c = 0; c < n; ++c) p.insert(p.end(), x[size_t(pos[c])].begin(), x[size_t(pos[c])].end());
  double v = 0;
  vis_ElemVolumedv(n, p.data(), &v);
  return v;
}

// Twice the area of a planar triangle's image, signed by the natural orientation.
double Area2(const std::vector<P3>& x, int a, int b, int c)
{
  const P3 &p = x[size_t(a)], &q = x[size_t(b)], &r = x[size_t(c)];
  const double u[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
  const double v[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
  const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                       u[0] * v[1] - u[1] * v[0]};
  // The natural normal (0, 0, 1) maps to the cofactor column of the placement.
  const double up[3] = {0.1 * 0.2 - 2.0 * -0.3, 0.3 * -0.3 - 1.5 * 0.2, 1.5 * 2.0 - 0.3 * 0.1};
  // Projecting the cross product on the unit normal keeps the sign, so a triangle listed the wrong
  // way round comes out negative.
  return (n[0] * up[0] + n[1] * up[1] + n[2] * up[2]) /
         std::sqrt(up[0] * up[0] + up[1] * up[1] + up[2] * up[2]);
}

TEST(vis_Lattice, WalksCoverEveryNodeAndFillTheElement)
{
  for (int shape = 2; shape <= 7; ++shape)
    for (int n = 2; n <= 6; ++n) {
      // Unequal side counts make a mix-up of the i, j and k strides show, which equal sides could
      // hide.
      const int nj = shape == 3 || shape == 7 ? n + 1 : n, nk = shape >= 6 ? n + 2 : n;
      SCOPED_TRACE(testing::Message() << "shape " << shape << " n " << n);
      const std::vector<P3> x = Nodes(shape, n, nj, nk);
      ASSERT_EQ(int(x.size()), vis_lattice::NodeCount(shape, n, nj, nk));
      std::vector<int> seen(x.size(), 0);
      double total = 0, smallest = 1e300;
      // Books one cell: range check, node use, running sum and smallest measure. A failed ASSERT
      // leaves only this lambda, and the walk goes on.
      auto cell = [&](const int* pos, int count, double measure) {
        for (int c = 0; c < count; ++c) {
          ASSERT_GE(pos[c], 0);
          ASSERT_LT(pos[c], int(x.size()));
          ++seen[size_t(pos[c])];
        }
        total += measure;
        smallest = std::min(smallest, measure);
      };
      int pos[24], count = 0, nn[4];
      double whole = 0;
      const double s = 1.0 / (n - 1);
      switch (shape) {
        case 2:
          for (int j = 0; j <= n - 2; ++j)
            for (int i = 0; i + j <= n - 2; ++i) {
              vis_LatticeTriCell(n, i, j, &count, pos);
              for (int t = 0; t < count; ++t)
                cell(pos + 3 * t, 3, Area2(x, pos[3 * t], pos[3 * t + 1], pos[3 * t + 2]));
            }
          whole = Area2(x, 0, n - 1, int(x.size()) - 1);
          break;
        case 3:
          for (int j = 0; j <= nj - 2; ++j)
            for (int i = 0; i <= n - 2; ++i) {
              vis_LatticeQuadCell(n, i, j, pos);
              cell(pos, 4, Area2(x, pos[0], pos[1], pos[2]) + Area2(x, pos[0], pos[2], pos[3]));
            }
          // Corners 0, n - 1 and the last node span half the parallelogram, so its doubled area is
          // taken twice to match the doubled areas summed above.
          whole = 2 * Area2(x, 0, n - 1, int(x.size()) - 1);
          break;
        case 4:
        case 6: {
          int first = 0;
          const int layers = shape == 4 ? n - 1 : nk - 1;
          for (int k = 0; k < layers; ++k) {
            const int top = shape == 4 ? n - 2 - k : n - 2;
            for (int j = 0; j <= top; ++j) {
              for (int i = 0; i + j <= top; ++i) {
                pos[0] = first;
                if (shape == 4) {
                  vis_LatticeTetCellBase(n, i, j, k, &count, pos);
                  for (int t = 0; t < count; ++t) cell(pos + 4 * t, 4, Volume(x, pos + 4 * t, 4));
                } else {
                  vis_LatticeWedCellBase(n, i, j, &count, pos);
                  for (int t = 0; t < count; ++t) cell(pos + 6 * t, 6, Volume(x, pos + 6 * t, 6));
                }
                // first follows the node numbering, not the cell numbering: one step per cell, one
                // more for the node ending each row, and one for the single node of the last row.
                // For a tetrahedron with n = 3, layer 0 has cells at 0, 1 and 3, and layer 1
                // begins at 6.
                ++first;
              }
              ++first;
            }
            ++first;
          }
          // natural tetrahedron 1/6, wedge 1/2 x 2
          whole = kPlaceDet * (shape == 4 ? 1.0 / 6 : 1.0);
          break;
        }
        case 5: {
          int first = 0;
          for (int k = 0; k <= n - 2; ++k) {
            const int m = n - k;
            for (int j = 0; j <= m - 2; ++j) {
              for (int i = 0; i <= m - 2; ++i) {
                pos[0] = first;
                int recs[20];
                // Room for four records of five positions, the most a pyramid cell returns.
                recs[0] = first;
                vis_LatticePyrCellBase(n, i, j, k, &count, nn, recs);
                for (int t = 0; t < count; ++t)
                  cell(recs + 5 * t, nn[t], Volume(x, recs + 5 * t, nn[t]));
                ++first;
              }
              ++first;
            }
            // Skips the layer's last row, whose m nodes start no cell. For n = 3 the cells of
            // layer 0 start at 0, 1, 3 and 4, and layer 1 at 9.
            first += m;
          }
          whole = kPlaceDet / 3;  // unit base, unit height
          break;
        }
        default: {
          int first = 0;
          for (int k = 0; k <= nk - 2; ++k) {
            for (int j = 0; j <= nj - 2; ++j) {
              for (int i = 0; i <= n - 2; ++i) {
                pos[0] = first;
                vis_LatticeHexCellBase(n, nj, pos);
                cell(pos, 8, Volume(x, pos, 8));
                ++first;
              }
              ++first;
            }
            first += n;
          }
          // The natural hexahedron runs from -1 to 1 in each direction, a volume of 8.
          whole = kPlaceDet * 8;
          break;
        }
      }
      (void)s;
      // Neighbouring cells share nodes, so a node may be counted many times but must not be
      // missed.
      for (size_t q = 0; q < seen.size(); ++q) EXPECT_GT(seen[q], 0) << "node " << q;
      EXPECT_NEAR(total, whole, 1e-12 * std::fabs(whole));
      // The sum alone could hide an inverted cell balanced by an overlap; a positive minimum rules
      // that out.
      EXPECT_GT(smallest, 0);
    }
}

TEST(vis_Lattice, CountsAndCornersOfFullLattices)
{
  struct Row {
    int shape, maxi, maxj, maxk, count;
    std::vector<int> corners;
  } const rows[] = {
      {1, 7, 0, 0, 7, {0, 6}},
      {2, 7, 7, 0, 28, {0, 6, 27}},
      {3, 6, 4, 0, 24, {0, 5, 23, 18}},
      {4, 7, 7, 7, 84, {0, 6, 27, 83}},
      {5, 5, 5, 5, 55, {}},
      {6, 5, 5, 3, 45, {0, 4, 14, 30, 34, 44}},
      {7, 5, 5, 6, 150, {0, 4, 24, 20, 125, 129, 149, 145}},
      {3, 6, 1, 0, 0, {}},
      {9, 6, 6, 6, 0, {}},
      // a line and a quadrilateral with sides far longer than any triangle's:
      // no triangle number of theirs may pass int (a fuzz finding)
      {1, 1245311, 0, 0, 1245311, {0, 1245310}},
      {3, 1245311, 2, 0, 2490622, {0, 1245310, 2490621, 1245311}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.shape);
    EXPECT_EQ(vis_lattice::NodeCount(r.shape, r.maxi, r.maxj, r.maxk), r.count);
    int pos[8];
    // Shape 5 yields no corners even though its 55 nodes are counted, and a quadrilateral with a
    // single row or an unknown shape yields neither.
    const int nc = vis_lattice::CornerNodes(r.shape, r.maxi, r.maxj, r.maxk, pos);
    EXPECT_EQ(Positions(pos, nc), r.corners);
  }
  // The natural coordinates run in lattice order: triangle row 1 starts after
  // the n nodes of row 0; a hexahedron's second layer after ni * nj nodes.
  double nat[3 * 150];
  ASSERT_EQ(vis_lattice::NodeNat(2, 5, 5, 0, 150, nat), 15);
  EXPECT_EQ(nat[3 * 5], 0.0);
  EXPECT_EQ(nat[3 * 5 + 1], 0.25);
  ASSERT_EQ(vis_lattice::NodeNat(7, 5, 5, 6, 150, nat), 150);
  // Six layers from -1 to 1 are 0.4 apart, so the second lies at -0.6.
  EXPECT_EQ(nat[3 * 25 + 2], -0.6);
  // Room for 149 nodes is one short of 150: the call returns 0 rather than a partial list.
  EXPECT_EQ(vis_lattice::NodeNat(7, 5, 5, 6, 149, nat), 0);
  EXPECT_EQ(vis_lattice::NodeNat(5, 5, 5, 5, 150, nat), 0);

  // Orders as large as a file may give count no lattice (their products
  // would overflow), and their cells write nothing.
  const int huge[] = {17039619, (1 << 24) + 1, 2147483647};
  for (int n : huge) {
    // Shape 1 is refused too, although its count would be just n and fit an int: the limit is on
    // the order itself.
    for (int shape = 1; shape <= 7; ++shape) EXPECT_EQ(vis_lattice::NodeCount(shape, n, n, n), 0);
    int count = -1, pos[24], nn[4];
    for (int& p : pos) p = -7;
    pos[0] = 0;
    vis_LatticeTriCell(n, 0, 0, &count, pos);
    EXPECT_EQ(count, 0);
    vis_LatticeTetCellBase(n, 0, 0, 0, &count, pos);
    EXPECT_EQ(count, 0);
    vis_LatticePyrCellBase(n, 0, 0, 0, &count, nn, pos);
    EXPECT_EQ(count, 0);
    vis_LatticeWedCellBase(n, 0, 0, &count, pos);
    EXPECT_EQ(count, 0);
    vis_LatticeHexCell(n, n, 0, 0, 0, pos);
    vis_LatticeHexCellBase(n, n, pos);
    vis_LatticeQuadCell(n, 1, n, pos);
    for (int i = 1; i < 24; ++i) EXPECT_EQ(pos[i], -7);
  }
  // A first position beyond any lattice writes nothing either.
  int pos[8] = {2147483600, -7, -7, -7, -7, -7, -7, -7};
  vis_LatticeHexCellBase(4, 4, pos);
  EXPECT_EQ(pos[1], -7);
}

}  // namespace vis_lattice_test
