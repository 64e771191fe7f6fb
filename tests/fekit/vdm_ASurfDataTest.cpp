// Analytic surface model datasets: the datasets each type needs, saved and
// declared in ascending id order, loaded back into equal surfaces.
#include "vdm/vdm_ASurfData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DeclaredDatasets.h"
#include "KitTestSupport.h"
#include "LManTestSupport.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_ModelRead.h"
#include "vis/vis_ASurf.h"
#include "vsy/vsy_HashTable.h"

namespace {

using kittest::DatasetNames;
using Names = std::vector<std::string>;

void EndSurfaces(vsy_HashTable* t)
{
  vsy_HashTableForEach(t, [](void* p) { vis_ASurfEnd(static_cast<vis_ASurf*>(p)); });
  vsy_HashTableEnd(t);
}

// The listing of every surface in ascending id order.
std::string SurfacesText(vsy_HashTable* t)
{
  std::string out;
  vsy_HashTableInitIterOrder(t);
  int key = 0;
  void* d = nullptr;
  std::vector<std::pair<int, void*>> items;
  for (vsy_HashTableNextIter(t, &key, &d); d; vsy_HashTableNextIter(t, &key, &d))
    items.emplace_back(key, d);
  for (auto& it : items)
    out += std::to_string(it.first) + ":" +
           kittest::printed([](void* p) { vis_ASurfPrint(static_cast<vis_ASurf*>(p)); }, it.second);
  return out;
}

// A named sphere (id 9), a faceted surface (4), a profile with a fillet
// (2) and a NURBS patch with trim curves next to a line (6).
vsy_HashTable* MakeSurfaces()
{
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
  vis_ASurfSetFilletd(seg, 0.25);
  vsy_HashTableInsert(t, 2, seg);

  vis_ASurf* nurbs = vis_ASurfBegin();
  vis_ASurfDef(nurbs, ASURF_NURBS);
  for (int i = 0; i < 4; ++i) vis_ASurfSetPointdv(nurbs, i + 1, p[i]);
  const int t1[3] = {1, 2, 3}, t2[2] = {3, 4};
  vis_ASurfSetNURBSTrim(nurbs, 1, 3, t1);
  vis_ASurfSetNURBSTrim(nurbs, 2, 2, t2);
  const int cp[4] = {1, 2, 3, 4}, trims[2] = {1, 2};
  const double w[4] = {1, 0.5, 1, 1}, k[8] = {0, 0, 1, 1, 0, 0, 1, 1};
  vis_ASurfSetNURBSdv(nurbs, 1, ASURF_NURBS_SURF, 2, 2, 2, 2, cp, w, k, 2, trims);
  const double wl[2] = {1, 1}, kl[4] = {0, 0, 1, 1};
  vis_ASurfSetNURBSdv(nurbs, 2, ASURF_NURBS_LINE, 2, 2, 0, 0, cp, wl, kl, 0, nullptr);
  vsy_HashTableInsert(t, 6, nurbs);
  return t;
}

TEST(vdm_ASurfData, SurfacesSurviveSaveAndLoadAndReadersDeclareTheSame)
{
  vsy_HashTable* surfaces = MakeSurfaces();
  kittest::LManOverLibrary over;
  vdm_DataFunSaveASurf(over.df, surfaces);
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

  kittest::ReaderLibrary reader;
  vdm_LibraryDefASurf(reader.lib->dir, surfaces);
  const Names declared = DatasetNames(reader.lib);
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
    const bool types = std::string(c.name).find("TYPE") != std::string::npos;
    kittest::KitLibPut(over.df, "ASURF.FACETTYPE.T:1", 1, 1, 1,
                       types ? c.values : std::vector<int>{ASURF_FACET_TRI});
    kittest::KitLibPut(over.df, "ASURF.FACET.T:1", 1, 3, 1,
                       types ? std::vector<int>{1, 2, 3} : c.values);
    vsy_HashTable* t = vsy_HashTableBegin();
    kittest::ErrorRecorder rec;
    EXPECT_EQ(vdm_DataFunLoadASurf(over.df, over.lib->dir, t), c.code) << c.what;
    int count = -1;
    vsy_HashTableCount(t, &count);
    EXPECT_EQ(count, c.code ? 0 : 1) << c.what;
    EndSurfaces(t);
  }
}

}  // namespace
