#pragma once
// Models for the Fluent case writer's tests: a connectivity built from nodes and elements in
// a model, the two unit cubes side by side that most cases start from, and a Fluent library
// reading a written file back.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "vdm/vdm_FLUENTLib.h"
#include "vis/vis_Connect.h"
#include "vis/vis_Model.h"

namespace kittest {

struct FluElement {
  int shape;
  std::vector<int> nodes;
  int feature = 1;
  int part = 0;
  int special = 0;
  int maxi = 0;
};

// A model holding one connectivity built from nodes and elements.
struct FluModelOf {
  vis_Connect* c = vis_ConnectBegin();
  vis_Model* m = vis_ModelBegin();
  FluModelOf(const std::vector<std::vector<double>>& xyz, const std::vector<FluElement>& elems,
             const std::map<int, std::string>& names = {})
  {
    vis_ConnectPre(c, 4);
    vis_ConnectDef(c, int(xyz.size()), int(elems.size()));
    for (size_t n = 0; n < xyz.size(); ++n) vis_ConnectSetCoordsdv(c, int(n) + 1, xyz[n].data());
    for (size_t k = 0; k < elems.size(); ++k) {
      const FluElement& e = elems[k];
      const int id = int(k) + 1;
      vis_ConnectSetTopology(c, id, e.shape, e.maxi, 0, 0);
      vis_ConnectSetElemNode(c, id, e.nodes.data());
      vis_ConnectSetElemAssoc(c, 0, id, e.feature);
      if (e.part) vis_ConnectSetElemAssoc(c, 3, id, e.part);
      if (e.special) vis_ConnectSetElemAssoc(c, 12, id, e.special);
    }
    for (const auto& [id, name] : names) vis_ConnectSetPartName(c, id, name.c_str());
    vis_ModelSetObject(m, 2080, c);
  }
  ~FluModelOf()
  {
    vis_ModelEnd(m);
    vis_ConnectEnd(c);
  }
};

// Corners of the unit cube (nodes 1-8, bottom then top, counter-clockwise seen from above)
// and of a second cube beside it in x (nodes 9-12 its far side).
inline const std::vector<std::vector<double>> kFluTwoCubes = {
    {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1},
    {1, 1, 1}, {0, 1, 1}, {2, 0, 0}, {2, 1, 0}, {2, 0, 1}, {2, 1, 1}};
inline const std::vector<int> kFluHexA = {1, 2, 3, 4, 5, 6, 7, 8};
inline const std::vector<int> kFluHexB = {2, 9, 10, 3, 6, 11, 12, 7};

// A library reading one file, ended at the end of the scope.
struct FluReadBack {
  vdm_FLUENTLib* p = vdm_FLUENTLibBegin();
  int error = 0;
  FluReadBack(const std::string& path, int flags = 0)
  {
    vdm_FLUENTLibSetFlags(p, flags);
    vdm_FLUENTLibOpen(p, 0, path.c_str(), 21);
    error = vdm_FLUENTLibError(p);
  }
  ~FluReadBack()
  {
    if (p->frame.open) vdm_FLUENTLibClose(p);
    vdm_FLUENTLibEnd(p);
  }
  int Count(int type)
  {
    int n = 0;
    vdm_FLUENTLibGetNumEntities(p, type, &n);
    return n;
  }
  vis_Connect* Mesh()
  {
    vis_Connect* c = nullptr;
    vdm_FLUENTLibGetConnect(p, &c);
    return c;
  }
  // Part name -> number of entries of its face (edge) set, for every face zone with a set.
  std::map<std::string, int> FaceSets(const char* kind)
  {
    std::map<std::string, int> out;
    int n = 0;
    vdm_FLUENTLibGetNumDatasets(p, &n);
    const std::string prefix = std::string("SET.ELEM.") + kind + ".T:";
    for (int i = 0; i < n; ++i) {
      char name[256] = "";
      int64_t lrec = 0;
      int nrow = 0, ncol = 0, type = 0;
      vdm_FLUENTLibInqDataset(p, i, name, &lrec, &nrow, &ncol, &type);
      if (std::string(name).rfind(prefix, 0) != 0) continue;
      char part[81] = "";
      vis_ConnectPartName(Mesh(), std::atoi(name + prefix.size()), part);
      out[part] = int(lrec / 2);
    }
    return out;
  }
  std::set<std::string> PartNames()
  {
    std::set<std::string> out;
    int n = 0;
    vis_ConnectNumPartName(Mesh(), &n);
    for (int k = 1; k <= n; ++k) {
      int id = 0;
      char name[81] = "";
      vis_ConnectGetPartName(Mesh(), k, &id, name);
      out.insert(name);
    }
    return out;
  }
};

}  // namespace kittest
