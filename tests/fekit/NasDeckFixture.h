#pragma once
// A deck library with its reports caught, a folder for its decks, and the
// queries the deck tests share.
#include "TempDir.h"
#include "vdm/vdm_NASFil.h"
#include "vdm/vdm_NASFilio.h"
#include "vis/vis_Connect.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kittest::TempDir;

struct NasReadReport {
  std::string name;
  int code;
  std::string message;
};

std::vector<NasReadReport>* gNasReadReports = nullptr;

void NasReadCatch(const char* name, int code, const char* message)
{
  if (gNasReadReports) gNasReadReports->push_back({name, code, message ? message : ""});
}

// A library with its reports caught and a folder for its decks.
struct NasDeck {
  std::vector<NasReadReport> reports;
  TempDir dir;
  vdm_NASFil* p = nullptr;
  NasDeck()
  {
    gNasReadReports = &reports;
    vsy_ErrorSetFunc(NasReadCatch);
    p = vdm_NASFilBegin();
  }
  ~NasDeck()
  {
    vdm_NASFilEnd(p);
    vsy_ErrorSetFunc(nullptr);
    gNasReadReports = nullptr;
  }
  std::string Write(const std::string& text, const std::string& name = "deck.bdf")
  {
    return dir.Write(name, text);
  }
  int Open(const std::string& text)
  {
    vdm_NASFilOpen(p, 0, Write(text).c_str(), 18);
    return vdm_NASFilError(p);
  }
  // The deck read by both passes and completed, without Open's
  // declarations: a test may add to the model before it is declared.
  int ReadOnly(const std::string& text)
  {
    const std::string path = Write(text);
    int code = 0;
    vdm_NASFilioOpen(p->reader, path.c_str(), &code);
    if (code) return code;
    p->frame.open = 18;
    vdm_NASFil_ReadBULKDATA(p);
    return p->frame.ierr;
  }
  bool Reported(const std::string& message) const
  {
    for (const auto& r : reports)
      if (r.message == message) return true;
    return false;
  }
  // A report whose message begins with start.
  bool ReportedStart(const std::string& start) const
  {
    for (const auto& r : reports)
      if (r.message.compare(0, start.size(), start) == 0) return true;
    return false;
  }
  int ReadStatus()
  {
    int s = -1;
    vdm_NASFilGetInteger(p, 1, &s);
    return s;
  }
  // The ids a table of the library holds (restraint, MPC or load cases).
  static std::set<int> Keys(vsy_HashTable* table)
  {
    std::set<int> keys;
    int key = 0;
    void* data = nullptr;
    vsy_HashTableInitIter(table);
    for (vsy_HashTableNextIter(table, &key, &data); data; vsy_HashTableNextIter(table, &key, &data))
      keys.insert(key);
    return keys;
  }
  int NodeIndex(int gid)
  {
    int index = 0;
    vis_ConnectNodeIndex(p->connect, gid, &index);
    return index;
  }
  std::vector<double> Coords(int gid)
  {
    std::vector<double> xyz(3, -999.0);
    const int index = NodeIndex(gid);
    if (index > 0) vis_ConnectCoordsdv(p->connect, 1, &index, xyz.data());
    return xyz;
  }
  int ElemNodeCount(int index)
  {
    int n = 0;
    vis_ConnectElemNodeSize(p->connect, index, &n);
    return n;
  }
  int Dataset(const std::string& name)
  {
    int n = 0;
    vdm_NASFilGetNumDatasets(p, &n);
    for (int i = 0; i < n; ++i) {
      char dsname[256];
      int64_t lrec = 0;
      int nrow = 0, ncol = 0, type = 0;
      vdm_NASFilInqDataset(p, i, dsname, &lrec, &nrow, &ncol, &type);
      if (name == dsname) return i;
    }
    return -1;
  }
  int Assoc(int type, int index)
  {
    int v = 0;
    vis_ConnectElemAssoc(p->connect, type, 1, &index, &v);
    return v;
  }
  // A declared dataset read whole; empty when it is not declared.
  template <typename T>
  std::vector<T> Read(const std::string& name)
  {
    const int ds = Dataset(name);
    if (ds < 0) return {};
    char dsname[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_NASFilInqDataset(p, ds, dsname, &lrec, &nrow, &ncol, &type);
    std::vector<T> v(static_cast<size_t>(lrec));
    vdm_NASFilReadDataset(p, ds, v.data());
    return v;
  }
  std::vector<int> Params()
  {
    std::vector<int> w(200, -1);
    const int ds = Dataset("PARAMETER.INT.T");
    if (ds >= 0) vdm_NASFilReadDataset(p, ds, w.data());
    return w;
  }
};

constexpr char kNasReadHead[] = "SOL 101\nCEND\nTITLE = Plate\nBEGIN BULK\n";

inline std::string NasReadRealDir()
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real") + "/nastran_bdf/";
}

// A free-field card: the name and its first eight fields, then a
// continuation line per further eight.
inline std::string NasCard(const std::string& name, const std::vector<std::string>& fields)
{
  std::string card = name;
  for (size_t k = 0; k < fields.size(); ++k) {
    if (k && k % 8 == 0) card += "\n";
    card += "," + fields[k];
  }
  return card + "\n";
}

inline std::string NasReadText(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace
