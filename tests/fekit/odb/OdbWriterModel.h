// Kit models for the tests of the output-database writer: a connectivity with element
// features, properties, plane kinds and user ids, the element property table, node and
// element sets, coordinate systems and a title, all owned by the model and ended with it.
#pragma once

#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_GProp.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_SProp.h"
#include "vis/vis_State.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_List.h"

#include <array>
#include <string>
#include <vector>

namespace odbtest {

struct WriterElem {
  int shape, maxi;
  int feature, pid, plane;
  std::vector<int> nodes;  // node indices
  int label;
  int maxj = 0, maxk = 0;
  int points = 0;  // integration points, 0: none given
};

class WriterModel {
 public:
  WriterModel() = default;
  ~WriterModel();
  WriterModel(const WriterModel&) = delete;
  WriterModel& operator=(const WriterModel&) = delete;

  // Node index i (from 1) gets the label, elements likewise.
  void Node(int label, float x, float y, float z) { nodes_.push_back({label, {x, y, z}}); }
  void Element(WriterElem e) { elems_.push_back(std::move(e)); }
  // Element properties, each kept under its id.
  vis_EProp* Property(int pid, int eclass);
  void NodeSet(int key, const std::string& name, const std::vector<int>& indices);
  void ElemSet(int key, const std::string& name, const std::vector<int>& indices);
  void CoordSys(int key, int type, std::array<float, 3> origin, std::array<float, 9> axes);
  void Title(const std::string& title) { title_ = title; }
  // The analysis kind of the model's solution property (none: the model has none).
  void Analysis(int kind) { analysis_ = kind; }
  // Builds the kit objects (once) and hands out the model.
  vis_Model* Model();
  vis_Connect* Connect() { return connect_; }
  vis_GridFun* GridFun() { return gridfun_; }

 private:
  struct NodeRow {
    int label;
    std::array<float, 3> xyz;
  };
  std::vector<NodeRow> nodes_;
  std::vector<WriterElem> elems_;
  std::string title_;
  int analysis_ = 0;
  vis_Model* model_ = nullptr;
  vis_Connect* connect_ = nullptr;
  vis_GridFun* gridfun_ = nullptr;
  vis_GProp* gprop_ = nullptr;
  vis_SProp* sprop_ = nullptr;
  vsy_List* sprops_ = nullptr;
  vsy_HashTable* eprops_ = vsy_HashTableBegin();
  vsy_HashTable* nodesets_ = vsy_HashTableBegin();
  vsy_HashTable* elemsets_ = vsy_HashTableBegin();
  vsy_HashTable* systems_ = vsy_HashTableBegin();
};

// The writer tests' model: two hexahedra, homogeneous shells with one to five section
// points, a composite shell, beams with and without a property, a truss (not written), a
// spring, a mass; named, unnamed and empty node and element sets; coordinate systems of
// types 1 to 4.
constexpr int kBigNodes = 28, kBigElems = 15;
void WriterBigModel(WriterModel& m);

// A result request and state of the writer's tests, ended with the case.
struct WriterState {
  vis_RProp* rp = vis_RPropBegin();
  vis_State* st = vis_StateBegin();
  WriterState(vis_GridFun* gf, int nument, int parent, int child, int dtype, int rtype, int id1,
              int id2)
  {
    vis_StateSetObject(st, 2070, gf);
    vis_StateDef(st, nument, parent, child, dtype);
    vis_RPropDef(rp, parent, child);
    vis_RPropSetType(rp, rtype);
    vis_RPropSetIds(rp, id1, id2, 0);
  }
  ~WriterState()
  {
    vis_StateEnd(st);
    vis_RPropEnd(rp);
  }
  WriterState(const WriterState&) = delete;
  WriterState& operator=(const WriterState&) = delete;
  void Set(int id, const std::vector<double>& values) { vis_StateSetDatadv(st, id, values.data()); }
  void Text(int type, const char* text) { vis_RPropSetValuec(rp, type, text); }
};

// n values from base, 0.5 apart.
std::vector<double> WriterValues(int n, double base);

}  // namespace odbtest
