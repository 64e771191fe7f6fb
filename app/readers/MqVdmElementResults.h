// Reads element and element-node results of the access layer's open kit library in
// global axes, through a model of its own that it loads on the first read and keeps
// until the layer deletes it (at the next open, at close). The values come as one flat
// float array, element after element (or node after node when averaged to the nodes).
#ifndef MQVDMELEMENTRESULTS_H
#define MQVDMELEMENTRESULTS_H

#include "KxString.h"

class KxFloatArray;
class MqVdmAccessLayer;
struct vdm_DataFun;
struct vdm_LMan;
struct vis_Connect;
struct vis_GridFun;
struct vis_IdTran;
struct vis_Model;
struct vis_RProp;
struct vis_State;
struct vsy_HashTable;

class MqVdmElementResults {
 public:
  MqVdmElementResults(MqVdmAccessLayer* layer, vdm_DataFun* dataFun);
  ~MqVdmElementResults();
  MqVdmElementResults(const MqVdmElementResults&) = delete;
  MqVdmElementResults& operator=(const MqVdmElementResults&) = delete;

  // Ends the own model and everything loaded; the next read loads again.
  void Clear();
  bool LoadModel();
  // False, recording nothing, when no dataset matches.
  bool ReadElementResult(const KxString& datasetName, KxFloatArray& values);
  bool ReadResultAtNodes(const KxString& datasetName, KxFloatArray& values);
  void LoadSystemState(vis_RProp* request);
  // The values the state delivers over all entities of the type.
  int CountValues(vis_State* state, vis_GridFun* gridFun, vis_Connect* connect, int entityType,
                  int childType);

 private:
  // The first steps of both reads: the dataset into the state, in global axes; its
  // entity type and subtype.
  bool LoadResult(const KxString& datasetName, int* entityType, int* subtype);
  int NumNodesOf(int element);

  MqVdmAccessLayer* m_pLayer;
  vdm_DataFun* m_pDataFun;
  vdm_LMan* m_pLMan = nullptr;
  vis_Model* m_pModel = nullptr;
  vis_Connect* m_pConnect = nullptr;
  vis_GridFun* m_pGridFun = nullptr;
  vsy_HashTable* m_pCoordSystems = nullptr;
  vsy_HashTable* m_pElemDataTable = nullptr;
  vis_IdTran* m_pElemSystemIds = nullptr;
  vis_State* m_pState = nullptr;
  vis_State* m_pSystemState = nullptr;
  vis_RProp* m_pResultRequest = nullptr;
};

#endif
