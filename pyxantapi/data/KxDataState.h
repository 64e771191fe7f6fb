// One loaded state of a database (a time step, mode or load case): the FEM models loaded
// for it, and the questions the display asks about one state as a whole: its parts
// counted across models, per-part results for a part item, value ranges, boxes, totals
// and displacement scaling.
//
// The database keeps its states in a counting array; frames hold further references,
// which is how the database tells whether anybody still needs a state.
#ifndef KXDATASTATE_H
#define KXDATASTATE_H

#include "KxOTemplateArray.h"  // the models are a counting pointer array
#include "KxObject.h"          // base class

class KxBoundingBox;
class KxDataFEMGeometry;
class KxDataFEMModel;
class KxDataFEMPart;
class KxDataPartDisplacements;
class KxDataPartElementResult;
class KxDataPartScalarResult;
class KxDataPartVectorResult;
class KxDataPartVisibilityResult;
class KxFloatRangeID;
class KxMatrix4;
class KxDataStateInfo;
class KxDatabase;
class KxIntArray;
class KxIntCoord2D;
class KxIntPairArray;
class KxPartItem;

class KxDataFEMModelRCArray : public KxAEX<KxDataFEMModel*, KxARC<KxDataFEMModel*>, KxADP*,
                                           KxANP<KxDataFEMModel*, KxADP*>> {};

class KxDataState : public KxRefCountClass {
 public:
  KxDataState();

  // -1 for null.
  static int GetIDOf(const KxDataState* state) { return state ? state->m_iID : -1; }
  int GetID() const { return m_iID; }
  void SetID(int id) { m_iID = id; }
  // Set by the database's state array.
  KxDatabase* m_pParent = nullptr;
  KxDatabase* GetDatabase() const { return m_pParent; }

  // ---- models (slots may be empty; lookups return the first match)
  int GetNumModels() const { return m_apModels.GetSize(); }
  KxDataFEMModel* GetModelAt(int index) const { return m_apModels.GetAt(index); }
  KxDataFEMModel* GetModel(int modelID) const;
  int GetModelIndex(int modelID) const;
  // Takes a reference; the index, or -1 when the array cannot grow.
  int AddModel(KxDataFEMModel* model);
  void SetModelAt(int index, KxDataFEMModel* model);
  // False for an empty slot.
  bool RemoveModelAt(int index);
  // Releases the models at and above n; new slots are empty.
  bool SetNumModels(int n);
  // Appends the ID of every model (duplicates kept).
  void GetModelIDs(KxIntArray& ids) const;
  // Adds the geometry ID of every chosen model (null filter: all) that has a geometry,
  // each once.
  void GetGeometryIDs(KxIntArray& ids, const KxIntArray* modelIDs) const;
  KxDataFEMGeometry* GetFEMGeometry(int geometryID) const;
  // The metadata's state record with this state's ID; null without one.
  KxDataStateInfo* GetStateInfo() const;

  // ---- parts counted across models
  //
  // Parts are numbered over the chosen models (all in array order, or those of a model-ID
  // filter in the filter's order: an ID without a model contributes nothing, an ID named
  // twice counts twice) and, within a model, over its geometry's parts in order.
  int GetNumParts(const KxIntArray* modelIDs) const;
  // The model holding part n and the part's index in its geometry; false when n is not
  // below the total.
  bool FindPart(int n, const KxIntArray* modelIDs, KxDataFEMModel** model, int* localIndex) const;
  KxDataFEMModel* GetModelOfPart(int n, const KxIntArray* modelIDs) const;
  KxDataFEMPart* GetPart(int n, const KxIntArray* modelIDs) const;
  // Resets the item; for an existing part n fills state ID, model ID, geometry ID and part
  // ID. False when there is no such part.
  bool GetPartItem(KxPartItem& item, int n, const KxIntArray* modelIDs) const;

  // ---- per-part results of a part item (its model ID and part ID); null when the model,
  // the part, the result or the result's entry for the part is missing
  KxDataPartScalarResult* GetPartScalarResult(const KxPartItem& item,
                                              const KxIntCoord2D& key) const;
  KxDataPartVectorResult* GetPartVectorResult(const KxPartItem& item,
                                              const KxIntCoord2D& key) const;
  KxDataPartElementResult* GetPartElementResult(const KxPartItem& item,
                                                const KxIntCoord2D& key) const;
  KxDataPartDisplacements* GetPartDisplacements(const KxPartItem& item, int displacementID) const;
  KxDataPartVisibilityResult* GetPartVisibilityResult(const KxPartItem& item,
                                                      int visibilityID) const;
  // The part's matrix of the transformation result; null also when the result holds no
  // matrix for the part.
  const KxMatrix4* GetPartTransformation(const KxPartItem& item, int transformationID) const;

  // ---- summaries over models (model ID -1: all): reset the output, merge every chosen
  // model's range and answer whether the output is valid
  bool GetScalarRange(int modelID, const KxIntCoord2D& key, KxFloatRangeID& out, int mode) const;
  bool GetVectorRange(int modelID, const KxIntCoord2D& key, KxFloatRangeID& out) const;
  bool GetDisplacementRange(int modelID, int displacementID, KxFloatRangeID& out) const;
  // Resets the output and adds every model's box; true when the state has a model.
  bool GetBoundingBox(KxBoundingBox& out, int displacementID, int transformationID) const;
  // Forwards to every model; false when a model could not rescale a part.
  bool SetDisplacementScaleFactor(float factor, int displacementID, const KxIntCoord2D& key);

  // ---- summaries over the models' geometries (models without geometry add 0)
  int GetNumNodes() const;
  int GetNumElements() const;
  int GetConnectivityLength() const;
  // Asks every model to drop the results not in use; the number removed in all.
  int DeleteUnusedResults(const KxIntPairArray& scalarKeys, const KxIntPairArray& vectorKeys);

 protected:
  // Releases every model.
  ~KxDataState() override;

 private:
  // The model of a part item and the part's index in its geometry; null when missing.
  KxDataFEMModel* FindItemPart(const KxPartItem& item, int* partIndex) const;

  int m_iID = -1;
  KxDataFEMModelRCArray m_apModels;
};

class KxDataStateRCArray : public KxAEX<KxDataState*, KxARC<KxDataState*>, KxDatabase*,
                                        KxAP<KxDataState*, KxDatabase*>> {};

#endif
