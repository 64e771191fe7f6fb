// Time curves: evaluation inside, at repeated abscissae and beyond the
// ends, factors, the ordering on store, point-list access, merges, the
// refusals and the listing.
#include "vis/vis_TCurve.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KitTestSupport.h"

namespace vis_tcurve_test {

using kittest::ErrorRecorder;
using kittest::Report;

// Owns one curve for the length of a scope: the member initialiser begins it and the destructor
// ends it. Copying is deleted because two holders of one pointer would both end it. The conversion
// lets a TC stand wherever a vis_TCurve* is wanted, also in the pointer arrays given to a merge.
struct TC {
  vis_TCurve* p = vis_TCurveBegin();
  TC() = default;
  TC(const TC&) = delete;
  TC& operator=(const TC&) = delete;
  ~TC() { vis_TCurveEnd(p); }
  operator vis_TCurve*() const { return p; }
};

// The point count comes from t alone, so f must hold that many rows of nval values, one row after
// the other. A curve with more than one value per point needs its vis_TCurveDef first.
void Points(vis_TCurve* c, std::vector<double> t, std::vector<double> f)
{
  vis_TCurveSetPWLineardv(c, int(t.size()), t.data(), f.data());
}

// Sizes the result from the curve's own value count: two abscissae on a two-valued curve give four
// numbers, row by row. The -99 fill makes a slot the call leaves unwritten fail the comparison.
std::vector<double> Eval(vis_TCurve* c, std::vector<double> x)
{
  int type = 0, nval = 0;
  vis_TCurveInq(c, &type, &nval);
  std::vector<double> y(x.size() * size_t(nval), -99);
  vis_TCurveEvaldv(c, int(x.size()), x.data(), y.data());
  return y;
}

// Reads the abscissae back through a point list, whose numbers start at 1. Without points the read
// is skipped, so no empty list is passed.
std::vector<double> Abscissae(vis_TCurve* c)
{
  int n = 0;
  vis_TCurveNumPoints(c, &n);
  std::vector<int> pts;
  for (int i = 1; i <= n; ++i) pts.push_back(i);
  std::vector<double> t(static_cast<size_t>(n));
  if (n) vis_TCurveIndepdv(c, n, pts.data(), t.data());
  return t;
}

// Returns n * nval stored values, point by point. These are the values as stored, before the
// factors that evaluation applies.
std::vector<double> Rows(vis_TCurve* c)
{
  int n = 0, type = 0, nval = 0;
  vis_TCurveNumPoints(c, &n);
  vis_TCurveInq(c, &type, &nval);
  std::vector<int> pts;
  for (int i = 1; i <= n; ++i) pts.push_back(i);
  std::vector<double> f(static_cast<size_t>(n * nval));
  if (n) vis_TCurveDepdv(c, n, pts.data(), f.data());
  return f;
}

TEST(vis_TCurve, Evaluation)
{
  // The expected values follow y = scale * (f((x - offset) / divisor) - shift). In the last row x
  // = 3 becomes (3 - 1) / 2 = 1, where f is 5, and 2 * (5 - 1) = 8. At the repeated abscissa 1 the
  // first stored value, 10, wins, while 1.5 lies between 20 and 30 and gives 25.
  struct Case {
    const char* what;
    std::vector<double> t, f;
    int extrap;
    double scale, shift, divisor, offset;
    std::vector<double> x, y;
  } const cases[] = {
      {"inside and at a repeated abscissa",
       {0, 1, 1, 2},
       {0, 10, 20, 30},
       1,
       1,
       0,
       1,
       0,
       {1, 1.5, 0.5, 0, 2},
       {10, 25, 5, 0, 30}},
      {"beyond both ends, extrapolated", {0, 1}, {0, 10}, 1, 1, 0, 1, 0, {2, -1}, {20, -10}},
      {"beyond both ends, held", {0, 1}, {0, 10}, 0, 1, 0, 1, 0, {2, -1}, {10, 0}},
      {"repeated end abscissae hold the end values",
       {0, 0, 1, 1},
       {1, 2, 3, 4},
       1,
       1,
       0,
       1,
       0,
       {-1, 2},
       {1, 4}},
      {"one point", {4}, {7}, 1, 2, 1, 1, 0, {-100, 4, 100}, {12, 12, 12}},
      {"offset and divisor, then shift and scale", {0, 2}, {0, 10}, 1, 2, 1, 2, 1, {3}, {8}},
  };
  for (const auto& k : cases) {
    TC c;
    Points(c, k.t, k.f);
    vis_TCurveSetParami(c, 2, k.extrap);
    vis_TCurveSetFactord(c, 1, k.scale);
    vis_TCurveSetFactord(c, 2, k.shift);
    vis_TCurveSetFactord(c, 3, k.divisor);
    vis_TCurveSetFactord(c, 4, k.offset);
    // Exact comparison works because the table's inputs and results are small numbers that doubles
    // hold without rounding.
    EXPECT_EQ(Eval(c, k.x), k.y) << k.what;
    // The float form gives the same values rounded.
    std::vector<float> xf(k.x.begin(), k.x.end()), yf(k.x.size());
    vis_TCurveEval(c, int(xf.size()), xf.data(), yf.data());
    for (size_t i = 0; i < yf.size(); ++i) EXPECT_EQ(yf[i], float(k.y[i])) << k.what;
    EXPECT_EQ(vis_TCurveError(c), 0) << k.what;
  }
}

TEST(vis_TCurve, PointsAreOrderedOnStoreAndAccessedByNumber)
{
  TC c;
  vis_TCurveDef(c, 0, 2);
  // Each row travels with its abscissa: 3 owns {30, 31} and ends up last, 1 owns {10, 11} and
  // comes first.
  Points(c, {3, 1, 2}, {30, 31, 10, 11, 20, 21});
  EXPECT_EQ(Abscissae(c), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(Rows(c), (std::vector<double>{10, 11, 20, 21, 30, 31}));
  // Between points 1 and 2 both values move linearly.
  EXPECT_EQ(Eval(c, {1.5}), (std::vector<double>{15, 16}));

  // A component store: abscissae kept in the given order, values 0, then
  // one value of the existing points at a time.
  const float t[3] = {3, 1, 2}, v[3] = {7, 8, 9};
  vis_TCurveSetCompPWLinear(c, 3, 0, t);
  EXPECT_EQ(Abscissae(c), (std::vector<double>{3, 1, 2}));
  // Component 2 is the second value of each row. With a count of 2 only points 1 and 2 receive 7
  // and 8; point 3 keeps its 0 and the 9 is not used.
  vis_TCurveSetCompPWLinear(c, 2, 2, v);
  EXPECT_EQ(Rows(c), (std::vector<double>{0, 7, 0, 8, 0, 0}));

  const int pts[2] = {3, 1};
  const double f[4] = {5, 6, 1, 2};
  // Rows are matched to the list and not to storage order: {5, 6} goes to point 3 and {1, 2} to
  // point 1. Point 2 is not listed and keeps {0, 8}. The read below returns rows in the same list
  // order.
  vis_TCurveSetDepdv(c, 2, pts, f);
  EXPECT_EQ(Rows(c), (std::vector<double>{1, 2, 0, 8, 5, 6}));
  float ff[4];
  vis_TCurveDep(c, 2, pts, ff);
  EXPECT_EQ(std::vector<float>(ff, ff + 4), (std::vector<float>{5, 6, 1, 2}));

  int flag = -1;
  vis_TCurveEqualIndep(c, 3, t, &flag);
  EXPECT_EQ(flag, 1);
  // The two abscissae given match the first two stored, but the curve has three points, so a
  // differing count alone makes the answer 0.
  vis_TCurveEqualIndep(c, 2, t, &flag);
  EXPECT_EQ(flag, 0);
  // 0.1 as a float is 1.5e-9 away from 0.1 as a double.
  Points(c, {0.1, 0.5}, {0, 0, 0, 0});
  const float near[2] = {0.1f, 0.5f};
  vis_TCurveEqualIndep(c, 2, near, &flag);
  EXPECT_EQ(flag, 0);
}

TEST(vis_TCurve, Refusals)
{
  TC c;
  Points(c, {0, 1}, {0, 10});
  // The curve has two points, so number 3 in the middle of the list is the bad entry, with a valid
  // one on either side.
  const int bad[3] = {1, 3, 2};
  double out[3] = {-1, -1, -1};
  // The calls are lambdas without captures, since only those convert to a plain function pointer;
  // the curve, list and output therefore come in as arguments. The last field is the code
  // vis_TCurveError must give afterwards. It is 0 for the two point-list cases, which report an
  // error without storing it on the curve.
  struct Case {
    const char* what;
    void (*call)(vis_TCurve*, const int*, double*);
    Report expect;
    int stored;
  } const cases[] = {
      {"type",
       [](vis_TCurve* p, const int*, double*) { vis_TCurveDef(p, 3, 1); },
       {"vis_TCurveDef", 2, "type= 3"},
       2},
      {"factor type",
       [](vis_TCurve* p, const int*, double*) { vis_TCurveSetFactord(p, 5, 1); },
       {"vis_TCurveSetFactord", 2, "type= 5"},
       2},
      {"divisor 0",
       [](vis_TCurve* p, const int*, double*) { vis_TCurveSetFactor(p, 3, 0); },
       {"vis_TCurveSetFactor", 1, "type= 3"},
       1},
      {"real parameter",
       [](vis_TCurve* p, const int*, double*) { vis_TCurveSetParamd(p, 2, 1); },
       {"vis_TCurveSetParamd", 2, "type= 2"},
       2},
      {"integer parameter",
       [](vis_TCurve* p, const int*, double*) {
         int v = 0;
         vis_TCurveGetParami(p, 1, &v);
       },
       {"vis_TCurveGetParami", 2, "type= 1"},
       2},
      {"no points",
       [](vis_TCurve* p, const int*, double*) { vis_TCurveSetPWLineardv(p, 0, nullptr, nullptr); },
       {"vis_TCurveSetPWLineardv", 1, "npts= 0"},
       1},
      {"component",
       [](vis_TCurve* p, const int*, double*) { vis_TCurveSetCompPWLinear(p, 1, 2, nullptr); },
       {"vis_TCurveSetCompPWLinear", 1, "ival= 2"},
       1},
      {"more values than points",
       [](vis_TCurve* p, const int*, double*) {
         // Three values against two stored points: a component store fills existing points and
         // does not add any.
         const float v[3] = {1, 2, 3};
         vis_TCurveSetCompPWLinear(p, 3, 1, v);
       },
       {"vis_TCurveSetCompPWLinear", 1, "npts= 3"},
       1},
      {"point list, not stored",
       [](vis_TCurve* p, const int* pts, double* o) { vis_TCurveIndepdv(p, 3, pts, o); },
       {"vis_TCurveIndepdv", 1, "pts[1]= 3"},
       0},
      {"empty point list",
       [](vis_TCurve* p, const int* pts, double* o) { vis_TCurveDepdv(p, 0, pts, o); },
       {"vis_TCurveDepdv", 1, "npts= 0"},
       0},
  };
  // All cases share one curve, so a refusal that altered it would show in the checks after the
  // loop. The recorder is new for each case, which keeps an earlier report from passing for the
  // present one.
  for (const auto& k : cases) {
    ErrorRecorder spy;
    k.call(c, bad, out);
    EXPECT_EQ(spy.Last(), k.expect) << k.what;
    EXPECT_EQ(vis_TCurveError(c), k.stored) << k.what;
  }
  // The entry before the bad one was copied; the curve is unchanged.
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], -1);
  EXPECT_EQ(Rows(c), (std::vector<double>{0, 10}));
  double divisor = 0;
  vis_TCurveGetFactord(c, 3, &divisor);
  EXPECT_EQ(divisor, 1);

  // A bad value count keeps the type just stored; the points stay.
  ErrorRecorder spy;
  vis_TCurveDef(c, 1, 0);
  EXPECT_EQ(spy.Last(), (Report{"vis_TCurveDef", 1, "nval= 0"}));
  int type = -1, nval = -1, npts = -1;
  vis_TCurveInq(c, &type, &nval);
  // Packs both answers into one number: type 1 was stored, and nval is still 1 because the 0 was
  // refused, giving 1 * 10 + 1 = 11.
  EXPECT_EQ(type * 10 + nval, 11);
  // Type 1 answers no point-list call and reports nothing.
  spy.Clear();
  vis_TCurveNumPoints(c, &npts);
  // The same list was refused with a report while the type was 0; here it must pass silently and
  // leave out as it was.
  vis_TCurveDepdv(c, 3, bad, out);
  EXPECT_EQ(npts, -1);
  EXPECT_EQ(out[1], -1);
  EXPECT_EQ(spy.Count(), 0u);
}

TEST(vis_TCurve, CurvesWithoutPointsEvaluateToZeros)
{
  TC c;
  ErrorRecorder spy;
  EXPECT_EQ(Eval(c, {0, 1}), (std::vector<double>{0, 0}));
  EXPECT_EQ(spy.Last(), (Report{"vis_TCurveEvaldv", 8, "npts= 0"}));
  const float x[1] = {1};
  float y[1] = {-1};
  vis_TCurveEval(c, 1, x, y);
  EXPECT_EQ(y[0], 0.0f);
  EXPECT_EQ(vis_TCurveError(c), 8);

  TC a, target;
  Points(a, {0, 2}, {0, 2});
  // Two values per row match one from each input, so the refusal can only come from the input
  // without points. The target must then keep its own point at 5.
  vis_TCurveDef(target, 0, 2);
  Points(target, {5}, {1, 1});
  vis_TCurve* const curves[2] = {a, c};
  vis_TCurveMerge(target, 2, curves);
  EXPECT_EQ(spy.Last(), (Report{"vis_TCurveMerge", 8, "npts= 0"}));
  EXPECT_EQ(Abscissae(target), (std::vector<double>{5}));
}

TEST(vis_TCurve, Merge)
{
  TC a, b, constant, target;
  // Along these points a equals t and b equals t + 4. Each is extrapolated where only the other
  // has points: at 0 b gives 4, and at 3 a gives 3.
  Points(a, {0, 2}, {0, 2});
  Points(b, {1, 3}, {5, 7});
  Points(constant, {0, 10}, {4, 4});
  vis_TCurveDef(target, 0, 2);
  vis_TCurveSetId(target, 12);
  // Id and scale are set before the merge to show that it replaces the points and leaves these
  // alone.
  vis_TCurveSetFactord(target, 1, 3);
  vis_TCurve* const ab[2] = {a, b};
  vis_TCurveMerge(target, 2, ab);
  EXPECT_EQ(Abscissae(target), (std::vector<double>{0, 1, 2, 3}));
  EXPECT_EQ(Rows(target), (std::vector<double>{0, 4, 1, 5, 2, 6, 3, 7}));
  int id = 0;
  double scale = 0;
  vis_TCurveGetId(target, &id);
  vis_TCurveGetFactord(target, 1, &scale);
  EXPECT_EQ(id, 12);
  EXPECT_EQ(scale, 3);

  // The constant adds its start only: 10 is no abscissa of the merge.
  vis_TCurve* const withconst[2] = {constant, a};
  vis_TCurveMerge(target, 2, withconst);
  EXPECT_EQ(Abscissae(target), (std::vector<double>{0, 2}));
  EXPECT_EQ(Rows(target), (std::vector<double>{4, 0, 4, 2}));

  // A two-valued input fills two columns of the row.
  TC two, three;
  vis_TCurveDef(two, 0, 2);
  // At abscissa 2, which only a contributes, the second column is halfway between 100 and 104, so
  // the row is 2, 2, 102.
  Points(two, {0, 4}, {0, 100, 4, 104});
  vis_TCurveDef(three, 0, 3);
  vis_TCurve* const mixed[2] = {a, two};
  vis_TCurveMerge(three, 2, mixed);
  EXPECT_EQ(Abscissae(three), (std::vector<double>{0, 2, 4}));
  EXPECT_EQ(Rows(three), (std::vector<double>{0, 0, 100, 2, 2, 102, 4, 4, 104}));

  ErrorRecorder spy;
  // Two one-valued inputs supply two columns where the target has three per row, so the counts
  // disagree and the merge is refused.
  vis_TCurveMerge(three, 2, ab);
  EXPECT_EQ(spy.Last(), (Report{"vis_TCurveMerge", 8, "num= 2"}));
  // Here the value count does fit, which leaves the target's type 2 as the reason for the refusal.
  vis_TCurveDef(target, 2, 2);
  vis_TCurveMerge(target, 2, ab);
  EXPECT_EQ(spy.Last(), (Report{"vis_TCurveMerge", 8, ""}));
  EXPECT_EQ(vis_TCurveError(target), 8);
}

TEST(vis_TCurve, Listing)
{
  TC c;
  vis_TCurveDef(c, 0, 2);
  Points(c, {0, 1.5}, {1, 2, 3, 4});
  vis_TCurveSetId(c, 7);
  vis_TCurveSetName(c, "ramp");
  vis_TCurveSetFactord(c, 2, 0.5);
  // The capture has to exist before the print call. In the expected text points are numbered from
  // 0, unlike the point lists, which start at 1.
  kittest::PrintCapture capture;
  vis_TCurvePrint(c);
  EXPECT_EQ(capture.Text(),
            "\n TCurve Object:\n"
            " ierr  = 0\n"
            " type  = 0\n"
            " nval  = 2\n"
            " npts  = 2\n"
            " scale   = 1.000000e+00\n"
            " shift   = 5.000000e-01\n"
            " divisor = 1.000000e+00\n"
            " offset  = 0.000000e+00\n"
            " tid     = 7\n"
            " name     = ramp\n"
            "t[0]= 0.000000e+00, f= 1.000000e+00 2.000000e+00\n"
            "t[1]= 1.500000e+00, f= 3.000000e+00 4.000000e+00\n");
}

}  // namespace vis_tcurve_test
