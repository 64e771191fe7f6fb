#include "OdbWriterModel.h"

namespace odbtest {
namespace {

void WriterEndTable(vsy_HashTable* t, void (*end)(void*))
{
  if (!t) return;
  vsy_HashTableForEach(t, end);
  vsy_HashTableEnd(t);
}

}  // namespace

WriterModel::~WriterModel()
{
  vis_ModelEnd(model_);
  WriterEndTable(eprops_, [](void* o) { vis_EPropEnd(static_cast<vis_EProp*>(o)); });
  WriterEndTable(nodesets_, [](void* o) { vis_IdTranEnd(static_cast<vis_IdTran*>(o)); });
  WriterEndTable(elemsets_, [](void* o) { vis_IdTranEnd(static_cast<vis_IdTran*>(o)); });
  WriterEndTable(systems_, [](void* o) { vis_CoordSysEnd(static_cast<vis_CoordSys*>(o)); });
  vis_GPropEnd(gprop_);
  vsy_ListEnd(sprops_);
  vis_SPropEnd(sprop_);
  vis_GridFunEnd(gridfun_);
  vis_ConnectEnd(connect_);
}

vis_EProp* WriterModel::Property(int pid, int eclass)
{
  vis_EProp* ep = vis_EPropBegin();
  vis_EPropDef(ep, eclass);
  vis_EPropSetId(ep, pid);
  vsy_HashTableInsert(eprops_, pid, ep);
  return ep;
}

namespace {

void ModelKitSet(vsy_HashTable* table, int key, const std::string& name,
                 const std::vector<int>& indices)
{
  vis_IdTran* t = vis_IdTranBegin();
  for (int i : indices) vis_IdTranAddId(t, i);
  if (!name.empty()) vis_IdTranSetName(t, name.c_str());
  vsy_HashTableInsert(table, key, t);
}

}  // namespace

void WriterModel::NodeSet(int key, const std::string& name, const std::vector<int>& indices)
{
  ModelKitSet(nodesets_, key, name, indices);
}

void WriterModel::ElemSet(int key, const std::string& name, const std::vector<int>& indices)
{
  ModelKitSet(elemsets_, key, name, indices);
}

void WriterModel::CoordSys(int key, int type, std::array<float, 3> origin,
                           std::array<float, 9> axes)
{
  vis_CoordSys* cs = vis_CoordSysBegin();
  vis_CoordSysDef(cs, type);
  vis_CoordSysSetOriginTriad(cs, origin.data(), axes.data());
  vis_CoordSysSetId(cs, key);
  vsy_HashTableInsert(systems_, key, cs);
}

vis_Model* WriterModel::Model()
{
  if (model_) return model_;
  connect_ = vis_ConnectBegin();
  vis_ConnectPre(connect_, 4);
  vis_ConnectDef(connect_, int(nodes_.size()), int(elems_.size()));
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const int n = int(i) + 1;
    vis_ConnectSetCoords(connect_, n, nodes_[i].xyz.data());
    vis_ConnectSetNodeAssoc(connect_, 10, n, nodes_[i].label);
  }
  for (std::size_t i = 0; i < elems_.size(); ++i) {
    const int e = int(i) + 1;
    const WriterElem& w = elems_[i];
    vis_ConnectSetTopology(connect_, e, w.shape, w.maxi, w.maxj, w.maxk);
    vis_ConnectSetElemNode(connect_, e, w.nodes.data());
    vis_ConnectSetElemAssoc(connect_, 0, e, w.feature);
    vis_ConnectSetElemAssoc(connect_, 2, e, w.pid);
    vis_ConnectSetElemAssoc(connect_, 25, e, w.plane);
    vis_ConnectSetElemAssoc(connect_, 10, e, w.label);
    if (w.points) vis_ConnectSetNumEIP(connect_, e, w.points);
  }
  vis_ConnectKernel(connect_, 0);
  gridfun_ = vis_GridFunBegin();
  vis_ConnectGridFun(connect_, gridfun_);
  model_ = vis_ModelBegin();
  vis_ModelSetObject(model_, VIS_CONNECT, connect_);
  if (!title_.empty()) {
    gprop_ = vis_GPropBegin();
    vis_GPropSetValuec(gprop_, 3, title_.c_str());
    vis_ModelSetObject(model_, 2674, gprop_);
  }
  if (analysis_) {
    sprop_ = vis_SPropBegin();
    vis_SPropDef(sprop_, 0);
    vis_SPropSetValuei(sprop_, 0, analysis_);
    sprops_ = vsy_ListBegin();
    vsy_ListAppend(sprops_, sprop_);
    vis_ModelSetList(model_, 2280, sprops_);
  }
  vis_ModelSetHashTable(model_, 2300, eprops_);
  vis_ModelSetHashTable(model_, 2113, nodesets_);
  vis_ModelSetHashTable(model_, 2114, elemsets_);
  vis_ModelSetHashTable(model_, 2100, systems_);
  return model_;
}

void WriterBigModel(WriterModel& m)
{
  m.Title("writer model");
  // Hexahedra 1 and 2 on nodes 1-12 (labels 101-112).
  const float hex[12][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1},
                            {1, 1, 1}, {0, 1, 1}, {0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}};
  for (int i = 0; i < 12; ++i) m.Node(101 + i, hex[i][0], hex[i][1], hex[i][2]);
  m.Element({7, 2, 1, 1, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 1001});
  m.Element({7, 2, 1, 1, 0, {5, 6, 7, 8, 9, 10, 11, 12}, 1002});
  // Shell nodes 13-16 (labels 201-204) carry every shell.
  m.Node(201, 5, 0, 0);
  m.Node(202, 6, 0, 0);
  m.Node(203, 6, 1, 0);
  m.Node(204, 5, 1, 0);
  for (int n = 1; n <= 5; ++n) {
    vis_EProp* ep = m.Property(10 + n, 2);
    vis_EPropSetValuei(ep, 89, 0);
    vis_EPropSetValuei(ep, 96, 1);
    vis_EPropSetValuei(ep, 100, n);
    vis_EPropSetValued(ep, 7, 0.1 * n);
    m.Element({3, 2, 2, 10 + n, 0, {13, 14, 15, 16}, 2000 + n});
  }
  vis_EProp* composite = m.Property(20, 2);
  vis_EPropSetValuei(composite, 89, 2);
  vis_EPropSetValuei(composite, 96, 2);
  const double thick[2] = {0.1, 0.3};
  const int mats[2] = {0, 3}, points[2] = {2, 3};
  vis_EPropSetValuedv(composite, 97, thick);
  vis_EPropSetValueiv(composite, 99, mats);
  vis_EPropSetValueiv(composite, 100, points);
  m.Element({3, 2, 2, 20, 0, {13, 14, 15, 16}, 2010});
  // Beams (nodes 17-19, labels 301-303): one with a property, one without.
  m.Node(301, 0, 5, 0);
  m.Node(302, 1, 5, 0);
  m.Node(303, 2, 5, 0);
  vis_EProp* beam = m.Property(30, 4);
  const double p1[4] = {0.5, 0.25, 0.5, 0.25}, p4[4] = {-0.5, -0.25, -0.5, -0.25};
  vis_EPropSetValuedv(beam, 30, p1);
  vis_EPropSetValuedv(beam, 33, p4);
  m.Element({1, 2, 4, 30, 0, {17, 18}, 3001});
  m.Element({1, 2, 4, 31, 0, {18, 19}, 3002});
  // A truss, a spring and a mass.
  m.Element({1, 2, 5, 40, 0, {17, 19}, 4001});
  m.Element({1, 2, 9, 50, 0, {1, 17}, 5001});
  m.Element({0, 1, 13, 60, 0, {19}, 6001});
  // A second hexahedron property after the others: group numbers follow first appearance.
  vis_EProp* solid = m.Property(1, 1);
  vis_EPropSetValuei(solid, 0, 7);
  m.Element({7, 2, 1, 2, 0, {1, 2, 3, 4, 5, 6, 7, 8}, 1003});
  // A nine-node shell (nodes 20-28, labels 401-409, row by row), whose node order in the
  // database differs from the kit's.
  for (int i = 0; i < 9; ++i) m.Node(401 + i, float(i % 3), float(i / 3), 10.0f);
  m.Element({3, 3, 2, 70, 0, {20, 21, 22, 23, 24, 25, 26, 27, 28}, 7001, 3});

  m.NodeSet(1, "TOP", {9, 10, 11, 12});
  m.NodeSet(2, "", {13, 14});
  m.NodeSet(3, "EMPTY", {});
  m.ElemSet(1, "SHELLS", {3, 4, 5, 6, 7, 8});
  m.ElemSet(4, "", {9, 10});
  m.ElemSet(5, "NONE", {});
  const std::array<float, 9> rotated = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  m.CoordSys(1, 1, {1, 2, 3}, rotated);
  m.CoordSys(2, 2, {0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1});
  m.CoordSys(3, 3, {0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1});
  m.CoordSys(4, 4, {0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1});
}

std::vector<double> WriterValues(int n, double base)
{
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(base + 0.5 * i);
  return v;
}

}  // namespace odbtest
