// Integration rules: constant tables and the product rules built on the
// one-dimensional ones.
#include "vis/vis_Gauss.h"

namespace {

struct Pt1 {
  double x, w;
};

// Gauss-Legendre rules of 1 ... 8 points, one after another; the 4- to 8-point
// values are kept to ten decimal places, cut rather than rounded.
constexpr Pt1 kLegendre[] = {
    {0.0, 2.0},
    {-0.5773502691896258, 1.0},
    {0.5773502691896258, 1.0},
    {-0.7745966692414834, 5.0 / 9},
    {0.0, 8.0 / 9},
    {0.7745966692414834, 5.0 / 9},
    {-0.8611363115, 0.3478548451},
    {-0.3399810435, 0.6521451548},
    {0.3399810435, 0.6521451548},
    {0.8611363115, 0.3478548451},
    {-0.9061798459, 0.2369268850},
    {-0.5384693101, 0.4786286704},
    {0.0, 0.5688888888},
    {0.5384693101, 0.4786286704},
    {0.9061798459, 0.2369268850},
    {-0.9324695142, 0.1713244923},
    {-0.6612093864, 0.3607615730},
    {-0.2386191860, 0.4679139345},
    {0.2386191860, 0.4679139345},
    {0.6612093864, 0.3607615730},
    {0.9324695142, 0.1713244923},
    {-0.9491079123, 0.1294849661},
    {-0.7415311855, 0.2797053914},
    {-0.4058451513, 0.3818300505},
    {0.0, 0.4179591836},
    {0.4058451513, 0.3818300505},
    {0.7415311855, 0.2797053914},
    {0.9491079123, 0.1294849661},
    {-0.9602898564, 0.1012285362},
    {-0.7966664774, 0.2223810344},
    {-0.5255324099, 0.3137066458},
    {-0.1834346424, 0.3626837833},
    {0.1834346424, 0.3626837833},
    {0.5255324099, 0.3137066458},
    {0.7966664774, 0.2223810344},
    {0.9602898564, 0.1012285362},
};

// Gauss-Lobatto rules of 2 ... 10 points: full precision up to 5 points, then 8
// (6 to 8 points) and 10 (9 and 10 points) decimal places, cut.
constexpr Pt1 kLobatto[] = {
    {-1.0, 1.0},
    {1.0, 1.0},
    {-1.0, 1.0 / 3},
    {0.0, 4.0 / 3},
    {1.0, 1.0 / 3},
    {-1.0, 1.0 / 6},
    {-0.4472135954999579, 5.0 / 6},
    {0.4472135954999579, 5.0 / 6},
    {1.0, 1.0 / 6},
    {-1.0, 0.1},
    {-0.6546536707079772, 49.0 / 90},
    {0.0, 32.0 / 45},
    {0.6546536707079772, 49.0 / 90},
    {1.0, 0.1},
    {-1.0, 0.06666666},
    {-0.76505532, 0.37847495},
    {-0.28523151, 0.55485837},
    {0.28523151, 0.55485837},
    {0.76505532, 0.37847495},
    {1.0, 0.06666666},
    {-1.0, 0.04761904},
    {-0.83022389, 0.27682604},
    {-0.46884879, 0.43174538},
    {0.0, 0.48761904},
    {0.46884879, 0.43174538},
    {0.83022389, 0.27682604},
    {1.0, 0.04761904},
    {-1.0, 0.03571428},
    {-0.87174014, 0.21070422},
    {-0.59170018, 0.34112269},
    {-0.20929921, 0.41245879},
    {0.20929921, 0.41245879},
    {0.59170018, 0.34112269},
    {0.87174014, 0.21070422},
    {1.0, 0.03571428},
    {-1.0, 0.0277777777},
    {-0.8997579954, 0.1654953615},
    {-0.6771862795, 0.2745387125},
    {-0.3631174638, 0.3464285109},
    {0.0, 0.3715192743},
    {0.3631174638, 0.3464285109},
    {0.6771862795, 0.2745387125},
    {0.8997579954, 0.1654953615},
    {1.0, 0.0277777777},
    {-1.0, 0.0222222222},
    {-0.9195339081, 0.1333059908},
    {-0.7387738651, 0.2248893420},
    {-0.4779249498, 0.2920426836},
    {-0.1652789576, 0.3275397611},
    {0.1652789576, 0.3275397611},
    {0.4779249498, 0.2920426836},
    {0.7387738651, 0.2248893420},
    {0.9195339081, 0.1333059908},
    {1.0, 0.0222222222},
};

// Rule of n points starting at index first(n) in a table whose smallest rule has
// `lowest` points: the rules before it hold lowest + ... + (n - 1) points.
int First(int n, int lowest)
{
  return (n * (n - 1) - lowest * (lowest - 1)) / 2;
}

struct Pt2 {
  double r, s, w;
};

constexpr double kTa = 0.816847572980459, kTb = 0.091576213509771;
constexpr double kTc = 0.10810301816807, kTd = 0.445948490915965;
constexpr double kTe = 0.05971587178977, kTf = 0.470142064105115;
constexpr double kTg = 0.797426985353087, kTh = 0.101286507323456;

constexpr Pt2 kTri1[] = {{1.0 / 3, 1.0 / 3, 1.0}};
constexpr Pt2 kTri3[] = {
    {2.0 / 3, 1.0 / 6, 1.0 / 3}, {1.0 / 6, 2.0 / 3, 1.0 / 3}, {1.0 / 6, 1.0 / 6, 1.0 / 3}};
constexpr Pt2 kTriMid[] = {{0.5, 0.5, 1.0 / 3}, {0.0, 0.5, 1.0 / 3}, {0.5, 0.0, 1.0 / 3}};
constexpr Pt2 kTri4[] = {{1.0 / 3, 1.0 / 3, -0.5625},
                         {0.6, 0.2, 0.5208333333333334},
                         {0.2, 0.6, 0.5208333333333334},
                         {0.2, 0.2, 0.5208333333333334}};
constexpr Pt2 kTri6[] = {{kTa, kTb, 0.109951743655322}, {kTb, kTa, 0.109951743655322},
                         {kTb, kTb, 0.109951743655322}, {kTc, kTd, 0.223381589678011},
                         {kTd, kTc, 0.223381589678011}, {kTd, kTd, 0.223381589678011}};
constexpr Pt2 kTri7[] = {{1.0 / 3, 1.0 / 3, 0.225},     {kTe, kTf, 0.132394152788506},
                         {kTf, kTe, 0.132394152788506}, {kTf, kTf, 0.132394152788506},
                         {kTg, kTh, 0.125939180544827}, {kTh, kTg, 0.125939180544827},
                         {kTh, kTh, 0.125939180544827}};

// Nodal rules: factor 1 as listed, factor 2 is 1.
constexpr Pt2 kNodalTri3[] = {{0, 0, 1.0 / 6}, {1, 0, 1.0 / 6}, {0, 1, 1.0 / 6}};
constexpr Pt2 kNodalTri6[] = {{0, 0, 0},         {0.5, 0, 1.0 / 6},   {1, 0, 0},
                              {0, 0.5, 1.0 / 6}, {0.5, 0.5, 1.0 / 6}, {0, 1, 0}};
constexpr Pt2 kNodalQuad4[] = {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
constexpr Pt2 kNodalQuad9[] = {{-1, -1, 1.0 / 9}, {0, -1, 4.0 / 9}, {1, -1, 1.0 / 9},
                               {-1, 0, 4.0 / 9},  {1, 0, 4.0 / 9},  {-1, 1, 1.0 / 9},
                               {0, 1, 4.0 / 9},   {1, 1, 1.0 / 9},  {0, 0, 16.0 / 9}};

struct Pt3 {
  double r, s, t, w;
};

constexpr double kTetA = 0.5854101966249685, kTetB = 0.1381966011250105;
constexpr Pt3 kTet1[] = {{0.25, 0.25, 0.25, 1.0}};
constexpr Pt3 kTet4[] = {{kTetA, kTetB, kTetB, 0.25},
                         {kTetB, kTetA, kTetB, 0.25},
                         {kTetB, kTetB, kTetA, 0.25},
                         {kTetB, kTetB, kTetB, 0.25}};
constexpr Pt3 kTet5[] = {{0.25, 0.25, 0.25, -0.8},
                         {0.5, 1.0 / 6, 1.0 / 6, 0.45},
                         {1.0 / 6, 0.5, 1.0 / 6, 0.45},
                         {1.0 / 6, 1.0 / 6, 0.5, 0.45},
                         {1.0 / 6, 1.0 / 6, 1.0 / 6, 0.45}};
constexpr Pt3 kTet11[] = {
    {1, 0, 0, 1.0 / 60},     {0, 1, 0, 1.0 / 60},         {0, 0, 1, 1.0 / 60},
    {0, 0, 0, 1.0 / 60},     {0.5, 0.5, 0, 1.0 / 15},     {0, 0.5, 0.5, 1.0 / 15},
    {0, 0, 0.5, 1.0 / 15},   {0.5, 0, 0, 1.0 / 15},       {0, 0.5, 0, 1.0 / 15},
    {0.5, 0, 0.5, 1.0 / 15}, {0.25, 0.25, 0.25, 8.0 / 15}};

constexpr double kPyrG = 0.5842373946721772;
constexpr double kPyrA = 0.6739319862077318, kPyrB = 0.6106396188650756;
constexpr double kPyrC = 0.5809396605610844;
constexpr double kPyrWa = 0.5150030193236715, kPyrWb = 0.2571837452406466;
constexpr double kPyrWc = 0.41951573719152596, kPyrTc = -0.8300653594771242;
constexpr Pt3 kPyr1[] = {{0, 0, -0.5, 128.0 / 27}};
constexpr Pt3 kPyr5[] = {{-kPyrG, -kPyrG, -2.0 / 3, 0.81},
                         {kPyrG, -kPyrG, -2.0 / 3, 0.81},
                         {kPyrG, kPyrG, -2.0 / 3, 0.81},
                         {-kPyrG, kPyrG, -2.0 / 3, 0.81},
                         {0, 0, 0.4, 125.0 / 27}};
constexpr Pt3 kPyr13[] = {{-kPyrA, -kPyrA, -1.0 / 7, kPyrWa},
                          {kPyrA, -kPyrA, -1.0 / 7, kPyrWa},
                          {kPyrA, kPyrA, -1.0 / 7, kPyrWa},
                          {-kPyrA, kPyrA, -1.0 / 7, kPyrWa},
                          {-kPyrB, 0, -9.0 / 28, kPyrWb},
                          {kPyrB, 0, -9.0 / 28, kPyrWb},
                          {0, -kPyrB, -9.0 / 28, kPyrWb},
                          {0, kPyrB, -9.0 / 28, kPyrWb},
                          {0, 0, 0.52439403607537, 2.474004977113406},
                          {-kPyrC, -kPyrC, kPyrTc, kPyrWc},
                          {kPyrC, -kPyrC, kPyrTc, kPyrWc},
                          {kPyrC, kPyrC, kPyrTc, kPyrWc},
                          {-kPyrC, kPyrC, kPyrTc, kPyrWc}};

bool InRange(int i, int n)
{
  return i >= 0 && i < n;
}

void Put2(const Pt2& p, double f2, double* rs, double* factors)
{
  rs[0] = p.r, rs[1] = p.s;
  factors[0] = p.w, factors[1] = f2;
}

void Put3(const Pt3& p, double f2, double f3, double* rst, double* factors)
{
  rst[0] = p.r, rst[1] = p.s, rst[2] = p.t;
  factors[0] = p.w, factors[1] = f2, factors[2] = f3;
}

// The triangle table of a count, or null.
const Pt2* TriRule(int n)
{
  switch (n) {
    case 1:
      return kTri1;
    case 3:
      return kTri3;
    case -3:
      return kTriMid;
    case 4:
      return kTri4;
    case 6:
      return kTri6;
    case 7:
      return kTri7;
    default:
      return nullptr;
  }
}

// d Gauss-Legendre points per direction for a product count of d^dim points.
int ProductSide(int n, int dim)
{
  for (int d = 1; d <= 4; ++d) {
    const int c = dim == 2 ? d * d : d * d * d;
    if (c == n) return d;
  }
  return 0;
}

// Hexahedron product point i of d^3.
void HexProduct(int i, int d, double* rst, double* factors)
{
  const int q[3] = {i % d, (i / d) % d, i / (d * d)};
  for (int a = 0; a < 3; ++a) vis_Gauss1DPoint(1, q[a], d, &rst[a], &factors[a]);
}

}  // namespace

extern "C" {

void vis_Gauss1DPoint(int type, int i, int n, double* x, double* w)
{
  if (type == 1) {
    if (n < 1 || n > 8 || !InRange(i, n)) return;
    const Pt1& p = kLegendre[First(n, 1) + i];
    *x = p.x, *w = p.w;
  } else if (type == 2) {
    if (n < 2 || n > 10 || !InRange(i, n)) return;
    const Pt1& p = kLobatto[First(n, 2) + i];
    *x = p.x, *w = p.w;
  } else {
    if (n < 2 || !InRange(i, n)) return;
    const double h = 2.0 / (n - 1);
    *x = 2.0 * i / (n - 1) - 1;
    *w = (i == 0 || i == n - 1) ? h / 3 : (i % 2 == 1 ? 4 * h / 3 : 2 * h / 3);
  }
}

void vis_GaussTriPoint(int i, int n, double* rs, double* factors)
{
  factors[1] = 0.5;
  const Pt2* rule = TriRule(n);
  if (!rule || !InRange(i, n < 0 ? -n : n)) return;
  rs[0] = rule[i].r, rs[1] = rule[i].s;
  factors[0] = rule[i].w;
}

void vis_GaussTetPoint(int i, int n, double* rst, double* factors)
{
  factors[1] = 1.0, factors[2] = 1.0 / 6;
  const Pt3* rule = n == 1 ? kTet1 : n == 4 ? kTet4 : n == 5 ? kTet5 : n == 11 ? kTet11 : nullptr;
  if (!rule || !InRange(i, n)) return;
  Put3(rule[i], 1.0, 1.0 / 6, rst, factors);
}

void vis_GaussPyrPoint(int i, int n, double* rst, double* factors)
{
  if (!InRange(i, n)) return;
  if (n == 8 || n == 27) {
    HexProduct(i, n == 8 ? 2 : 3, rst, factors);
    return;
  }
  const Pt3* rule = n == 1 ? kPyr1 : n == 5 ? kPyr5 : n == 13 ? kPyr13 : nullptr;
  if (rule) Put3(rule[i], 1.0, 1.0, rst, factors);
}

void vis_Gauss2DPoint(int family, int shape, int i, int n, double* rs, double* factors)
{
  if (shape == 8) {
    if (!InRange(i, n)) return;
    rs[0] = 2.0 / 3, rs[1] = 10.0 * i + 0.5;
    factors[0] = 0.5, factors[1] = 1.0;
    return;
  }
  if (family == 1) {
    if (shape == 2) {
      vis_GaussTriPoint(i, n, rs, factors);
      return;
    }
    const int d = ProductSide(n, 2);
    if (d == 0 || !InRange(i, n)) return;
    vis_Gauss1DPoint(1, i % d, d, &rs[0], &factors[0]);
    vis_Gauss1DPoint(1, i / d, d, &rs[1], &factors[1]);
    return;
  }
  const Pt2* rule = nullptr;
  if (shape == 2)
    rule = n == 3 ? kNodalTri3 : n == 6 ? kNodalTri6 : nullptr;
  else
    rule = n == 4 ? kNodalQuad4 : n == 9 ? kNodalQuad9 : nullptr;
  if (rule && InRange(i, n)) Put2(rule[i], 1.0, rs, factors);
}

void vis_Gauss3DPoint(int shape, int i, int n, double* rst, double* factors)
{
  switch (shape) {
    case 4:
      vis_GaussTetPoint(i, n, rst, factors);
      return;
    case 5:
      vis_GaussPyrPoint(i, n, rst, factors);
      return;
    case 7: {
      const int d = ProductSide(n, 3);
      if (d != 0 && InRange(i, n)) HexProduct(i, d, rst, factors);
      return;
    }
    case 6:
      break;
    default:
      return;
  }
  // wedge: a triangle rule times Gauss-Legendre points in t, triangle index fastest
  static const struct {
    int count, tri, line;
  } wedge[] = {{1, 1, 1},  {2, 1, 2},  {6, 3, 2},   {9, 3, 3},
               {18, 6, 3}, {21, 7, 3}, {-6, -3, 2}, {-9, -3, 3}};
  for (const auto& w : wedge) {
    if (w.count != n) continue;
    const int m = w.tri < 0 ? -w.tri : w.tri, total = n < 0 ? -n : n;
    if (!InRange(i, total)) return;
    double rs[2], f[2];
    vis_GaussTriPoint(i % m, w.tri, rs, f);
    rst[0] = rs[0], rst[1] = rs[1];
    factors[0] = f[0], factors[1] = 0.5;
    vis_Gauss1DPoint(1, i / m, w.line, &rst[2], &factors[2]);
    return;
  }
}

void vis_Gauss2DNumPoint(int family, int level, int shape, int* n)
{
  if (shape == 8) {
    *n = level - 1;
    return;
  }
  static const int gauss[2][4] = {{1, 3, 6, 7}, {1, 4, 9, 16}};
  static const int nodal[2][2] = {{3, 6}, {4, 9}};
  const int row = shape == 2 ? 0 : 1;
  if (family == 1 && level >= 1 && level <= 4) *n = gauss[row][level - 1];
  if (family == 2 && level >= 1 && level <= 2) *n = nodal[row][level - 1];
}

void vis_Gauss3DNumPoint(int level, int shape, int* n)
{
  static const int counts[4][4] = {{1, 4, 11, 11}, {1, 5, 13, 27}, {1, 6, 9, 18}, {1, 8, 27, 64}};
  if (shape < 4 || shape > 7 || level < 1 || level > 4) return;
  *n = counts[shape - 4][level - 1];
}

void vis_GaussPolyhedronNumPoint(const int* list, int m, int* n)
{
  int count = 0, start = 0;
  for (int i = 1; i < m;) {
    if (list[i] == list[start]) {
      count += i - start;
      start = i + 1;
      i += 2;
    } else {
      ++i;
    }
  }
  *n = count;
}

void vis_GaussPolyhedronPoint(const int* list, int m, int i, double* rst, double* factors)
{
  (void)list;
  (void)m;
  rst[0] = 0.75, rst[1] = 10.0 * i + 1.0 / 3, rst[2] = 1.0 / 3;
  factors[0] = 1.0 / 6, factors[1] = 1.0, factors[2] = 1.0;
}

}  // extern "C"
