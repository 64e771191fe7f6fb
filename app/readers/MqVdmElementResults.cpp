/*
 * Loads a model once, then for each read brings one named dataset into a shared state, turns it to
 * global axes and copies its values into the caller's array. Both public reads go through
 * LoadResult, which overwrites m_pState, so the contents of that state last only until the next
 * read. CountValues sizes the array before any value is copied, and the copy loops step by the
 * same product so that their offsets agree with it. Clear ends the kit objects and returns to the
 * unloaded state.
 */
#include "MqVdmElementResults.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "KxArray.h"
#include "MqVdmAccessLayer.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_LMan.h"
#include "vis/vis_Connect.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_Model.h"
#include "vis/vis_RProp.h"
#include "vis/vis_State.h"
#include "vsy/vsy_HashTable.h"

MqVdmElementResults::MqVdmElementResults(MqVdmAccessLayer* layer, vdm_DataFun* dataFun)
    : m_pLayer(layer), m_pDataFun(dataFun)
{}

MqVdmElementResults::~MqVdmElementResults()
{
  Clear();
}

void MqVdmElementResults::Clear()
{
  // The loader is created before the other kit objects, so a null m_pLMan means there is nothing
  // to end. The state goes before the grid function that was set on it, and the loader goes last.
  if (m_pLMan) {
    if (m_pResultRequest) vis_RPropEnd(m_pResultRequest);
    if (m_pState) vis_StateEnd(m_pState);
    if (m_pSystemState) vis_StateEnd(m_pSystemState);
    if (m_pElemSystemIds) vis_IdTranEnd(m_pElemSystemIds);
    if (m_pGridFun) vis_GridFunEnd(m_pGridFun);
    if (m_pModel) {
      vis_ModelDelete(m_pModel);
      vis_ModelEnd(m_pModel);
    }
    vdm_LManEnd(m_pLMan);
  }
  // The connectivity and the two hash tables were looked up in the model, not begun here, so they
  // are only forgotten. Nulling the rest makes a second Clear harmless.
  m_pLMan = nullptr;
  m_pModel = nullptr;
  m_pConnect = nullptr;
  m_pGridFun = nullptr;
  m_pCoordSystems = m_pElemDataTable = nullptr;
  m_pElemSystemIds = nullptr;
  m_pState = m_pSystemState = nullptr;
  m_pResultRequest = nullptr;
}

bool MqVdmElementResults::LoadModel()
{
  Clear();
  m_pLMan = vdm_LManBegin();
  if (!m_pLMan) return false;
  m_pModel = vis_ModelBegin();
  if (!m_pModel) return false;
  vdm_LManSetObject(m_pLMan, 6003, m_pDataFun);
  vdm_LManLoadModel(m_pLMan, m_pModel);
  void* object = nullptr;
  vis_ModelGetObject(m_pModel, 2080, &object);
  m_pConnect = static_cast<vis_Connect*>(object);
  int n = 0;
  if (m_pConnect) vis_ConnectNumber(m_pConnect, 4, &n);
  m_pGridFun = vis_GridFunBegin();
  if (m_pGridFun && m_pConnect) vis_ConnectGridFun(m_pConnect, m_pGridFun);
  vis_ModelGetHashTable(m_pModel, 2100, &m_pCoordSystems);
  vis_ModelGetHashTable(m_pModel, 2540, &m_pElemDataTable);
  m_pElemSystemIds = vis_IdTranBegin();
  // Kit element indexes start at 1 and the array at 0, so element 1 gets ids[0]. With no elements
  // the table is begun but not defined.
  if (m_pElemSystemIds && n > 0 && m_pConnect) {
    vis_IdTranDef(m_pElemSystemIds, n);
    std::vector<int> ids(size_t(n), 0);
    vis_ConnectElemAssocArray(m_pConnect, 4, ids.data());
    for (int e = 0; e < n; e++) vis_IdTranSetId(m_pElemSystemIds, e + 1, ids[size_t(e)]);
  }
  m_pState = vis_StateBegin();
  if (m_pState) {
    vis_StatePre(m_pState, 4);
    vis_StateSetObject(m_pState, 2070, m_pGridFun);
  }
  m_pResultRequest = vis_RPropBegin();
  // True does not promise every object: the connectivity, state or request can still be null, so
  // LoadResult tests those three before it uses them.
  return true;
}

int MqVdmElementResults::NumNodesOf(int element)
{
  int nodes = 0;
  if (m_pConnect) vis_ConnectElemNodeSize(m_pConnect, element, &nodes);
  return nodes;
}

void MqVdmElementResults::LoadSystemState(vis_RProp* request)
{
  m_pLayer->LoadRotationAngles(m_pLMan, m_pSystemState, request);
}

bool MqVdmElementResults::LoadResult(const KxString& datasetName, int* entityType, int* subtype)
{
  // m_pLMan doubles as the loaded flag, so the model is loaded on the first read and again after
  // Clear.
  if (!m_pLMan && !LoadModel()) return false;
  int index = -1;
  vdm_Dataset* dataset = m_pLayer->FindDataset(datasetName, &index);
  if (!dataset || !m_pState || !m_pResultRequest || !m_pConnect) return false;
  vdm_DatasetGetEntType(dataset, entityType, subtype);
  vis_RPropDef(m_pResultRequest, *entityType, *subtype);
  vis_RPropSetDatasetIndex(m_pResultRequest, index);
  MqVdmAccessLayer::TakeKitErrorMessage(nullptr);
  vdm_LManLoadState(m_pLMan, m_pState, m_pResultRequest);
  if (m_pLayer->FailedKitRead("MqVdmElementResults::LoadResult()", datasetName)) return false;
  vis_StateSetDerive(m_pState, 2);
  vis_StateSetSection(m_pState, 0);
  const MqVdmSystems systems = {m_pGridFun, m_pCoordSystems, m_pElemDataTable, m_pElemSystemIds};
  m_pLayer->TurnToGlobal(m_pState, 2, systems, m_pLMan, m_pResultRequest, &m_pSystemState);
  return true;
}

int MqVdmElementResults::CountValues(vis_State* state, vis_GridFun*, vis_Connect* connect,
                                     int entityType, int childType)
{
  int c = 0, n = 0;
  vis_StateGetDeriveNum(state, &c);
  int numEntities = 0, parent = 0, child = 0, dataType = 0;
  vis_StateGetDef(state, &numEntities, &parent, &child, &dataType);
  if (connect) vis_ConnectNumber(connect, entityType, &n);
  n = std::min(n, numEntities);
  long long total = 0;
  for (int i = 1; i <= n; i++) {
    int values = 0, points = 0, sections = 0;
    vis_StateDataNum(state, i, &values, &points, &sections);
    const int k = childType == 1 ? NumNodesOf(i) : 1;
    // An element-node result with 4 nodes, 1 section and 6 components adds 4 times 1 times 6, or
    // 24; any other child type counts one place per entity, giving 6. The cast makes the product
    // 64-bit from its first factor.
    total += (long long)k * sections * c;
  }
  // -1 marks a total too large for an int; both reads turn it into false.
  return total > INT_MAX ? -1 : int(total);
}

bool MqVdmElementResults::ReadElementResult(const KxString& datasetName, KxFloatArray& values)
{
  int entityType = 0, subtype = 0;
  if (!LoadResult(datasetName, &entityType, &subtype)) return false;
  int c = 0, n = 0;
  vis_StateGetDeriveNum(m_pState, &c);
  vis_ConnectNumber(m_pConnect, 4, &n);
  int numEntities = 0, parent = 0, child = 0, dataType = 0;
  vis_StateGetDef(m_pState, &numEntities, &parent, &child, &dataType);
  n = std::min(n, numEntities);
  const int total = CountValues(m_pState, m_pGridFun, m_pConnect, entityType, subtype);
  // Returning before Free leaves the caller's array as it was, while a total of 0 succeeds with an
  // emptied array.
  if (total < 0) return false;
  values.Free();
  if (total > 0 && !values.Alloc(total, -1, true)) return false;
  int most = 0, points = 0, mostSections = 0;
  vis_StateDataDims(m_pState, &most, &points, &mostSections);
  std::vector<float> scratch(size_t(std::max(most, 1)), 0.0f);
  long long p = 0;
  for (int e = 1; e <= n; e++) {
    int count = 0, nodes = 0, sections = 0;
    vis_StateDataNum(m_pState, e, &count, &nodes, &sections);
    const int k = subtype == 1 ? NumNodesOf(e) : 1;
    // The room reserved for this element by the formula of CountValues. p advances by it whatever
    // the kit delivers, so a short element does not shift the ones after it.
    const long long w = (long long)k * sections * c;
    // What the element delivers, cut to the room it was counted for.
    if (scratch.size() < size_t(std::max(count, 0))) scratch.resize(size_t(count));
    std::fill(scratch.begin(), scratch.end(), 0.0f);
    if (count > 0) vis_StateData(m_pState, 1, &e, scratch.data());
    // The model is the layer's, its elements in the same order.
    const std::vector<int>& quads = m_pLayer->GetRowOrderQuads();
    // binary_search needs the quad list in ascending order. The reorder runs only when the
    // delivered length equals the reserved one.
    if (subtype == 1 && count == w && std::binary_search(quads.begin(), quads.end(), e))
      MqVdmAccessLayer::StateValuesToProgramQuad9(nodes, sections, scratch.data(), count);
    // With w = 12 and count = 8, 8 floats are copied and the loop below writes 4 zeros; with count
    // = 16 the last 4 are dropped. The total - p limit keeps the copy inside the array.
    const long long copy = std::min<long long>(w, std::min<long long>(count, total - p));
    if (copy > 0) std::memcpy(values.GetData() + p, scratch.data(), size_t(copy) * sizeof(float));
    for (long long q = std::max<long long>(copy, 0); q < w && p + q < total; q++)
      values[int(p + q)] = 0.0f;
    p += w;
  }
  return true;
}

bool MqVdmElementResults::ReadResultAtNodes(const KxString& datasetName, KxFloatArray& values)
{
  int entityType = 0, subtype = 0;
  if (!LoadResult(datasetName, &entityType, &subtype)) return false;
  int n = 0, c = 0;
  vis_ConnectNumber(m_pConnect, 1, &n);
  vis_StateGetDeriveNum(m_pState, &c);
  int numEntities = 0, parent = 0, child = 0, dataType = 0;
  vis_StateGetDef(m_pState, &numEntities, &parent, &child, &dataType);
  // This state belongs to the call, so each return below ends it.
  vis_State* nodes = vis_StateBegin();
  if (!nodes || n < 1) {
    vis_StateEnd(nodes);
    return false;
  }
  // The node state holds what the result holds (the kit maps only between states of
  // one data type).
  vis_StateDef(nodes, n, 1, 0, dataType);
  vis_StateSetParami(nodes, 7, 8);
  vis_StateSetObject(nodes, 2070, m_pGridFun);
  vis_StateSetDerive(nodes, dataType);
  vis_StateMap(nodes, m_pState, nullptr);
  vis_StateSetSection(nodes, 0);
  int most = 0, points = 0, mostSections = 0;
  vis_StateDataDims(nodes, &most, &points, &mostSections);
  const int total = CountValues(nodes, m_pGridFun, m_pConnect, 1, 0);
  values.Free();
  if (total < 0 || (total > 0 && !values.Alloc(total, -1, true))) {
    vis_StateEnd(nodes);
    return false;
  }
  std::vector<float> scratch(size_t(std::max(most, 1)), 0.0f);
  long long p = 0;
  for (int i = 1; i <= n && p < total; i++) {
    int count = 0, pts = 0, sections = 0;
    vis_StateDataNum(nodes, i, &count, &pts, &sections);
    if (scratch.size() < size_t(std::max(count, 0))) scratch.resize(size_t(count));
    std::fill(scratch.begin(), scratch.end(), 0.0f);
    if (count > 0) vis_StateData(nodes, 1, &i, scratch.data());
    // With 1 section and 3 components per node, node 5 starts at p = 12. The limit keeps the last
    // writes in bounds.
    const long long w = std::min<long long>((long long)sections * c, total - p);
    for (long long q = 0; q < w; q++)
      values[int(p + q)] = q < (long long)scratch.size() ? scratch[size_t(q)] : 0.0f;
    p += w;
  }
  vis_StateEnd(nodes);
  return true;
}
