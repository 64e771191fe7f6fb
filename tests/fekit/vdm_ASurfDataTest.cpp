// Analytic surface model datasets: the datasets each type needs, saved and
// declared in ascending id order, loaded back into equal surfaces.
#include "vdm/vdm_ASurfData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DeclaredDatasets.h"
#include "KitTestSupport.h"
#include "LManTestSupport.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_ModelRead.h"
#include "vis/vis_ASurf.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"

namespace {

using kittest::DatasetNames;
using Names = std::vector<std::string>;

// Each surface is ended before the table, because the table is what still holds the pointers to
// them. The caller's table pointer is dead afterwards.
void EndSurfaces(vsy_HashTable* t)
{
  vsy_HashTableForEach(t, [](void* p) { vis_ASurfEnd(static_cast<vis_ASurf*>(p)); });
  vsy_HashTableEnd(t);
}

// The listing of every surface in ascending id order.
std::string SurfacesText(vsy_HashTable* t)
{
  std::string out;
  // Tests compare two of these listings as text, so the walk must not depend on insertion order. A
  // table filled 9, 4, 2, 6 has to read the same as one filled 2, 4, 6, 9.
  vsy_HashTableInitIterOrder(t);
  int key = 0;
  void* d = nullptr;
  std::vector<std::pair<int, void*>> items;
  // A null data pointer ends the walk, not a key value, so a surface stored as null would cut the
  // listing short.
  for (vsy_HashTableNextIter(t, &key, &d); d; vsy_HashTableNextIter(t, &key, &d))
    items.emplace_back(key, d);
  // Printing starts only once the walk is over, so no print call runs in the middle of the table's
  // iteration.
  for (auto& it : items)
    out += std::to_string(it.first) + ":" +
           kittest::printed([](void* p) { vis_ASurfPrint(static_cast<vis_ASurf*>(p)); }, it.second);
  return out;
}

// A named sphere (id 9), a faceted surface (4), a profile with a fillet
// (2) and a NURBS patch with trim curves next to a line (6).
vsy_HashTable* MakeSurfaces()
{
  // The ids go in as 9, 4, 2, 6, so the ascending order the tests expect cannot come from
  // insertion order. The caller owns the table and its surfaces and releases both with
  // EndSurfaces.
  vsy_HashTable* t = vsy_HashTableBegin();
  vis_ASurf* sphere = vis_ASurfBegin();
  vis_ASurfDef(sphere, ASURF_SPHERE);
  const double c[3] = {1, 2, 3};
  vis_ASurfSetSpheredv(sphere, c, 0.5);
  vis_ASurfSetName(sphere, std::string(80, 's').c_str());
  vsy_HashTableInsert(t, 9, sphere);

  vis_ASurf* facet = vis_ASurfBegin();
  vis_ASurfDef(facet, ASURF_FACET);
  const double p[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  // Point ids count from 1 while p counts from 0, and the facets below name points by id: the
  // triangle 1, 2, 3 uses p[0], p[1] and p[2].
  for (int i = 0; i < 4; ++i) vis_ASurfSetPointdv(facet, i + 1, p[i]);
  const int tri[3] = {1, 2, 3}, quad[4] = {1, 2, 3, 4};
  vis_ASurfSetFacet(facet, 1, ASURF_FACET_TRI, tri);
  vis_ASurfSetFacet(facet, 2, ASURF_FACET_QUAD, quad);
  vsy_HashTableInsert(t, 4, facet);

  vis_ASurf* seg = vis_ASurfBegin();
  vis_ASurfDef(seg, ASURF_SEGMENT);
  for (int i = 0; i < 3; ++i) vis_ASurfSetPointdv(seg, i + 1, p[i]);
  const int line[2] = {1, 2}, arc[3] = {1, 2, 3};
  vis_ASurfSetSegment(seg, 1, ASURF_SEG_LINE, line);
  vis_ASurfSetSegment(seg, 2, ASURF_SEG_CIRCLE, arc);
  // The fillet radius is the one real value set on the profile besides its points, and it accounts
  // for ASURF.DBL.T:2 in the expected names. The faceted surface sets none and has no such
  // dataset.
  vis_ASurfSetFilletd(seg, 0.25);
  vsy_HashTableInsert(t, 2, seg);

  vis_ASurf* nurbs = vis_ASurfBegin();
  vis_ASurfDef(nurbs, ASURF_NURBS);
  for (int i = 0; i < 4; ++i) vis_ASurfSetPointdv(nurbs, i + 1, p[i]);
  const int t1[3] = {1, 2, 3}, t2[2] = {3, 4};
  // The trim curves get ids 1 and 2 here, and the patch below refers to them by those ids through
  // trims.
  vis_ASurfSetNURBSTrim(nurbs, 1, 3, t1);
  vis_ASurfSetNURBSTrim(nurbs, 2, 2, t2);
  const int cp[4] = {1, 2, 3, 4}, trims[2] = {1, 2};
  // Two control points of order 2 need 2 + 2 = 4 knots, so k holds four for each of the patch's
  // two directions, and w one weight for each of the 2 x 2 control points.
  const double w[4] = {1, 0.5, 1, 1}, k[8] = {0, 0, 1, 1, 0, 0, 1, 1};
  vis_ASurfSetNURBSdv(nurbs, 1, ASURF_NURBS_SURF, 2, 2, 2, 2, cp, w, k, 2, trims);
  const double wl[2] = {1, 1}, kl[4] = {0, 0, 1, 1};
  // The line has a single direction, so the second pair of sizes is 0. It reads only the first two
  // ids of cp, with two weights and four knots.
  vis_ASurfSetNURBSdv(nurbs, 2, ASURF_NURBS_LINE, 2, 2, 0, 0, cp, wl, kl, 0, nullptr);
  vsy_HashTableInsert(t, 6, nurbs);
  return t;
}

TEST(vdm_ASurfData, SurfacesSurviveSaveAndLoadAndReadersDeclareTheSame)
{
  vsy_HashTable* surfaces = MakeSurfaces();
  kittest::LManOverLibrary over;
  vdm_DataFunSaveASurf(over.df, surfaces);
  // The list is compared in order. Within a surface the type comes first and the real data, where
  // there is any, last; only the sphere was given a name, so only it has ASURF.NAME.
  EXPECT_EQ(
      DatasetNames(over.lib),
      (Names{"ASURF.TYPE.T:2",      "ASURF.PNTS.T:2",  "ASURF.SEGS.T:2",     "ASURF.SEGTYPE.T:2",
             "ASURF.DBL.T:2",       "ASURF.TYPE.T:4",  "ASURF.PNTS.T:4",     "ASURF.FACET.T:4",
             "ASURF.FACETTYPE.T:4", "ASURF.TYPE.T:6",  "ASURF.PNTS.T:6",     "ASURF.TRIM.T:6",
             "ASURF.TRIMNUM.T:6",   "ASURF.NURBS.T:6", "ASURF.NURBSNUM.T:6", "ASURF.NURBSTRIM.T:6",
             "ASURF.DBL.T:6",       "ASURF.TYPE.T:9",  "ASURF.NAME.T:9",     "ASURF.DBL.T:9"}));
  EXPECT_EQ(over.lib->groups, (Names{"+Analytical Surfaces", "-"}));
  int index = -1, found = 0;
  vdm_LibraryFindASurf(over.lib->dir, &index, &found);
  EXPECT_EQ(found, 1);
  vsy_HashTable* back = vsy_HashTableBegin();
  EXPECT_EQ(vdm_DataFunLoadASurf(over.df, over.lib->dir, back), 0);
  EXPECT_EQ(SurfacesText(back), SurfacesText(surfaces));
  // Loaded again into the same table: each surface replaces the one of its id, which
  // goes.
  EXPECT_EQ(vdm_DataFunLoadASurf(over.df, over.lib->dir, back), 0);
  EXPECT_EQ(SurfacesText(back), SurfacesText(surfaces));

  kittest::ReaderLibrary reader;
  // The second route skips the save: the datasets are declared from the surfaces, then filled from
  // the model objects, and must load into the same listing.
  vdm_LibraryDefASurf(reader.lib->dir, surfaces);
  const Names declared = DatasetNames(reader.lib);
  // The surfaces need 5, 4, 8 and 3 datasets for ids 2, 4, 6 and 9, 20 in all. The sphere's
  // therefore start at index 5 + 4 + 8 = 17, where the saved order has its type instead.
  EXPECT_EQ(declared.size(), 20u);
  EXPECT_EQ(declared[17], "ASURF.NAME.T:9");  // the name before the type
  vdm_ModelObjects objs{};
  objs.asurf = surfaces;
  kittest::FillDeclared(reader.lib, objs);
  vsy_HashTable* read = vsy_HashTableBegin();
  EXPECT_EQ(vdm_DataFunLoadASurf(reader.df, reader.lib->dir, read), 0);
  EXPECT_EQ(SurfacesText(read), SurfacesText(surfaces));

  EndSurfaces(read);
  EndSurfaces(back);
  EndSurfaces(surfaces);
}

TEST(vdm_ASurfData, LoadsRefuseTablesShorterThanTheirWalk)
{
  // In each case values replaces the contents of the one dataset that name gives. The sound case
  // shows that the rest of the setup loads, so a refusal is down to that dataset.
  struct Case {
    const char* what;
    const char* name;
    std::vector<int> values;
    int code;
  } const cases[] = {
      {"sound", "ASURF.FACET.T:1", {1, 2, 3}, 0},
      {"facet ids run past", "ASURF.FACET.T:1", {1, 2}, 12},
      {"unknown facet type", "ASURF.FACETTYPE.T:1", {7}, 12},
  };
  for (const Case& c : cases) {
    kittest::LManOverLibrary over;
    kittest::KitLibPut(over.df, "ASURF.TYPE.T:1", 1, 1, 1, std::vector<int>{ASURF_FACET});
    kittest::KitLibPut(over.df, "ASURF.PNTS.T:1", 3, 3, 4,
                       std::vector<double>{0, 0, 0, 1, 0, 0, 0, 1, 0});
    // Only the facet type dataset has TYPE in its name. The other dataset then gets sound values,
    // so each failing case has one fault.
    const bool types = std::string(c.name).find("TYPE") != std::string::npos;
    kittest::KitLibPut(over.df, "ASURF.FACETTYPE.T:1", 1, 1, 1,
                       types ? c.values : std::vector<int>{ASURF_FACET_TRI});
    // The shape passed stays 1 by 3 even in the short case, where only two ids follow and a
    // triangle takes three.
    kittest::KitLibPut(over.df, "ASURF.FACET.T:1", 1, 3, 1,
                       types ? std::vector<int>{1, 2, 3} : c.values);
    vsy_HashTable* t = vsy_HashTableBegin();
    kittest::ErrorRecorder rec;
    EXPECT_EQ(vdm_DataFunLoadASurf(over.df, over.lib->dir, t), c.code) << c.what;
    int count = -1;
    vsy_HashTableCount(t, &count);
    // A refused surface must not stay in the table. The count starts at -1, which neither outcome
    // expects, so a count that was never written fails too.
    EXPECT_EQ(count, c.code ? 0 : 1) << c.what;
    EndSurfaces(t);
  }
}

// A surface of every type from its type dataset and, when given, its real
// data: one whose shape the surface refuses is refused by the first load;
// every other one saves datasets of the same names (its real data only when
// the file had it) that load back into the same surface and values. Types 1
// to 3 also carry a one-line profile.
TEST(vdm_ASurfData, WhatLoadsSavesTheSameDatasetsAndLoadsBack)
{
  using D = std::vector<double>;
  // Each list is three points a, b, c of three coordinates. In aac b equals a, in aba c equals a,
  // and in line c lies on the line through a and b, so those three span no plane.
  const D abc = {0, 0, 0, 1, 0, 0, 0, 1, 0}, aac = {0, 0, 0, 0, 0, 0, 0, 1, 0},
          aba = {0, 0, 0, 1, 0, 0, 0, 0, 0}, line = {0, 0, 0, 1, 0, 0, 2, 0, 0};
  // The first list is taken by value, so the shared point lists stay unchanged from case to case.
  auto with = [](D v, D more) {
    v.insert(v.end(), more.begin(), more.end());
    return v;
  };
  // Nine zeros stand for a missing reference and load, although their points coincide; points that
  // coincide in part, as in aac, are refused. An empty dbl is a surface without the dataset and
  // loads as well.
  struct Case {
    const char* what;
    int type;
    D dbl;  // empty: no real data dataset
    int code;
  } const cases[] = {
      {"profile, negative fillet", ASURF_SEGMENT, {-1}, 0},
      {"ruled", ASURF_SEGMENT_RULE, with(abc, {0.25}), 0},
      {"ruled, a = b", ASURF_SEGMENT_RULE, with(aac, {0}), SYS_ERROR_FORMAT},
      {"ruled without reference", ASURF_SEGMENT_RULE, {}, 0},
      {"ruled, fillet without reference", ASURF_SEGMENT_RULE, with(D(9, 0.0), {0.25}), 0},
      {"revolved, a-b along a-c", ASURF_SEGMENT_REV, with(line, {0}), SYS_ERROR_FORMAT},
      {"revolved without reference", ASURF_SEGMENT_REV, {}, 0},
      {"plane", ASURF_PLANE, with(abc, {2, 3}), 0},
      {"plane, zero width", ASURF_PLANE, with(abc, {2, 0}), SYS_ERROR_FORMAT},
      {"plane without placement", ASURF_PLANE, {}, 0},
      {"box", ASURF_BOX, with(abc, {1, 2, 3}), 0},
      {"box, negative height", ASURF_BOX, with(abc, {1, 2, -3}), SYS_ERROR_FORMAT},
      {"box, a = c", ASURF_BOX, with(aba, {1, 2, 3}), SYS_ERROR_FORMAT},
      {"box without placement", ASURF_BOX, {}, 0},
      {"sphere", ASURF_SPHERE, {1, 2, 3, 0.5}, 0},
      {"sphere, zero radius", ASURF_SPHERE, {1, 2, 3, 0}, SYS_ERROR_FORMAT},
      {"sphere, negative radius", ASURF_SPHERE, {1, 2, 3, -1}, SYS_ERROR_FORMAT},
      {"sphere, radius cut off", ASURF_SPHERE, {1, 2, 3}, SYS_ERROR_FORMAT},
      {"sphere without centre and radius", ASURF_SPHERE, {}, 0},
      {"cylinder", ASURF_CYLINDER, with(abc, {1, 2}), 0},
      {"cylinder, zero radius", ASURF_CYLINDER, with(abc, {0, 2}), SYS_ERROR_FORMAT},
      {"cylinder, a-b along a-c", ASURF_CYLINDER, with(line, {1, 2}), SYS_ERROR_FORMAT},
      {"cylinder without placement", ASURF_CYLINDER, {}, 0},
      {"cone", ASURF_CONE, with(abc, {1, 0.5, 2}), 0},
      {"cone, zero second radius", ASURF_CONE, with(abc, {1, 0, 2}), SYS_ERROR_FORMAT},
      {"cone without placement", ASURF_CONE, {}, 0},
  };
  // The real data a surface would save: its values, then the unwritten mark.
  auto saved = [](vsy_HashTable* t, size_t n) {
    // The longest case has 9 + 3 = 12 values, so 16 places leave room for the mark behind them.
    D out(16, -777.0);
    vdm_ReadASurfDataset(t, 3, 6004, nullptr, out.data());
    // Keeping one place past n catches both errors of count. For the sphere the result is 1, 2, 3,
    // 0.5, -777: a fifth value would overwrite the mark, and a missing one would leave it too
    // early.
    out.resize(n + 1);
    return out;
  };
  for (const Case& c : cases) {
    kittest::LManOverLibrary file;
    kittest::KitLibPut(file.df, "ASURF.TYPE.T:3", 1, 1, 1, std::vector<int>{c.type});
    // The test relies on the profile types having the lowest type numbers.
    if (c.type <= ASURF_SEGMENT_REV) {
      kittest::KitLibPut(file.df, "ASURF.PNTS.T:3", 3, 2, 4, D{0, 0, 0, 1, 0, 0});
      kittest::KitLibPut(file.df, "ASURF.SEGTYPE.T:3", 1, 1, 1, std::vector<int>{ASURF_SEG_LINE});
      kittest::KitLibPut(file.df, "ASURF.SEGS.T:3", 1, 2, 1, std::vector<int>{1, 2});
    }
    // Leaving the dataset out differs from writing an empty one: the names saved later are
    // compared with the names put here.
    if (!c.dbl.empty())
      kittest::KitLibPut(file.df, "ASURF.DBL.T:3", 1, int(c.dbl.size()), 4, c.dbl);
    kittest::ErrorRecorder rec;
    vsy_HashTable* first = vsy_HashTableBegin();
    EXPECT_EQ(vdm_DataFunLoadASurf(file.df, file.lib->dir, first), c.code) << c.what;
    int count = -1;
    vsy_HashTableCount(first, &count);
    EXPECT_EQ(count, c.code ? 0 : 1) << c.what;
    // Going by the count and not by the expected code keeps a load that wrongly failed from being
    // saved and compared.
    if (count == 1) {
      kittest::LManOverLibrary copy;
      vdm_DataFunSaveASurf(copy.df, first);
      Names had = DatasetNames(file.lib), wrote = DatasetNames(copy.lib);
      // The names are sorted because the file was put together in another order than the save
      // writes: here SEGTYPE goes in before SEGS, while the save writes SEGS first.
      std::sort(had.begin(), had.end());
      std::sort(wrote.begin(), wrote.end());
      EXPECT_EQ(wrote, had) << c.what;
      vsy_HashTable* again = vsy_HashTableBegin();
      EXPECT_EQ(vdm_DataFunLoadASurf(copy.df, copy.lib->dir, again), 0) << c.what;
      EXPECT_EQ(SurfacesText(again), SurfacesText(first)) << c.what;
      D want = c.dbl;
      want.push_back(-777.0);
      // The values are checked on the first load and again after the round trip, so a value
      // changed by loading is told apart from one changed by saving.
      EXPECT_EQ(saved(first, c.dbl.size()), want) << c.what;
      EXPECT_EQ(saved(again, c.dbl.size()), want) << c.what;
      EndSurfaces(again);
    }
    EndSurfaces(first);
  }
}

}  // namespace
