// Analytic surfaces: facets, NURBS lines and patches with weights, knots
// and trim curves, read back by id, their refusals and listings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KitTestSupport.h"
#include "vis/vis_ASurf.h"
#include "vsy/vsy_Mem.h"

namespace vis_asurfnurbs_test {

using kittest::ErrorRecorder;
using kittest::Report;

// Owns one surface handle for a scope: the member initialiser begins it and the destructor ends
// it. Copying is deleted because two owners would end the same handle twice. The conversion
// operator lets an AS be passed straight to the vis_ASurf calls.
struct AS {
  vis_ASurf* p = vis_ASurfBegin();
  AS() = default;
  AS(const AS&) = delete;
  AS& operator=(const AS&) = delete;
  ~AS() { vis_ASurfEnd(p); }
  operator vis_ASurf*() const { return p; }
};

// The capture has to exist before the print call, and its text is taken while it is still alive.
std::string Listing(vis_ASurf* p)
{
  kittest::PrintCapture capture;
  vis_ASurfPrint(p);
  return capture.Text();
}

TEST(vis_ASurfNURBS, Facets)
{
  AS s;
  vis_ASurfDef(s, ASURF_FACET);
  const double x[3] = {0.1, 0, 0}, y[3] = {1, 0, 0}, z[3] = {0, 1, 0};
  vis_ASurfSetPointdv(s, 1, x);
  vis_ASurfSetPointdv(s, 2, y);
  vis_ASurfSetPointdv(s, 3, z);
  // Row t - 1 holds the vertex ids for facet type t, padded with zeros. Only points 1 to 3 are
  // defined, so ids 4 to 8 show that a facet may name points that have not been set.
  const int ids[4][8] = {{1, 2, 3}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 1}, {1, 2, 3, 4, 5, 6, 7, 8}};
  // t is both id and type, which also meets the rule that ids arrive in ascending order from 1.
  for (int t = 1; t <= 4; ++t) vis_ASurfSetFacet(s, t, t, ids[t - 1]);
  int n = 0;
  vis_ASurfNumFacets(s, &n);
  EXPECT_EQ(n, 4);
  // Vertices per type; only this many entries of ix are compared, so type 3 checks four ids and
  // ignores the padding.
  const int counts[4] = {3, 6, 4, 8};
  for (int t = 1; t <= 4; ++t) {
    int type = 0, ix[8] = {0};
    vis_ASurfGetFacet(s, t, &type, ix);
    EXPECT_EQ(type, t);
    EXPECT_EQ(std::vector<int>(ix, ix + counts[t - 1]),
              std::vector<int>(ids[t - 1], ids[t - 1] + counts[t - 1]))
        << t;
  }
  ErrorRecorder spy;
  int type = 0, ix[8];
  // Id 5 is the next one due, so the type is the only thing wrong here. The refusal stores
  // nothing: id 6 then counts as a skip, and reading id 5 fails too.
  vis_ASurfSetFacet(s, 5, 5, ids[0]);
  EXPECT_EQ(spy.Last(), (Report{"vis_ASurfSetFacet", 2, "type= 5"}));
  vis_ASurfSetFacet(s, 6, 1, ids[0]);
  EXPECT_EQ(spy.Last(), (Report{"vis_ASurfSetFacet", 1, "id= 6 not in strict ascending order"}));
  vis_ASurfGetFacet(s, 5, &type, ix);
  EXPECT_EQ(spy.Last(), (Report{"vis_ASurfGetFacet", 1, "id= 5"}));
  AS plane;
  vis_ASurfDef(plane, ASURF_PLANE);
  // The arguments would be valid for a facet surface, so the refusal comes from the surface type
  // alone.
  vis_ASurfSetFacet(plane, 1, 1, ids[0]);
  EXPECT_EQ(spy.Last(), (Report{"vis_ASurfSetFacet", 8, "Invalid type"}));

  // Coordinates in the listing are rounded to single precision.
  const std::string text = Listing(s);
  EXPECT_NE(
      text.find(" numpts:    3\n numfacets: 4\n pt[1]: 1.000000e-01, 0.000000e+00, 0.000000e+00\n"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find(" id: 2, type: ASURF_FACET_PARATRI\n  ix:\n"
                      "        1        2        3        4        5        6\n"
                      " id: 3, type: ASURF_FACET_QUAD\n"),
            std::string::npos)
      << text;
}

TEST(vis_ASurfNURBS, EntriesAndTrimsByIdWhateverTheirElements)
{
  AS s;
  vis_ASurfDef(s, ASURF_NURBS);
  // Trim curves before the patch: they take the first elements.
  const int t1[3] = {1, 2, 3}, t2[2] = {4, 5}, t2b[4] = {9, 8, 7, 6};
  vis_ASurfSetNURBSTrim(s, 1, 3, t1);
  vis_ASurfSetNURBSTrim(s, 2, 2, t2);
  const int cp[6] = {1, 2, 3, 4, 5, 6}, trims[2] = {1, 2};
  const float w[6] = {1, 0.1f, 1, 1, 1, 1};
  // Knots for u come first, then v, each direction needing points plus order: 3 + 3 = 6 and 2 + 1
  // = 3, nine in all. The control points and weights number 3 * 2 = 6.
  const float k[9] = {0, 0, 0, 1, 1, 1, 0, 0, 1};
  vis_ASurfSetNURBS(s, 1, ASURF_NURBS_SURF, 3, 3, 2, 1, cp, w, k, 2, trims);
  // A line ignores the patch sizes and stores no trim list.
  const double wl[2] = {1, 0.5}, kl[6] = {0, 0, 0, 0, 1, 1};
  // Two points at order 4 need 2 + 4 = 6 knots. The 9, 9 and 3 passed here must read back as
  // zeros.
  vis_ASurfSetNURBSdv(s, 2, ASURF_NURBS_LINE, 2, 4, 9, 9, cp, wl, kl, 3, trims);
  vis_ASurfSetNURBSTrim(s, 2, 4, t2b);

  int n = 0;
  vis_ASurfNumNURBS(s, &n);
  EXPECT_EQ(n, 2);
  vis_ASurfNumTrims(s, &n);
  // Setting trim id 2 again adds to the count instead of replacing: ids 1, 2 and 2 make three.
  EXPECT_EQ(n, 3);
  vis_ASurfMaxNURBSOrder(s, &n);
  // The largest order over all entries: the patch has 3 and 1, the line has 4.
  EXPECT_EQ(n, 4);

  int type, nptu, nordu, nptv, nordv, ntrim;
  vis_ASurfGetNURBSNum(s, 2, &type, &nptu, &nordu, &nptv, &nordv, &ntrim);
  EXPECT_EQ(std::vector<int>({type, nptu, nordu, nptv, nordv, ntrim}),
            std::vector<int>({1, 2, 4, 0, 0, 0}));
  int ix[6] = {0}, tr[2] = {0};
  double wd[6], kd[9];
  vis_ASurfGetNURBSdv(s, 1, &type, &nptu, &nordu, &nptv, &nordv, ix, wd, kd, &ntrim, tr);
  EXPECT_EQ(std::vector<int>({type, nptu, nordu, nptv, nordv, ntrim}),
            std::vector<int>({2, 3, 3, 2, 1, 2}));
  EXPECT_EQ(std::vector<int>(ix, ix + 6), std::vector<int>(cp, cp + 6));
  EXPECT_EQ(std::vector<int>(tr, tr + 2), std::vector<int>({1, 2}));
  EXPECT_EQ(wd[1], double(0.1f));  // float in, double out: exact
  EXPECT_EQ(std::vector<double>(kd, kd + 9), std::vector<double>({0, 0, 0, 1, 1, 1, 0, 0, 1}));
  float wf[2], kf[6];
  // The -1 marks must survive the read, since a line has no trim list to write.
  int tr2[2] = {-1, -1};
  vis_ASurfGetNURBS(s, 2, &type, &nptu, &nordu, &nptv, &nordv, ix, wf, kf, &ntrim, tr2);
  EXPECT_EQ(std::vector<float>(wf, wf + 2), std::vector<float>({1, 0.5f}));
  EXPECT_EQ(kf[5], 1.0f);
  EXPECT_EQ(tr2[0], -1);

  // The later list of trim id 2 holds.
  int ids[4] = {0};
  vis_ASurfGetNURBSTrim(s, 2, &n, ids);
  EXPECT_EQ(std::vector<int>(ids, ids + n), std::vector<int>(t2b, t2b + 4));
  vis_ASurfGetNURBSTrimNum(s, 1, &n);
  EXPECT_EQ(n, 3);

  ErrorRecorder spy;
  vis_ASurfGetNURBSTrimNum(s, 7, &n);
  EXPECT_EQ(spy.Last(), (Report{"vis_ASurfGetNURBSTrimNum", 1, "id= 7"}));
  vis_ASurfGetNURBSNum(s, 3, &type, &nptu, &nordu, &nptv, &nordv, &ntrim);
  EXPECT_EQ(spy.Last(), (Report{"vis_ASurfGetNURBSNum", 1, "id= 3"}));
  // Each of these three calls has one fault. Id 3 stays the next id due throughout, because a
  // refused call does not use it up; that is why id 4 is out of order and id 3 can be tried again
  // with a negative nptv.
  vis_ASurfSetNURBSdv(s, 3, 3, 1, 1, 1, 1, cp, wl, kl, 0, trims);
  EXPECT_EQ(spy.Last(), (Report{"vis_ASurfSetNURBSdv", 2, "type= 3"}));
  vis_ASurfSetNURBSdv(s, 4, 1, 1, 1, 1, 1, cp, wl, kl, 0, trims);
  EXPECT_EQ(spy.Last(), (Report{"vis_ASurfSetNURBSdv", 1, "id= 4 not in strict ascending order"}));
  vis_ASurfSetNURBSdv(s, 3, 2, 2, 2, -1, 1, cp, wl, kl, 0, trims);
  EXPECT_EQ(spy.Last(), (Report{"vis_ASurfSetNURBSdv", 1, "nptv= -1"}));
  vis_ASurfNumNURBS(s, &n);
  // Still the two entries stored at the start, so none of the refused calls left a partial one.
  EXPECT_EQ(n, 2);
  AS sphere;
  vis_ASurfDef(sphere, ASURF_SPHERE);
  vis_ASurfSetNURBSTrim(sphere, 1, 3, t1);
  EXPECT_EQ(spy.Last(), (Report{"vis_ASurfSetNURBSTrim", 8, "Invalid type"}));
  vis_ASurfGetNURBSNum(sphere, 1, &type, &nptu, &nordu, &nptv, &nordv, &ntrim);
  EXPECT_EQ(spy.Last(), (Report{"vis_ASurfGetNURBSNum", 8, "Invalid type"}));
}

TEST(vis_ASurfNURBS, Listing)
{
  AS s;
  vis_ASurfDef(s, ASURF_NURBS);
  const double p[3] = {1, 2, 3};
  vis_ASurfSetPointdv(s, 1, p);
  // Both entries share these arrays and read as much as their sizes ask for. The line takes 2
  // weights and 2 + 2 = 4 knots; the patch takes 2 * 2 = 4 weights and (2 + 1) + (2 + 1) = 6
  // knots.
  const int cp[4] = {1, 1, 1, 1}, trims[1] = {5}, trim[2] = {1, 1};
  const double w[4] = {1, 1, 1, 1}, k[6] = {0, 0, 1, 1, 0.5, 1};
  vis_ASurfSetNURBSdv(s, 1, ASURF_NURBS_LINE, 2, 2, 0, 0, cp, w, k, 0, trims);
  // The patch names trim 5 before that trim is set; the id is only looked up later, when the
  // listing prints its curve.
  vis_ASurfSetNURBSdv(s, 2, ASURF_NURBS_SURF, 2, 1, 2, 1, cp, w, k, 1, trims);
  vis_ASurfSetNURBSTrim(s, 5, 2, trim);
  vis_ASurfSetName(s, "skin");
  // The whole text is compared, so any change in spacing or order fails. The line entry shows no v
  // sizes or trim count.
  EXPECT_EQ(
      Listing(s),
      "\n ASurf Object:\n type    = 10\n name     = skin\n"
      " numpts:   1\n numnurbs: 2\n"
      " pt[1]: 1.000000e+00, 2.000000e+00, 3.000000e+00\n"
      " id: 1, type: ASURF_NURBS_LINE\n"
      "   nptu= 2, nordu= 2\n"
      "  ix:\n        1        1\n"
      "  homogeneous:\n 1.000000e+00 1.000000e+00\n"
      "  knots:\n 0.000000e+00 0.000000e+00 1.000000e+00 1.000000e+00\n"
      " id: 2, type: ASURF_NURBS_SURF\n"
      "   nptu= 2, nordu= 1, nptv= 2, nordv= 1, ntrim= 1\n"
      "  ix:\n        1        1        1        1\n"
      "  homogeneous:\n 1.000000e+00 1.000000e+00 1.000000e+00 1.000000e+00\n"
      "  knots:\n 0.000000e+00 0.000000e+00 1.000000e+00 1.000000e+00 5.000000e-01 1.000000e+00\n"
      "   trim 5:        1        1\n");
}

// Stands in for the allocator and fails every request.
void* NoMemory(size_t)
{
  return nullptr;
}

TEST(vis_ASurfNURBS, DefinitionWithoutMemoryLeavesNoType)
{
  AS s;
  ErrorRecorder spy;
  // The hook takes no surface argument, so it is in force beyond this object. It is set after the
  // handle exists and removed right after the definition, which keeps the failure to that one
  // call.
  vsy_MemSetFunc(NoMemory, nullptr, nullptr);
  vis_ASurfDef(s, ASURF_NURBS);
  vsy_MemSetFunc(nullptr, nullptr, nullptr);
  EXPECT_EQ(spy.Last(), (Report{"vis_ASurfDef", 4, ""}));
  // Starts at -1 so that the 0 expected below has to come from the inquiry.
  int type = -1;
  vis_ASurfInq(s, &type);
  EXPECT_EQ(type, 0);
  // Nothing half made is reached afterwards.
  const double x[3] = {0, 0, 0};
  const int ids[2] = {1, 1};
  vis_ASurfSetPointdv(s, 1, x);
  EXPECT_EQ(spy.Last(), (Report{"vis_ASurfSetPointdv", 8, "Invalid type"}));
  vis_ASurfSetNURBSTrim(s, 1, 2, ids);
  EXPECT_EQ(spy.Last(), (Report{"vis_ASurfSetNURBSTrim", 8, "Invalid type"}));
}

}  // namespace vis_asurfnurbs_test
