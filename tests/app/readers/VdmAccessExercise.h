#pragma once
// Opens an exchange file through the access layer and reads everything it offers in every
// form: each dataset as integers, floats and vectors, its attributes and result name, each
// result over all entities, at user ids with offsets and averaged to the nodes, and the
// model's queries. Shared by the truncated-copies test and the fuzz target, which check
// that whatever the file holds, every read either succeeds whole or fails clearly.
#include <functional>
#include <string>

#include "KxArray.h"
#include "MqVdmAccessLayer.h"
#include "VdmResultInfo.h"
#include "../../fekit/KitExchangeLibrary.h"

namespace vdmtest {

struct VdmExerciseResult {
  bool opened = false;
  int datasets = 0;
  int resultsRead = 0;
};

// check(values, offsets, ids) is called after every successful read with offsets.
inline VdmExerciseResult VdmExercise(
    const std::string& path,
    const std::function<void(const KxFloatArray&, const KxIntArray&, int)>& check)
{
  VdmExerciseResult out;
  MqVdmAccessLayer layer;
  kittest::KitTestLibrary* lib = kittest::KitTestLibraryBegin();
  kittest::KitExchangeLibraryDataFun(lib, layer.GetDataFun());
  out.opened = layer.Open(55, KxString(path.c_str()));
  if (out.opened) {
    out.datasets = layer.GetNumDatasets();
    int nodes = 0, elements = 0, elementNodes = 0;
    KxIntArray shapes, list, ints, offsets, parts;
    layer.ReadModelSizes(&nodes, &elements, &elementNodes, shapes);
    layer.GetElementPartIds(parts);
    for (int e = 0; e < elements && e < 8; ++e) {
      layer.GetElementNodes(e, list);
      int n = 0, f = 0, d = 0;
      layer.GetElementCounts(e, &n, &f, &d);
      layer.GetPartName(e < parts.GetCount() ? parts[e] : e);
    }
    KxIntArray userIds;
    for (int id : {101, 116, 21, 24, -1, 999}) userIds.Add(id);
    for (int i = 0; i < out.datasets && i < 64; ++i) {
      const KxString name = layer.GetDatasetName(i);
      KxFloatArray floats, values;
      KxVectorArray vectors;
      layer.ClearError();
      layer.ReadArrayDataset(name, ints);
      layer.ReadArrayDataset(name, floats);
      layer.ReadArrayDataset(name, vectors);
      int type = 0;
      delete[] layer.GetAttributeValue(name, u"Contents", &type);
      float f = 0;
      layer.GetAttributeFloat(name, u"Time", &f);
      layer.GetResultName(name);
      layer.ReadElementNodeResultAtNodes(name, values);
      VdmResultInfo info;
      info.sDatasetName = name;
      info.sContent = name;
      for (int form = 0; form < 3; ++form) {
        layer.ClearError();
        const bool user = form == 1;
        if (layer.ReadResult(-1, info, nullptr, values, user ? &userIds : nullptr, &offsets, user,
                             form == 2)) {
          ++out.resultsRead;
          if (check) check(values, offsets, user ? userIds.GetCount() : -1);
        }
      }
    }
  }
  layer.Close();
  kittest::KitTestLibraryEnd(lib);
  return out;
}

}  // namespace vdmtest
