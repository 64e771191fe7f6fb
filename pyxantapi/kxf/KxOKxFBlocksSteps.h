#pragma once
// The KxF blocks that hold one entry per step of the analysis: the step-block base and
// its geometry block, the per-step result reference family (scalar, vector,
// displacement, transformation), and the two step-listing blocks without a step base
// (visibility, state information).
//
// A step applies from its own number (state index + 1) on until the next step's number;
// steps are kept sorted by number wherever the block adds them itself, so the lookup by
// number usually finds step k at index k - 1.
#include <cfloat>
#include <string_view>  // the directive handler's words

#include "KxArray.h"           // the ID lists of the step records
#include "KxOKxFBlocks.h"      // KxFBlock
#include "KxOTemplateArray.h"  // the owning step arrays
#include "KxVector.h"          // the vector block's offset

// The head every step record shares.
struct KxFStepRecord {
  KxFStepRecord() = default;
  KxFStepRecord(const KxFStepRecord&) = delete;
  KxFStepRecord& operator=(const KxFStepRecord&) = delete;
  virtual ~KxFStepRecord();

  int m_iStepNumber = -1;
  KxString m_sName;
  // FLT_MAX (anything above 2.99e38) means the step has no time.
  float m_fTime = FLT_MAX;
  int m_iState = -1;
};

// Any time above this counts as "no time".
const float KXF_NO_TIME_LIMIT = 2.99e38f;

class KxFStepBlockBase : public KxFBlock {
 public:
  KxFStepBlockBase(KxFParser* parser, int id) : KxFBlock(parser, id) {}
  ~KxFStepBlockBase() override;

  virtual int GetNumSteps() const = 0;
  // No range check.
  virtual const KxFStepRecord* GetStep(int index) const = 0;
  virtual KxFStepRecord* GetStep(int index) = 0;

  // -1 when no step carries the number (also without steps or above the last number).
  int GetStepIndex(int stepNumber) const;
  KxFStepRecord* GetStepByNumber(int stepNumber);
  // The index of the first step with a greater number, else the step count.
  int GetStepInsertIndex(int stepNumber) const;
  int GetLastStepNumber() const;
  void GetStepNumbers(KxIntArray& numbers) const;
  // KxFFindStepIndex over the step numbers in the block's order.
  int FindStepForState(int stateIndex) const;
};

// ------------------------------------------------------------------ geometry

struct KxFGeometryStep : public KxFStepRecord {
  ~KxFGeometryStep() override;
  // The geometry ID, or the step number when none is set.
  int GetGeometryID() const { return m_iGeometryID < 0 ? m_iStepNumber : m_iGeometryID; }

  int m_iGeometryID = -1;
  KxIntArray m_aIFSIDs;
  KxIntArray m_aElementBlockIDs;
};

typedef KxAEX<KxFGeometryStep*, KxANRC<KxFGeometryStep*>, KxADP*, KxANP<KxFGeometryStep*, KxADP*>>
    KxFGeometryStepArray;

// "*PYXANTGEOMETRY": per step the face-set and element blocks that make up the model.
// Items of a step are its face sets first, then its element blocks.
class KxFPyxantGeometryBlock : public KxFStepBlockBase {
 public:
  KxFPyxantGeometryBlock(KxFParser* parser, int id);
  ~KxFPyxantGeometryBlock() override;

  KxString GetInfoText() override;
  // "Geometry block not parsed."; a missing description block; once read, every
  // referenced face set and element block must exist.
  bool CheckReferences() override;
  bool ParseBlock() override;
  // Also replaces duplicate geometry IDs by 1, 2, 3, ... (with a warning when any was
  // set in the file).
  bool ReadBlock() override;
  bool WriteBlock() override;
  int GetNumItems() override;
  // Frees the ID lists; the steps and their numbers stay.
  void FreeBlock() override;
  int GetNumSteps() const override { return m_apSteps.GetSize(); }
  const KxFStepRecord* GetStep(int index) const override { return m_apSteps[index]; }
  KxFStepRecord* GetStep(int index) override { return m_apSteps[index]; }

  // Takes ownership on success. False with 1200 "Step %d in geometry block (ID %d)
  // already defined" when the number is taken (the caller keeps the record).
  bool AddStep(KxFGeometryStep* step);
  void SetName(const KxString& name) { m_sName = name; }
  // The name, or the description when the name is blank.
  KxString GetName() const;

  KxFGeometryStep* GetGeometryStep(int index) { return m_apSteps[index]; }
  int GetStepIndexForState(int stateIndex) const { return FindStepForState(stateIndex); }
  int GetNumIFSBlocks(int stepIndex) const;
  int GetNumElementBlocks(int stepIndex) const;
  int GetIFSBlockID(int stateIndex, int item) const;
  int GetElementBlockID(int stateIndex, int item) const;
  // The largest item count of a step; *stepIndex the first step that has it (not
  // written when every step is empty).
  int GetMaxItemsPerStep(int* stepIndex) const;
  // The item's face set or element block in the step given by its index (below 0: the
  // first step with the most items): its name (empty when missing), part ID (-1) and
  // colour (false when the block is missing or has none).
  void GetItemName(KxString& name, int item, int stepIndex);
  int GetItemPartID(int item, int stepIndex);
  bool GetItemColor(KxVector* color, int item, int stepIndex);
  // The node block of the item in the step in effect for the state; 0 when missing.
  int GetItemNodeBlockID(int stateIndex, int item);
  void FreeItemBlock(int stateIndex, int item);
  void GetGeometryIDs(KxIntArray& ids) const;
  int FindGeometryIDOfElementBlock(int elementBlockID) const;

  KxString m_sName;
  KxString m_sDescription;
  int m_iDescriptionID = 0;
  KxFGeometryStepArray m_apSteps;
  bool m_bWithStates = false;
  bool m_bWithGeometryIDs = false;

 private:
  bool ParseText();
  bool ParseBinary();
  bool ReadText();
  bool ReadBinary();
  bool ReassignGeometryIDs();
  // The block of an item of a step (by index); null when there is none.
  KxFBlock* FindItemBlock(int item, int stepIndex, bool* isElementBlock);
  KxFBlock* FindItemBlockForState(int stateIndex, int item, bool* isElementBlock);
  bool AddNewStep(int number);
};

// ------------------------------------------------------------------ per-step references

struct KxFResultStep : public KxFStepRecord {
  ~KxFResultStep() override;
  // IDs of the blocks that hold this step's values.
  KxIntArray m_aResultIDs;
};

typedef KxAEX<KxFResultStep*, KxANRC<KxFResultStep*>, KxADP*, KxANP<KxFResultStep*, KxADP*>>
    KxFResultStepArray;

// What one class of the per-step reference family reads, writes and refers to.
struct KxFStepRefKind;

// The shared implementation of "*PYXANTSCALAR", "*PYXANTVECTOR", "*PYXANTDISPLACEMENT"
// and "*PYXANTTRANSFORMATION". Members that a class does not use keep their defaults.
class KxFPyxantStepRefBlock : public KxFStepBlockBase {
 public:
  ~KxFPyxantStepRefBlock() override;

  KxString GetInfoText() override;
  // Once read, every referenced block (results, or transformation results) must exist.
  bool CheckReferences() override;
  bool ParseBlock() override;
  bool ReadBlock() override;
  // Text writes "%RESULT_ID #n" and "%SECTION_ID #n" when those are set, so that a
  // text copy keeps the result and section a block belongs to.
  bool WriteBlock() override;
  int GetNumItems() override { return m_apSteps.GetSize(); }
  void FreeBlock() override;
  int GetNumSteps() const override { return m_apSteps.GetSize(); }
  const KxFStepRecord* GetStep(int index) const override { return m_apSteps[index]; }
  KxFStepRecord* GetStep(int index) override { return m_apSteps[index]; }

  // Takes ownership on success; 1200 "Step already defined" when the number is taken
  // (the caller keeps the record).
  bool AddStep(KxFResultStep* step);
  KxFResultStep* GetResultStep(int index) { return m_apSteps[index]; }
  void SetName(const KxString& name) { m_sName = name; }
  const KxString& GetName() const { return m_sName; }
  void SetResultID(int id) { m_iResultID = id; }
  // The result ID, or the block ID when none is set.
  int GetResultID() const { return m_iResultID >= 0 ? m_iResultID : m_iID; }
  int GetSectionID() const { return m_iSectionID; }
  void SetSectionID(int id) { m_iSectionID = id; }
  float GetScaleFactor() const { return m_fScaleFactor; }
  void SetScaleFactor(float f) { m_fScaleFactor = f; }
  bool GetRelative() const { return m_bRelative; }
  void SetRelative(bool relative) { m_bRelative = relative; }

  int GetStepIndexForState(int stateIndex) const { return FindStepForState(stateIndex); }
  // -1 when no step applies.
  int GetNumResultIDs(int stateIndex) const;
  int GetResultBlockID(int stateIndex, int i) const;
  // Whether a step's referenced "*RESULTS" block has this mapping; state -1 tries every
  // step.
  bool HasResultWithMapping(int mappingType, int stateIndex);

  KxString m_sName;
  KxString m_sDescription;
  int m_iDescriptionID = 0;
  float m_fScaleFactor = 1.0f;
  float m_fOffset = 0.0f;
  KxVector m_vOffset;
  bool m_bXValues = false;
  bool m_bYValues = false;
  bool m_bZValues = false;
  bool m_bDeformation = false;
  bool m_bRelative = false;
  int m_iResultID = -1;
  int m_iSectionID = -1;
  bool m_bWithStates = false;
  KxFResultStepArray m_apSteps;

 protected:
  KxFPyxantStepRefBlock(KxFParser* parser, int id, const KxFStepRefKind& kind);

 private:
  void WriteTextDirectives();
  bool ParseText();
  bool ParseBinary();
  bool ReadText();
  bool ReadBinary();
  bool ApplyDirective(std::string_view word, std::string_view line, std::string_view rest);
  bool AllocError(const char* function);

  const KxFStepRefKind& m_kind;
};

class KxFPyxantScalarBlock : public KxFPyxantStepRefBlock {
 public:
  KxFPyxantScalarBlock(KxFParser* parser, int id);
  ~KxFPyxantScalarBlock() override;
};

class KxFPyxantVectorBlock : public KxFPyxantStepRefBlock {
 public:
  KxFPyxantVectorBlock(KxFParser* parser, int id);
  ~KxFPyxantVectorBlock() override;
};

class KxFPyxantDisplacementBlock : public KxFPyxantStepRefBlock {
 public:
  KxFPyxantDisplacementBlock(KxFParser* parser, int id);
  ~KxFPyxantDisplacementBlock() override;
};

class KxFPyxantTransformationBlock : public KxFPyxantStepRefBlock {
 public:
  KxFPyxantTransformationBlock(KxFParser* parser, int id);
  ~KxFPyxantTransformationBlock() override;
};

// ------------------------------------------------------------------ step lists

// The most steps a text step list may have.
const int KXF_MAX_TEXT_STEPS = 10000;

// Per-step arrays of the blocks that list block IDs per step without step records
// (visibility, per-step position results). The counts come from the first pass, the
// rest from the second; every array has m_iNumSteps entries.
struct KxFStepLists {
  KxFStepLists() = default;
  KxFStepLists(const KxFStepLists&) = delete;
  KxFStepLists& operator=(const KxFStepLists&) = delete;
  ~KxFStepLists();
  // Drops the lists, names, times and numbers; the step count and the ID counts stay.
  void FreeRead();
  // Everything, counts included.
  void FreeAll();
  // Creates the per-step arrays for m_iNumSteps steps (no ID lists); false when memory
  // runs out.
  bool AllocRead();
  int FindStep(int stateIndex) const;
  int GetNumResultIDs(int stateIndex) const;
  int GetResultBlockID(int stateIndex, int i) const;

  int m_iNumSteps = 0;
  int** m_ppiResultIDs = nullptr;
  int* m_paiNumResultIDs = nullptr;
  KxString* m_pasStepNames = nullptr;
  float* m_pafStepTimes = nullptr;
  int* m_paiStepNumbers = nullptr;
};

// "*PYXANTVISIBILITY": per step the "*RESULTS" blocks whose values say which elements
// are shown, and whether uncovered elements are visible.
class KxFPyxantVisibilityBlock : public KxFBlock {
 public:
  KxFPyxantVisibilityBlock(KxFParser* parser, int id);
  ~KxFPyxantVisibilityBlock() override;

  bool CheckReferences() override;
  bool ParseBlock() override;
  bool ReadBlock() override;
  bool WriteBlock() override;
  int GetNumItems() override { return m_steps.m_iNumSteps; }
  void FreeBlock() override { m_steps.FreeRead(), m_bDataRead = false; }

  void SetName(const KxString& name) { m_sName = name; }
  // Creates the per-step arrays for n steps; each must be set with SetStep before the
  // block is written. False when n is negative or memory runs out.
  bool SetNumSteps(int n);
  // Replaces what an earlier SetStep of the index stored. False for an index out of
  // range or when memory runs out.
  bool SetStep(int index, int stepNumber, const KxString& name, float time,
               const KxIntArray& resultIDs);
  int GetNumResultIDs(int stateIndex) const { return m_steps.GetNumResultIDs(stateIndex); }
  int GetResultBlockID(int stateIndex, int i) const
  {
    return m_steps.GetResultBlockID(stateIndex, i);
  }

  KxString m_sName;
  KxString m_sDescription;
  int m_iDescriptionID = 0;
  bool m_bDefaultVisible = true;
  KxFStepLists m_steps;
};

// ------------------------------------------------------------------ state information

struct KxFStateInfo {
  int m_iStateID = -1;
  int m_iStep = -1;
  KxString m_sStateName;
  // FLT_MAX (above 2.99e38): no reference value.
  float m_fRefValue = FLT_MAX;
  // 0 time, 1 frequency, 2 load case, 3 other.
  int m_iRefType = 0;
  bool m_bGroup = false;
  int m_iParentStateID = -1;
};

typedef KxAEX<KxFStateInfo*, KxANRC<KxFStateInfo*>, KxADP*, KxANP<KxFStateInfo*, KxADP*>>
    KxFStateInfoArray;

// "*PYXANTSTATEINFO": one record per state of the model.
class KxFPyxantStateInfoBlock : public KxFBlock {
 public:
  KxFPyxantStateInfoBlock(KxFParser* parser, int id);
  ~KxFPyxantStateInfoBlock() override;

  bool ParseBlock() override;
  bool ReadBlock() override;
  bool WriteBlock() override;
  int GetNumItems() override;
  void FreeBlock() override;

  // Takes ownership on success; false (record not taken) when the list cannot grow.
  bool AddStateInfo(KxFStateInfo* info);
  int GetNumStateInfos() const { return m_apStateInfos.GetSize(); }
  KxFStateInfo* GetStateInfo(int index) { return m_apStateInfos[index]; }
  KxFStateInfo* FindStateInfo(int stateID);
  int FindStateInfoIndex(int stateID) const;
  KxFStateInfo* FindStateInfoByStep(int step);
  int GetLastStep() const;
  // n + 1 for n records when that ID is free, else the smallest free ID from 0.
  int GetFreeStateID() const;

  int m_iNumStates = 0;
  KxFStateInfoArray m_apStateInfos;

 private:
  bool ReadText(int first);
  bool ReadBinary(int first);
};

// As in KxOKxFParser.h (an identical typedef), without including the parser here.
typedef KxFBlock* (*KxFBlockFactory)(class KxFParser* parser, int id);

// The built-in block class of the types declared here and in KxOKxFBlocksResults.h;
// null for any other type.
KxFBlockFactory KxFStepAndResultBlockFactory(int type);
