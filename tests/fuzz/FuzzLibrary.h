#pragma once
// Reads everything a kit file library lists through its operation table:
// every dataset of every level with its attributes and values. A listed
// dataset's record length was checked against the input's size, so the
// buffers stay within what the input allows.
#include "vdm/vdm_DataFun.h"

#include "FuzzKit.h"

#include <cstring>
#include <vector>

namespace fuzz {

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
