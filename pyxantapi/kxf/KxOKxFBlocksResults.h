#pragma once
// The KxF blocks that hold values: result fields ("*RESULTS"), results at points of their
// own ("*POSITIONRESULTS" and the per-step "*PYXANTPOSITIONRESULT"), and rigid
// transformations of parts ("*TRANSFORMATIONS", "*TRANSFORMATIONRESULT").
#include "KxMatrix4.h"          // the transformation items hold matrices by value
#include "KxOKxFBlocksSteps.h"  // the step base and its records

// ------------------------------------------------------------------ result field

// Mapping types of a result block: what one value is attached to.
enum KxFResultMapping {
  KXF_PER_NODE = 0,
  KXF_PER_ELEMENT = 1,
  KXF_PER_FACE = 2,
  KXF_PER_ELEMENT_NODE = 3,
  KXF_PER_ELEMENT_FACE = 4,
  KXF_PER_ELEMENT_FACE_NODE = 5
};

// The block mapping of the library's result mapping, which query item kinds number alike
// (1 node, 2 element, 3 element node, 4 element face, 5 element face node, 6 face); -1
// for one a block cannot hold.
inline int KxFResultMappingOf(int mapping)
{
  switch (mapping) {
    case 1:
      return KXF_PER_NODE;
    case 2:
      return KXF_PER_ELEMENT;
    case 3:
      return KXF_PER_ELEMENT_NODE;
    case 4:
      return KXF_PER_ELEMENT_FACE;
    case 5:
      return KXF_PER_ELEMENT_FACE_NODE;
    case 6:
      return KXF_PER_FACE;
    default:
      return -1;
  }
}

// "*RESULTS": scalars (dimension 1) or vectors (dimension 3), optionally with the ID of
// the node or element each belongs to.
class KxFResultBlock : public KxFBlock {
 public:
  KxFResultBlock(KxFParser* parser, int id);
  ~KxFResultBlock() override;

  KxString GetInfoText() override;
  // Per-node and per-element blocks need their node or element block.
  bool CheckReferences() override;
  bool ParseBlock() override;
  // A binary block's value count is checked against its data section before anything
  // is allocated (1105 when the section is too short).
  bool ReadBlock() override;
  bool WriteBlock() override;
  int GetNumItems() override { return GetNumResults(); }
  void FreeBlock() override;

  void SetDimension(int dimension) { m_iDimension = dimension; }
  int GetDimension() const { return m_iDimension; }
  void SetMappingType(int type) { m_iMappingType = type; }
  int GetMappingType() const { return m_iMappingType; }
  void SetMapToBlockID(int id) { m_iMapToBlockID = id; }
  // The map-to ID when mappingType is -1 or the block's mapping, else -1.
  int GetMapToBlockID(int mappingType) const;

  // Building. Negative indices are refused like indices past the count.
  bool AllocResults(int count, bool withIDs, bool setCount);
  bool SetResult(int index, float value, int id);
  bool SetResult(int index, const KxVector& value, int id);
  bool AddResult(float value, int id);
  bool AddResult(const KxVector& value, int id);
  bool SetResults(const KxFloatArray& values, const KxIntArray* ids);
  bool SetResults(const KxVectorArray& values, const KxIntArray* ids);
  // `count` floats (dimension 1) or vectors of three floats from a plain buffer.
  bool SetResults(const void* values, int count, const int* ids);
  // The same without a copy, for a block about to be written: the block refers to the
  // caller's values (and IDs), which must stay unchanged until it is written or dropped.
  bool ShareResults(const void* values, int count, const int* ids);

  int GetNumResults() const;
  bool HasIDs() const;
  // The value index of a node or element ID, -1 when absent. Without IDs the IDs 1..n
  // give 0..n-1. A block with IDs builds its index on first use.
  int GetResultIndex(int id);
  // After a successful ReadBlock the block's own arrays (it keeps them); null when the
  // read fails, the dimension differs or (GetIDs) the block has no IDs.
  KxFloatArray* Get1DResults();
  KxVectorArray* Get3DResults();
  KxIntArray* GetIDs();

  KxIntArray m_aIDs;
  KxFloatArray m_aScalars;
  KxVectorArray m_aVectors;
  bool m_bWithID = false;
  int m_iNumResults = 0;
  int m_iDimension = 1;
  int m_iMapToBlockID = -1;
  int m_iMappingType = 0;
  KxIntSearchIndex* m_pIDIndex = nullptr;

 private:
  bool ParseText();
  bool ParseBinary();
  bool ReadValues();
  void FreeValues();
};

// ------------------------------------------------------------------ position results

// "*POSITIONRESULTS": points with a value or a vector each, optionally tied to the
// elements of one element block by element IDs (mapping 1) or indices (mapping 2).
class KxFPositionResultBlock : public KxFBlock {
 public:
  KxFPositionResultBlock(KxFParser* parser, int id);
  ~KxFPositionResultBlock() override;

  bool CheckReferences() override;
  bool ParseBlock() override;
  // Points whose text line does not scan keep ID -1 and undefined (FLT_MAX) positions
  // and values.
  bool ReadBlock() override;
  bool WriteBlock() override;
  int GetNumItems() override { return m_iNumResults; }
  void FreeBlock() override;

  void SetDimension(int dimension) { m_iDimension = dimension; }
  void SetMapToElements(int value) { m_iMapToElements = value; }
  void SetMapToBlockID(int id) { m_iMapToBlockID = id; }
  void SetMapping(int mapping) { m_iMapping = mapping; }
  void SetGlobalPositions(bool global) { m_bGlobalPositions = global; }
  void SetGlobalResults(bool global) { m_bGlobalResults = global; }
  void SetScalingFactor(float f) { m_fScalingFactor = f; }
  void SetVectorColor(const unsigned char rgb[3]);
  // Allocates the arrays for numResults points, every point filled with ID -1, undefined
  // position and value and arrow type 1; false for a count below 1 or no memory.
  bool Allocate(int numResults, bool withIDs, bool setCount);
  // Point setters store into point i of the allocated arrays; false for an index
  // outside them.
  bool SetID(int i, int id);
  bool SetPosition(int i, const KxVector& position);
  bool SetArrowType(int i, int type);
  bool SetScalarResult(int i, float value, int id);
  bool SetVectorResult(int i, const KxVector& value, int id);

  // "UNKNOWN" for a code outside the table.
  static KxString GetArrowTypeName(int code);
  // Exact names; 999 for any other text.
  static int GetArrowTypeFromName(const KxString& name);

  int m_iDimension = 1;
  int m_iNumResults = 0;
  int m_iMapToElements = -1;
  int m_iMapToBlockID = -1;
  int m_iMapping = 0;
  bool m_bGlobalPositions = true;
  bool m_bGlobalResults = true;
  unsigned char m_aucVectorColor[3] = {255, 255, 255};
  float m_fScalingFactor = 1.0f;
  KxIntArray m_aiIDs;
  KxVectorArray m_aPositions;
  KxFloatArray m_afScalarResults;
  KxVectorArray m_aVectorResults;
  KxIntArray m_aiArrowTypes;

 private:
  bool ParseText();
  bool ParseBinary();
  bool ReadText();
  bool ReadBinary();
  bool HasIDColumn() const { return m_iMapping == 1 || m_iMapping == 2; }
};

// "*PYXANTPOSITIONRESULT": per step the "*POSITIONRESULTS" blocks of an element result.
// A block read from a file answers through its step lists; a block being written holds
// the steps added with AddStep.
class KxFPyxantPositionResultBlock : public KxFStepBlockBase {
 public:
  KxFPyxantPositionResultBlock(KxFParser* parser, int id);
  ~KxFPyxantPositionResultBlock() override;

  bool CheckReferences() override;
  bool ParseBlock() override;
  bool ReadBlock() override;
  // Writes the steps added with AddStep, else the step lists read from a file ("No steps
  // in block" when there are neither).
  bool WriteBlock() override;
  int GetNumItems() override { return m_steps.m_iNumSteps; }
  void FreeBlock() override { m_steps.FreeRead(), m_bDataRead = false; }
  int GetNumSteps() const override { return m_apSteps.GetSize(); }
  const KxFStepRecord* GetStep(int index) const override { return m_apSteps[index]; }
  KxFStepRecord* GetStep(int index) override { return m_apSteps[index]; }

  void SetName(const KxString& name) { m_sName = name; }
  void SetResultID(int id) { m_iResultID = id; }
  int GetResultID() const { return m_iResultID >= 0 ? m_iResultID : m_iID; }
  // Takes ownership on success; 1200 "Step already defined" when the number is taken.
  bool AddStep(KxFResultStep* step);
  int GetNumResultIDs(int stateIndex) const { return m_steps.GetNumResultIDs(stateIndex); }
  int GetResultBlockID(int stateIndex, int i) const
  {
    return m_steps.GetResultBlockID(stateIndex, i);
  }
  int GetStepIndexForState(int stateIndex) const { return FindStepForState(stateIndex); }

  KxString m_sName;
  KxString m_sDescription;
  int m_iDescriptionID = 0;
  int m_iResultID = -1;
  KxFStepLists m_steps;
  KxFResultStepArray m_apSteps;
};

// ------------------------------------------------------------------ transformations

struct KxFTransformationItem {
  // The moved "*ELEMENTS" or "*INDEXEDFACESET" block; -1 when the block has no IDs.
  int iBlockID = -1;
  KxMatrix4 matrix;
};

typedef KxOArray<KxFTransformationItem, const KxFTransformationItem&> KxFTransformationItemArray;

// File order of a matrix: 12 values, four groups of three; group g is column g of the
// library's column-major matrix, the fourth column the translation.
void KxFMatrixFromFileValues(const float values[12], KxMatrix4& matrix);
void KxFMatrixToFileValues(const KxMatrix4& matrix, float values[12]);

// "*TRANSFORMATIONS" (read only): per step matrices of element blocks and face sets.
class KxFTransformationBlock : public KxFBlock {
 public:
  KxFTransformationBlock(KxFParser* parser, int id);
  ~KxFTransformationBlock() override;

  bool CheckReferences() override;
  bool ParseBlock() override;
  bool ReadBlock() override;
  // Not implemented: false with an error.
  bool WriteBlock() override;
  int GetNumItems() override { return m_iNumSteps; }
  void FreeBlock() override;

  KxString m_sName;
  bool m_bWithID = false;
  int m_iNumSteps = 0;
  KxString* m_pasStepNames = nullptr;
  float* m_pafStepTimes = nullptr;
  int* m_paiStepNumbers = nullptr;
  KxFTransformationItemArray* m_paElementTransformations = nullptr;
  KxFTransformationItemArray* m_paIFSTransformations = nullptr;

 private:
  bool ParseText();
  bool ParseBinary();
  bool AllocSteps();
  bool ReadText();
  bool ReadBinary();
};

// "*TRANSFORMATIONRESULT": one matrix for one face set or one element block.
class KxFTransformationResultBlock : public KxFBlock {
 public:
  KxFTransformationResultBlock(KxFParser* parser, int id);
  ~KxFTransformationResultBlock() override;

  KxString GetInfoText() override;
  bool ParseBlock() override;
  bool ReadBlock() override;
  // False (nothing reported) when both IDs are set, or without a matrix.
  bool WriteBlock() override;
  int GetNumItems() override { return 1; }
  void FreeBlock() override;

  // Copies the matrix in (nothing stored when memory runs out).
  void SetMatrix(const KxMatrix4& matrix);
  const KxMatrix4* GetMatrix() const { return m_pMatrix; }
  void SetIFSBlockID(int id) { m_iIFSBlockID = id; }
  int GetIFSBlockID() const { return m_iIFSBlockID; }
  void SetElementBlockID(int id) { m_iElementBlockID = id; }
  int GetElementBlockID() const { return m_iElementBlockID; }

  KxMatrix4* m_pMatrix = nullptr;
  int m_iIFSBlockID = -1;
  int m_iElementBlockID = -1;
};
