/*
 * Holds an open deck in one struct and turns its contents into plain text, so that a test can
 * compare a whole model as one string. AbaDeck ties the library handle and the operation table
 * together, and the dump functions borrow both: the counts and the log come from the library, the
 * mesh, sets and parameters through the table. Open comes first, since DumpAbaDeck prints the code
 * it stored. Nodes, elements and parts are numbered from 1, datasets from 0.
 */
#pragma once
// Opens an input deck through the input-deck library's operation table and
// prints what a caller gets: the open's code and phase, node and element
// counts, every node (index, id, coordinates), every element (index, id,
// shape and orders, kit-order node ids, the associations the element
// keywords write, the type word), the node and element set datasets read
// through the table, the model parameters and the unrecognised-input log.
#include "vdm/vdm_ABAFil.h"
#include "vdm/vdm_DataFun.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_Dictionary.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace kittest {

// The members (element or node indices) of the set of `name` among the deck's sets,
// "none" when there is no such set.
inline std::string AbaSetMembers(vsy_Dictionary* names, const char* name)
{
  // Stays null when the lookup finds nothing. Whatever it finds is cast unchecked, so the
  // dictionary must hold vis_IdTran objects. An empty set gives an empty string, which keeps it
  // distinct from "none".
  void* found = nullptr;
  vsy_DictionaryLookup(names, name, &found);
  if (!found) return "none";
  auto* set = static_cast<vis_IdTran*>(found);
  int n = 0;
  vis_IdTranInq(set, &n);
  std::string out;
  for (int i = 1; i <= n; ++i) {
    int e = 0;
    vis_IdTranGetId(set, i, &e);
    out += (i > 1 ? " " : "") + std::to_string(e);
  }
  return out;
}

// Owns both handles from construction to destruction. Either may be null when an allocation fails,
// so a caller that provokes failures checks lib and df before calling Open.
struct AbaDeck {
  vdm_ABAFil* lib = vdm_ABAFilBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  int code = 0;
  AbaDeck()
  {
    if (lib && df) vdm_ABAFilDataFun(lib, df);
  }
  ~AbaDeck()
  {
    // Only a deck still open is closed, and while both handles exist; the table then ends before
    // the library it was bound to.
    if (lib && lib->frame.open) vdm_ABAFilClose(lib);
    if (df) vdm_DataFunEnd(df);
    vdm_ABAFilEnd(lib);
  }
  // A copy would end the same two handles a second time.
  AbaDeck(const AbaDeck&) = delete;
  AbaDeck& operator=(const AbaDeck&) = delete;
  int Open(const std::string& path, int flags = 0)
  {
    vdm_DataFunSetFlags(df, flags);
    vdm_DataFunOpen(df, 0, path.c_str(), 13);
    // The result is read from the table's error state after the open; 0 means success.
    code = vdm_DataFunError(df);
    return code;
  }
  int Datasets()
  {
    int n = 0;
    vdm_DataFunGetNumDatasets(df, &n);
    return n;
  }
  int Find(const std::string& name)
  {
    const int n = Datasets();
    for (int i = 0; i < n; ++i) {
      char dsname[1024];
      int64_t lrec = 0;
      int nrow = 0, ncol = 0, type = 0;
      vdm_DataFunInqDataset(df, i, dsname, &lrec, &nrow, &ncol, &type);
      // The whole name must match, and the first match wins; -1 tells the caller there is none.
      if (name == dsname) return i;
    }
    return -1;
  }
};

// Six digits, and rounding noise of the single-precision store as 0.
inline std::string DeckNumber(double v)
{
  char buf[40];
  // A stored 0.10000000149 prints as 0.1, and 3e-7 or a negative zero as 0, so golden texts do not
  // hang on the last bits.
  std::snprintf(buf, sizeof buf, "%.6g", v > -1e-6 && v < 1e-6 ? 0.0 : v);
  return buf;
}

// Associations 31 and 32 each pack four characters, lowest byte first: 0x34443343 unpacks to
// "C3D4". The result always has eight characters, zero bytes included.
inline std::string DeckTypeWord(vis_Connect* c, int e)
{
  int w[2] = {0, 0};
  vis_ConnectElemAssoc(c, 31, 1, &e, &w[0]);
  vis_ConnectElemAssoc(c, 32, 1, &e, &w[1]);
  std::string s;
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 4; ++i) s += char((uint32_t(w[k]) >> (8 * i)) & 0xffu);
  return s;
}

inline std::string DumpAbaMesh(AbaDeck& d)
{
  std::string out;
  vis_Connect* c = nullptr;
  vdm_DataFunGetConnect(d.df, &c);
  const int nn = d.lib->numnp, ne = d.lib->numel;
  out += "nodes " + std::to_string(nn) + " elements " + std::to_string(ne) + "\n";
  // Without a connectivity object the counts above still print, but no node, element or part
  // lines.
  for (int i = 1; i <= nn && c; ++i) {
    int id = 0;
    double x[3];
    vis_ConnectNodeAssoc(c, 10, 1, &i, &id);
    vis_ConnectCoordsdv(c, 1, &i, x);
    out += "n" + std::to_string(i) + " " + std::to_string(id) + " (" + DeckNumber(x[0]) + ", " +
           DeckNumber(x[1]) + ", " + DeckNumber(x[2]) + ")\n";
  }
  for (int e = 1; e <= ne && c; ++e) {
    int shape = 0, maxi = 0, maxj = 0, maxk = 0, num = 0;
    vis_ConnectTopology(c, e, &shape, &maxi, &maxj, &maxk);
    // The call below is not told this size, so no element may have more than 128 nodes.
    std::vector<int> nodes(128);
    vis_ConnectElemNode(c, e, &num, nodes.data());
    out += "e" + std::to_string(e) + " ";
    int id = 0;
    vis_ConnectElemAssoc(c, 10, 1, &e, &id);
    out += std::to_string(id) + " " + std::to_string(shape) + "/" + std::to_string(maxi) + "/" +
           std::to_string(maxj) + "/" + std::to_string(maxk) + " [";
    for (int k = 0; k < num; ++k) {
      int nid = 0;
      // An entry below 1 is no node index; it is not looked up and prints as 0.
      if (nodes[size_t(k)] >= 1) vis_ConnectNodeAssoc(c, 10, 1, &nodes[size_t(k)], &nid);
      out += (k ? " " : "") + std::to_string(nid);
    }
    out += "]";
    for (int type : {0, 3, 4, 8, 11, 12, 13, 14, 25}) {
      int v = 0, n = 0;
      vis_ConnectNumElemAssoc(c, type, e, &n);
      vis_ConnectElemAssoc(c, type, 1, &e, &v);
      // Zeros are left out to keep lines short: a value of 5 under type 12 adds " a12=5".
      if (v) out += " a" + std::to_string(type) + "=" + std::to_string(v);
    }
    out += " '" + DeckTypeWord(c, e) + "'\n";
  }
  int parts = 0;
  if (c) vis_ConnectNumPartName(c, &parts);
  for (int k = 1; k <= parts; ++k) {
    int id = 0;
    char name[96] = "";
    vis_ConnectGetPartName(c, k, &id, name);
    out += "part " + std::to_string(id) + " '" + name + "'\n";
  }
  return out;
}

// Set datasets in declaration order: name and member ids.
inline std::string DumpAbaSets(AbaDeck& d)
{
  std::string out;
  const int n = d.Datasets();
  for (int i = 0; i < n; ++i) {
    char name[1024];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0;
    vdm_DataFunInqDataset(d.df, i, name, &lrec, &nrow, &ncol, &type);
    if (std::strncmp(name, "SET.", 4) != 0) continue;
    // The extra element gives an empty set a valid buffer too.
    std::vector<int> values(size_t(lrec) + 1);
    vdm_DataFunReadDataset(d.df, i, values.data());
    out += std::string(name) + ":";
    for (int64_t k = 0; k < lrec; ++k) out += " " + std::to_string(values[size_t(k)]);
    out += "\n";
  }
  return out;
}

inline std::string DumpAbaParams(AbaDeck& d)
{
  const int i = d.Find("PARAMETER.INT.T");
  if (i < 0) return "no parameters\n";
  // The read takes no size, so the dataset must fit in 200 integers; only the first 14 are
  // printed.
  std::vector<int> w(200);
  vdm_DataFunReadDataset(d.df, i, w.data());
  std::string out = "params";
  for (int k = 0; k < 14; ++k) out += " " + std::to_string(w[size_t(k)]);
  return out + "\n";
}

// Drops the folder, so the text is the same wherever the deck was written, such as a temporary
// directory.
inline std::string DeckBase(const char* path)
{
  if (!path) return "-";
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

inline std::string DumpAbaLog(AbaDeck& d)
{
  int n = 0;
  vdm_ABAFilGetInteger(d.lib, -1, &n);
  std::string out = "log " + std::to_string(n) + "\n";
  // Returning here also keeps a negative count from becoming a huge size below.
  if (n <= 0) return out;
  const size_t count = static_cast<size_t>(n);
  std::vector<int> lines(count), kinds(count);
  vdm_ABAFilGetInteger(d.lib, -2, lines.data());
  vdm_ABAFilGetInteger(d.lib, -3, kinds.data());
  // Each array needs room for all n entries. The strings are borrowed from the library and are not
  // freed here.
  std::vector<const char*> cards(count), keys(count), params(count), values(count), files(count);
  vdm_ABAFilGetStringPtr(d.lib, -4, cards.data());
  vdm_ABAFilGetStringPtr(d.lib, -5, keys.data());
  vdm_ABAFilGetStringPtr(d.lib, -6, params.data());
  vdm_ABAFilGetStringPtr(d.lib, -7, values.data());
  vdm_ABAFilGetStringPtr(d.lib, -9, files.data());
  for (size_t k = 0; k < count; ++k) {
    // An entry reads like "2 @14 deck.inp ELEMENT TYPE=X |*ELEMENT, TYPE=X", with "-" for each
    // null string.
    out += std::to_string(kinds[k]) + " @" + std::to_string(lines[k]) + " " + DeckBase(files[k]) +
           " " + (keys[k] ? keys[k] : "-") + " " + (params[k] ? params[k] : "-") + "=" +
           (values[k] ? values[k] : "-") + " |" + (cards[k] ? cards[k] : "-") + "\n";
  }
  return out;
}

inline std::string DumpAbaDeck(AbaDeck& d)
{
  int phase = 0;
  vdm_DataFunGetInteger(d.df, 1, &phase);
  return "code " + std::to_string(d.code) + " phase " + std::to_string(phase) + "\n" +
         DumpAbaMesh(d) + DumpAbaSets(d) + DumpAbaParams(d) + DumpAbaLog(d);
}

}  // namespace kittest
