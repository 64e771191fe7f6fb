#pragma once
// ANSYS input libraries driven through their operation table, decks
// written to a folder of their own, and dataset reads by name.
#include "KitTestSupport.h"
#include "TempDir.h"
#include "vdm/vdm_ANSFil.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_PropData.h"
#include "vdm/vdm_SetData.h"
#include "vis/vis_EProp.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_TCurve.h"
#include "vsy/vsy_DblVec.h"
#include "vsy/vsy_HashTable.h"
#include "vis/vis_Connect.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

inline std::string AnsFilRealDir()
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real") + "/ansys_cdb/";
}

// A library driven through its operation table, as the access layer does.
struct AnsFilDriven {
  vdm_ANSFil* lib = vdm_ANSFilBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  AnsFilDriven() { vdm_ANSFilDataFun(lib, df); }
  ~AnsFilDriven()
  {
    if (lib->frame.open) vdm_DataFunClose(df);
    vdm_DataFunError(df);
    vdm_DataFunEnd(df);
    vdm_ANSFilEnd(lib);
  }
  int Open(const std::string& path)
  {
    vdm_DataFunOpen(df, 0, path.c_str(), VDM_ANSFIL_FILETYPE);
    return vdm_DataFunError(df);
  }
  int Count(int type)
  {
    int n = -1;
    vdm_DataFunGetNumEntities(df, type, &n);
    return n;
  }
  vis_Connect* Mesh()
  {
    vis_Connect* c = nullptr;
    vdm_DataFunGetConnect(df, &c);
    return c;
  }
  std::vector<std::string> DatasetNames()
  {
    std::vector<std::string> names;
    int n = 0;
    vdm_DataFunGetNumDatasets(df, &n);
    for (int i = 0; i < n; ++i) {
      char name[256];
      int64_t lrec = 0;
      int nrow = 0, ncol = 0, type = 0;
      vdm_DataFunInqDataset(df, i, name, &lrec, &nrow, &ncol, &type);
      names.push_back(name);
    }
    return names;
  }
  // The distinct node ids of element e.
  std::set<int> ElementNodeIds(int e)
  {
    int n = 0, nodes[64];
    vis_ConnectElemNode(Mesh(), e, &n, nodes);
    std::set<int> ids;
    for (int i = 0; i < n; ++i) {
      int id = 0;
      vis_ConnectNodeAssoc(Mesh(), VIS_USERID, 1, &nodes[i], &id);
      ids.insert(id);
    }
    return ids;
  }
  int ElemAssoc(int type, int e)
  {
    int v = 0;
    vis_ConnectElemAssoc(Mesh(), type, 1, &e, &v);
    return v;
  }
  void Topology(int e, int* shape, int* maxi, int* maxj)
  {
    int maxk = 0;
    vis_ConnectTopology(Mesh(), e, shape, maxi, maxj, &maxk);
  }
};

// The index of the dataset named name, -1 when none.
inline int AnsFilFind(AnsFilDriven& d, const std::string& name)
{
  auto names = d.DatasetNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return int(i);
  return -1;
}

// The values of a dataset as the element type T (int, double or char).
template <typename T>
std::vector<T> AnsFilRead(AnsFilDriven& d, const std::string& name)
{
  const int i = AnsFilFind(d, name);
  if (i < 0) return {};
  char dsname[256];
  int64_t lrec = 0;
  int nrow = 0, ncol = 0, type = 0;
  vdm_DataFunInqDataset(d.df, i, dsname, &lrec, &nrow, &ncol, &type);
  // Character data is counted in words of four.
  const size_t n = size_t(lrec > 0 ? lrec : 0) * (type == 3 ? 4 : 1);
  std::vector<unsigned char> raw(size_t(lrec > 0 ? lrec : 0) * 16 + 16);
  vdm_DataFunReadDataset(d.df, i, raw.data());
  std::vector<T> v(n);
  if (n) std::memcpy(v.data(), raw.data(), n * sizeof(T));
  return v;
}

// Twelve nodes numbered 101..112 along x on structural lines (so that every
// node carries UX to ROTZ): numbers and indices differ everywhere.
inline std::string AnsFilNumberedLine()
{
  std::string text = "ET,1,BEAM188\n";
  char line[64];
  for (int i = 1; i <= 12; ++i) {
    std::snprintf(line, sizeof line, "N,%d,%d,0,0\n", 100 + i, i);
    text += line;
  }
  for (int e = 1; e < 12; ++e) {
    std::snprintf(line, sizeof line, "E,%d,%d\n", 100 + e, 101 + e);
    text += line;
  }
  return text;
}

// Entries 1 to the highest index of a value vector; empty for NULL.
inline std::vector<double> AnsFilVector(vsy_DblVec* v)
{
  if (!v) return {};
  int n = 0;
  vsy_DblVecMaxIndex(v, &n);
  std::vector<double> out(size_t(n > 0 ? n : 0));
  for (int i = 1; i <= n; ++i) vsy_DblVecGet(v, i, &out[size_t(i - 1)]);
  return out;
}

// Objects loaded back from a library's datasets, by id; ended with it.
template <typename T, void (*End)(T*)>
struct AnsFilLoaded {
  vsy_HashTable* table = vsy_HashTableBegin();
  ~AnsFilLoaded()
  {
    vsy_HashTableInitIter(table);
    for (;;) {
      int key = 0;
      void* data = nullptr;
      vsy_HashTableNextIter(table, &key, &data);
      if (!data) break;
      End(static_cast<T*>(data));
    }
    vsy_HashTableEnd(table);
  }
  T* Get(int id)
  {
    void* data = nullptr;
    vsy_HashTableLookup(table, id, &data);
    return static_cast<T*>(data);
  }
  int MaxKey()
  {
    int n = 0;
    vsy_HashTableMaxKey(table, &n);
    return n;
  }
  int Count()
  {
    int n = 0;
    vsy_HashTableCount(table, &n);
    return n;
  }
};

using AnsFilProps = AnsFilLoaded<vis_EProp, vis_EPropEnd>;
// A loaded set owns the user property its attributes made.
inline void AnsFilEndSet(vis_IdTran* set)
{
  vis_IdTranEndUProp(set);
  vis_IdTranEnd(set);
}

using AnsFilSets = AnsFilLoaded<vis_IdTran, AnsFilEndSet>;
using AnsFilCurves = AnsFilLoaded<vis_TCurve, vis_TCurveEnd>;

// The element properties the PROP datasets hold; 0 or the load's code.
inline int AnsFilLoadProps(AnsFilDriven& d, AnsFilProps* props)
{
  int index = 0, found = 0;
  vdm_LibraryFindEProp(d.lib->library, &index, &found);
  if (!found) return -1;
  return vdm_DataFunLoadEProp(d.df, d.lib->library, props->table, index);
}

inline int AnsFilLoadCurves(AnsFilDriven& d, AnsFilCurves* curves)
{
  int index = 0, found = 0;
  vdm_LibraryFindTCurve(d.lib->library, &index, &found);
  if (!found) return -1;
  return vdm_DataFunLoadTCurve(d.df, d.lib->library, curves->table, index);
}

// Every set dataset of the prefix ("SET.NODE.T" or "SET.ELEM.T").
inline int AnsFilLoadSets(AnsFilDriven& d, const std::string& prefix, AnsFilSets* sets)
{
  auto names = d.DatasetNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i].compare(0, prefix.size() + 1, prefix + ":") == 0) {
      const int code = vdm_DataFunLoadSet(d.df, d.lib->library, sets->table, int(i));
      if (code) return code;
    }
  return 0;
}

struct AnsFilDeck {
  kittest::TempDir dir{kittest::TempDir::InMemory{}};
  std::string Write(const std::string& text) { return dir.Write("deck.cdb", text); }
};

}  // namespace
