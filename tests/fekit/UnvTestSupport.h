#pragma once
// An universal file opened through the operation table, with the queries the tests make.
#include "LibFrameTestSupport.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_SDRCLib.h"
#include "vis/vis_Connect.h"
#include "vis/vis_IdTran.h"
#include "vsy/vsy_MemUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace kittest {

inline std::string UnvRealFile(const std::string& name)
{
  const char* env = std::getenv("PX_REAL_DATA");
  return std::string(env ? env : "/work/shared/data/real") + "/ideas_unv/" + name;
}

struct UnvOpen {
  vdm_SDRCLib* lib = vdm_SDRCLibBegin();
  vdm_DataFun* df = vdm_DataFunBegin();
  UnvOpen() { vdm_SDRCLibDataFun(lib, df); }
  explicit UnvOpen(const std::string& path) : UnvOpen() { Open(path); }
  ~UnvOpen()
  {
    if (lib->frame.open) vdm_DataFunClose(df);
    vdm_DataFunEnd(df);
    vdm_SDRCLibEnd(lib);
  }
  UnvOpen(const UnvOpen&) = delete;
  UnvOpen& operator=(const UnvOpen&) = delete;

  void Open(const std::string& path) { vdm_DataFunOpen(df, 0, path.c_str(), 14); }
  int Count(int enttype)
  {
    int n = -1;
    vdm_DataFunGetNumEntities(df, enttype, &n);
    return n;
  }
  int Find(const std::string& name)
  {
    for (int i = 0; i < LibCount(df); ++i)
      if (LibName(df, i) == name) return i;
    return -1;
  }
  // The values of a dataset of integers (other types: the bytes as ints); a read past the
  // declared size fails the test.
  std::vector<int> Ints(int idst)
  {
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0, bytes = 0;
    vdm_DataFunInqDataset(df, idst, name, &lrec, &nrow, &ncol, &type);
    vsy_DataTypeSize(type, &bytes);
    const size_t words = (size_t(lrec > 0 ? lrec : 0) * size_t(bytes > 0 ? bytes : 4) + 3) / 4;
    std::vector<int> v(words + 2, -7);
    vdm_DataFunReadDataset(df, idst, v.data());
    EXPECT_EQ(v[words], -7) << name;
    EXPECT_EQ(v[words + 1], -7) << name;
    v.resize(words);
    return v;
  }
  int NodeLabel(int index)
  {
    int id = 0;
    vis_IdTranGetId(lib->nodeIds, index, &id);
    return id;
  }
  int ElemLabel(int index)
  {
    int id = 0;
    vis_IdTranGetId(lib->elemIds, index, &id);
    return id;
  }
  // The node labels of element e in the kit's order.
  std::vector<int> ElemNodeLabels(int e)
  {
    vis_Connect* c = nullptr;
    vdm_DataFunGetConnect(df, &c);
    int n = 0, nodes[2048];
    vis_ConnectElemNodeSize(c, e, &n);
    if (n > 2048) return {};
    vis_ConnectElemNode(c, e, &n, nodes);
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(NodeLabel(nodes[i]));
    return out;
  }
  int ElemAssoc(int type, int e)
  {
    int v = 0;
    vis_ConnectElemAssoc(lib->connect, type, 1, &e, &v);
    return v;
  }
  // The labels of the entities of set dataset name, or {-1} when absent.
  std::vector<int> SetLabels(const std::string& name, bool nodes)
  {
    const int idst = Find(name);
    if (idst < 0) return {-1};
    std::vector<int> out;
    for (int index : Ints(idst)) out.push_back(nodes ? NodeLabel(index) : ElemLabel(index));
    return out;
  }
};

// The byte after each dataset's opening delimiter line of a text file, after its six
// characters alone and, from the second dataset on, after its first three (blanks, no
// line end): a dataset of binary values (its number ends in "b") is passed over by
// the header lines and byte count its number line gives.
inline std::vector<size_t> UnvOpeningCuts(const std::string& text)
{
  std::vector<size_t> cuts;
  size_t at = 0;
  const auto next = [&](size_t from) {
    const size_t end = text.find('\n', from);
    return end == std::string::npos ? text.size() : end + 1;
  };
  const auto delimiter = [&](size_t from) {
    const size_t end = text.find_first_of("\r\n", from);
    return text.compare(from, end - from, "    -1") == 0;
  };
  while (at < text.size()) {
    if (!delimiter(at)) {
      at = next(at);
      continue;
    }
    size_t numberAt = next(at);
    while (numberAt < text.size() && delimiter(numberAt)) {
      at = numberAt;
      numberAt = next(at);
    }
    if (numberAt >= text.size()) break;
    if (!cuts.empty()) cuts.push_back(at + 3);
    cuts.push_back(at + 6);
    cuts.push_back(numberAt);
    const std::string number = text.substr(numberAt, next(numberAt) - numberAt);
    at = next(numberAt);
    if (number.size() > 6 && number[5] == 'b') {
      std::istringstream fields(number.substr(6));
      int order = 0, format = 0, lines = 0;
      long long bytes = 0;
      fields >> order >> format >> lines >> bytes;
      for (int k = 0; k < lines; ++k) at = next(at);
      at += size_t(bytes);
    }
    while (at < text.size() && !delimiter(at)) at = next(at);
    at = next(at);  // the closing delimiter
  }
  return cuts;
}

}  // namespace kittest
