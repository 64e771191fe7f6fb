// Property and time curve model datasets: saved and loaded through a
// library's operation table, declared and filled as a reader library does,
// and refused when a dataset cannot hold what it claims.
#include "vdm/vdm_PropData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "DeclaredDatasets.h"
#include "KitTestSupport.h"
#include "LManTestSupport.h"
#include "PropStreams.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_ModelRead.h"
#include "vis/vis_EProp.h"
#include "vis/vis_MProp.h"
#include "vis/vis_SProp.h"
#include "vis/vis_TCurve.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"

namespace {

using kittest::DatasetNames;
using kittest::ErrorRecorder;
using kittest::KitTestLibrary;
using kittest::LManOverLibrary;
using kittest::PropStreams;
using Names = std::vector<std::string>;

// What a property holds, streams numbered as a load numbers them.
template <typename P>
std::string PropText(int key, P* p, int nstreams, void (*inq)(P*, int*), void (*getid)(P*, int*),
                     void (*getname)(P*, char*), void (*num)(P*, int, int*),
                     void (*save)(P*, int, void*))
{
  int type = 0, id = 0;
  char name[81] = "";
  inq(p, &type);
  getid(p, &id);
  if (getname) getname(p, name);
  PropStreams s;
  std::vector<int>* ints[4] = {&s.index, &s.ints, nullptr, &s.chars};
  for (int k = 0; k < nstreams; ++k) {
    int n = 0;
    num(p, k, &n);
    if (k == 2) {
      s.reals.resize(size_t(n));
      if (n) save(p, k, s.reals.data());
    } else {
      ints[k]->resize(size_t(n));
      if (n) save(p, k, ints[k]->data());
    }
  }
  s = s.Normalised();
  std::ostringstream os;
  os << key << " id " << id << " type " << type << " '" << name << "' |";
  for (int v : s.index) os << ' ' << v;
  os << " |";
  for (int v : s.ints) os << ' ' << v;
  os << " |";
  for (double v : s.reals) os << ' ' << v;
  os << " | " << s.chars.size();
  return os.str();
}

std::string ETableText(vsy_HashTable* t)
{
  std::string out;
  vsy_HashTableInitIterOrder(t);
  int key = 0;
  void* d = nullptr;
  for (vsy_HashTableNextIter(t, &key, &d); d; vsy_HashTableNextIter(t, &key, &d))
    out += PropText<vis_EProp>(key, static_cast<vis_EProp*>(d), 4, vis_EPropInq, vis_EPropGetId,
                               vis_EPropGetName, vis_EPropStreamNum, vis_EPropStreamSave) +
           "\n";
  return out;
}

std::string MTableText(vsy_HashTable* t)
{
  std::string out;
  vsy_HashTableInitIterOrder(t);
  int key = 0;
  void* d = nullptr;
  for (vsy_HashTableNextIter(t, &key, &d); d; vsy_HashTableNextIter(t, &key, &d))
    out += PropText<vis_MProp>(key, static_cast<vis_MProp*>(d), 3, vis_MPropInq, vis_MPropGetId,
                               vis_MPropGetName, vis_MPropStreamNum, vis_MPropStreamSave) +
           "\n";
  return out;
}

std::string SListText(vsy_List* l)
{
  std::string out;
  int last = 0;
  vsy_ListMaxIndex(l, &last);
  for (int i = 1; i <= last; ++i) {
    void* d = nullptr;
    vsy_ListGet(l, i, &d);
    if (d)
      out += PropText<vis_SProp>(i, static_cast<vis_SProp*>(d), 4, vis_SPropInq, vis_SPropGetId,
                                 nullptr, vis_SPropStreamNum, vis_SPropStreamSave) +
             "\n";
  }
  return out;
}

void EndEProps(vsy_HashTable* t)
{
  vsy_HashTableForEach(t, [](void* p) { vis_EPropEnd(static_cast<vis_EProp*>(p)); });
  vsy_HashTableEnd(t);
}
void EndMProps(vsy_HashTable* t)
{
  vsy_HashTableForEach(t, [](void* p) { vis_MPropEnd(static_cast<vis_MProp*>(p)); });
  vsy_HashTableEnd(t);
}
void EndSProps(vsy_List* l)
{
  int last = 0;
  vsy_ListMaxIndex(l, &last);
  for (int i = 0; i <= last; ++i) {
    void* d = nullptr;
    vsy_ListGet(l, i, &d);
    vis_SPropEnd(static_cast<vis_SProp*>(d));
  }
  vsy_ListEnd(l);
}
void EndCurves(vsy_HashTable* t)
{
  vsy_HashTableForEach(t, [](void* p) { vis_TCurveEnd(static_cast<vis_TCurve*>(p)); });
  vsy_HashTableEnd(t);
}

// Two shells, one with a name of 90 characters, one stored under a key
// other than its own id, and a property without values.
vsy_HashTable* MakeEProps()
{
  vsy_HashTable* t = vsy_HashTableBegin();
  vis_EProp* a = vis_EPropBegin();
  vis_EPropDef(a, 4);
  vis_EPropSetId(a, 31);
  vis_EPropSetName(a, std::string(90, 'n').c_str());
  vis_EPropSetValuei(a, 0, 5);
  const double t4[4] = {1.0, 2.0, 3.0, 4.0};
  vis_EPropSetValuedv(a, 7, t4);
  vis_EPropSetValuec(a, 66, "MASS");
  vsy_HashTableInsert(t, 31, a);
  vis_EProp* b = vis_EPropBegin();
  vis_EPropDef(b, 4);
  vis_EPropSetId(b, 8);
  vis_EPropSetName(b, "plate");
  vis_EPropSetValued(b, 7, 0.5);
  vsy_HashTableInsert(t, 12, b);
  vis_EProp* c = vis_EPropBegin();
  vis_EPropDef(c, 4);
  vsy_HashTableInsert(t, 40, c);
  return t;
}

vsy_HashTable* MakeMProps()
{
  vsy_HashTable* t = vsy_HashTableBegin();
  vis_MProp* m = vis_MPropBegin();
  vis_MPropDef(m, 3);
  vis_MPropSetId(m, 2);
  vis_MPropSetName(m, "steel");
  vis_MPropSetValued(m, 11, 2.0);
  const float young[3] = {1.5f, 2.5f, 3.5f};
  vis_MPropSetValuefv(m, 7, young);
  vsy_HashTableInsert(t, 2, m);
  return t;
}

vsy_List* MakeSProps()
{
  vsy_List* l = vsy_ListBegin();
  vis_SProp* p = vis_SPropBegin();
  vis_SPropDef(p, 4);
  vis_SPropSetValuei(p, 2, 3);
  const int lcids[3] = {1, 2, 5};
  vis_SPropSetValueiv(p, 3, lcids);
  vis_SPropSetValued(p, 6, 0.01);
  vis_SPropSetValuec(p, 19, "Transient");
  vsy_ListInsert(l, 1, p);
  vis_SProp* q = vis_SPropBegin();
  vis_SPropDef(q, 4);
  vsy_ListInsert(l, 2, q);
  return l;
}

std::vector<std::string> SortedLines(const std::string& text)
{
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Loaded properties carry the id the dataset holds: the key for saved ones.
std::string WithIdsAsKeys(std::string text)
{
  std::istringstream in(text);
  std::string line, out;
  while (std::getline(in, line)) {
    const std::string key = line.substr(0, line.find(' '));
    const size_t at = line.find(" id ") + 4;
    line.replace(at, line.find(' ', at) - at, key);
    out += line + "\n";
  }
  return out;
}

TEST(vdm_PropData, PropertiesSurviveSaveAndLoad)
{
  LManOverLibrary over;
  vsy_HashTable* eprops = MakeEProps();
  vsy_HashTable* mprops = MakeMProps();
  vsy_List* sprops = MakeSProps();
  vdm_DataFunSaveEProp(over.df, eprops);
  vdm_DataFunSaveMProp(over.df, mprops);
  vdm_DataFunSaveSProp(over.df, sprops);
  EXPECT_EQ(DatasetNames(over.lib),
            (Names{"PROP.T", "PROP.FLAG.T", "PROP.INT.T", "PROP.HOL.T", "PROP.TYPE.T", "PROP.ID.T",
                   "PROP.NAME.T", "MATL.T", "MATL.FLAG.T", "MATL.INT.T", "MATL.TYPE.T", "MATL.ID.T",
                   "MATL.NAME.T", "SOLN.T", "SOLN.FLAG.T", "SOLN.INT.T", "SOLN.HOL.T",
                   "SOLN.TYPE.T", "SOLN.ID.T"}));
  EXPECT_EQ(over.lib->groups, (Names{"+Element Properties", "-", "+Material Properties", "-",
                                     "+Solution Properties", "-"}));

  vdm_Library* dir = over.lib->dir;
  int index = -1, found = 0;
  vsy_HashTable* eback = vsy_HashTableBegin();
  vdm_LibraryFindEProp(dir, &index, &found);
  ASSERT_EQ(found, 1);
  EXPECT_EQ(vdm_DataFunLoadEProp(over.df, dir, eback, index), 0);
  // Names are cut to 80 characters; ids are the keys they were saved under.
  EXPECT_EQ(SortedLines(ETableText(eback)), SortedLines(WithIdsAsKeys(ETableText(eprops))));
  EXPECT_NE(ETableText(eback).find("'" + std::string(80, 'n') + "'"), std::string::npos);

  vsy_HashTable* mback = vsy_HashTableBegin();
  vdm_LibraryFindMProp(dir, &index, &found);
  ASSERT_EQ(found, 1);
  EXPECT_EQ(vdm_DataFunLoadMProp(over.df, dir, mback, index), 0);
  EXPECT_EQ(MTableText(mback), MTableText(mprops));
  EXPECT_NE(MTableText(mback).find("'steel'"), std::string::npos);

  vsy_List* sback = vsy_ListBegin();
  vdm_LibraryFindSProp(dir, &index, &found);
  ASSERT_EQ(found, 1);
  EXPECT_EQ(vdm_DataFunLoadSProp(over.df, dir, sback, index), 0);
  EXPECT_EQ(SListText(sback), WithIdsAsKeys(SListText(sprops)));

  EndEProps(eback);
  EndMProps(mback);
  EndSProps(sback);

  // A reader library declares the same tables and fills them on reads:
  // the loads give the same properties, with their own ids.
  kittest::ReaderLibrary rl;
  KitTestLibrary* reader = rl.lib;
  vdm_DataFun* rdf = rl.df;
  vdm_LibraryDefEProp(reader->dir, eprops);
  vdm_LibraryDefMProp(reader->dir, mprops);
  vdm_LibraryDefSProp(reader->dir, sprops);
  EXPECT_EQ(DatasetNames(reader).front(), "PROP.FLAG.T");
  vdm_ModelObjects objs{};
  objs.eprop = eprops;
  objs.mprop = mprops;
  objs.sprop = sprops;
  kittest::FillDeclared(reader, objs);
  eback = vsy_HashTableBegin();
  vdm_LibraryFindEProp(reader->dir, &index, &found);
  EXPECT_EQ(vdm_DataFunLoadEProp(rdf, reader->dir, eback, index), 0);
  // Loaded under their own ids: the one under key 12 comes back under 8,
  // the one without an id under 0.
  std::string own = ETableText(eprops);
  own.replace(own.find("12 id 8"), 7, "8 id 8");
  own.replace(own.find("40 id 0"), 7, "0 id 0");
  EXPECT_EQ(SortedLines(ETableText(eback)), SortedLines(own));
  mback = vsy_HashTableBegin();
  vdm_LibraryFindMProp(reader->dir, &index, &found);
  EXPECT_EQ(vdm_DataFunLoadMProp(rdf, reader->dir, mback, index), 0);
  EXPECT_EQ(MTableText(mback), MTableText(mprops));
  sback = vsy_ListBegin();
  vdm_LibraryFindSProp(reader->dir, &index, &found);
  EXPECT_EQ(vdm_DataFunLoadSProp(rdf, reader->dir, sback, index), 0);
  EXPECT_EQ(SListText(sback), WithIdsAsKeys(SListText(sprops)));
  EndEProps(eback);
  EndMProps(mback);
  EndSProps(sback);

  EndEProps(eprops);
  EndMProps(mprops);
  EndSProps(sprops);
}

TEST(vdm_PropData, EmptyTablesWriteNothingAndSinglePrecisionIsNotFound)
{
  LManOverLibrary over;
  vsy_HashTable* none = vsy_HashTableBegin();
  vsy_List* nolist = vsy_ListBegin();
  vdm_DataFunSaveEProp(over.df, none);
  vdm_DataFunSaveMProp(over.df, none);
  vdm_DataFunSaveSProp(over.df, nolist);
  vdm_DataFunSaveTCurve(over.df, none);
  vdm_LibraryDefEProp(over.lib->dir, none);
  EXPECT_TRUE(DatasetNames(over.lib).empty());
  EXPECT_TRUE(over.lib->groups.empty());

  kittest::KitLibPut(over.df, "PROP.T", 1, 1, 2, std::vector<float>{0.0f});
  int index = -1, found = -1;
  vdm_LibraryFindEProp(over.lib->dir, &index, &found);
  EXPECT_EQ(found, 0);
  vdm_LibraryFindMProp(over.lib->dir, &index, &found);
  EXPECT_EQ(found, 0);
  vsy_HashTableEnd(none);
  vsy_ListEnd(nolist);
}

// Datasets put together by hand: the one element property "PROP.T" names,
// with one record per stream. Each case spoils one dataset.
TEST(vdm_PropData, LoadsRefuseDatasetsThatDoNotHoldTheirRecords)
{
  struct Case {
    const char* what;
    std::vector<double> real;
    std::vector<int> flag, ints, hol, type, ids;
    int flagrows;
    int code;
  } const cases[] = {
      {"sound", {0}, {0}, {0}, {0}, {4}, {7}, 1, 0},
      {"real record runs past", {3, 1.0}, {0}, {0}, {0}, {4}, {7}, 1, 12},
      {"negative length", {0}, {-2}, {0}, {0}, {4}, {7}, 1, 12},
      {"integer record runs past", {0}, {0}, {5, 1}, {0}, {4}, {7}, 1, 12},
      {"fewer ids than types", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {4, 4}, {7}, 1, 12},
      {"no type dataset", {0}, {0}, {0}, {0}, {}, {7}, 1, 12},
      {"legacy rows beyond the values", {0}, {0, 0, 0}, {0}, {0}, {4, 4}, {7, 8}, 2, 12},
  };
  for (const Case& c : cases) {
    LManOverLibrary over;
    const int idx = kittest::KitLibPut(over.df, "PROP.T", 1, int(c.real.size()), 4, c.real);
    kittest::KitLibPut(over.df, "PROP.FLAG.T", c.flagrows, int(c.flag.size()), 1, c.flag);
    kittest::KitLibPut(over.df, "PROP.INT.T", 1, int(c.ints.size()), 1, c.ints);
    kittest::KitLibPut(over.df, "PROP.HOL.T", 1, int(c.hol.size()), 3, c.hol);
    if (!c.type.empty())
      kittest::KitLibPut(over.df, "PROP.TYPE.T", 1, int(c.type.size()), 1, c.type);
    kittest::KitLibPut(over.df, "PROP.ID.T", 1, int(c.ids.size()), 1, c.ids);
    vsy_HashTable* t = vsy_HashTableBegin();
    ErrorRecorder rec;
    EXPECT_EQ(vdm_DataFunLoadEProp(over.df, over.lib->dir, t, idx), c.code) << c.what;
    int count = -1;
    vsy_HashTableCount(t, &count);
    EXPECT_EQ(count, c.code ? 0 : 1) << c.what;
    if (c.code) EXPECT_EQ(rec.Last().name, "vdm_DataFunLoadEProp") << c.what;
    EndEProps(t);
  }
}

// An index stream dataset of more than one row holds a fixed row per
// property and no lengths.
TEST(vdm_PropData, LegacyIndexRowsLoadWithTheLegacySwitch)
{
  vsy_HashTable* mprops = MakeMProps();
  vis_MProp* m = nullptr;
  vsy_HashTableLookup(mprops, 2, reinterpret_cast<void**>(&m));
  LManOverLibrary over;
  vdm_DataFunSaveMProp(over.df, mprops);
  // The packed index record of the material, then the same as one row.
  std::vector<int> flag(over.lib->values[1].size() / 4);
  std::memcpy(flag.data(), over.lib->values[1].data(), over.lib->values[1].size());
  const int n = flag[0];
  std::vector<int> row(flag.begin() + 1, flag.end());
  LManOverLibrary legacy;
  const int idx = kittest::KitLibPut(
      legacy.df, "MATL.T", 1, int(over.lib->values[0].size() / 8), 4,
      std::vector<double>(reinterpret_cast<const double*>(over.lib->values[0].data()),
                          reinterpret_cast<const double*>(over.lib->values[0].data()) +
                              over.lib->values[0].size() / 8));
  kittest::KitLibPut(legacy.df, "MATL.FLAG.T", n, 1, 1, row);
  for (int k = 2; k <= 4; ++k) {
    std::vector<int> v(over.lib->values[size_t(k)].size() / 4);
    std::memcpy(v.data(), over.lib->values[size_t(k)].data(), over.lib->values[size_t(k)].size());
    static const char* const names[] = {"", "", "MATL.INT.T", "MATL.TYPE.T", "MATL.ID.T"};
    kittest::KitLibPut(legacy.df, names[k], 1, int(v.size()), 1, v);
  }
  vsy_HashTable* back = vsy_HashTableBegin();
  ErrorRecorder rec;
  EXPECT_EQ(vdm_DataFunLoadMProp(legacy.df, legacy.lib->dir, back, idx), 0);
  int count = 0;
  vsy_HashTableCount(back, &count);
  EXPECT_EQ(count, 1);
  EndMProps(back);
  EndMProps(mprops);
}

TEST(vdm_PropData, TimeCurvesKeepFactorsAndPointsInRowsOfTheWidestCurve)
{
  vsy_HashTable* curves = vsy_HashTableBegin();
  vis_TCurve* a = vis_TCurveBegin();
  vis_TCurveDef(a, 0, 1);
  const double ta[3] = {0, 1, 2}, fa[3] = {0, 10, 5};
  vis_TCurveSetPWLineardv(a, 3, ta, fa);
  vis_TCurveSetFactord(a, 1, 2.0);  // scale
  vsy_HashTableInsert(curves, 5, a);
  vis_TCurve* b = vis_TCurveBegin();
  vis_TCurveDef(b, 0, 1);
  std::vector<double> tb(10), fb(10);
  for (int i = 0; i < 10; ++i) {
    tb[size_t(i)] = i;
    fb[size_t(i)] = i * i;
  }
  vis_TCurveSetPWLineardv(b, 10, tb.data(), fb.data());
  vsy_HashTableInsert(curves, 6, b);
  vis_TCurve* c = vis_TCurveBegin();
  vis_TCurveDef(c, 1, 1);
  vis_TCurveSetFactord(c, 4, 0.5);
  vsy_HashTableInsert(curves, 7, c);

  LManOverLibrary over;
  vdm_DataFunSaveTCurve(over.df, curves);
  EXPECT_EQ(DatasetNames(over.lib), (Names{"FUNC.T", "FUNC.INT.T", "FUNC.TYPE.T", "FUNC.ID.T"}));
  char name[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_LibraryInqDataset(over.lib->dir, 0, name, &lrec, &nrow, &ncol, &type);
  EXPECT_EQ(nrow, 24);  // 2 x 10 + 4
  EXPECT_EQ(ncol, 3);

  vsy_HashTable* back = vsy_HashTableBegin();
  int index = -1, found = 0;
  vdm_LibraryFindTCurve(over.lib->dir, &index, &found);
  ASSERT_EQ(found, 1);
  EXPECT_EQ(vdm_DataFunLoadTCurve(over.df, over.lib->dir, back, index), 0);
  // Evaluated alike: the scale is applied once, not baked into the points.
  for (int key : {5, 6, 7}) {
    vis_TCurve *o = nullptr, *l = nullptr;
    vsy_HashTableLookup(curves, key, reinterpret_cast<void**>(&o));
    vsy_HashTableLookup(back, key, reinterpret_cast<void**>(&l));
    ASSERT_NE(l, nullptr) << key;
    int to = 0, no = 0, tl = 0, nl = 0, po = 0, pl = 0;
    vis_TCurveInq(o, &to, &no);
    vis_TCurveInq(l, &tl, &nl);
    EXPECT_EQ(tl, to);
    EXPECT_EQ(nl, no);
    vis_TCurveNumPoints(o, &po);
    vis_TCurveNumPoints(l, &pl);
    EXPECT_EQ(pl, po) << key;
    for (int k = 1; k <= 4; ++k) {
      double x = 0, y = 0;
      vis_TCurveGetFactord(o, k, &x);
      vis_TCurveGetFactord(l, k, &y);
      EXPECT_EQ(y, x) << key << " factor " << k;
    }
    if (to == 0) {
      const double at[2] = {0.5, 1.5};
      double vo[2] = {}, vl[2] = {};
      vis_TCurveEvaldv(o, 2, at, vo);
      vis_TCurveEvaldv(l, 2, at, vl);
      EXPECT_EQ(vl[0], vo[0]) << key;
      EXPECT_EQ(vl[1], vo[1]) << key;
    }
  }

  // A curve whose claimed points do not fit its row is refused whole.
  LManOverLibrary bad;
  const int idx = kittest::KitLibPut(bad.df, "FUNC.T", 6, 1, 4, std::vector<double>(6, 0.0));
  kittest::KitLibPut(bad.df, "FUNC.INT.T", 2, 1, 1, std::vector<int>{1, 5});
  kittest::KitLibPut(bad.df, "FUNC.TYPE.T", 1, 1, 1, std::vector<int>{0});
  kittest::KitLibPut(bad.df, "FUNC.ID.T", 1, 1, 1, std::vector<int>{9});
  vsy_HashTable* none = vsy_HashTableBegin();
  ErrorRecorder rec;
  EXPECT_EQ(vdm_DataFunLoadTCurve(bad.df, bad.lib->dir, none, idx), 12);
  int count = -1;
  vsy_HashTableCount(none, &count);
  EXPECT_EQ(count, 0);
  vsy_HashTableEnd(none);

  // Declared and filled by a reader library: the same rows.
  kittest::ReaderLibrary rl;
  KitTestLibrary* reader = rl.lib;
  vdm_LibraryDefTCurve(reader->dir, curves);
  vdm_ModelObjects objs{};
  objs.tcurve = curves;
  kittest::FillDeclared(reader, objs);
  EXPECT_EQ(reader->values[0], over.lib->values[0]);
  EXPECT_EQ(reader->values[1], over.lib->values[1]);

  EndCurves(back);
  EndCurves(curves);
}

}  // namespace
