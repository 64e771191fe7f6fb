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
    vis_ConnectSetTopology(connect_, e, w.shape, w.maxi, w.maxj, 0);
    vis_ConnectSetElemNode(connect_, e, w.nodes.data());
    vis_ConnectSetElemAssoc(connect_, 0, e, w.feature);
    vis_ConnectSetElemAssoc(connect_, 2, e, w.pid);
    vis_ConnectSetElemAssoc(connect_, 25, e, w.plane);
    vis_ConnectSetElemAssoc(connect_, 10, e, w.label);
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
  vis_ModelSetHashTable(model_, 2300, eprops_);
  vis_ModelSetHashTable(model_, 2113, nodesets_);
  vis_ModelSetHashTable(model_, 2114, elemsets_);
  vis_ModelSetHashTable(model_, 2100, systems_);
  return model_;
}

}  // namespace odbtest
