// The tree and locator answers must equal plain brute-force scans on random
// point and box sets, including points on box faces and duplicate points.
#include "vis/vis_PntLoc.h"
#include "vsy/vsy_ADTree.h"
#include "vsy/vsy_OctTree.h"

#include "KitTestSupport.h"
#include "common/SmallStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace {

using P3 = std::array<double, 3>;

// Results in the order the tree hands them out.
std::vector<int> Ordered(vsy_ADTree* t)
{
  std::vector<int> keys;
  for (int k;;) {
    vsy_ADTreeNextResult(t, &k);
    if (!k) break;
    keys.push_back(k);
  }
  return keys;
}

std::vector<int> Results(vsy_ADTree* t)
{
  std::vector<int> keys = Ordered(t);
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Coordinates on a coarse grid so that many points sit exactly on query
// box faces, plus repeats of earlier points.
std::vector<P3> RandomPoints(std::mt19937& rng, int n)
{
  std::uniform_int_distribution<int> cell(0, 40);
  std::vector<P3> pts;
  for (int i = 0; i < n; ++i) {
    if (i > 10 && i % 17 == 0) {
      pts.push_back(pts[size_t(rng() % pts.size())]);
      continue;
    }
    pts.push_back({cell(rng) * 0.025, cell(rng) * 0.025, cell(rng) * 0.025});
  }
  return pts;
}

TEST(ADTree, PointSearchesEqualBruteForce)
{
  std::mt19937 rng(42);
  const auto pts = RandomPoints(rng, 3000);
  const double lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
  for (int exhaustive : {0, 1}) {
    vsy_ADTree* t = vsy_ADTreeBegin();
    vsy_ADTreeDef(t, 1, 0, lo, hi);
    vsy_DataTableSetParamd(t, 1, 0.0);
    vsy_DataTableSetParami(t, 2, exhaustive);
    for (size_t i = 0; i < pts.size(); ++i) vsy_ADTreeInsertPoint(t, int(i) + 1, pts[i].data());
    ASSERT_EQ(vsy_ADTreeError(t), 0);
    std::uniform_int_distribution<int> cell(0, 40);
    for (int q = 0; q < 2000; ++q) {
      double a[3], b[3];
      for (int k = 0; k < 3; ++k) {
        const double u = cell(rng) * 0.025, v = cell(rng) * 0.025;
        a[k] = std::min(u, v);
        b[k] = q % 2 ? std::max(u, v) : std::min(u + 0.1, 1.0);
      }
      std::vector<int> expect;
      for (size_t i = 0; i < pts.size(); ++i) {
        bool in = true;
        for (int k = 0; k < 3; ++k)
          in = in && pts[i][size_t(k)] >= a[k] && pts[i][size_t(k)] <= b[k];
        if (in) expect.push_back(int(i) + 1);
      }
      vsy_ADTreeSearchExtent(t, a, b);
      ASSERT_EQ(Results(t), expect) << "query " << q;
      int visits;
      vsy_ADTreeGetInteger(t, 2, &visits);
      if (exhaustive) ASSERT_EQ(visits, int(pts.size()));
    }
    // A point query with tolerance 0 finds exactly the equal points.
    vsy_ADTreeSearchPoint(t, pts[34].data());
    std::vector<int> same;
    for (size_t i = 0; i < pts.size(); ++i)
      if (pts[i] == pts[34]) same.push_back(int(i) + 1);
    EXPECT_EQ(Results(t), same);
    EXPECT_GE(same.size(), 1u);
    vsy_ADTreeEnd(t);
  }
}

TEST(ADTree, ExtentSearchesAndRemovalEqualBruteForce)
{
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> cell(0, 40);
  struct Box {
    P3 lo, hi;
  };
  std::vector<Box> boxes;
  for (int i = 0; i < 2000; ++i) {
    Box b;
    for (int k = 0; k < 3; ++k) {
      const double u = cell(rng) * 0.025, v = u + cell(rng) * 0.002;
      b.lo[size_t(k)] = u;
      b.hi[size_t(k)] = std::min(v, 1.0);
    }
    boxes.push_back(b);
  }
  const double lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
  vsy_ADTree* t = vsy_ADTreeBegin();
  vsy_ADTreeDef(t, 2, 100, lo, hi);
  const double tol = 0.001;
  vsy_DataTableSetParamd(t, 1, tol);
  for (size_t i = 0; i < boxes.size(); ++i) {
    if (i % 2)
      vsy_ADTreeInsertExtent(t, int(i) + 1, boxes[i].lo.data(), boxes[i].hi.data());
    else
      vsy_ADTreeInsertCorners(t, int(i) + 1, boxes[i].hi.data(), boxes[i].lo.data());
  }
  ASSERT_EQ(vsy_ADTreeError(t), 0);
  std::set<int> removed;
  for (int q = 0; q < 3000; ++q) {
    if (q % 10 == 0) {  // remove a key now and then (inner nodes among them)
      const int key = int(rng() % boxes.size()) + 1;
      if (!removed.count(key)) {
        vsy_ADTreeRemove(t, key);
        ASSERT_EQ(vsy_ADTreeError(t), 0);
        removed.insert(key);
      }
    }
    double a[3], b[3];
    for (int k = 0; k < 3; ++k) {
      const double u = cell(rng) * 0.025;
      a[k] = u;
      b[k] = q % 3 ? u : std::min(u + 0.05, 1.0);  // point-like and box queries
    }
    std::vector<int> expect;
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (removed.count(int(i) + 1)) continue;
      bool hit = true;
      for (int k = 0; k < 3; ++k)
        hit = hit && boxes[i].lo[size_t(k)] <= b[k] + tol && boxes[i].hi[size_t(k)] >= a[k] - tol;
      if (hit) expect.push_back(int(i) + 1);
    }
    if (q % 3)
      vsy_ADTreeSearchPoint(t, a);
    else
      vsy_ADTreeSearchExtent(t, a, b);
    ASSERT_EQ(Results(t), expect) << "query " << q;
  }
  vsy_ADTreeEnd(t);
}

TEST(ADTree, SearchesHandOutKeysInTheTreesOwnOrder)
{
  // Callers keep the first of equally good answers, so the order of the keys
  // is part of the answer: a pruned search must give them in the order of a
  // walk over every node (a node before its children, low before high), and
  // this lattice of points and boxes with removals on the way must keep the
  // sequences it gave when the tree's layout was fixed (their hash).
  const double lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
  std::uint64_t hash = 1469598103934665603ull;
  size_t found = 0;
  for (int type : {1, 2}) {
    std::mt19937 rng(11);  // raw draws only: the same numbers with every library
    auto cell = [&rng] { return double(rng() % 41) * 0.025; };
    vsy_ADTree* trees[2] = {vsy_ADTreeBegin(), vsy_ADTreeBegin()};
    for (int e = 0; e < 2; ++e) {
      vsy_ADTreeDef(trees[e], type, 0, lo, hi);
      vsy_DataTableSetParamd(trees[e], 1, 0.06);
      vsy_DataTableSetParami(trees[e], 2, e);
    }
    for (int key = 1; key <= 1500; ++key) {
      double a[3], b[3];
      for (int k = 0; k < 3; ++k) {
        a[k] = cell();
        b[k] = std::min(a[k] + double(rng() % 5) * 0.01, 1.0);
      }
      for (vsy_ADTree* t : trees) {
        if (type == 1)
          vsy_ADTreeInsertPoint(t, key, a);
        else
          vsy_ADTreeInsertExtent(t, key, a, b);
      }
    }
    std::set<int> removed;
    for (int q = 0; q < 1200; ++q) {
      if (q % 7 == 0) {  // inner nodes among them
        const int key = int(rng() % 1500) + 1;
        if (removed.insert(key).second)
          for (vsy_ADTree* t : trees) vsy_ADTreeRemove(t, key);
      }
      double a[3], b[3];
      for (int k = 0; k < 3; ++k) {
        a[k] = cell();
        b[k] = std::min(a[k] + 0.05, 1.0);
      }
      std::vector<int> got[2];
      for (int e = 0; e < 2; ++e) {
        if (q % 2)
          vsy_ADTreeSearchPoint(trees[e], a);
        else
          vsy_ADTreeSearchExtent(trees[e], a, b);
        got[e] = Ordered(trees[e]);
      }
      ASSERT_EQ(got[0], got[1]) << "type " << type << " query " << q;
      found += got[0].size();
      got[0].push_back(0);
      for (int k : got[0])
        for (int byte = 0; byte < 4; ++byte)
          hash = (hash ^ ((unsigned(k) >> (8 * byte)) & 0xffu)) * 1099511628211ull;
    }
    for (vsy_ADTree* t : trees) {
      EXPECT_EQ(vsy_ADTreeError(t), 0);
      vsy_ADTreeEnd(t);
    }
  }
  EXPECT_GT(found, 10000u);
  EXPECT_EQ(hash, 12537838430027577795ull);
}

TEST(ADTree, ErrorsBoundsRemovalAndDump)
{
  kittest::ErrorRecorder rec;
  const double lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
  vsy_ADTree* t = vsy_ADTreeBegin();
  vsy_ADTreeSearchPoint(t, lo);  // before Def: nothing
  int key = -1;
  vsy_ADTreeNextResult(t, &key);
  EXPECT_EQ(key, 0);
  vsy_ADTreeDef(t, 3, 0, lo, hi);
  EXPECT_EQ(rec.Last(), (kittest::Report{"vsy_ADTreeDef", 2, "type= 3"}));
  vsy_ADTreeInsertPoint(t, 1, lo);
  EXPECT_EQ(rec.Last(), (kittest::Report{"vsy_ADTreeInsertPoint", 8, ""}));
  vsy_ADTreeDef(t, 1, 0, lo, hi);
  vsy_ADTreeError(t);
  const double onUpper[3] = {1, 1, 1}, outside[3] = {1, 1, 1.0000001};
  vsy_ADTreeInsertPoint(t, 5, onUpper);
  EXPECT_EQ(vsy_ADTreeError(t), 0);
  vsy_ADTreeInsertPoint(t, 6, outside);
  EXPECT_EQ(rec.Last(),
            (kittest::Report{"vsy_ADTreeInsertPoint", 8, "Insert outside bounds, key= 6"}));
  vsy_ADTreeInsertPoint(t, 5, lo);
  EXPECT_EQ(rec.Last(), (kittest::Report{"vsy_ADTreeInsertPoint", 8, "Insert existing index= 5"}));
  vsy_ADTreeInsertPoint(t, 0, lo);
  EXPECT_EQ(rec.Last(), (kittest::Report{"vsy_ADTreeInsertPoint", 1, "key= 0"}));
  vsy_ADTreeRemove(t, 9);
  EXPECT_EQ(rec.Last(), (kittest::Report{"vsy_ADTreeRemove", 8, "key= 9"}));
  vsy_ADTreeGetInteger(t, 3, &key);
  EXPECT_EQ(rec.Last(), (kittest::Report{"vsy_ADTreeGetInteger", 2, "type= 3"}));
  vsy_DataTableSetParami(t, 1, 0);
  EXPECT_EQ(rec.Last(), (kittest::Report{"vsy_DataTableSetParami", 2, "type= 1"}));
  vsy_DataTableSetParamd(t, 2, 0);
  EXPECT_EQ(rec.Last(), (kittest::Report{"vsy_DataTableSetParamd", 2, "type= 2"}));
  vsy_ADTreeError(t);

  // Removing the root of a one-node tree empties it; the key can return.
  vsy_ADTreeRemove(t, 5);
  EXPECT_EQ(vsy_ADTreeError(t), 0);
  vsy_ADTreeSearchExtent(t, lo, hi);
  int n = -1;
  vsy_ADTreeGetInteger(t, 1, &n);
  EXPECT_EQ(n, 0);
  vsy_ADTreeGetInteger(t, 2, &n);
  EXPECT_EQ(n, 0);
  const double mid[3] = {0.5, 0.5, 0.5}, low[3] = {0.25, 0.5, 0.5};
  vsy_ADTreeInsertPoint(t, 5, mid);
  vsy_ADTreeInsertPoint(t, 7, low);
  EXPECT_EQ(vsy_ADTreeError(t), 0);
  int type, slots;
  double l[3], h[3];
  vsy_ADTreeInq(t, &type, &slots, l, h);
  EXPECT_EQ(type, 1);
  EXPECT_GE(slots, 2);
  kittest::PrintCapture cap;
  vsy_ADTreePrint(t);
  const std::string dump = cap.Text();
  EXPECT_NE(dump.find(" numinsert = 3\n maxlevel  = 1\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("index= 7\n"), std::string::npos);
  testing::internal::CaptureStdout();
  vsy_ADTreeCheck(t);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  vsy_ADTreeEnd(t);
  vsy_ADTreeEnd(nullptr);
}

TEST(ADTree, ManyEqualPointsDoNotExhaustTheStack)
{
  // Equal points form one long chain of high children, 4000 deep: on a 48 KB stack a walk
  // down it by recursion overflows at 16 bytes a frame, the least a call that calls again
  // takes.
  const double lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1}, x[3] = {0.75, 0.75, 0.75};
  vsy_ADTree* t = vsy_ADTreeBegin();
  vsy_ADTreeDef(t, 1, 0, lo, hi);
  const int n = 4000;
  int foundAll = 0, foundAfterRemoval = 0, error = -1;
  stacktest::OnSmallStack(
      [&] {
        for (int i = 1; i <= n; ++i) vsy_ADTreeInsertPoint(t, i, x);
        vsy_ADTreeSearchPoint(t, x);
        vsy_ADTreeGetInteger(t, 1, &foundAll);
        vsy_ADTreeRemove(t, 1);  // the root, replaced by the deepest leaf
        vsy_ADTreeRemove(t, n / 2);
        vsy_ADTreeSearchPoint(t, x);
        vsy_ADTreeGetInteger(t, 1, &foundAfterRemoval);
        error = vsy_ADTreeError(t);
      },
      48 * 1024);
  EXPECT_EQ(foundAll, n);
  EXPECT_EQ(foundAfterRemoval, n - 2);
  EXPECT_EQ(error, 0);
  vsy_ADTreeEnd(t);
}

std::vector<int> Walk(vsy_OctTree* t, const double* x)
{
  std::vector<int> ids;
  vsy_OctTreeRefInit(t, x);
  for (int id;;) {
    vsy_OctTreeRefNext(t, &id);
    if (!id) break;
    ids.push_back(id);
  }
  return ids;
}

TEST(OctTree, WalksHoldEveryIdAtTheQueryPoint)
{
  std::mt19937 rng(3);
  const auto pts = RandomPoints(rng, 5000);
  const double lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
  vsy_OctTree* t = vsy_OctTreeBegin();
  vsy_OctTreeDef(t, lo, hi, 4);
  for (size_t i = 0; i < pts.size(); ++i) vsy_OctTreeInsert(t, int(i) + 1, pts[i].data());
  for (size_t q = 0; q < pts.size(); q += 3) {
    const auto ids = Walk(t, pts[q].data());
    const std::set<int> cand(ids.begin(), ids.end());
    // Every id stored at the same coordinates is among the candidates,
    // and the candidates are far fewer than the points.
    for (size_t i = 0; i < pts.size(); ++i)
      if (pts[i] == pts[q]) ASSERT_TRUE(cand.count(int(i) + 1)) << q << " " << i;
    ASSERT_LT(ids.size(), 200u);
  }
  int v;
  vsy_OctTreeGetInteger(t, 1, &v);
  EXPECT_EQ(v, 5000);
  vsy_OctTreeEnd(t);
}

TEST(OctTree, BucketRulesAndErrors)
{
  kittest::ErrorRecorder rec;
  const double lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1}, x[3] = {0.2, 0.7, 0.4};
  vsy_OctTree* t = vsy_OctTreeBegin();
  vsy_OctTreeInsert(t, 1, x);
  EXPECT_EQ(rec.Last(), (kittest::Report{"vsy_OctTreeInsert", 8, "Def not called"}));
  vsy_OctTreeRefInit(t, x);
  EXPECT_EQ(rec.Last(), (kittest::Report{"vsy_OctTreeRefInit", 8, "Def not called"}));
  vsy_OctTreeDef(t, lo, hi, 1);
  int v;
  vsy_OctTreeGetInteger(t, 3, &v);
  EXPECT_EQ(v, 1);
  EXPECT_TRUE(Walk(t, x).empty());
  vsy_OctTreeInsert(t, 10, x);
  vsy_OctTreeInsert(t, 20, x);
  vsy_OctTreeInsert(t, 20, x);  // repeat of the latest id of that node
  EXPECT_EQ(Walk(t, x), (std::vector<int>{10, 20}));
  vsy_OctTreeGetInteger(t, 1, &v);
  EXPECT_EQ(v, 3);
  vsy_OctTreeGetInteger(t, 2, &v);
  EXPECT_EQ(v, 2);
  vsy_OctTreeGetInteger(t, 3, &v);
  EXPECT_EQ(v, 9);
  // Exhausted walks keep answering 0.
  vsy_OctTreeRefNext(t, &v);
  EXPECT_EQ(v, 0);

  const double flat[3] = {1, 0, 1};
  vsy_OctTreeDef(t, lo, flat, 5);
  EXPECT_EQ(rec.Last(),
            (kittest::Report{"vsy_OctTreeDef", 1, "xmin[1]= 0.000000e+00, xmax[1]= 0.000000e+00"}));
  EXPECT_EQ(Walk(t, x), (std::vector<int>{10, 20}));  // the previous contents stay usable
  vsy_OctTreeDef(t, lo, hi, 0);
  EXPECT_EQ(rec.Last(), (kittest::Report{"vsy_OctTreeDef", 1, "threshold= 0"}));
  vsy_OctTreeGetInteger(t, 4, &v);
  EXPECT_EQ(rec.Last(), (kittest::Report{"vsy_OctTreeGetInteger", 2, "type= 4"}));
  vsy_OctTreeError(t);

  // More than one block of nodes.
  vsy_OctTreeDef(t, lo, hi, 1);
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(0, 1);
  for (int i = 1; i <= 150000; ++i) {
    const double p[3] = {u(rng), u(rng), u(rng)};
    vsy_OctTreeInsert(t, i, p);
  }
  vsy_OctTreeGetInteger(t, 3, &v);
  EXPECT_GT(v, 65536);
  EXPECT_EQ(vsy_OctTreeError(t), 0);
  vsy_OctTreeEnd(t);
  vsy_OctTreeEnd(nullptr);
}

struct PointSet {
  std::vector<std::array<float, 3>> x;
  std::vector<int> mask;  // empty: every point
  std::vector<std::pair<int, int>> results;
};

void Coords(void* obj, int n, int* ids, float (*x)[3])
{
  auto* s = static_cast<PointSet*>(obj);
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) x[i][k] = s->x[size_t(ids[i] - 1)][size_t(k)];
}

void CoordsDv(void* obj, int n, int* ids, double (*x)[3])
{
  auto* s = static_cast<PointSet*>(obj);
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) x[i][k] = s->x[size_t(ids[i] - 1)][size_t(k)];
}

void Mask(void* obj, int id, int* flag)
{
  *flag = static_cast<PointSet*>(obj)->mask[size_t(id - 1)];
}
void Result(void* obj, int id, int match)
{
  static_cast<PointSet*>(obj)->results.push_back({id, match});
}

// Final answer per point (the callback first receives 0, then the match).
std::vector<int> Answers(const PointSet& s, size_t n)
{
  std::vector<int> a(n + 1, -1);
  for (auto [id, m] : s.results) a[size_t(id)] = m;
  return a;
}

bool Within(const std::array<float, 3>& a, const std::array<float, 3>& b, float t)
{
  for (int k = 0; k < 3; ++k)
    if (!(std::fabs(a[size_t(k)] - b[size_t(k)]) <= t)) return false;
  return true;
}

// The unmasked points within tol of p on every axis, by number (1-based) from the lowest;
// byX holds the point indices in order of x, so that only points whose x lies near p's
// are looked at (the window is twice the tolerance: the test itself decides).
std::vector<int> NearPoints(const PointSet& s, const std::vector<int>& byX,
                            const std::array<float, 3>& p, float tol)
{
  const auto x = [&s](int i) { return s.x[size_t(i)][0]; };
  auto it = std::lower_bound(byX.begin(), byX.end(), p[0] - 2 * tol,
                             [&x](int i, float v) { return x(i) < v; });
  std::vector<int> near;
  for (; it != byX.end() && x(*it) <= p[0] + 2 * tol; ++it)
    if (s.mask[size_t(*it)] && Within(p, s.x[size_t(*it)], tol)) near.push_back(*it + 1);
  std::sort(near.begin(), near.end());
  return near;
}

TEST(PntLoc, DuplicatesAndSearchesEqualBruteForce)
{
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(0, 1);
  PointSet s;
  for (int i = 0; i < 4000; ++i) {
    if (i > 0 && i % 5 == 0) {
      auto p = s.x[size_t(rng() % s.x.size())];
      p[0] += float(i % 3) * 0.0004f;  // near and exact repeats
      s.x.push_back(p);
    } else {
      s.x.push_back({u(rng), u(rng), u(rng) * 0.01f});  // a thin slab: crowded projections
    }
  }
  const size_t n = s.x.size();
  s.mask.assign(n, 1);
  for (size_t i = 0; i < n; i += 13) s.mask[i] = 0;
  const float tol = 0.001f;
  // Queries near stored points, some masked out: a set of its own for each of the six
  // rounds below.
  std::vector<std::vector<std::array<float, 3>>> queries(6);
  for (auto& q : queries)
    for (int k = 0; k < 2000; ++k) {
      auto a = s.x[size_t(rng() % n)];
      a[size_t(k % 3)] += (float(k % 7) - 3.0f) * 0.0003f;
      q.push_back(a);
    }
  // What a scan of every point answers, the same for every mode and coordinate form.
  std::vector<int> byX(n);
  for (size_t i = 0; i < n; ++i) byX[i] = int(i);
  std::stable_sort(byX.begin(), byX.end(),
                   [&s](int a, int b) { return s.x[size_t(a)][0] < s.x[size_t(b)][0]; });
  std::vector<std::vector<int>> dupes(n + 1);
  for (size_t i = 1; i <= n; ++i) {
    if (!s.mask[i - 1]) continue;
    dupes[i] = NearPoints(s, byX, s.x[i - 1], tol);
    dupes[i].erase(std::find(dupes[i].begin(), dupes[i].end(), int(i)));
  }
  std::vector<std::vector<std::vector<int>>> near(queries.size());
  for (size_t r = 0; r < queries.size(); ++r)
    for (const auto& q : queries[r]) near[r].push_back(NearPoints(s, byX, q, tol));

  size_t round = 0;
  for (int mode : {1, 2, 3}) {
    for (bool dv : {false, true}) {
      vis_PntLoc* p = vis_PntLocBegin();
      if (dv)
        vis_PntLocSetCoordFuncdv(p, int(n), CoordsDv, &s);
      else
        vis_PntLocSetCoordFunc(p, int(n), Coords, &s);
      vis_PntLocSetMaskFunc(p, Mask, &s);
      vis_PntLocSetIdFunc(p, Result, &s);
      s.results.clear();
      vis_PntLocFindDupe(p, mode);
      ASSERT_EQ(vis_PntLocError(p), 0);
      const auto got = Answers(s, n);
      for (size_t i = 1; i <= n; ++i) {
        const std::vector<int>& matches = dupes[i];
        if (matches.empty()) {
          ASSERT_EQ(got[i], 0) << "point " << i << " mode " << mode;
        } else if (mode == 2) {
          ASSERT_EQ(got[i], matches.front()) << "point " << i;
        } else {
          ASSERT_NE(std::find(matches.begin(), matches.end(), got[i]), matches.end())
              << "point " << i;
        }
      }

      const std::vector<std::array<float, 3>>& q = queries[round];
      s.results.clear();
      vis_PntLocSearchId(p, mode, int(q.size()), reinterpret_cast<const float(*)[3]>(q.data()));
      const auto found = Answers(s, q.size());
      for (size_t k = 1; k <= q.size(); ++k) {
        const std::vector<int>& matches = near[round][k - 1];
        const int lowest = matches.empty() ? 0 : matches.front();
        if (mode == 2 || matches.empty())
          ASSERT_EQ(found[k], lowest) << "query " << k << " mode " << mode;
        else
          ASSERT_NE(std::find(matches.begin(), matches.end(), found[k]), matches.end())
              << "query " << k;
      }
      vis_PntLocEnd(p);
      round++;
    }
  }
}

TEST(PntLoc, CoincidentPointsModesAndErrors)
{
  kittest::ErrorRecorder rec;
  PointSet s;
  s.x = {{0, 0, 0},       {0, 0, 0},          {0, 0, 0},
         {0.0005f, 0, 0}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5011f, 0.5f}};
  vis_PntLoc* p = vis_PntLocBegin();
  vis_PntLocSetIdFunc(p, Result, nullptr);
  EXPECT_EQ(rec.Last(), (kittest::Report{"vis_PntLocSetIdFunc", 5, ""}));
  const float q[1][3] = {{0, 0, 0}};
  vis_PntLocSearchId(p, 1, 1, q);
  EXPECT_EQ(rec.Last(), (kittest::Report{"vis_PntLocSearchId", 8, ""}));
  vis_PntLocSetCoordFunc(p, 0, Coords, &s);
  EXPECT_EQ(rec.Last(), (kittest::Report{"vis_PntLocSetCoordFunc", 1, ""}));
  vis_PntLocSetCoordFunc(p, 6, Coords, &s);
  vis_PntLocSearchId(p, 1, 1, q);
  EXPECT_EQ(rec.Last(), (kittest::Report{"vis_PntLoc_SearchVpId", 5, ""}));
  vis_PntLocSearchId(p, 4, 1, q);
  EXPECT_EQ(rec.Last(), (kittest::Report{"vis_PntLocSearchId", 2, "type= 4"}));
  vis_PntLocFindDupe(p, 2);
  EXPECT_EQ(rec.Last(), (kittest::Report{"vis_PntLocFindDupe", 5, ""}));
  vis_PntLocError(p);
  vis_PntLocSetIdFunc(p, Result, &s);
  vis_PntLocFindDupe(p, 2);
  EXPECT_EQ(Answers(s, 6), (std::vector<int>{-1, 2, 1, 1, 1, 0, 0}));
  // All points in one spot: the direction is zero and every point meets every other.
  PointSet same;
  same.x.assign(4, {0.25f, 0.25f, 0.25f});
  vis_PntLoc* z = vis_PntLocBegin();
  vis_PntLocSetCoordFunc(z, 4, Coords, &same);
  vis_PntLocSetIdFunc(z, Result, &same);
  vis_PntLocFindDupe(z, 2);
  EXPECT_EQ(Answers(same, 4), (std::vector<int>{-1, 2, 1, 1, 1}));
  // Differences of exactly the tolerance match.
  PointSet edge;
  edge.x = {{0, 0, 0}, {0.25f, 0.25f, 0.25f}};
  vis_PntLoc* e = vis_PntLocBegin();
  vis_PntLocSetTol(e, 0.25f);
  vis_PntLocSetCoordFunc(e, 2, Coords, &edge);
  vis_PntLocSetIdFunc(e, Result, &edge);
  vis_PntLocFindDupe(e, 1);
  EXPECT_EQ(Answers(edge, 2), (std::vector<int>{-1, 2, 1}));
  vis_PntLocEnd(e);
  vis_PntLocEnd(z);
  vis_PntLocEnd(p);
  vis_PntLocEnd(nullptr);
}

}  // namespace
