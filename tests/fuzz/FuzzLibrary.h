#pragma once
// Reads everything a kit file library lists through its operation table:
// every dataset of every level with its attributes and values. A listed
// dataset's record length was checked against the input's size, so the
// buffers stay within what the input allows.
#include "vdm/vdm_DataFun.h"
#include "vis/vis_Connect.h"

#include "FuzzKit.h"

#include <cstring>
#include <vector>

namespace fuzz {

// Two grids (user ids 1 and id2) joined by line element 1: the model a caller may hand
// a result library.
inline vis_Connect* TwoGridLine(int id2)
{
  vis_Connect* c = vis_ConnectBegin();
  vis_ConnectDef(c, 2, 1);
  const float a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
  vis_ConnectSetCoords(c, 1, a);
  vis_ConnectSetCoords(c, 2, b);
  vis_ConnectSetNodeAssoc(c, VIS_USERID, 1, 1);
  vis_ConnectSetNodeAssoc(c, VIS_USERID, 2, id2);
  const int line[2] = {1, 2};
  vis_ConnectSetTopology(c, 1, 1, 2, 0, 0);
  vis_ConnectSetElemNode(c, 1, line);
  vis_ConnectSetElemAssoc(c, VIS_USERID, 1, 1);
  return c;
}

inline void ReadAllDatasets(vdm_DataFun* df, size_t inputsize, int depth = 0)
{
  int n = 0;
  vdm_DataFunGetNumDatasets(df, &n);
  for (int i = 0; i < n; ++i) {
    char name[256];
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0, na = 0;
    vdm_DataFunInqDataset(df, i, name, &lrec, &nrow, &ncol, &type);
    Require(std::strlen(name) < 256);
    vdm_DataFunGetNumAttributes(df, i, &na);
    for (int k = 0; k < na; ++k) {
      char aname[256];
      int len = 0, atype = 0;
      vdm_DataFunInqAttribute(df, i, k, aname, &len, &atype);
      std::vector<unsigned char> value(size_t(len) * 8 + 8);
      vdm_DataFunGetAttVal(df, i, k, value.data());
    }
    if (type == 0) {
      vdm_DataFunLibDataset(df, 1, i);
      if (vdm_DataFunError(df) == 0 && depth < 80) {
        ReadAllDatasets(df, inputsize, depth + 1);
        vdm_DataFunLibDataset(df, 2, 0);
      }
      continue;
    }
    Require(lrec >= 0 && lrec <= int64_t(inputsize));
    std::vector<unsigned char> values(size_t(lrec) * 16 + 16);
    vdm_DataFunReadDataset(df, i, values.data());
    vdm_DataFunError(df);
  }
}

}  // namespace fuzz
